#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/CullingParameters.h"
#include "Runtime/Camera/Scene/LightingSnapshot.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/SceneLimits.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Memory/PagePool.h"

class BaseRenderer;
struct RenderNodePrepareContext;

// One light of a node's list: the index into the camera's active lights and
// the light's importance for the node.
struct RenderNodeLightPair
{
    uint32_t lightIndex;
    float importance;
};

// A render group's shared sort position: nodes whose sort-override word
// names it sort by its bounds centre and key instead of their own.
struct RenderNodeSortOverride
{
    AABB bounds;
    uint32_t sortKey;
};

// The dense render nodes of one camera or shadow pass. Preparation reserves
// one node per visible renderer before any job runs, so workers never grow
// the array; nodes [0, prepared count) are renderer nodes, projector nodes
// follow. Not read before RenderNodePrepareJob::Finish returns.
class RenderNodeQueue
{
public:
    explicit RenderNodeQueue(MemoryLabel label);
    ~RenderNodeQueue();
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    int32_t GetNodeCount() const { return static_cast<int32_t>(m_Nodes.size()); }
    RenderNode* GetNodes() { return m_Nodes.data(); }
    const RenderNode* GetNodes() const { return m_Nodes.data(); }
    RenderNode& GetNode(int32_t index) { return m_Nodes[index]; }
    int32_t GetPreparedCount() const { return m_PreparedCount; }
    int32_t GetProjectorNodeCount() const { return m_ProjectorNodeCount; }
    PagePool& GetPagePool() { return m_Pages; }

    // The node a fill function writes; null past the slots the caller holds
    // (a renderer holds one slot), which refuses the write (logged once).
    RenderNode* GetNodeForWrite(int32_t index);
    // The slots the next main-thread fill may write; preparation sets it
    // around each call.
    void SetWriteWindow(int32_t begin, int32_t end)
    {
        m_WriteBegin = begin;
        m_WriteEnd = end;
    }

    // Appends count zeroed nodes after the others, for draws that bring their
    // own nodes (command buffers); answers the first new index. Main thread.
    int32_t AppendNodes(int32_t count);

    // Runs each node's cleanup and releases its references; the nodes, the
    // pages and the light lists go. Main thread.
    void Cleanup();

    // The per-node light lists, filled by the light-list jobs: node i's
    // lights are the pairs from its offset (bit 31 cleared) to node i + 1's;
    // bit 31 set means the list holds offscreen lights. The offsets have
    // node count + 1 entries, the last the number of pairs.
    dynamic_array<RenderNodeLightPair>& GetLightPairs() { return m_LightPairs; }
    const dynamic_array<RenderNodeLightPair>& GetLightPairs() const { return m_LightPairs; }
    dynamic_array<uint32_t>& GetLightOffsets() { return m_LightOffsets; }
    const dynamic_array<uint32_t>& GetLightOffsets() const { return m_LightOffsets; }

    // The render-group records the nodes' sort-override words index.
    dynamic_array<RenderNodeSortOverride>& GetSortOverrides() { return m_SortOverrides; }
    const dynamic_array<RenderNodeSortOverride>& GetSortOverrides() const { return m_SortOverrides; }

private:
    friend class RenderNodePrepareJob;

    dynamic_array<RenderNode> m_Nodes;
    PagePool m_Pages;
    dynamic_array<RenderNodeLightPair> m_LightPairs;
    dynamic_array<uint32_t> m_LightOffsets;
    dynamic_array<RenderNodeSortOverride> m_SortOverrides;
    int32_t m_PreparedCount = 0;
    int32_t m_ProjectorNodeCount = 0;
    // Writes are allowed in [m_WriteBegin, m_WriteEnd) on the main thread.
    int32_t m_WriteBegin = 0;
    int32_t m_WriteEnd = 0;
};

// One visible-renderer list of a cull, and the nodes its indices refer to.
struct RenderNodeSourceList
{
    const int32_t* indices = nullptr;
    int32_t count = 0;
    int32_t extra = 0;
};

// The LOD data the preparation reads: per LOD group its active mask and fade.
using RenderNodeLODData = LODDataSet;

// What a preparation function works on: the run of same-type renderers of
// the current list from position up to (not including) end.
struct RenderNodePrepareContext
{
    RenderNodeQueue* queue;
    RenderNode* nodes;
    int32_t writeCursor;
    int32_t position;
    int32_t end;
    int32_t currentList;
    const SceneNode* listNodes;                 // the per-list data: the nodes the list indexes
    const RenderNodeSourceList* lists;
    const RenderNodeLODData* lodData;
    PageAllocator* allocator;
    dynamic_array<uint64_t>* followUps;         // (list << 32) | visible index
    void* const* scratch;                       // per renderer type
    int32_t writeLimit;                         // end of the slots this context may write
    uint32_t flags;                             // the preparation's flags
    const LightingSnapshot* lighting;           // the frame's, taken before the jobs start

