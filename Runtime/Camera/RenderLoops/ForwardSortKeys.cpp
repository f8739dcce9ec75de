#include "Runtime/Camera/RenderLoops/ForwardSortKeys.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Runtime/Camera/RenderLoops/ForwardPassRecord.h"
#include "Runtime/Camera/RenderLoops/IntroSort.h"
#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// A key's verdict: a first, b first, equal (go on), or equal and final (the
// static-batch branch ends the comparison).
enum Verdict : int32_t
{
    kAFirst = -1,
    kEqual = 0,
    kBFirst = 1,
    kStop = 2,
};

template <class T>
Verdict Ascending(T a, T b)
{
    return a < b ? kAFirst : (b < a ? kBFirst : kEqual);
}

uint32_t CoarseDistance(float key)
{
    uint32_t bits;
    std::memcpy(&bits, &key, sizeof(bits));
    return bits >> 24;
}

uint32_t LightmapWord(const RenderNode& node) { return static_cast<uint32_t>(node.lightmapIndex) | (static_cast<uint32_t>(node.lightmapIndexDynamic) << 16); }

// What the keys read of an object and its node.
struct SortKeys
{
    uint32_t rendererSortKey;
    uint32_t batchKey;
    float distanceKey;
    uint32_t meshSubsetKey;
    uint32_t sortOverrideWord;
    int32_t nodeIndex;
    int32_t shaderID; // 0 without a shader
    int32_t meshKey;
    uint32_t lightmapWord;
    int16_t queue;
    uint16_t materialIndex;
    uint16_t firstStaticSubMesh;
    uint16_t staticSubMeshCount; // 0: not statically batched
    uint16_t sortTieBreak;
};

SortKeys SortKeysOf(const RenderObjectData& object, const RenderNode& node)
{
    return SortKeys{object.rendererSortKey,
                    object.batchKey,
                    object.distanceKey,
                    object.meshSubsetKey,
                    object.sortOverrideWord,
                    object.nodeIndex,
                    object.shader != nullptr ? static_cast<int32_t>(object.shader->GetInstanceID()) : 0,
                    node.meshKey,
                    LightmapWord(node),
                    object.queue,
                    object.materialIndex,
                    node.staticBatchInfo.firstSubMesh,
                    node.staticBatchInfo.subMeshCount,
                    node.sortTieBreak};
}

// The keys straight from the object and its node...
struct FromObjects
{
    const ForwardSortInput& input;
    SortKeys Of(uint32_t objectIndex) const
    {
        const RenderObjectData& object = input.objects[objectIndex];
        return SortKeysOf(object, input.nodes[object.nodeIndex]);
    }
};

// ... or from a copy per object taken before a sort: a sort's comparisons
// visit the objects and their nodes in no order, and past the caches' size
// each visit (two records and a few hundred bytes of node for the few
// fields the keys read) waited on memory.
struct FromCopies
{
    const SortKeys* keys;
    const SortKeys& Of(uint32_t objectIndex) const { return keys[objectIndex]; }
};

