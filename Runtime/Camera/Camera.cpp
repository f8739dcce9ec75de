/*
 * Holds a camera's settings, render target, image effects and matrix dirty flags, and keeps the
 * render manager informed of it. Setters store a value and mark the matrices that depend on it as
 * dirty. Two registries exist: a linked list that cameras join at construction, used when surfaces
 * or textures go away, and the render manager's on-screen and off-screen lists, which hold the
 * cameras added to it. A change of depth, and most changes of target, remove and re-add the camera
 * there. After a render, CleanupAfterRendering gives back the per-frame textures and buffers.
 */
#include "Runtime/Camera/Camera.h"

#include <algorithm>

#include "Runtime/Camera/CameraRegistryFunctions.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Objects/LoadedValueChecks.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Serialize/SerializeTraitsBitField.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
constexpr ColorRGBAf kDefaultBackgroundColor(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f);
constexpr Rectf kDefaultViewport(0.0f, 0.0f, 1.0f, 1.0f);
constexpr float kDefaultNearClip = 0.3f;
constexpr float kDefaultFarClip = 1000.0f;
constexpr float kDefaultFieldOfView = 60.0f;
constexpr float kMinNearClip = 0.01f;
constexpr float kMinClipRange = 0.01f;
// A perspective projection needs a field of view strictly inside this (degrees).
constexpr float kMaxFieldOfView = 180.0f;

// Linked through the cameras themselves: the list never allocates.
List<Camera>& AllCameras()
{
    static List<Camera> s_Cameras;
    return s_Cameras;
}

// A copy to walk: the walk may destroy or move cameras.
dynamic_array<Camera*> CopyAllCameras()
{
    dynamic_array<Camera*> cameras(kMemTempAlloc);
    const List<Camera>& list = AllCameras();
    // The list is circular: the walk ends on returning to the head, and an empty list gives no
    // entries.
    for (const ListNode<Camera>* node = list.front(); node != nullptr && node != list.head(); node = node->m_Next)
        cameras.push_back(node->GetData());
    return cameras;
}

void OnCameraTransformChanged(Object* receiver, int, MessageData&)
{
    // The next getter compares the view with the transform again.
    static_cast<Camera*>(receiver)->GetWorldToCameraMatrix();
}

// The projection the device really draws with.
Matrix4x4f DeviceAdjustedProjection(const Matrix4x4f& projection)
{
    Matrix4x4f adjusted = projection;
    if (GfxDevice* device = GetGfxDevicePtr())
        device->CalculateDeviceProjectionMatrix(adjusted, GetGraphicsCaps().usesClipDepthMinusOneToOne, false);
    return adjusted;
}
} // namespace

