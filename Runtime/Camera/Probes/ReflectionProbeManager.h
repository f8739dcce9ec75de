#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ReflectionProbe;
class RenderTexture;
class Texture;
class Transform;

// One cube probe as the render loops read it (128 bytes).
struct ReflectionProbeShadingData
{
    TextureID texture;          // the black cube when the probe has none
    Vector4f hdrDecode;
    Vector3f centerOffset;
    float blendDistance;
    Matrix4x4f localToWorld;
    int32_t importance;
    InstanceID textureInstanceID;
    uint8_t boxProjection;
    InstanceID probeInstanceID;
    int32_t valid;              // 1
    uint64_t transformRoot;
};
static_assert(sizeof(ReflectionProbeShadingData) == 128);

// One probe as a renderer's shaders sample it (15 floats).
struct ReflectionProbeBlendEntry
{
    Vector3f boxCenter;
    Vector3f boxExtents;
    TextureID texture;          // stored in the float's bits
    Vector4f hdrDecode;
    Vector3f probePosition;
    float boxProjection;        // 1 or 0
};

// The two probes a renderer blends between and the weight of the first (124 bytes).
struct ReflectionProbeBlendBlock
{
    ReflectionProbeBlendEntry entries[2];
    float blend;
};
static_assert(sizeof(ReflectionProbeBlendBlock) == 124);

// Both entries and the factor zero, texture IDs 0.
void ClearBlendInfo(ReflectionProbeBlendBlock& block);

// What a camera's render-node preparation takes from the manager: one box and
// one shading record per cube probe, same index, and the sky block.
struct ReflectionProbeCullingData
{
    std::vector<AABB> bounds;
    std::vector<ReflectionProbeShadingData> probes;
    ReflectionProbeBlendBlock sky;
};

// What picks a pooled pair of render targets: a 128-bit hash chained over the
// device type (8 bytes), probe type, resolution, HDR, colour space and
// (linear and not HDR), in that order and those sizes.
struct ReflectionProbeRenderKey
{
    uint64_t a;
    uint64_t b;
    bool operator==(const ReflectionProbeRenderKey& other) const { return a == other.a && b == other.b; }
};
ReflectionProbeRenderKey MakeReflectionProbeRenderKey(uint64_t deviceType, int32_t probeType, int32_t resolution, bool hdr, int32_t colorSpace);

// One pooled pair of targets a refresh renders and convolves into.
struct ReflectionProbeRenderRecord
{
    ReflectionProbeRenderKey key;
    bool free;
    RenderTexture* renderTarget;
    RenderTexture* convolutionTarget;
    bool ownsTextures;
};

// The probe list, the culling data built from it, the default (sky)
// reflection and the queues of refresh requests. One global; main thread.
class ReflectionProbeManager
{
public:
    enum RequestType : int32_t
    {
        kRequestRenderFaces = 0,
        kRequestConvolveFaces = 1,
        kRequestConvolveAndPublish = 2,
        kRequestRenderAll = 3,
    };
    struct Request
    {
        ReflectionProbe* probe;
        int32_t type;
        int32_t faceMask;       // bit i: cube face i; 63 all six
    };

    void AddProbe(ReflectionProbe& probe);
    void RemoveProbe(ReflectionProbe& probe);
    bool HasProbe(const ReflectionProbe& probe) const;
    const std::vector<ReflectionProbe*>& GetProbes() const { return m_Probes; }

    void SetDefaultReflection(InstanceID texture, float intensity);
    InstanceID GetDefaultReflectionTexture() const { return m_DefaultTexture; }
    float GetDefaultReflectionIntensity() const { return m_DefaultIntensity; }
    // The default reflection's cube, the black cube when it does not resolve
    // (then usedBuiltin is set), and its decode values with the default intensity.
    TextureID GetDefaultReflectionTextureID(bool* usedBuiltin) const;
    Vector4f GetDefaultReflectionDecodeValues() const;

    // Rebuilds the sky block and every probe's culling entry, in list order;
    // card probes get index 0 and no entry.
    void UpdateCullingData();
    // Rewrites one probe's entry (after it published a new texture).
    void UpdateProbeCullingEntry(ReflectionProbe& probe);
    void CopyCullingData(ReflectionProbeCullingData& destination) const;
    const ReflectionProbeCullingData& GetCullingData() const { return m_Culling; }

