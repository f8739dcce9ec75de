/*
 * Captures reflection probes, or the sky alone, by driving one hidden camera that is reused for
 * each capture. The rest of the engine reaches the capture and the cubemap filters through hooks
 * that are filled at start-up and cleared at clean-up. A capture fetches the camera, resets what
 * an earlier capture may have left on it, opens a scope that adjusts the shadow distance, and then
 * takes the card path or the cubemap path. Since camera and quality settings are shared state,
 * captures must not overlap.
 */
#include "Runtime/Camera/RenderLoops/ReflectionProbeRendering.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraLimits.h"
#include "Runtime/Camera/Probes/ReflectionProbe.h"
#include "Runtime/Camera/Probes/ReflectionProbeManager.h"
#include "Runtime/Camera/Probes/ReflectionProbeRenderHooks.h"
#include "Runtime/Camera/RenderLoops/CubemapFilters.h"
#include "Runtime/Camera/Scene/ReflectionProbeRenderCount.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Settings/QualitySettings.h"

namespace reflection_probe_rendering
{
constexpr int32_t kProbeCameraKind = 16;
// Six face bits, 1 + 2 + 4 + 8 + 16 + 32 = 63.
constexpr int32_t kAllFaces = 63;
constexpr uint32_t kClearSkybox = 1;

// The probe's colour as the 8-bit clear colour the capture gets.
ColorRGBAf Quantised(const ColorRGBAf& color)
{
    // Clamping comes first, so 1.7 becomes 1. A value of 0.5 gives 127.5, rounds to 128 and
    // returns as 128 / 255, about 0.502.
    auto channel = [](float value) { return std::round(std::clamp(value, 0.0f, 1.0f) * 255.0f) / 255.0f; };
    return ColorRGBAf(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}

// Counts the capture for the sky's lighting and puts the shadow distance back.
class ProbeRenderScope
{
public:
    // A null probe still counts as a capture but leaves m_Quality null, so neither constructor nor
    // destructor then touches the shadow distance.
    explicit ProbeRenderScope(const ReflectionProbe* probe)
    {
        ++ReflectionProbeRenderCount();
        m_Quality = probe != nullptr ? GetQualitySettingsPtr() : nullptr;
        if (m_Quality != nullptr)
        {
            m_ShadowDistance = m_Quality->GetShadowDistance();
            m_Quality->SetShadowDistance(probe->shadowDistance);
        }
    }
    // Runs on each way out of the capture, the early return of card probes included, so the global
    // shadow distance never keeps a probe's value.
    ~ProbeRenderScope()
    {
        if (m_Quality != nullptr)
            m_Quality->SetShadowDistance(m_ShadowDistance);
        --ReflectionProbeRenderCount();
    }
    ProbeRenderScope(const ProbeRenderScope&) = delete;
    ProbeRenderScope& operator=(const ProbeRenderScope&) = delete;

private:
    QualitySettings* m_Quality = nullptr;
    float m_ShadowDistance = 0.0f;
};

// Sets the square aspect that cube faces need. A card has its own proportions and must therefore
// set its aspect after this call.
void ApplyProbeSettings(Camera& camera, const ReflectionProbe& probe, bool occlusionCulling)
{
    camera.SetBackgroundColor(Quantised(probe.backgroundColor));
    camera.SetNear(probe.nearClip);
    camera.SetFar(probe.farClip);
    camera.SetClearFlags(static_cast<uint32_t>(probe.clearFlags));
    camera.SetCullingMask(probe.cullingMask);
    camera.SetAspect(1.0f);
    camera.SetOcclusionCulling(occlusionCulling);
}

Transform* TransformOf(const Kestu::Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// Draws the probe as a flat orthographic view looking back at the card. Without a transform there
// is no plane to look at, and the target gets no drawing.
void RenderCard(Camera& camera, Transform& cameraTransform, ReflectionProbe& probe, RenderTexture& target, bool occlusionCulling)
{
    const Transform* probeTransform = TransformOf(probe);
    if (probeTransform == nullptr)
        return;
    const Vector3f forward = probeTransform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
    const Vector3f up = probeTransform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f));
    // The camera stands nearClip in front of the card and looks along -forward, which puts its
    // near plane exactly in the card's plane. With nearClip 0.3 it sits 0.3 ahead and starts
    // drawing 0.3 back, at the card itself.
    cameraTransform.SetPosition(probeTransform->GetPosition() + forward * probe.nearClip);
    Quaternionf rotation = Quaternionf::identity;
    LookRotationToQuaternion(-forward, -up, rotation);
    cameraTransform.SetRotation(rotation);
    const Vector3f scale = probeTransform->GetWorldScaleLossy();
    // The lower bound keeps the division for the aspect away from zero. A scale of x 2 and y 0.5
    // gives size 0.5 and aspect 4; a scale of zero in both gives 0.01 and aspect 1.
    const float size = std::max(scale.y, 0.01f);
    ApplyProbeSettings(camera, probe, occlusionCulling);
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(size);
    camera.SetAspect(std::max(scale.x, 0.01f) / size);
    camera.SetTargetTexture(&target);
    camera.StandaloneRenderDefault(0, nullptr, "");
    // The camera outlives this capture, so it must not keep pointing at the caller's target.
    camera.SetTargetTexture(nullptr);
}
}  // namespace reflection_probe_rendering

