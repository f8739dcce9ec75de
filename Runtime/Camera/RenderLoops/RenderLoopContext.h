#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"

class Camera;
class RenderNodeQueue;
class Shader;
struct CameraRenderLoop;
struct RenderNode;
class ShadowMapCache;

// Sort modes of a context: the distance an object sorts by.
enum RenderLoopSortMode : int32_t
{
    kRenderLoopSortDefault = 0,  // resolved before use
    kRenderLoopSortPerspective = 1,
    kRenderLoopSortOrthographic = 2,
    kRenderLoopSortCustomAxis = 3,
};

// The camera's target kinds (as the camera stacks name them); the forward
// loop offsets light scissors by the target's origin only for the back buffer.
constexpr int32_t kRenderLoopTargetBackBuffer = 2;

struct ProbeVolumeList;

// What the render loops read of the camera, copied at the start of a render
// so jobs never touch the camera.
struct RenderLoopCameraSnapshot
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Rectf viewport;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    bool orthographic = false;
};

// One camera render, shared by reference count between DoRenderLoop and the
// path loops' jobs; the last reference destroys it (DestroyRenderLoopContext).
// Allocated under TempJobAlloc.
struct RenderLoopContext
{
    RenderLoopContext();
    RenderLoopContext(const RenderLoopContext&) = delete;
    RenderLoopContext& operator=(const RenderLoopContext&) = delete;

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }

    std::atomic<int32_t> refCount{1};
    Camera* camera = nullptr;
    RenderLoopCameraSnapshot snapshot;
    ShadowMapCache* shadowMapCache = nullptr;
    Matrix4x4f worldToCamera;
    Vector3f cameraPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Rectf targetRect;
    Vector3f sortAxis = Vector3f(0.0f, 0.0f, 1.0f);
    int32_t sortMode = kRenderLoopSortPerspective;
    uint8_t renderCallFlag = 0;
    uint8_t hasReplacement = 0;
    int32_t targetKind = kRenderLoopTargetBackBuffer;
    int32_t renderingPath = 1;  // as DoRenderLoop got it; 0 the vertex-lit path

    // The queue is the context's for its lifetime; releaseQueue (when set)
    // drops the context's reference to it at destruction.
    RenderNodeQueue* renderNodeQueue = nullptr;
    void (*releaseQueue)(RenderNodeQueue* queue) = nullptr;
    RenderNode* nodes = nullptr;
    int32_t nodeCount = 0;
    // Done when the queue's per-node light lists are filled.
    JobFence lightListFence;

    dynamic_array<RenderObjectData> opaqueObjects;
    dynamic_array<RenderObjectData> transparentObjects;
    // The depth additions' replacement: created empty and never set.
    Shader* depthReplacementShader = nullptr;
    int32_t depthReplacementTag = 0;
    CameraRenderLoop* owner = nullptr;
    // The frame's light-probe proxy volumes, copied at creation for the jobs.
    ProbeVolumeList* probeVolumes = nullptr;
};

// Before the render function runs: a context over the queue, stored in the
// loop (which holds its first reference). Main thread.
RenderLoopContext* CreateRenderLoopContext(Camera& camera, RenderNodeQueue& queue, CameraRenderLoop& renderLoop);
// After the render function: drops the loop's reference; the loop has no
// context afterwards. Main thread.
void ReleaseRenderLoopContext(CameraRenderLoop& renderLoop);
// Drops one reference; the last one destroys the context. Any thread.
void ReleaseRenderLoopContextReference(RenderLoopContext* context);
// The queue reference first, then the transparent and opaque lists, then
// the memory.
void DestroyRenderLoopContext(RenderLoopContext* context);

// The camera fields: matrices, position, target rectangle, the resolved sort
// mode and axis and the two flags. Main thread.
void SetupRenderLoopCamera(CameraRenderLoop& renderLoop, bool renderCallFlag, bool hasReplacement);

// The sort distance key of a bounds centre (larger: nearer) and its
// camera-space z; a positive fudge moves the object away.
struct SortDistance
{
    float distanceKey;
    float cameraZ;
};
SortDistance CalculateSortDistance(const RenderLoopContext& context, const Vector3f& center, float fudge);
