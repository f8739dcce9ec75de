#include "Runtime/Scripting/Bindings/UICanvas/UICanvasBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/UI/CanvasGroup.h"

namespace
{
UI::CanvasGroup& SelfGroup(ScriptingObjectPtr& self)
{
    return *ScriptingObjectToNativeOrThrow<UI::CanvasGroup>(&self);
}
}

float CanvasGroupBindings::get_alpha(ScriptingObjectPtr self) { return SelfGroup(self).GetAlpha(); }
void CanvasGroupBindings::set_alpha(ScriptingObjectPtr self, float value) { SelfGroup(self).SetAlpha(value); }
bool CanvasGroupBindings::get_interactable(ScriptingObjectPtr self) { return SelfGroup(self).GetInteractable(); }
bool CanvasGroupBindings::get_blocksRaycasts(ScriptingObjectPtr self) { return SelfGroup(self).GetBlocksRaycasts(); }
bool CanvasGroupBindings::get_ignoreParentGroups(ScriptingObjectPtr self) { return SelfGroup(self).GetIgnoreParentGroups(); }
