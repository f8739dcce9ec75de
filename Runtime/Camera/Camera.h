#pragma once
#include <cstdint>

#include "Runtime/Camera/CameraLimits.h"
#include "Runtime/Camera/CameraRenderLoop.h"
#include "Runtime/Camera/Scene/IntermediateRenderer.h"
#include "Runtime/Camera/ScriptedRenderCallback.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Utilities/BitField.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Serialize/SerializeTraitsBitField.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

class GfxDevice;
class Material;
class RenderTexture;
class Shader;
class Texture;
struct CameraRenderStateSnapshot;
class RenderNodeQueue;
struct ShaderPassContext;
struct CullingParameters;
struct CullResults;
struct Plane;
class Camera;

// Flag bits of a cull request.
enum CullFlags : int32_t
{
    kCullFlagForceEvenIfCameraIsNotActive = 1 << 0,
    kCullFlagOcclusionCull = 1 << 1,
    kCullFlagNeedsLighting = 1 << 2,  // lights' shadow casters and shadow culling
    kCullFlagStereo = 1 << 3,         // one cull for both eyes
};

// What one cull is asked for: the camera, an optional replacement shader
// with the shader tag it selects sub-shaders by, the flags, and two words
// handed through to the scene culling.
struct CullRequest
{
    Camera* camera = nullptr;
    Shader* replacementShader = nullptr;
    int32_t replacementTag = 0;
    int32_t flags = 0;
    int32_t requestWords[2] = {};
};

// What a camera clears its target to before it draws (`m_ClearFlags`).
constexpr uint32_t kClearFlagSkybox = 1;
constexpr uint32_t kClearFlagSolidColor = 2;
constexpr uint32_t kClearFlagDepthOnly = 3;
constexpr uint32_t kClearFlagNothing = 4;

// The camera component: the view settings stored with a scene, the matrices
// derived from them and the transform (computed lazily by the getters), the
// coordinate conversions between screen, viewport and world, the target it
// renders into and the per-camera state that culling and rendering use.
// Enabled cameras are in the camera registry. Main thread only: jobs get
// copies of the matrices, never the camera.

class Camera : public Behaviour
{
    KESTU_DECLARE_NATIVE_CLASS(Camera, Behaviour)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Camera(MemoryLabel label);
    ~Camera() override;

    // ---- Object and behaviour operations
    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // The transform-changed handler, the stored field rename and the
    // registry's and render textures' camera functions.
    static void InitializeClass();
    static void CleanupClass();

