#include "Runtime/Camera/Camera.h"
#include "Runtime/Scripting/Bindings/UICanvas/UICanvasBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"

namespace
{
UI::Canvas& SelfCanvas(ScriptingObjectPtr& self)
{
    return *ScriptingObjectToNativeOrThrow<UI::Canvas>(&self);
}
}

int32_t CanvasBindings::get_renderMode(ScriptingObjectPtr self) { return static_cast<int32_t>(SelfCanvas(self).GetRenderMode()); }
bool CanvasBindings::get_isRootCanvas(ScriptingObjectPtr self) { return SelfCanvas(self).IsRootCanvas(); }
ScriptingObjectPtr CanvasBindings::get_worldCamera(ScriptingObjectPtr self) { return GetOrCreateScriptingWrapper(SelfCanvas(self).GetCamera()); }
float CanvasBindings::get_scaleFactor(ScriptingObjectPtr self) { return SelfCanvas(self).GetScaleFactor(); }
void CanvasBindings::set_scaleFactor(ScriptingObjectPtr self, float value) { SelfCanvas(self).SetScaleFactor(value); }
float CanvasBindings::get_referencePixelsPerUnit(ScriptingObjectPtr self) { return SelfCanvas(self).GetReferencePixelsPerUnit(); }
void CanvasBindings::set_referencePixelsPerUnit(ScriptingObjectPtr self, float value) { SelfCanvas(self).SetReferencePixelsPerUnit(value); }
bool CanvasBindings::get_pixelPerfect(ScriptingObjectPtr self) { return SelfCanvas(self).GetPixelPerfect(); }

int32_t CanvasBindings::get_renderOrder(ScriptingObjectPtr self)
{
    UI::Canvas& canvas = SelfCanvas(self);
    const UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    return manager != nullptr ? manager->GetRenderOrder(canvas) : 0;
}

bool CanvasBindings::get_overrideSorting(ScriptingObjectPtr self) { return SelfCanvas(self).GetOverrideSorting(); }
void CanvasBindings::set_overrideSorting(ScriptingObjectPtr self, bool value) { SelfCanvas(self).SetOverrideSorting(value); }
int32_t CanvasBindings::get_sortingOrder(ScriptingObjectPtr self) { return SelfCanvas(self).GetSortingOrder(); }
void CanvasBindings::set_sortingOrder(ScriptingObjectPtr self, int32_t value) { SelfCanvas(self).SetSortingOrder(value); }
int32_t CanvasBindings::get_targetDisplay(ScriptingObjectPtr self) { return SelfCanvas(self).GetTargetDisplay(); }
int32_t CanvasBindings::get_sortingLayerID(ScriptingObjectPtr self) { return SelfCanvas(self).GetSortingLayerID(); }
void CanvasBindings::set_sortingLayerID(ScriptingObjectPtr self, int32_t value) { SelfCanvas(self).SetSortingLayerID(value); }
ScriptingObjectPtr CanvasBindings::get_rootCanvas(ScriptingObjectPtr self) { return GetOrCreateScriptingWrapper(&SelfCanvas(self).GetRootCanvas()); }
ScriptingObjectPtr CanvasBindings::GetDefaultCanvasMaterial() { return GetOrCreateScriptingWrapper(UI::GetDefaultCanvasMaterial()); }
ScriptingObjectPtr CanvasBindings::GetETC1SupportedCanvasMaterial() { return GetOrCreateScriptingWrapper(UI::GetETC1SupportedCanvasMaterial()); }