// The viewport rectangle starts with zero size, which IsValidToRender rejects, so a new camera
// cannot render until Reset, loaded data or the setter supplies a real one.
Camera::Camera(MemoryLabel label)
    : Behaviour(label), m_BackGroundColor(kDefaultBackgroundColor), m_NormalizedViewPortRect(0.0f, 0.0f, 0.0f, 0.0f), m_NearClip(0.3f),
      m_FarClip(1000.0f), m_FieldOfView(60.0f), m_Orthographic(false), m_OrthographicSize(5.0f), m_Depth(0.0f), m_RenderingPath(-1),
      m_TargetDisplay(0), m_TargetEye(3), m_HDR(true), m_AllowMSAA(true), m_ForceIntoRT(false), m_OcclusionCulling(true),
      m_StereoConvergence(10.0f), m_StereoSeparation(0.022f), m_StereoMirrorMode(false), m_EventMask(0xFFFFFFFFu), m_DepthTextureMode(0),
      m_Aspect(1.0f), m_ImplicitAspect(true), m_TransparencySortMode(0), m_TransparencySortAxis(0.0f, 0.0f, 1.0f),
      m_TransparencySortFollowsSettings(true), m_TransparentProjection(true), m_OpaqueSortMode(1), m_CameraKind(kCameraKindGame),
      m_HasNonJitteredProjection(false), m_DirtyWorldToCamera(true), m_DirtyProjection(true), m_DirtyWorldToClip(true),
      m_DirtyNonObliqueProjection(true), m_ImplicitWorldToCamera(true), m_ImplicitProjection(true), m_ImplicitNonObliqueProjection(true),
      m_ImplicitCullingMatrix(true), m_ImplicitStereoProjection(true), m_StereoViewMatrixMode(0), m_TargetColorCount(1),
      m_CurrentTargetTexture(kInstanceIDNone), m_DepthTexture(kInstanceIDNone), m_DepthNormalsTexture(kInstanceIDNone),
      m_LastPosition(0.0f, 0.0f, 0.0f), m_Velocity(0.0f, 0.0f, 0.0f), m_IsRendering(false), m_IsRenderingStereo(false), m_IsCulling(false),
      m_EventCallbacks(label), m_AllCamerasNode(this)
{
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
    m_RenderLoop.camera = this;
    for (Matrix4x4f* matrix : {&m_WorldToCameraMatrix, &m_ProjectionMatrix, &m_WorldToClipMatrix, &m_NonObliqueProjectionMatrix, &m_CullingMatrix,
                               &m_StereoViewMatrices[0], &m_StereoViewMatrices[1], &m_StereoProjectionMatrices[0], &m_StereoProjectionMatrices[1],
                               &m_StereoWorldToClipMatrices[0], &m_StereoWorldToClipMatrices[1], &m_PreviousNonJitteredWorldToClip,
                               &m_CurrentNonJitteredWorldToClip, &m_StereoPreviousNonJitteredWorldToClip[0],
                               &m_StereoPreviousNonJitteredWorldToClip[1], &m_StereoCurrentNonJitteredWorldToClip[0],
                               &m_StereoCurrentNonJitteredWorldToClip[1], &m_NonJitteredProjectionMatrix})
        matrix->SetIdentity();
    for (InstanceID& texture : m_TargetColorTextures)
        texture = kInstanceIDNone;
    if (const GraphicsSettings* settings = GetGraphicsSettingsIfExists())
    {
        m_TransparencySortMode = settings->GetTransparencySortMode();
        m_TransparencySortAxis = settings->GetTransparencySortAxis();
    }
    // Joined at construction and left in MainThreadCleanup, so the release callbacks below also
    // reach cameras that are disabled or not added to the render manager.
    AllCameras().push_back(m_AllCamerasNode);
}

Camera::~Camera()
{
    // A camera destroyed without its clean-up still leaves the list (the node does it).
    m_CommandBuffers.ClearAll();
}

void Camera::InitializeClass()
{
    RegisterFieldRename("Camera", "is ortho graphic", "orthographic");
    GetMessageHandler().RegisterMessageCallback(&NativeType::Camera, TransformMessages::kOnTransformChanged, &OnCameraTransformChanged,
                                                &NativeType::Int);
    InstallCameraFunctions();
}

void Camera::CleanupClass()
{
    UninstallCameraFunctions();
}

void Camera::MainThreadCleanup()
{
    // Renderers still queued for the camera would keep their buffers alive
    // for the rest of the run.
    ClearIntermediateRenderers(0);
    if (LODGroupManager* lod = GetLODGroupManagerPtr())
        lod->RemoveCamera(GetInstanceID());
    m_CommandBuffers.ClearAll();
    if (RenderTexture* target = GetTargetTexture())
        target->Release();
    // Null stands for no cull results: there are no lights to end the frame for, but the camera's
    // own buffers, temporary textures and shadow cache are still given up.
    CleanupAfterRendering(nullptr);
    // Left before the base clean-up, so walks over all cameras no longer meet one that is half
    // torn down.
    m_AllCamerasNode.RemoveFromList();
    Super::MainThreadCleanup();
}

