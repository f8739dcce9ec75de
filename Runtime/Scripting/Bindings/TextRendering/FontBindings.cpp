#include "Runtime/Scripting/Bindings/TextRendering/TextRenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/Font.h"

namespace
{
TextRendering::Font& SelfFont(ScriptingObjectPtr& self)
{
    return *ScriptingObjectToNativeOrThrow<TextRendering::Font>(&self);
}
}

ScriptingObjectPtr FontBindings::get_material(ScriptingObjectPtr self) { return GetOrCreateScriptingWrapper(SelfFont(self).GetMaterial()); }
bool FontBindings::HasCharacter(ScriptingObjectPtr self, uint16_t code) { return SelfFont(self).HasCharacter(code); }
bool FontBindings::get_dynamic(ScriptingObjectPtr self) { return SelfFont(self).IsDynamic(); }
int32_t FontBindings::get_fontSize(ScriptingObjectPtr self) { return SelfFont(self).GetFontSize(); }
