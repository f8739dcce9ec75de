/*
 * Lets scripts create materials and change or query their properties and keywords. The property
 * calls resolve the managed self to its native material, wrap the integer ID in a FastPropertyName
 * and forward to Material. The two creation calls run the other way: they make a native material
 * and bind it to the managed object, which has to happen before the other calls can find it.
 */
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Takes the handle by reference because the lookup needs its address.
Material& SelfMaterial(ScriptingObjectPtr& self) { return *ScriptingObjectToNativeOrThrow<Material>(&self); }
}

void MaterialBindings::SetFloatImpl(ScriptingObjectPtr self, int32_t nameID, float value) { SelfMaterial(self).SetFloat(FastPropertyName(nameID), value); }

void MaterialBindings::SetIntImpl(ScriptingObjectPtr self, int32_t nameID, int32_t value)
{
    // The conversion to float is exact only up to 16777216 in magnitude; 16777217 is stored as
    // 16777216.
    SelfMaterial(self).SetFloat(FastPropertyName(nameID), static_cast<float>(value));
}

void MaterialBindings::INTERNAL_CALL_SetVectorImpl(ScriptingObjectPtr self, int32_t nameID, const Vector4f* value)
{
    SelfMaterial(self).SetVector(FastPropertyName(nameID), *value);
}

void MaterialBindings::SetTextureImpl(ScriptingObjectPtr self, int32_t nameID, ScriptingObjectPtr texture)
{
    // A null texture is passed on as null, whereas a null self raises.
    SelfMaterial(self).SetTexture(FastPropertyName(nameID), ScriptingObjectToNativeOrNull<Texture>(texture));
}

ScriptingObjectPtr MaterialBindings::GetTextureImpl(ScriptingObjectPtr self, int32_t nameID)
{
    return GetOrCreateScriptingWrapper(SelfMaterial(self).GetTexture(FastPropertyName(nameID)));
}

bool MaterialBindings::HasProperty(ScriptingObjectPtr self, int32_t nameID) { return SelfMaterial(self).HasProperty(FastPropertyName(nameID)); }

void MaterialBindings::Internal_CreateWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    // Checked before anything is created, so a raise leaves no stray material behind and self
    // unbound.
    Shader* nativeShader = ThrowIfNullWithNullText(ScriptingObjectToNativeOrNull<Shader>(shader));
    BindScriptingWrapper(self, Material::CreateMaterial(nativeShader, 0));
}

void MaterialBindings::Internal_CreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    // The source is only read: self gets a material of its own, made as a copy.
    const Material* nativeSource = ThrowIfNullWithNullText(ScriptingObjectToNativeOrNull<Material>(source));
    BindScriptingWrapper(self, Material::CreateMaterialCopy(*nativeSource, 0));
}

void MaterialBindings::EnableKeyword(ScriptingObjectPtr self, ScriptingStringPtr keyword)
{
    SelfMaterial(self).EnableKeyword(ScriptingStringRefToString(&keyword).c_str());
}

void MaterialBindings::DisableKeyword(ScriptingObjectPtr self, ScriptingStringPtr keyword)
{
    SelfMaterial(self).DisableKeyword(ScriptingStringRefToString(&keyword).c_str());
}