void Camera::Reset()
{
    Super::Reset();
    m_ClearFlags = 1;
    m_BackGroundColor = kDefaultBackgroundColor;
    m_NormalizedViewPortRect = kDefaultViewport;
    m_NearClip = kDefaultNearClip;
    m_FarClip = kDefaultFarClip;
    m_FieldOfView = kDefaultFieldOfView;
    m_Orthographic = false;
    m_OrthographicSize = 5.0f;
    m_Depth = 0.0f;
    m_RenderingPath = kRenderPathUseGraphicsSettings;
    m_TargetDisplay = 0;
    m_TargetEye = 3;
    m_HDR = true;
    m_AllowMSAA = true;
    m_ForceIntoRT = false;
    if (const GraphicsSettings* settings = GetGraphicsSettingsIfExists())
    {
        m_TransparencySortMode = settings->GetTransparencySortMode();
        m_TransparencySortAxis = settings->GetTransparencySortAxis();
    }
    m_TransparencySortFollowsSettings = true;
    // The fields were written directly, past the setters, so nothing has marked the matrices yet.
    MarkAllMatricesDirty();
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, static_cast<int32_t>(kRenderPathUseGraphicsSettings), static_cast<int32_t>(kRenderPathDeferredShading));
    // A value that is not finite passes every clamp below, and a pixel
    // rectangle or projection made from it draws nothing (or worse).
    const InstanceID id = GetInstanceID();
    ResetLoadedNonFinite(m_NormalizedViewPortRect, kDefaultViewport, "Camera", "m_NormalizedViewPortRect", id);
    ResetLoadedNonFinite(m_NearClip, kDefaultNearClip, "Camera", "near clip plane", id);
    ResetLoadedNonFinite(m_FarClip, kDefaultFarClip, "Camera", "far clip plane", id);
    ResetLoadedNonFinite(m_FieldOfView, kDefaultFieldOfView, "Camera", "field of view", id);
    // An orthographic camera does not use its field of view.
    if (!m_Orthographic && !(m_FieldOfView > 0.0f && m_FieldOfView < kMaxFieldOfView))
    {
        LogMessageWithLocation(Format("CheckConsistency: Camera field of view is %g, not between 0 and %g degrees; it was reset to %g", m_FieldOfView,
                                      kMaxFieldOfView, kDefaultFieldOfView),
                               0, __FILE__, __LINE__, kLogModeError, id);
        m_FieldOfView = kDefaultFieldOfView;
    }
    // A perspective projection divides by depth and needs its near plane in front of the camera,
    // while an orthographic one may keep a near plane at or below zero.
    if (!m_Orthographic && m_NearClip < kMinNearClip)
        m_NearClip = kMinNearClip;
    // Runs after the near plane is settled: near 5 and far 2 give far 5.01, while near 0.3 and far
    // 1000 stay as they are.
    m_FarClip = std::max(m_FarClip, m_NearClip + kMinClipRange);
}

void Camera::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // With bit 0 of the mode clear, the camera is re-added, because loaded values such as depth
    // and target affect its place in the render manager. Reregister does nothing for a camera not
    // yet added.
    if ((mode & 1) == 0)
        Reregister();
    // A script image effect enabled before this camera awoke (earlier in a
    // scene's awake order, or a camera added later) found no camera then.
    RegisterScriptImageEffects();
    MarkAllMatricesDirty();
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::RegisterScriptImageEffects()
{
    const GameObject* gameObject = GetGameObjectPtr();
    for (int i = 0, count = gameObject != nullptr ? gameObject->GetComponentCount() : 0; i < count; ++i)
    {
        Kestu::Component* component = gameObject->GetComponentAtIndex(i);
        if (component->IsDerivedFrom(&NativeType::VurdelBehaviour) && static_cast<VurdelBehaviour*>(component)->IsAddedToManager())
            static_cast<VurdelBehaviour*>(component)->RegisterImageFilter();
    }
}