template <ForwardSortKey Key, class Objects>
Verdict CompareKey(const ForwardPassRecord& ra, const ForwardPassRecord& rb, const ForwardSortInput& input, const Objects& objects)
{
    const auto& a = objects.Of(ra.objectIndex);
    const auto& b = objects.Of(rb.objectIndex);
    if constexpr (Key == ForwardSortKey::RendererSortKey)
        return Ascending(a.rendererSortKey, b.rendererSortKey);
    else if constexpr (Key == ForwardSortKey::Queue)
        return Ascending(a.queue, b.queue);
    else if constexpr (Key == ForwardSortKey::FirstPassFirst)
        return Ascending((~ra.flags) & kForwardPassFirstOfObject, (~rb.flags) & kForwardPassFirstOfObject);
    else if constexpr (Key == ForwardSortKey::StaticBatch)
    {
        const bool sa = a.staticSubMeshCount != 0;
        const bool sb = b.staticSubMeshCount != 0;
        if (sa != sb)
            return sa ? kAFirst : kBFirst;
        if (!sa)
            return kEqual;
        if (Verdict v = Ascending(a.batchKey, b.batchKey))
            return v;
        if (Verdict v = Ascending(a.meshKey, b.meshKey))
            return v;
        const Verdict v = Ascending(a.firstStaticSubMesh, b.firstStaticSubMesh);
        return v != kEqual ? v : kStop;
    }
    else if constexpr (Key == ForwardSortKey::CoarseDistance)
        return input.frontToBack ? Ascending(CoarseDistance(a.distanceKey), CoarseDistance(b.distanceKey)) : kEqual;
    else if constexpr (Key == ForwardSortKey::LightmapWord)
        return Ascending(a.lightmapWord, b.lightmapWord);
    else if constexpr (Key == ForwardSortKey::Shader)
        return Ascending(a.shaderID, b.shaderID); // one shader, one ID: equal
    else if constexpr (Key == ForwardSortKey::BatchKey)
        return Ascending(a.batchKey, b.batchKey);
    else if constexpr (Key == ForwardSortKey::PassIndex)
        return Ascending(ra.flags & kForwardPassIndexMask, rb.flags & kForwardPassIndexMask);
    else if constexpr (Key == ForwardSortKey::MeshSubsetDescending)
        return Ascending(b.meshSubsetKey, a.meshSubsetKey);
    else if constexpr (Key == ForwardSortKey::DistanceDescending)
        return Ascending(b.distanceKey, a.distanceKey);
    else if constexpr (Key == ForwardSortKey::DistanceAscending)
        return Ascending(a.distanceKey, b.distanceKey);
    else if constexpr (Key == ForwardSortKey::TieBreakDescending)
        return Ascending(b.sortTieBreak, a.sortTieBreak);
    else if constexpr (Key == ForwardSortKey::TieBreakAscending)
        return Ascending(a.sortTieBreak, b.sortTieBreak);
    else if constexpr (Key == ForwardSortKey::SortOverride)
    {
        if (SortOverrideIndex(a.sortOverrideWord) == kNoSortOverride && SortOverrideIndex(b.sortOverrideWord) == kNoSortOverride)
            return kEqual;
        return Ascending(a.sortOverrideWord, b.sortOverrideWord);
    }
    else if constexpr (Key == ForwardSortKey::MaterialOfSameNode)
        return (a.nodeIndex == b.nodeIndex && a.batchKey != b.batchKey) ? Ascending(a.materialIndex, b.materialIndex) : kEqual;
    else
        return Ascending(static_cast<int32_t>(ra.objectIndex), static_cast<int32_t>(rb.objectIndex));
}

// The comparator of a table, unrolled at compile time: the first verdict
// other than "equal" decides.
template <const auto& Keys, class Objects, size_t... I>
bool CompareByTable(const ForwardPassRecord& a, const ForwardPassRecord& b, const ForwardSortInput& input, const Objects& objects, std::index_sequence<I...>)
{
    Verdict verdict = kEqual;
    (void)((verdict = CompareKey<Keys[I]>(a, b, input, objects), verdict != kEqual) || ...);
    return verdict == kAFirst;
}

template <const auto& Keys, class Objects>
bool CompareWith(const ForwardPassRecord& a, const ForwardPassRecord& b, const ForwardSortInput& input, const Objects& objects)
{
    return CompareByTable<Keys>(a, b, input, objects, std::make_index_sequence<Keys.size()>());
}
}

bool CompareForwardOpaque(const ForwardPassRecord& a, const ForwardPassRecord& b, const ForwardSortInput& input)
{
    return CompareWith<kForwardOpaqueSortKeys>(a, b, input, FromObjects{input});
}

bool CompareForwardTransparent(const ForwardPassRecord& a, const ForwardPassRecord& b, const ForwardSortInput& input)
{
    return CompareWith<kForwardTransparentSortKeys>(a, b, input, FromObjects{input});
}

void SortForwardPassRecords(ForwardPassRecord* records, int32_t count, bool opaque, const ForwardSortInput& input)
{
    // The copies are taken in object order, which follows the nodes.
    uint32_t objectCount = 0;
    for (int32_t i = 0; i < count; ++i)
        objectCount = std::max(objectCount, records[i].objectIndex + 1);
    dynamic_array<SortKeys> copies(kMemTempJobAlloc);
    copies.resize_uninitialized(objectCount);
    const FromObjects direct{input};
    for (uint32_t i = 0; i < objectCount; ++i)
        copies[i] = direct.Of(i);
    const FromCopies objects{copies.data()};
    if (opaque)
        IntroSort(records, records + count,
                  [&](const ForwardPassRecord& a, const ForwardPassRecord& b) { return CompareWith<kForwardOpaqueSortKeys>(a, b, input, objects); });
    else
        IntroSort(records, records + count,
                  [&](const ForwardPassRecord& a, const ForwardPassRecord& b) { return CompareWith<kForwardTransparentSortKeys>(a, b, input, objects); });
}

bool ForwardFrontToBack(int32_t opaqueSortMode, bool deviceRemovesHiddenSurfaces)
{
    if (opaqueSortMode == 1)
        return true;
    if (opaqueSortMode == 2)
        return false;
    return !deviceRemovesHiddenSurfaces;
}
