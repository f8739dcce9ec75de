/*
 * Makes the two built-in canvas materials on demand and keeps each in a static pointer. Both
 * getters go through one helper, and the release empties the pointers, so a later request goes
 * down the creation path again.
 */
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/CanvasManager.h"

namespace UI
{
namespace
{
// Hidden and never saved, like every built-in object.
constexpr int kBuiltinMaterialHideFlags = 61;

PPtr<Material> s_DefaultMaterial;
PPtr<Material> s_ETC1Material;

Material* GetOrCreate(PPtr<Material>& kept, const char* shaderName, const char* materialName)
{
    if (Material* material = kept.Get())
        return material;
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapper())
        shader = mapper->FindShader(core::string(shaderName, kMemString));
    // A missing mapper and a shader the mapper does not find both end here, so the material is
    // made with the error shader instead of a null one.
    if (shader == nullptr)
        shader = GetErrorShader();
    Material* material = Material::CreateMaterial(shader, kBuiltinMaterialHideFlags);
    if (material != nullptr)
        material->SetName(materialName);
    // Stored even when creation failed; a null entry makes the next request try again.
    kept = PPtr<Material>(material);
    return material;
}
} // namespace

Material* GetDefaultCanvasMaterial() { return GetOrCreate(s_DefaultMaterial, "UI/Default", "Default UI Material"); }
Material* GetETC1SupportedCanvasMaterial() { return GetOrCreate(s_ETC1Material, "UI/DefaultETC1", "ETC1 Supported UI Material"); }

void ReleaseCanvasMaterials()
{
    for (PPtr<Material>* kept : {&s_DefaultMaterial, &s_ETC1Material})
    {
        if (Material* material = kept->Get())
            Object::DestroyObjectImmediately(material);
        *kept = PPtr<Material>();
    }
}
} // namespace UI