    // ---- settings
    void SetNear(float distance);
    void SetFar(float distance);
    float GetNearClipPlane() const { return m_NearClip; }
    float GetFarClipPlane() const { return m_FarClip; }
    void SetFieldOfView(float degrees);
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetOrthographicSize(float size);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographic(bool orthographic);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetAspect(float aspect);
    void ResetAspect();
    float GetAspect() const { return m_Aspect; }
    bool IsAspectImplicit() const { return m_ImplicitAspect; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetNormalizedViewportRect(const Rectf& rect);
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    // A changed depth moves the camera in the registry's order.
    void SetDepth(float depth);
    float GetDepth() const { return m_Depth; }
    void SetRenderingPath(int32_t path) { m_RenderingPath = path; }
    int32_t GetRenderingPath() const { return m_RenderingPath; }
    void SetTargetDisplay(int32_t display) { m_TargetDisplay = display; }
    int32_t GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetEye(int32_t eye) { m_TargetEye = eye; }
    int32_t GetTargetEye() const { return m_TargetEye; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetHDR() const { return m_HDR; }
    void SetAllowMSAA(bool allow) { m_AllowMSAA = allow; }
    bool GetAllowMSAA() const { return m_AllowMSAA; }
    void SetForceIntoRT(bool force) { m_ForceIntoRT = force; }
    bool GetForceIntoRT() const { return m_ForceIntoRT; }
    void SetOcclusionCulling(bool on) { m_OcclusionCulling = on; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    bool GetStereoMirrorMode() const { return m_StereoMirrorMode; }
    // Stores the bits (depth 1, depth and normals 2, motion vectors 4), nothing else.
    void SetDepthTextureMode(int32_t mode) { m_DepthTextureMode = mode; }
    int32_t GetDepthTextureMode() const { return m_DepthTextureMode; }
    int32_t GetCameraKind() const { return m_CameraKind; }
    void SetCameraKind(int32_t kind) { m_CameraKind = kind; }
    int32_t GetOpaqueSortMode() const { return m_OpaqueSortMode; }
    int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    const Vector3f& GetTransparencySortAxis() const { return m_TransparencySortAxis; }
    bool GetTransparencySortFollowsSettings() const { return m_TransparencySortFollowsSettings; }
    bool GetUseJitteredTransparentProjection() const { return m_TransparentProjection; }

    // ---- matrices
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    const Matrix4x4f& GetProjectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    // The non-oblique projection re-ranged to begin at nearDistance.
    Matrix4x4f GetNonObliqueProjectionMatrix(float nearDistance) const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    const Matrix4x4f& GetCullingMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    // Without a VR device these are the stored matrices.
    const Matrix4x4f& GetStereoViewMatrix(int32_t eye) const;
    const Matrix4x4f& GetStereoProjectionMatrix(int32_t eye) const;
    const Matrix4x4f& GetStereoWorldToClipMatrix(int32_t eye) const;
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    void CalculateProjectionMatrix(Matrix4x4f& output, float nearClip, float farClip, float fieldOfView, float aspect) const;
    Vector3f GetPosition() const;
    // The direction the camera looks along (world space).
    Vector3f GetForward() const;

    struct MatrixSnapshot
    {
        Matrix4x4f worldToCamera;
        Matrix4x4f projection;
        Matrix4x4f nonObliqueProjection;
        bool implicitWorldToCamera;
        bool implicitProjection;
        bool implicitNonObliqueProjection;
    };
    void SaveMatrices(MatrixSnapshot& snapshot) const;
    void RestoreMatrices(const MatrixSnapshot& snapshot);

    void SetCurrentNonJitteredWorldToClip(const Matrix4x4f& matrix) { m_CurrentNonJitteredWorldToClip = matrix; }
    void SetCurrentStereoNonJitteredWorldToClip(int32_t eye, const Matrix4x4f& matrix);
    void CopyCurrentToPreviousWorldToClip();
    const Matrix4x4f& GetPreviousNonJitteredWorldToClip() const { return m_PreviousNonJitteredWorldToClip; }
    const Matrix4x4f& GetCurrentNonJitteredWorldToClip() const { return m_CurrentNonJitteredWorldToClip; }
    const Matrix4x4f& GetNonJitteredProjectionMatrix() const;
    void SetNonJitteredProjectionMatrix(const Matrix4x4f& matrix);

    // The six planes of the matrix; the near and far ones rebuilt from the
    // camera's position unless the view was set from outside and
    // forceExactPlanes is clear. Answers the culling base distance.
    float CalculateCullingPlanes(const Matrix4x4f& matrix, bool forceExactPlanes, float farDistance, Plane planes[6]) const;

    // ---- rectangles and conversions
    Rectf GetPixelRect() const;
    RectInt GetRoundedPixelRect() const;
    Rectf GetRenderRectangle() const;
    void ScreenPointToRay(float x, float y, Vector3f& origin, Vector3f& direction) const;
    Vector3f ScreenToWorldPoint(const Vector3f& screen) const;
    Vector3f ViewportToWorldPoint(const Vector3f& viewport) const;
    Vector3f WorldToScreenPoint(const Vector3f& world, bool* ok = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& world) const;
    Vector3f ScreenToViewportPoint(const Vector3f& screen) const;
    Vector3f ViewportToCameraPoint(const Vector3f& viewport) const;
    float GetFrustumWidthAtFarPlane() const;

    // ---- target
    // Null: the back buffer.
    void SetTargetTexture(RenderTexture* texture);
    void SetTargetBuffers(RenderTexture* texture, int32_t colorCount, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                          RenderTexture* const* colorTextures);
    RenderTexture* GetTargetTexture() const;
    InstanceID GetTargetTextureID() const { return m_TargetTexture.GetInstanceID(); }
    RenderTexture* GetCurrentTargetTexture() const;
    void SetCurrentTargetTexture(RenderTexture* texture);
    int32_t GetTargetColorCount() const { return m_TargetColorCount; }
    RenderSurfaceHandle GetTargetColorSurface(int32_t index) const { return m_TargetColorSurfaces[index]; }
    RenderSurfaceHandle GetTargetDepthSurface() const { return m_TargetDepthSurface; }
    RenderTexture* GetTargetColorTexture(int32_t index) const;
    // Every camera forgets a surface (or the texture) being released; a
    // released current target is dropped.
    static void OnRenderSurfaceReleased(RenderSurfaceBase* surface, RenderTexture* texture);
    // Every camera targeting the texture goes back to the back buffer; an
    // enabled one reports it.
    static void OnRenderTextureDestroyed(RenderTexture& texture);

    // ---- rendering state
    bool IsRendering() const { return m_IsRendering; }
    void SetIsRendering(bool rendering) { m_IsRendering = rendering; }
    bool IsValidToRender() const;
    int32_t CalculateRenderingPath() const;
    bool IsStereoEnabled() const;
    void UpdateVelocity();
    const Vector3f& GetVelocity() const { return m_Velocity; }

    // ---- culling
    // With lights' shadow casters, and occlusion culling when the camera asks
    // for it; a disabled or inactive camera is not culled.
    void Cull(CullResults& results, int32_t extraFlags = 0);
    // The same for a camera that need not be enabled; with a replacement
    // shader, tagName picks the sub-shaders it draws.
    void CullWithReplacementTag(Shader* replacementShader, const char* tagName, CullResults& results);
    void CustomCull(const CullRequest& request, CullResults& results);
    void CalculateCullingParameters(CullingParameters& parameters) const;
    bool IsCulling() const { return m_IsCulling; }

    // What a camera render hands the culled camera to. The default one runs
    // the per-camera render loop that the render-loop unit installs.
    class PerformRenderFunction
    {
    public:
        virtual void operator()(Camera* camera, int32_t renderingPath, CullResults* results) = 0;
        virtual ~PerformRenderFunction() = default;
    };
    class DefaultPerformRenderFunction : public PerformRenderFunction
    {
    public:
        // Nothing unless both the camera and the results are given.
        void operator()(Camera* camera, int32_t renderingPath, CullResults* results) override;
    };
    static PerformRenderFunction& GetDefaultPerformRenderFunction();

    // ---- rendering a culled camera (CameraRender.cpp)
    // What one render of the camera sees: world-to-camera, projection and the
    // camera's world position.
    struct RenderState
    {
        Matrix4x4f worldToCamera;
        Matrix4x4f projection;
        Vector3f position;
    };
    // Called once the halos are drawn, with the camera.
    using AfterRenderCallback = void (*)(Camera& camera);
    // DoRender with the default render function.
    void Render(CullResults& results, ShaderPassContext& passContext, int32_t renderFlags, AfterRenderCallback afterRender = nullptr);
    // The whole render of a culled camera (kCameraRenderFlag... bits): the
    // pre-render messages, the target, matrices and shader values, the render
    // function, the post-render messages and the final image effects. A
    // camera already rendering is refused with a warning. Main thread.
    void DoRender(CullResults& results, ShaderPassContext& passContext, int32_t renderFlags, PerformRenderFunction& renderFunction,
                  AfterRenderCallback afterRender);
    RenderState GetCameraRenderState() const;
    void SetupRender(ShaderPassContext& passContext, const RenderState& state, int32_t renderFlags);
    void SetupRenderTarget();
    void SetupShaderParameters(ShaderPassContext& passContext, const RenderState& state);
    // The six frustum planes of the device's projection and view as built-in values.
    static void SetCameraClipPlanes(GfxDevice& device);
    // The target by the clear flags; colourOnly drops depth and stencil.
    void Clear(bool colorOnly) const;
    // An enabled skybox component's material, else the render settings' one.
    Material* GetSkyboxMaterial() const;

    // ---- depth textures (CameraDepthTextures.cpp)
    // Which of the depth and depth-normals textures this render needs (the
    // depth texture mode, the rendering path, screen-space shadows) and
    // renders them from the queue's nodes. Main thread.
    void UpdateDepthTextures(CullResults& results, RenderNodeQueue& queue, ShaderPassContext& passContext);
    void RenderDepthTexture(CullResults& results, RenderNodeQueue& queue, ShaderPassContext& passContext);
    void RenderDepthNormalsTexture(CullResults& results, RenderNodeQueue& queue, ShaderPassContext& passContext);
    RenderTexture* GetDepthTexture() const;
    RenderTexture* GetDepthNormalsTexture() const;

    // ---- rendering outside the frame's camera loop (CameraStandaloneRender.cpp)
    // Culls (with the replacement shader and tag) and renders the camera once,
    // the device state saved around it unless kCameraRenderFlagKeepDeviceState.
    void StandaloneRender(int32_t renderFlags, Shader* replacementShader, const char* replacementTag, PerformRenderFunction& renderFunction);
    void StandaloneRenderDefault(int32_t renderFlags, Shader* replacementShader, const char* replacementTag);
    // The faces of the face mask into a cubemap texture (readable) or a cube
    // render texture, each rendered factor times larger and copied down;
    // with a live scripted pipeline each face is the pipeline's to render,
    // the callback and argument handed through. The camera's settings and
    // the device state are as before afterwards. False (with an error) for
    // an unusable texture or a refused temporary.
    bool RenderToCubemap(Texture* texture, int32_t faceMask, ScriptedRenderCallback callback, void* argument, int32_t factor);
    // The camera alone through the live scripted pipeline, instead of
    // culling and DoRender: the same re-entry and validity checks, then
    // camera event 20. Main thread.
    void RenderWithScriptedPipeline(ShaderPassContext& passContext, ScriptedRenderCallback callback, void* argument);
    static void SaveRenderState(CameraRenderStateSnapshot& snapshot, ShaderPassContext& passContext);
    static void RestoreRenderState(const CameraRenderStateSnapshot& snapshot, ShaderPassContext& passContext);

    CameraRenderLoop& GetRenderLoop() { return m_RenderLoop; }
    ShadowMapCache& GetShadowMapCache() { return m_ShadowMapCache; }

    void AddImageEffect(const ImageFilter& filter);
    void RemoveImageEffect(const ImageFilter& filter);
    const ImageFilters& GetImageFilters() const { return m_RenderLoop.filters; }
    bool HasImageEffects() const { return m_RenderLoop.filters.HasAny(); }
    CommandBufferEventLists& GetCommandBuffers() { return m_CommandBuffers; }
    bool HasCommandBuffers() const { return m_CommandBuffers.HasAny(); }
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    void ClearIntermediateRenderers(int32_t firstIndex);

    using EventCallback = void (*)(Camera& camera, void* userData);
    void AddEventCallback(EventCallback callback, void* userData, int32_t eventId);
    void InvokeEventCallbacks(int32_t eventId);
    void CleanupAfterRendering(CullResults* results);

    // Every constructed camera that is not cleaned up yet, in construction order.
    static void GetCameraList(dynamic_array<Camera*>& cameras);
    // The registry's on-screen cameras, then its off-screen ones, into an
    // array of the capacity; the count, or -1 (logged) when it is too short.
    static int32_t GetAllCameras(Camera** cameras, int32_t capacity);
    static int32_t GetAllCamerasCount();

private:
    // Marks the camera rendering and opens the device's frame; false, with
    // the re-entry warning, when the camera is already rendering.
    bool BeginRendering();
    void MarkProjectionDirty();
    void MarkAllMatricesDirty();
    void Reregister();
    // The image filters of the game object's enabled script behaviours.
    void RegisterScriptImageEffects();
    bool IsFieldOfViewControlledByVR() const;
    void ComputeProjection(Matrix4x4f& output) const;
    // Pixel-space unprojection through the inverse world-to-clip; false on failure.
    bool Unproject(const RectInt& rect, float x, float y, float distance, Vector3f& out) const;
    void GetTargetSize(float& width, float& height) const;
    void ResetRuntimeState();

    // Serialized.
    uint32_t m_ClearFlags = 0;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    float m_NearClip;
    float m_FarClip;
    float m_FieldOfView;
    bool m_Orthographic;
    float m_OrthographicSize;
    float m_Depth;
    BitField m_CullingMask;
    int32_t m_RenderingPath;
    PPtr<RenderTexture> m_TargetTexture;
    int32_t m_TargetDisplay;
    int32_t m_TargetEye;
    bool m_HDR;
    bool m_AllowMSAA;
    bool m_ForceIntoRT;
    bool m_OcclusionCulling;
    float m_StereoConvergence;
    float m_StereoSeparation;
    bool m_StereoMirrorMode;

    // Run time.
    uint32_t m_EventMask;
    int32_t m_DepthTextureMode;
    float m_Aspect;
    bool m_ImplicitAspect;
    int32_t m_TransparencySortMode;
    Vector3f m_TransparencySortAxis;
    bool m_TransparencySortFollowsSettings;
    bool m_TransparentProjection;
    int32_t m_OpaqueSortMode;
    int32_t m_CameraKind;

    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    mutable Matrix4x4f m_NonObliqueProjectionMatrix;
    mutable Matrix4x4f m_CullingMatrix;
    mutable Matrix4x4f m_StereoViewMatrices[2];
    Matrix4x4f m_StereoProjectionMatrices[2];
    mutable Matrix4x4f m_StereoWorldToClipMatrices[2];
    Matrix4x4f m_PreviousNonJitteredWorldToClip;
    Matrix4x4f m_CurrentNonJitteredWorldToClip;
    Matrix4x4f m_StereoPreviousNonJitteredWorldToClip[2];
    Matrix4x4f m_StereoCurrentNonJitteredWorldToClip[2];
    Matrix4x4f m_NonJitteredProjectionMatrix;
    bool m_HasNonJitteredProjection;

    mutable bool m_DirtyWorldToCamera;
    mutable bool m_DirtyProjection;
    mutable bool m_DirtyWorldToClip;
    mutable bool m_DirtyNonObliqueProjection;
    bool m_ImplicitWorldToCamera;
    bool m_ImplicitProjection;
    bool m_ImplicitNonObliqueProjection;
    bool m_ImplicitCullingMatrix;
    bool m_ImplicitStereoProjection;
    int32_t m_StereoViewMatrixMode;

    RenderSurfaceHandle m_TargetColorSurfaces[kCameraMaxColorTargets];
    int32_t m_TargetColorCount;
    RenderSurfaceHandle m_TargetDepthSurface;
    InstanceID m_TargetColorTextures[kCameraMaxColorTargets];
    InstanceID m_CurrentTargetTexture;
    InstanceID m_DepthTexture;
    InstanceID m_DepthNormalsTexture;

    Vector3f m_LastPosition;
    Vector3f m_Velocity;
    bool m_IsRendering;
    bool m_IsRenderingStereo;
    bool m_IsCulling;

    CameraRenderLoop m_RenderLoop;
    ShadowMapCache m_ShadowMapCache;
    IntermediateRenderers m_IntermediateRenderers;
    CommandBufferEventLists m_CommandBuffers{kCameraEventCount};
    struct EventCallbackEntry
    {
        EventCallback callback;
        void* userData;
        int32_t eventId;
    };
    dynamic_array<EventCallbackEntry> m_EventCallbacks;
    ListNode<Camera> m_AllCamerasNode;
};

// The per-camera render loop: the camera's loop object, the rendering path,
// the culled results, the camera's shadow-map cache and whether the render
// is for one stereo eye. The render-loop unit installs it at start-up;
// until then a culled camera draws nothing. Main thread.
using DoRenderLoopFunction = void (*)(CameraRenderLoop& loop, int32_t renderingPath, CullResults& results, ShadowMapCache& shadowCache, bool stereoEye);
void SetDoRenderLoopFunction(DoRenderLoopFunction function);


// The steps of a camera render that the render-loop unit brings, installed
// with the render loop: the after-everything image effects and the command
// buffers of one camera event. A null entry does nothing. Main thread.
struct CameraRenderStageFunctions
{
    void (*renderFinalImageEffects)(CameraRenderLoop& loop) = nullptr;
    void (*runCameraEvent)(Camera& camera, int32_t event) = nullptr;
    // A plain copy of source into destination (the cube face, -1 for none).
    void (*blitCopy)(Texture* source, RenderTexture* destination, int32_t face) = nullptr;
    // The depth pass over every node (with the results' replacement) and the
    // replacement pass over every node with the shader and tag name.
    void (*depthPass)(RenderNodeQueue& queue, Shader* replacementShader, int32_t replacementTag, ShaderPassContext& passContext) = nullptr;
    void (*replacementPass)(RenderNodeQueue& queue, Shader& shader, const char* tagName, ShaderPassContext& passContext) = nullptr;
    // Before the render is set up: the render nodes of the visible renderers
    // prepared into a queue, the camera's render-loop context made over it,
    // and the depth textures the render needs drawn from it.
    void (*prepareRender)(Camera& camera, CullResults& results, ShaderPassContext& passContext) = nullptr;
    // After the render function: the context (and with it the queue) released.
    void (*finishRender)(Camera& camera) = nullptr;
};
void SetCameraRenderStageFunctions(const CameraRenderStageFunctions& functions);
const CameraRenderStageFunctions& GetCameraRenderStageFunctions();
// Draws the GUI layer of a camera's game object after the camera's render
// (the GUI module's; null without it).
using CameraGUILayerRender = void (*)(Camera& camera);
void SetCameraGUILayerRender(CameraGUILayerRender render);

// Reports each stand-in camera cull and render, and each
// PrepareSceneForCulling, as console lines ("PrepareSceneForCulling",
// "Camera <name>: cull", "Camera <name>: render").
void SetStandInCameraReports(bool on);
// The headless player's two reporting cameras: "Offscreen Camera" (depth 1,
// with a target texture) and "Main Camera" (depth 0, display 0).
void CreateStandInCameras();

template <class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kCameraTransferVersion);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view");
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_TargetEye, "m_TargetEye");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_AllowMSAA, "m_AllowMSAA");
    transfer.Transfer(m_ForceIntoRT, "m_ForceIntoRT");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
    transfer.Transfer(m_StereoMirrorMode, "m_StereoMirrorMode");
}