using namespace reflection_probe_rendering;

Camera* GetReflectionProbeCamera()
{
    ReflectionProbeManager& manager = GetReflectionProbeManager();
    // The manager keeps an instance ID rather than a pointer, so a destroyed camera is noticed
    // here and a new one is made. The type is checked before the cast.
    Object* existing = Object::IDToPointer(manager.GetProbeCameraID());
    if (existing != nullptr && existing->IsDerivedFrom(&NativeType::Camera))
        return static_cast<Camera*>(existing);
    GameObject* gameObject = CreateGameObject("Reflection Probes Camera", true, kCameraHiddenObjectFlags, {"Transform", "Camera"});
    Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return nullptr;
    camera->SetEnabled(false);
    camera->SetCameraKind(kProbeCameraKind);
    // Stored only once the camera exists; after a failed creation the next call simply tries
    // again.
    manager.SetProbeCameraID(camera->GetInstanceID());
    return camera;
}

void RenderReflectionProbe(ReflectionProbe* probe, RenderTexture& target, int32_t faceMask, bool occlusionCulling)
{
    // Colour may be dropped only when all six faces are about to be redrawn. With a mask such as 5
    // the other four faces have to keep their contents.
    if (target.IsCreated())
        RenderTexture::DiscardContents(&target, faceMask == kAllFaces, true);
    Camera* camera = GetReflectionProbeCamera();
    Transform* cameraTransform = camera != nullptr ? TransformOf(*camera) : nullptr;
    if (cameraTransform == nullptr)
        return;
    // A previous card capture leaves the shared camera rotated and orthographic, and the cubemap
    // path sets neither again.
    cameraTransform->SetRotation(Quaternionf::identity);
    camera->SetOrthographic(false);
    camera->SetHDR(IsFloatRenderTextureFormat(static_cast<RenderTextureFormat>(target.GetColorFormat())));
    // Opened after the camera checks, so a capture that cannot start is not counted. It has to
    // stay alive until rendering is done.
    ProbeRenderScope scope(probe);

    if (probe != nullptr && probe->type == kReflectionProbeTypeCard)
    {
        RenderCard(*camera, *cameraTransform, *probe, target, occlusionCulling);
        return;
    }
    // The sky path sets the mask to 0, and this value undoes that afterwards. With a probe no
    // restoring is needed, as the next probe capture writes its own mask.
    const uint32_t savedMask = camera->GetCullingMask();
    if (probe != nullptr)
    {
        const Transform* probeTransform = TransformOf(*probe);
        // Unlike a card, a cubemap probe without a transform is still captured, from the world
        // origin.
        cameraTransform->SetPosition(probeTransform != nullptr ? probeTransform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f));
        ApplyProbeSettings(*camera, *probe, occlusionCulling);
    }
    else
    {
        // The sky alone: nothing of the scene is culled in.
        cameraTransform->SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        camera->SetClearFlags(kClearSkybox);
        camera->SetAspect(1.0f);
        camera->SetCullingMask(0);
    }
    camera->RenderToCubemap(&target, faceMask, nullptr, nullptr, 1);
    if (probe == nullptr)
        camera->SetCullingMask(savedMask);
}

void InstallReflectionProbeRendering()
{
    ReflectionProbeRenderHooks& hooks = GetReflectionProbeRenderHooks();
    hooks.renderProbe = &RenderReflectionProbe;
    hooks.convolve = &ConvolveCubemapMips;
    hooks.blend = &BlendCubemaps;
}

void RemoveReflectionProbeRendering()
{
    ReflectionProbeRenderHooks& hooks = GetReflectionProbeRenderHooks();
    hooks.renderProbe = nullptr;
    hooks.convolve = nullptr;
    hooks.blend = nullptr;
}

namespace reflection_probe_rendering
{
// The static registration hands both callbacks to the runtime, which makes the hooks follow its
// start-up and clean-up.
const RegisterRuntimeInitializeAndCleanup s_ProbeRenderingInstall([](void*) { InstallReflectionProbeRendering(); },
                                                                  [](void*) { RemoveReflectionProbeRendering(); });
}
