#include "Runtime/Camera/RenderLoops/ForwardSortKeys.h"

#include <cstring>
#include <utility>

#include "Runtime/Camera/RenderLoops/ForwardPassRecord.h"
#include "Runtime/Camera/RenderLoops/IntroSort.h"
#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Camera/Scene/RenderNode.h"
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

template <ForwardSortKey Key>
Verdict CompareKey(const ForwardPassRecord& ra, const ForwardPassRecord& rb, const ForwardSortInput& input)
{
    const RenderObjectData& a = input.objects[ra.objectIndex];
    const RenderObjectData& b = input.objects[rb.objectIndex];
    const RenderNode& na = input.nodes[a.nodeIndex];
    const RenderNode& nb = input.nodes[b.nodeIndex];
    if constexpr (Key == ForwardSortKey::RendererSortKey)
        return Ascending(a.rendererSortKey, b.rendererSortKey);
    else if constexpr (Key == ForwardSortKey::Queue)
        return Ascending(a.queue, b.queue);
    else if constexpr (Key == ForwardSortKey::FirstPassFirst)
        return Ascending((~ra.flags) & kForwardPassFirstOfObject, (~rb.flags) & kForwardPassFirstOfObject);
    else if constexpr (Key == ForwardSortKey::StaticBatch)
    {
        const bool sa = na.staticBatchInfo.subMeshCount != 0;
        const bool sb = nb.staticBatchInfo.subMeshCount != 0;
        if (sa != sb)
            return sa ? kAFirst : kBFirst;
        if (!sa)
            return kEqual;
        if (Verdict v = Ascending(a.batchKey, b.batchKey))
            return v;
        if (Verdict v = Ascending(na.meshKey, nb.meshKey))
            return v;
        const Verdict v = Ascending(na.staticBatchInfo.firstSubMesh, nb.staticBatchInfo.firstSubMesh);
        return v != kEqual ? v : kStop;
    }
    else if constexpr (Key == ForwardSortKey::CoarseDistance)
        return input.frontToBack ? Ascending(CoarseDistance(a.distanceKey), CoarseDistance(b.distanceKey)) : kEqual;
    else if constexpr (Key == ForwardSortKey::LightmapWord)
        return Ascending(LightmapWord(na), LightmapWord(nb));
    else if constexpr (Key == ForwardSortKey::Shader)
    {
        if (a.shader == b.shader)
            return kEqual;
        const int32_t ia = a.shader != nullptr ? static_cast<int32_t>(a.shader->GetInstanceID()) : 0;
        const int32_t ib = b.shader != nullptr ? static_cast<int32_t>(b.shader->GetInstanceID()) : 0;
        return Ascending(ia, ib);
    }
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
        return Ascending(nb.sortTieBreak, na.sortTieBreak);
    else if constexpr (Key == ForwardSortKey::TieBreakAscending)
        return Ascending(na.sortTieBreak, nb.sortTieBreak);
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
template <const auto& Keys, size_t... I>
bool CompareByTable(const ForwardPassRecord& a, const ForwardPassRecord& b, const ForwardSortInput& input, std::index_sequence<I...>)
{
    Verdict verdict = kEqual;
    (void)((verdict = CompareKey<Keys[I]>(a, b, input), verdict != kEqual) || ...);
    return verdict == kAFirst;
}
}

bool CompareForwardOpaque(const ForwardPassRecord& a, const ForwardPassRecord& b, const ForwardSortInput& input)
{
    return CompareByTable<kForwardOpaqueSortKeys>(a, b, input, std::make_index_sequence<kForwardOpaqueSortKeys.size()>());
}

bool CompareForwardTransparent(const ForwardPassRecord& a, const ForwardPassRecord& b, const ForwardSortInput& input)
{
    return CompareByTable<kForwardTransparentSortKeys>(a, b, input, std::make_index_sequence<kForwardTransparentSortKeys.size()>());
}

void SortForwardPassRecords(ForwardPassRecord* records, int32_t count, bool opaque, const ForwardSortInput& input)
{
    if (opaque)
        IntroSort(records, records + count, [&input](const ForwardPassRecord& a, const ForwardPassRecord& b) { return CompareForwardOpaque(a, b, input); });
    else
        IntroSort(records, records + count,
                  [&input](const ForwardPassRecord& a, const ForwardPassRecord& b) { return CompareForwardTransparent(a, b, input); });
}

bool ForwardFrontToBack(int32_t opaqueSortMode, bool deviceRemovesHiddenSurfaces)
{
    if (opaqueSortMode == 1)
        return true;
    if (opaqueSortMode == 2)
        return false;
    return !deviceRemovesHiddenSurfaces;
}
