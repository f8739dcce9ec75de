/*
 * Looks a cached material up by its instance ID and builds a new one when that object is gone,
 * writing the new ID into the caller's variable.
 */
#include "Runtime/Camera/RenderLoops/KeptMaterials.h"

#include "Runtime/Camera/CameraLimits.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

Material* KeptHiddenMaterial(InstanceID& kept, const char* shaderName, Shader* fallback)
{
    Object* object = Object::IDToPointer(kept);
    // The type test guards the cast: an ID that leads to another kind of object counts as no
    // material.
    if (object != nullptr && object->IsDerivedFrom(&NativeType::Material))
        return static_cast<Material*>(object);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(core::string(shaderName)) : nullptr;
    if (shader == nullptr)
        shader = fallback;
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kCameraHiddenObjectFlags);
    // A failed creation stores no ID, so the next call tries again.
    kept = material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
    return material;
}

void DestroyKeptMaterial(InstanceID& kept)
{
    if (Object* object = Object::IDToPointer(kept))
        Object::DestroyObjectImmediately(object);
    kept = kInstanceIDNone;
}