void Camera::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(*this);
    if (m_ImplicitAspect)
        ResetAspect();
    // Restarting from the present position keeps the first UpdateVelocity from reporting a jump
    // from wherever the camera was when it last ran.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    Matrix4x4f worldToClip = DeviceAdjustedProjection(GetProjectionMatrix());
    worldToClip.MultiplyInPlace(GetWorldToCameraMatrix());
    // Previous and current start out equal, so the first comparison of the two shows no camera
    // motion. The matrix is the device-adjusted projection times the view, taking world space
    // straight to clip space.
    m_PreviousNonJitteredWorldToClip = worldToClip;
    m_CurrentNonJitteredWorldToClip = worldToClip;
    m_HasNonJitteredProjection = false;
}

void Camera::RemoveFromManager()
{
    ClearIntermediateRenderers(0);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(*this);
}

void Camera::Reregister()
{
    // A camera that is not added must stay out; adding it here would put a disabled one on the
    // render manager's lists.
    if (!IsAddedToManager())
        return;
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        manager->RemoveCamera(*this);
        manager->AddCamera(*this);
    }
}

// ---- settings

void Camera::MarkProjectionDirty()
{
    // World-to-clip is projection times view, so it goes stale with either factor; a change to the
    // projection alone leaves the world-to-camera flag as it was.
    m_DirtyProjection = true;
    m_DirtyWorldToClip = true;
    m_DirtyNonObliqueProjection = true;
}

void Camera::MarkAllMatricesDirty()
{
    m_DirtyWorldToCamera = true;
    MarkProjectionDirty();
}

void Camera::SetNear(float distance)
{
    m_NearClip = distance;
    MarkProjectionDirty();
}

void Camera::SetFar(float distance)
{
    m_FarClip = distance;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    MarkProjectionDirty();
}

void Camera::SetFieldOfView(float degrees)
{
    if (IsFieldOfViewControlledByVR())
    {
        WarningStringObject("Cannot set field of view on this camera while VR is enabled.", GetInstanceID());
        return;
    }
    m_FieldOfView = degrees;
    MarkProjectionDirty();
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    // From here on viewport and target changes leave the aspect alone, until ResetAspect makes it
    // implicit again.
    m_ImplicitAspect = false;
    MarkProjectionDirty();
}

void Camera::ResetAspect()
{
    const Rectf rect = GetPixelRect();
    // A 1920 by 1080 rectangle gives about 1.78; a rectangle of zero height gives 1 in place of a
    // division by zero.
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    m_ImplicitAspect = true;
    MarkProjectionDirty();
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    // With an explicit aspect the projection does not depend on the rectangle, so nothing is
    // marked dirty.
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    Reregister();
}

// ---- target

RenderTexture* Camera::GetTargetTexture() const
{
    // Resolved from the ID on each call, so a texture that no longer exists reads as null, not as
    // a stale pointer.
    Object* object = Object::IDToPointer(m_TargetTexture.GetInstanceID());
    return CheckedObjectCast<RenderTexture>(object);
}

RenderTexture* Camera::GetCurrentTargetTexture() const
{
    Object* object = Object::IDToPointer(m_CurrentTargetTexture);
    return CheckedObjectCast<RenderTexture>(object);
}

void Camera::SetCurrentTargetTexture(RenderTexture* texture)
{
    m_CurrentTargetTexture = texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
}

RenderTexture* Camera::GetTargetColorTexture(int32_t index) const
{
    if (index < 0 || index >= kCameraMaxColorTargets)
        return nullptr;
    Object* object = Object::IDToPointer(m_TargetColorTextures[index]);
    return CheckedObjectCast<RenderTexture>(object);
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderSurfaceHandle color;
    RenderSurfaceHandle depth;
    if (texture != nullptr)
    {
        RenderTexture::EnsureCreated(texture);
        color = texture->GetColorSurfaceHandle();
        depth = texture->GetDepthSurfaceHandle();
    }
    else if (GfxDevice* device = GetGfxDevicePtr())
    {
        color = device->GetBackBufferColorSurface();
        depth = device->GetBackBufferDepthSurface();
    }
    // Passes one color target. Its texture entry may be null, which together with a null texture
    // selects the back buffer; if there is no device either, the handles stay empty.
    SetTargetBuffers(texture, 1, &color, depth, &texture);
}

