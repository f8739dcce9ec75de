#pragma once
#include <cstdint>

#include "Runtime/Camera/CameraLimits.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/GfxDevice/RenderSurface.h"

class Camera;
class RenderTexture;

// What a camera draws into. Equal descriptions (the explicit colour count
// aside) put consecutive cameras into one camera stack.
struct CameraTargetDescription
{
    Rectf viewport{0.0f, 0.0f, 0.0f, 0.0f};
    RenderTexture* targetTexture = nullptr;
    RenderSurfaceHandle colorSurfaces[kCameraMaxColorTargets];
    RenderSurfaceHandle depthSurface;
    int32_t targetDisplay = 0;
    // Colour surfaces that are set and are not the back buffer's.
    int32_t explicitColorCount = 0;
    bool stereo = false;

    bool operator==(const CameraTargetDescription& other) const;
    bool operator!=(const CameraTargetDescription& other) const { return !(*this == other); }
};

void GetCameraTargetDescription(const Camera& camera, CameraTargetDescription& description);

// A run of enabled cameras drawing into the same target, in drawing order.
struct CameraStack
{
    dynamic_array<InstanceID> cameras;
    CameraTargetDescription targetDescription;
    bool needsIntermediate = false;
    bool hdr = false;
    bool deferred = false;
    bool msaa = false;
    bool commandBuffers = false;
};

// The cameras of the registry's list (in list order, enabled ones only) grouped into stacks.
void BuildCameraStacks(const dynamic_array<InstanceID>& cameras, dynamic_array<CameraStack*>& stacks);
void DestroyCameraStacks(dynamic_array<CameraStack*>& stacks);

// Where a stack's cameras draw.
enum CameraTargetKind : int32_t
{
    kCameraTargetIntermediate = 0,
    kCameraTargetDirect = 1,     // the target texture or explicit buffers
    kCameraTargetBackBuffer = 2,
    kCameraTargetStereoFirst = 3,
    kCameraTargetStereoLast = 5,
};

// The intermediate render texture of a stack, per eye (without a VR device
// only the first is ever made).
struct StackIntermediateTexture
{
    RenderTexture* textures[2] = {nullptr, nullptr};
    bool allocated = false;

    RenderTexture* Get(int32_t eye) const { return textures[eye != 0 && textures[1] != nullptr ? 1 : 0]; }
    // Back to the temporary pool; nothing when not allocated.
    void Release();
};

// Where the cameras of one stack (or one camera rendered on its own) draw,
// and the stack's temporary textures. Main thread; lives on the stack of the
// code rendering the cameras.
struct CameraRenderingState
{
    RenderTexture* temporaryTextures[kBuiltinTempTextureCount] = {};
    StackIntermediateTexture intermediate;
    int32_t targetKind = kCameraTargetBackBuffer;
    Camera* currentCamera = nullptr;
    Camera* firstCamera = nullptr;
    Camera* lastCamera = nullptr;
    Camera* leftEyeCamera = nullptr;
    Camera* rightEyeCamera = nullptr;
    CameraTargetDescription targetDescription;
    int32_t eye = 0;
    int32_t stereoMode = 0;
    bool needsIntermediate = false;
    bool hdr = false;
    bool deferred = false;
    bool msaa = false;
    bool firstStack = false;
    bool commandBuffers = false;

    void Reset();
    void SetCurrentCamera(Camera* camera) { currentCamera = camera; }
    void InitFromStack(const CameraStack& stack, bool isFirstStack);
    void InitForCamera(Camera& camera);
    // Null: the back buffer. Makes the intermediate texture on first use.
    RenderTexture* GetTargetTexture();
    RenderTexture* GetImageEffectDestination(bool keepIntermediate);
    RenderTexture* GetFinalTarget() const;
    void ResolveStereo();
    void ClearTargetTexture() { targetDescription.targetTexture = nullptr; }
    // Every temporary slot back to the pool, then the intermediate texture.
    void ReleaseTemporaryTextures();

private:
    void ComputeTargetKind();
};

// The registry's walk over one stack (the cameras of one run of equal stack
// keys, in drawing order): Begin resets the state, makes it current and
// initialises it from the stack; each camera is made the state's current one
// before it renders; End resolves stereo, gives the state's textures back to
// the pool and makes no state current.
void BeginCameraStackRendering(CameraRenderingState& state, const InstanceID* cameras, size_t count, bool isFirstStack);
void SetCameraStackRenderingCamera(CameraRenderingState& state, InstanceID camera);
void EndCameraStackRendering(CameraRenderingState& state);

// The state the registry made current for the camera rendering now, or null.
CameraRenderingState* GetCurrentCameraRenderingState();
void SetCurrentCameraRenderingState(CameraRenderingState* state);

// A render-texture format for an intermediate target.
int32_t ChooseIntermediateFormat(bool hdr, bool deferred, bool skipFormat8);
// Of the current quality level, 1 to 8; 1 without multisampled targets.
int32_t GetAntiAliasingSampleCount();