    // The two probes for a node's bounds and reflection-probe usage (0 off,
    // 1 blend, 2 blend with the sky, 3 simple), or its anchor probe (-1 none).
    static void GetBlendInfo(const ReflectionProbeCullingData& snapshot, const AABB& bounds, int32_t usage, int32_t anchorIndex,
                             const ReflectionProbeBlendBlock& defaultBlock, ReflectionProbeBlendBlock& out);
    // An anchor holding a cube probe lends its index and importance, the
    // renderer keeps its bounds; otherwise the bounds centre on the anchor.
    static void ResolveAnchor(const Transform& anchor, const AABB& rendererBounds, AABB& outBounds, int32_t& outIndex, int32_t& outImportance);

    // Queues a refresh; returns the probe's render id.
    int32_t RequestRefresh(ReflectionProbe& probe, int32_t timeSlicing, InstanceID targetOverride, bool force);
    // A refresh of every mode-1, refresh-mode-1 probe, not forced.
    void ScheduleEveryFrameProbes();
    // A forced refresh without time slicing of every probe.
    void RefreshAllProbes();
    bool CanSchedule() const { return m_CanSchedule; }
    const std::vector<Request>& GetImmediateRequests() const { return m_Immediate; }
    const std::deque<Request>& GetTimeSlicedRequests() const { return m_TimeSliced; }

    // ---- realtime refreshes (ReflectionProbeRealtime.cpp)
    ~ReflectionProbeManager();
    // Executes the due requests when the quality level allows realtime
    // probes: every ready immediate one, then the front time-sliced one.
    void RenderRealtimeProbes();
    // The cached quality switch: -1 before the first frame.
    int32_t GetRealtimeProbesEnabled() const { return m_RealtimeProbesEnabled; }
    // The pool's record for a probe's key: a free one with that key, else a new pair.
    ReflectionProbeRenderRecord* AcquireRenderRecord(const ReflectionProbe& probe);
    void ReleaseRenderRecord(ReflectionProbeRenderRecord* record);
    // Drops the free records; their textures too when destroyTextures.
    void ReleaseFreeRenderRecords(bool destroyTextures);
    const std::vector<ReflectionProbeRenderRecord*>& GetRenderRecords() const { return m_RenderRecords; }
    // A cube (card: 2D) target of a probe's, as refreshes render and publish into.
    static RenderTexture* CreateProbeTexture(const ReflectionProbe& probe, int32_t resolution, bool mipMaps);
    // The hidden camera probes render through; kept by ID, the render code makes it.
    InstanceID GetProbeCameraID() const { return m_ProbeCamera; }
    void SetProbeCameraID(InstanceID camera) { m_ProbeCamera = camera; }

private:
    void Execute(const Request& request);
    void RenderFaces(ReflectionProbe& probe, ReflectionProbeRenderRecord& record, int32_t faceMask);
    void CopyAndConvolve(ReflectionProbeRenderRecord& record, int32_t faceMask, int32_t firstLevel, int32_t lastLevel, bool finalize);
    void Publish(ReflectionProbe& probe, ReflectionProbeRenderRecord& record);
    void ReturnInFlightRecord(ReflectionProbe& probe);

    void Enqueue(int32_t type, ReflectionProbe& probe, int32_t faceMask);
    void DropRequestsOf(const ReflectionProbe& probe);
    void FillShadingData(ReflectionProbe& probe, ReflectionProbeShadingData& data) const;
    void BuildSkyBlock(ReflectionProbeBlendBlock& block) const;

    InstanceID m_DefaultTexture = kInstanceIDNone;
    float m_DefaultIntensity = 1.0f;
    std::vector<ReflectionProbe*> m_Probes;
    std::vector<Request> m_Immediate;
    std::deque<Request> m_TimeSliced;
    ReflectionProbeCullingData m_Culling;
    bool m_CanSchedule = true;
    int32_t m_RealtimeProbesEnabled = -1;
    InstanceID m_ProbeCamera = kInstanceIDNone;
    std::vector<ReflectionProbeRenderRecord*> m_RenderRecords;
};

// The cubemap size a probe renders at: below 16 or above 2048 it is clamped
// with a warning naming the probe.
constexpr int32_t kMinReflectionProbeResolution = 16;
constexpr int32_t kMaxReflectionProbeResolution = 2048;
int32_t ClampReflectionProbeResolution(int32_t resolution, const char* probeName);

// A texture's HDR decode values with an intensity in the active colour space;
// the no-texture values for null.
Vector4f GetReflectionTextureDecodeValues(const Texture* texture, float intensity);

// The global manager, made on first use.
ReflectionProbeManager& GetReflectionProbeManager();
ReflectionProbeManager* GetReflectionProbeManagerPtr();
void CreateReflectionProbeManager();
void DestroyReflectionProbeManager();