void Camera::SetTargetBuffers(RenderTexture* texture, int32_t colorCount, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                              RenderTexture* const* colorTextures)
{
    // At least one color is read, so colors must point to one or more handles even when the count
    // passed is zero.
    colorCount = std::clamp(colorCount, 1, kCameraMaxColorTargets);
    const InstanceID identity = texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
    // For a texture the ID alone settles that nothing changed. Null says nothing about which raw
    // surfaces are meant, so count, depth and each given color are compared before returning
    // early.
    if (identity == m_TargetTexture.GetInstanceID())
    {
        if (texture != nullptr)
            return;
        bool same = colorCount == m_TargetColorCount && depth == m_TargetDepthSurface;
        for (int32_t i = 0; same && i < colorCount; ++i)
            same = colors[i] == m_TargetColorSurfaces[i];
        if (same)
            return;
    }
    // These three describe the old target and must be read before the fields below are
    // overwritten.
    const bool added = IsAddedToManager() && GetRenderManagerPtr() != nullptr;
    const bool wasCurrent = added && GetRenderManagerPtr()->GetCurrentCamera() == this;
    const bool hadNoTarget = m_TargetTexture.IsNull() && m_TargetColorTextures[0] == kInstanceIDNone;

    m_TargetTexture.SetInstanceID(identity);
    m_CurrentTargetTexture = identity;
    // The loop runs over all slots, not just the given ones, so going from two colors to one
    // leaves no old surface or texture in slot 1.
    for (int32_t i = 0; i < kCameraMaxColorTargets; ++i)
    {
        const bool given = i < colorCount;
        m_TargetColorSurfaces[i] = given ? colors[i] : RenderSurfaceHandle();
        RenderTexture* colorTexture = given && colorTextures != nullptr ? colorTextures[i] : nullptr;
        m_TargetColorTextures[i] = colorTexture != nullptr ? colorTexture->GetInstanceID() : kInstanceIDNone;
    }
    m_TargetColorCount = colorCount;
    m_TargetDepthSurface = depth;
    if (m_ImplicitAspect)
        ResetAspect();

    if (!added)
        return;
    const bool givenTarget = texture != nullptr || (colorTextures != nullptr && colorTextures[0] != nullptr);
    // A current camera going from texture A to texture B stays registered and just has its
    // rendering state updated. Going from A to no target, from no target to B, or changing while
    // not current, removes and adds it.
    if (!wasCurrent || hadNoTarget || !givenTarget)
    {
        // Moves the camera between the on-screen and off-screen lists.
        GetRenderManagerPtr()->RemoveCamera(*this);
        GetRenderManagerPtr()->AddCamera(*this);
    }
    else if (CameraRenderingState* state = GetCurrentCameraRenderingState())
    {
        state->targetDescription.targetTexture = texture;
    }
}

void Camera::OnRenderSurfaceReleased(RenderSurfaceBase* surface, RenderTexture* texture)
{
    for (Camera* camera : CopyAllCameras())
    {
        // A match by texture ID or by surface is enough, since a camera set up from raw buffers
        // may have no target texture ID.
        bool uses = texture != nullptr && camera->m_TargetTexture.GetInstanceID() == texture->GetInstanceID();
        if (surface != nullptr)
        {
            uses = uses || camera->m_TargetDepthSurface.object == surface;
            for (const RenderSurfaceHandle& color : camera->m_TargetColorSurfaces)
                uses = uses || color.object == surface;
        }
        if (uses)
        {
            // The handles would otherwise keep referring to a released surface. The target
            // texture's ID is left set; dropping it is the job of OnRenderTextureDestroyed.
            camera->m_TargetColorSurfaces[0].Reset();
            camera->m_TargetDepthSurface.Reset();
            camera->m_TargetColorCount = 1;
        }
        if (texture != nullptr && camera->m_CurrentTargetTexture == texture->GetInstanceID())
            camera->m_CurrentTargetTexture = kInstanceIDNone;
    }
}

