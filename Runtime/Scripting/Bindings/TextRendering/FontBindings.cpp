#include "Runtime/Scripting/Bindings/TextRendering/TextRenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/Font.h"

namespace
{
TextRendering::Font& SelfFont(ScriptingObjectPtr& self)
{
    return *ScriptingObjectToNativeOrThrow<TextRendering::Font>(&self);
}

// The font's atlas was rebuilt: the script's Font.textureRebuilt handlers
// hear of it through the class's static entry point. The font code calls
// this only for fonts that have a script object.
void CallScriptTextureRebuilt(TextRendering::Font& font)
{
    ScriptingMethodPtr method = GetTextRenderingModuleScriptingClasses().font_InvokeTextureRebuilt_Internal;
    if (method == nullptr)
        return;
    ScriptMethodCall call;
    call.InitStatic(method);
    call.AddObject(GetOrCreateScriptingWrapper(&font));
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

// Storing the hook is all static initialisation does here.
const bool s_TextureRebuiltHookInstalled = (TextRendering::SetFontTextureRebuiltCallback(&CallScriptTextureRebuilt), true);
}

ScriptingObjectPtr FontBindings::get_material(ScriptingObjectPtr self) { return GetOrCreateScriptingWrapper(SelfFont(self).GetMaterial()); }
bool FontBindings::HasCharacter(ScriptingObjectPtr self, uint16_t code) { return SelfFont(self).HasCharacter(code); }
bool FontBindings::get_dynamic(ScriptingObjectPtr self) { return SelfFont(self).IsDynamic(); }
int32_t FontBindings::get_fontSize(ScriptingObjectPtr self) { return SelfFont(self).GetFontSize(); }
