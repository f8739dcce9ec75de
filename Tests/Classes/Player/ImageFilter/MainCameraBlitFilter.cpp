// A native image filter for the test player: once a scene has loaded, its
// cameras get an after-everything filter that copies its image into a
// temporary an eighth of its size and back into the destination, both
// through a material of "Hidden/BlitCopy". The frame shows the blits: the
// scene comes out blurred.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraLimits.h"
#include "Runtime/Camera/RenderLoops/Blit.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Scripting/Behaviours/BehaviourModuleHooks.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
constexpr int32_t kFilterDownsample = 8;
constexpr int32_t kFilterBilinear = 1;

InstanceID s_FilterMaterial = kInstanceIDNone;

Material* FilterMaterial()
{
    if (Object* kept = Object::IDToPointer(s_FilterMaterial))
        return static_cast<Material*>(kept);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(core::string("Hidden/BlitCopy")) : nullptr;
    if (shader == nullptr)
    {
        ErrorString("test filter: no shader Hidden/BlitCopy in the player's data");
        return nullptr;
    }
    Material* material = Material::CreateMaterial(shader, kCameraHiddenObjectFlags);
    s_FilterMaterial = material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
    return material;
}

void BlitThroughSmallTemporary(Object*, Object* source, Object* destination)
{
    RenderTexture* from = source != nullptr && source->IsDerivedFrom(&NativeType::RenderTexture) ? static_cast<RenderTexture*>(source) : nullptr;
    RenderTexture* to = destination != nullptr && destination->IsDerivedFrom(&NativeType::RenderTexture) ? static_cast<RenderTexture*>(destination) : nullptr;
    Material* material = FilterMaterial();
    RenderTexturePool* pool = GetRenderTexturePool();
    if (from == nullptr || material == nullptr || pool == nullptr)
        return;
    RenderTexture* small = pool->GetTempBuffer(from->GetWidth() / kFilterDownsample, from->GetHeight() / kFilterDownsample, 0, from->GetColorFormat(), 0, 0, 1, 0);
    if (small == nullptr)
        return;
    small->SetFilterMode(kFilterBilinear);
    ShaderPassContext& passContext = GetGlobalPassContext();
    const Vector2f scale(1.0f, 1.0f);
    const Vector2f offset(0.0f, 0.0f);
    BlitWithMaterial(passContext, from, small, 0, *material, 0, kBlitSetRenderTarget, -1, scale, offset);
    BlitWithMaterial(passContext, small, to, 0, *material, 0, kBlitSetRenderTarget, -1, scale, offset);
    pool->ReleaseTempBuffer(small);
}

// Every camera of the loaded scene gets the filter (the fixture's camera
// carries no main-camera tag); the material is made while the scene loads.
void AttachFilterToCameras()
{
    if (FilterMaterial() == nullptr)
        return;
    dynamic_array<Object*> cameras(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::Camera, cameras);
    for (Object* object : cameras)
    {
        Camera& camera = static_cast<Camera&>(*object);
        // Adding the same filter again keeps one.
        camera.AddImageEffect(ImageFilter{&camera, &BlitThroughSmallTemporary, false, false});
        PrintConsoleMessage("test filter: on %s\n", camera.GetGameObject().GetName());
    }
}

const RegisterRuntimeInitializeAndCleanup s_TestFilterRegistration([](void*) { GlobalCallbacks::Get().sceneLoadCleanup.Register(&AttachFilterToCameras); },
                                                                    [](void*) {
                                                                        GlobalCallbacks::Get().sceneLoadCleanup.Unregister(&AttachFilterToCameras);
                                                                        s_FilterMaterial = kInstanceIDNone;
                                                                    });
} // namespace
