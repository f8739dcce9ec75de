#pragma once
// The forward loop's own records, shared by its gathering, shadow and
// execution units; nothing outside the loop includes this.
#include <atomic>
#include <cstdint>

#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/RenderLoops/ForwardPassRecord.h"
#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Camera/Scene/CullingParameters.h"
#include "Runtime/Camera/Scene/LightingSnapshot.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/ShaderPassContext.h"

class SharedLightmapSettingsData;
struct ActiveLight;
struct CullResults;
struct RenderLoopContext;
struct RenderNode;

// Per object while gathering.
enum ForwardObjectFlags : uint8_t
{
    kForwardObjectLightmapped = 1u << 0,
    kForwardObjectVertexLitSubShader = 1u << 1,
    kForwardObjectProbeLit = 1u << 2,
    kForwardObjectNoAdditionalLights = 1u << 3,  // the sub-shader has no add pass
    kForwardObjectMainLightOnly = 1u << 4,
};


// A rendered (or cached) shadow map as the shadow code hands it back: the
// texture to bind (the map, or the screen-space mask collected from it), the
// temporary render texture behind it, and the values receivers sample with.
struct ForwardShadowMap
{
    TextureID texture = 0;
    InstanceID textureObject = kInstanceIDNone;
    int32_t width = 0;
    int32_t height = 0;
    Matrix4x4f worldToShadow = Matrix4x4f::identity;  // cascade 0
    Matrix4x4f cascadeWorldToShadow[4];
    float splitDistances[5] = {};
    Vector4f splitSpheres[4];
    int32_t cascadeCount = 1;
};

// One shadowed light of the loop.
struct ForwardShadowRecord
{
    const ActiveLight* light = nullptr;
    ForwardShadowMap map;
    Vector3f receiverMin = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f receiverMax = Vector3f(0.0f, 0.0f, 0.0f);
    bool cached = false;
    void* shadowMapJob = nullptr;  // from the shadow code, released after the jobs
    bool screenSpace = false;
};

// What the loop's jobs share read-only; lives for one DoForwardShaderRenderLoop
// call and goes with its last reference (the loop's own, dropped at the end).
struct ForwardShaderRenderLoop
{
    ForwardShaderRenderLoop();
    ~ForwardShaderRenderLoop();
    ForwardShaderRenderLoop(const ForwardShaderRenderLoop&) = delete;
    ForwardShaderRenderLoop& operator=(const ForwardShaderRenderLoop&) = delete;

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // The last reference destroys the loop. Any thread.
    void Release();

    std::atomic<int32_t> refCount{1};
    RenderLoopContext* context = nullptr;
    SharedLightmapSettingsData* lightmaps = nullptr;  // one reference
    const ActiveLight* mainShadowLight = nullptr;
    LightTextureInfo defaultSpotCookie;
    LightTextureInfo attenuationTexture;
    dynamic_array<RenderObjectData> objects;
    dynamic_array<uint32_t> lightBlockOffsets;
    dynamic_array<uint8_t> lightBlocks;
    dynamic_array<ForwardPassRecord> records;
    // The grabs of the records' grab passes, prepared while gathering; the
    // one job of a loop with grabs marks them taken as it draws.
    mutable GrabPassState grabs{kMemTempJobAlloc};
    ForwardShadowRecord mainShadow;
    dynamic_array<ForwardShadowRecord> additionalShadows;
    // The cull's camera values, copied (a threaded device runs the jobs after
    // the cull's results are gone) for the receiver volume and the fade;
    // without them (hasShadowCullInfo false) every receiver counts.
    CameraShadowCullInfo shadowCullInfo;
    bool hasShadowCullInfo = false;
    // The receivers' fade: centre and type, then the shadow distance and the
    // fade distance (ShadowReceiverVolume.h).
    Vector4f shadowFadeCenterAndType = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    float shadowFade[2] = {0.0f, 0.0f};
    int32_t shadowProjection = 0;
    LightingSnapshot lighting;
    uint8_t flags = 0;  // ForwardLoopFlags

    // Set-up values the jobs read.
    bool opaque = true;
    bool frontToBack = true;
    bool useShadowmask = false;
    bool vertexLitPath = false;
    JobFence sortFence;
};

enum ForwardLoopFlags : uint8_t
{
    kForwardLoopRenderShadows = 1u << 0,
    kForwardLoopDynamicBatching = 1u << 1,
    kForwardLoopInstancing = 1u << 2,
    kForwardLoopSoftShadows = 1u << 3,
    kForwardLoopHasGrabPass = 1u << 4,
};

// One render job's range of records; the executor sets the device and calls
// release after the job, which drops the job's references to the context and
// the loop and frees the scratch.
struct ForwardShaderRenderLoopScratch : GfxAsyncCommand
{
    ShaderPassContext passContext;         // the global one as the job was made
    ForwardShaderRenderLoop* loop = nullptr;  // one reference
    RenderLoopContext* context = nullptr;  // one reference
    int32_t firstRecord = 0;
    int32_t endRecord = 0;
    int32_t firstCallbackNode = 0;
    int32_t currentQueue = 0;
    int32_t lowerQueue = 0;
    int32_t upperQueue = 0;
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    bool lastJob = false;
    bool shadowmaskMixing = false;
};

// ---- the loop's steps (main thread unless said otherwise)

// Gathering: sub-shaders, light blocks, shadow receivers and pass records.
void ForwardLoopGatherObjects(ForwardShaderRenderLoop& loop, CullResults& cullResults, bool shadowsPossible, bool additionalShadows,
                              int32_t pixelLightCount, bool rgbmVertexLightmaps, bool softVegetation);

// Shadow maps: cached or set up, rendered before the jobs, released after.
void ForwardLoopSetupShadowRecords(ForwardShaderRenderLoop& loop, CullResults& cullResults);
void ForwardLoopRenderShadows(ForwardShaderRenderLoop& loop, uint32_t cameraSetupFlags);
void ForwardLoopReleaseShadows(ForwardShaderRenderLoop& loop);
// Whether a record's node receives shadows in this loop (bit 18 of its
// sub-shader word): the loop renders shadows, the node receives them and it
// lies in the receiver volume. Render jobs.
bool ForwardRecordReceivesShadows(const ForwardShaderRenderLoop& loop, const RenderNode& node);
// The shadow state of one pass: applies the record of the light (or switches
// shadows off) and answers whether shadows are now on. Render jobs.
bool ForwardLoopApplyShadows(const ForwardShaderRenderLoop& loop, const ActiveLight* light, bool receivesShadows, ShaderPassContext& passContext,
                             GfxDevice& device);
void ForwardLoopClearShadows(ShaderPassContext& passContext);

// The render jobs over the sorted records, on the device, in chunk order.
void ForwardLoopExecute(ForwardShaderRenderLoop& loop, bool shadowmaskMixing);