    BaseRenderer* RendererAt(int32_t visibleIndex) const { return listNodes[lists[currentList].indices[visibleIndex]].renderer; }
    const SceneNode& SceneNodeAt(int32_t visibleIndex) const { return listNodes[lists[currentList].indices[visibleIndex]]; }
    // The renderer's cross-fade inside its level-of-detail group; 0 outside one.
    float LODFadeOf(const SceneNode& node) const;
    // Null at or past the context's limit (the write is refused).
    RenderNode* GetNodeForWrite(int32_t index) const { return index >= 0 && index < writeLimit ? nodes + index : nullptr; }
};

// A renderer type's preparation: consumes the run [position, end) of the
// context's list (the dispatcher stops runs at type changes), writes nodes
// at writeCursor and advances position and writeCursor.
using RenderNodePrepareFunction = void (*)(RenderNodePrepareContext& context);
using RenderNodeScratchCreate = void* (*)();
using RenderNodeScratchDestroy = void (*)(void* scratch);

// Type 0-15; main thread at start-up. A type without a main-thread function
// is prepared on the main thread by the renderer's own fill.
void RegisterRenderNodePrepareCallbacks(int32_t rendererType, RenderNodePrepareFunction mainThread, RenderNodePrepareFunction worker,
                                        RenderNodeScratchCreate create, RenderNodeScratchDestroy destroy);

// The projectors the camera registry holds; the registry registers the
// source when it is created. append writes projector i's node at index and
// answers whether it did (a projector touching no renderer adds none).
struct RenderNodeProjectorSource
{
    int32_t (*count)() = nullptr;
    bool (*append)(RenderNodeQueue& queue, int32_t projector, int32_t index) = nullptr;
};
RenderNodeProjectorSource& GetRenderNodeProjectorSource();

// Flag bit 0: append the projector nodes; bit 1: the fills write probe data.
constexpr uint32_t kRenderNodePrepareProjectors = 1u << 0;
constexpr uint32_t kRenderNodePrepareProbes = 1u << 1;

class RenderNodePrepareJob
{
public:
    // Null when the lists hold no renderer; otherwise the queue is reserved
    // and sized and the jobs run (after dependsOn). The lists, their nodes
    // and the LOD data stay untouched until Finish. Main thread.
    static RenderNodePrepareJob* Schedule(RenderNodeQueue& queue, const RenderNodeSourceList lists[kCullingSourceCount],
                                          const SceneNode* const listNodes[kCullingSourceCount], const RenderNodeLODData* lodData, uint32_t flags,
                                          const JobFence& dependsOn = JobFence());
    // Waits, prepares the deferred renderers and the projectors, frees the
    // job. True when the final count differs from the prepared count at
    // scheduling; false for null. Main thread.
    static bool Finish(RenderNodePrepareJob* job);

    // For worker functions: the renderer at the context's position goes to
    // the main thread (the function then advances position itself).
    static void AppendRendererReference(RenderNodePrepareContext& context);

    // The job's record, made by Schedule under TempJobAlloc.
    struct Range
    {
        RenderNodePrepareContext context;
        dynamic_array<uint64_t> followUps;
        PageAllocator allocator;
        int32_t start;
        int32_t count;
        explicit Range(RenderNodeQueue& queue) : followUps(kMemTempJobAlloc), allocator(queue.GetPagePool()) {}
    };

    RenderNodeQueue* queue = nullptr;
    RenderNodeSourceList lists[kCullingSourceCount] = {};
    const SceneNode* listNodes[kCullingSourceCount] = {};
    const RenderNodeLODData* lodData = nullptr;
    uint32_t flags = 0;
    LightingSnapshot lighting;
    int32_t preparedAtSchedule = 0;
    int32_t total = 0;
    int32_t rangeCount = 0;
    Range* ranges = nullptr;
    void* scratch[kRenderNodePrepareTypeCount] = {};
    JobFence fence;

private:
    static void RunRange(void* userData, unsigned index);
    static void Combine(void* userData);
};

// Schedule and finish at once.
void PrepareRenderNodes(const CullingOutput& output, const SceneNode* const listNodes[kCullingSourceCount], const RenderNodeLODData* lodData,
                        uint32_t flags, RenderNodeQueue& queue);