void Camera::OnRenderTextureDestroyed(RenderTexture& texture)
{
    for (Camera* camera : CopyAllCameras())
    {
        if (camera->m_TargetTexture.GetInstanceID() != texture.GetInstanceID())
            continue;
        if (camera->GetEnabled())
            ErrorStringObject("Releasing render texture that is set as Camera.targetTexture!", camera->GetInstanceID());
        // Falls back to the back buffer, and re-registers a camera that was added so that it
        // leaves the off-screen list.
        camera->SetTargetTexture(nullptr);
    }
}

// ---- rendering state

bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (v.width <= 1e-5f || v.height <= 1e-5f)
        return false;
    // Rejects a viewport wholly outside the unit square, while partial overlap passes: x 0.9 with
    // width 0.5 is accepted, but x -0.5 with width 0.5 ends at 0 and is refused.
    if (v.x >= 1.0f || v.x + v.width <= 0.0f || v.y >= 1.0f || v.y + v.height <= 0.0f)
        return false;
    if (m_FarClip <= m_NearClip)
        return false;
    // The sign does not matter, so a negative size, which flips the image, is valid; sizes near
    // zero would collapse the projection.
    if (m_Orthographic)
        return std::abs(m_OrthographicSize) >= 1e-6f;
    return m_NearClip > 0.0f && std::abs(m_FieldOfView) >= 1e-6f;
}

int32_t Camera::CalculateRenderingPath() const
{
    int32_t path = m_RenderingPath;
    if (path == kRenderPathUseGraphicsSettings)
        path = GetActiveTierGraphicsSettings().renderingPath;
    if (path != kRenderPathLegacyDeferred && path != kRenderPathDeferredShading)
        return path;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if ((path == kRenderPathLegacyDeferred && !caps.hasDeferredLighting) || (path == kRenderPathDeferredShading && !caps.hasDeferredShading))
        return kRenderPathForward;
    if (m_Orthographic)
        return kRenderPathForward;
    const Matrix4x4f& projection = GetProjectionMatrix();
    // An ordinary perspective matrix has zeros here. Nonzero values tilt the depth row, as an
    // oblique near plane does, and depth then no longer depends on view distance alone.
    if (projection.Get(2, 0) != 0.0f || projection.Get(2, 1) != 0.0f)
        return kRenderPathForward;
    return path;
}

bool Camera::IsStereoEnabled() const
{
    // No VR device interface is registered and the screen never reports
    // stereoscopic output here, so no camera renders stereo.
    return false;
}

bool Camera::IsFieldOfViewControlledByVR() const
{
    // Constant false, so SetFieldOfView does not take its warning branch.
    return false;
}

void Camera::UpdateVelocity()
{
    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManagerPtr();
    // Moving 0.5 units with an inverse delta of 60 gives 30 units a second; without a time manager
    // the raw displacement is stored. Call it once a frame: a second call measures from the
    // position just stored and gives zero for an unmoved camera.
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 1.0f);
    m_LastPosition = position;
}

void Camera::AddImageEffect(const ImageFilter& filter)
{
    // Removing first makes adding repeatable: the same owner and callback end up with one entry,
    // placed by the owner's present position.
    RemoveImageEffect(filter);
    dynamic_array<ImageFilter>& list = filter.opaque ? m_RenderLoop.filters.opaque : m_RenderLoop.filters.afterEverything;
    auto positionOf = [](Object* behaviour) {
        const Kestu::Component* component = behaviour != nullptr && behaviour->IsDerivedFrom(&NativeType::Component)
                                                ? static_cast<Kestu::Component*>(behaviour)
                                                : nullptr;
        const GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
        return gameObject != nullptr ? gameObject->GetComponentIndex(component) : -1;
    };
    // The component index on the game object is the sort key. With entries at 1, 3 and 5, a filter
    // at 3 lands after the existing 3, and one at 0 goes to the front. An owner without a game
    // object counts as -1.
    const int position = positionOf(filter.owner);
    // Behind the last entry standing at the same or an earlier place.
    ImageFilter* at = list.begin();
    for (ImageFilter* it = list.begin(); it != list.end(); ++it)
    {
        if (positionOf(it->owner) <= position)
            at = it + 1;
    }
    list.insert(at, filter);
}

void Camera::RemoveImageEffect(const ImageFilter& filter)
{
    // Both lists are searched because the filter's opaque flag may differ from the one it was
    // added with.
    for (dynamic_array<ImageFilter>* list : {&m_RenderLoop.filters.opaque, &m_RenderLoop.filters.afterEverything})
    {
        list->erase(std::remove_if(list->begin(), list->end(), [&filter](const ImageFilter& entry) { return entry.owner == filter.owner && entry.callback == filter.callback; }),
                    list->end());
    }
}

void Camera::ClearIntermediateRenderers(int32_t firstIndex)
{
    m_IntermediateRenderers.Clear(firstIndex);
}

void Camera::AddEventCallback(EventCallback callback, void* userData, int32_t eventId)
{
    m_EventCallbacks.push_back(EventCallbackEntry{callback, userData, eventId});
}

void Camera::InvokeEventCallbacks(int32_t eventId)
{
    // Callbacks run in the order they were added. One must not add another to this camera, as
    // growing the array may move the entries under the loop.
    for (const EventCallbackEntry& entry : m_EventCallbacks)
    {
        if (entry.eventId == eventId)
            entry.callback(*this, entry.userData);
    }
}

void Camera::CleanupAfterRendering(CullResults* results)
{
    if (results != nullptr)
    {
        for (const ActiveLight& active : results->activeLights.lights)
        {
            if (active.light != nullptr)
                active.light->commandBuffers.EndFrame();
        }
    }
    m_CommandBuffers.EndFrame();
    m_RenderLoop.ReleaseFrameContext();
    if (RenderTexturePool* pool = GetRenderTexturePool())
    {
        for (InstanceID* texture : {&m_DepthTexture, &m_DepthNormalsTexture})
        {
            // A texture destroyed during the frame resolves to null and is skipped. The IDs are
            // cleared below in either case, so a second clean-up returns nothing twice.
            Object* object = Object::IDToPointer(*texture);
            if (object != nullptr && object->IsDerivedFrom(&NativeType::RenderTexture))
                pool->ReleaseTempBuffer(static_cast<RenderTexture*>(object));
        }
    }
    m_DepthTexture = kInstanceIDNone;
    m_DepthNormalsTexture = kInstanceIDNone;
    // IsStereoEnabled is constant false here, so the cache is emptied on every clean-up.
    if (!IsStereoEnabled())
        m_ShadowMapCache.Clear();
}

void Camera::GetCameraList(dynamic_array<Camera*>& cameras)
{
    // Includes cameras the render manager does not hold, unlike GetAllCameras.
    cameras = CopyAllCameras();
}

int32_t Camera::GetAllCamerasCount()
{
    const RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? manager->GetAllCamerasCount() : 0;
}

int32_t Camera::GetAllCameras(Camera** cameras, int32_t capacity)
{
    const int32_t count = GetAllCamerasCount();
    // Nothing is written when the array is too small: -1 marks that failure, while 0 means there
    // are no cameras to give.
    if (capacity < count)
    {
        ErrorString("Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to get the needed size.");
        return -1;
    }
    const RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return 0;
    int32_t written = 0;
    for (const RenderManager::CameraList* list : {&manager->GetOnscreenCameras(), &manager->GetOffscreenCameras()})
    {
        // On-screen cameras come first, then off-screen ones. An ID that resolves to no camera
        // still takes a slot, as null, so callers must test the entries.
        for (InstanceID id : *list)
        {
            Object* object = Object::IDToPointer(id);
            cameras[written++] = CheckedObjectCast<Camera>(object);
        }
    }
    return written;
}

KESTU_IMPLEMENT_TRANSFER(Camera)
KESTU_REGISTER_NATIVE_CLASS(Camera, {.initCallback = &Camera::InitializeClass, .cleanupCallback = &Camera::CleanupClass});
