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

namespace
{
// The opaque keys of one record packed into words compared in turn, each
// word's bits in the table's order: comparing two packs decides as the
// comparator does, without reaching into the copies, where a sort of more
// records than the caches hold waited on memory for every comparison.
constexpr int32_t kPackedWords = 5;

struct PackedOpaqueRecord
{
    uint64_t words[kPackedWords];
    ForwardPassRecord record;
};

bool PackedBefore(const PackedOpaqueRecord& a, const PackedOpaqueRecord& b)
{
    for (int32_t i = 0; i < kPackedWords; ++i)
    {
        if (a.words[i] != b.words[i])
            return a.words[i] < b.words[i];
    }
    return false;
}

// A float's bits mapped so that unsigned order is the float's order and
// equal floats (both zeros) map alike; false for NaN, which compares equal
// to everything and has no place in such an order.
bool OrderedFloatBits(float value, uint32_t& ordered)
{
    if (value != value)
        return false;
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    if (bits == 0x80000000u)
        bits = 0;
    ordered = (bits & 0x80000000u) != 0 ? ~bits : (bits | 0x80000000u);
    return true;
}

uint32_t SignedOrder(int32_t value) { return static_cast<uint32_t>(value) ^ 0x80000000u; }

// Packs every record; false when some record needs what a pack cannot hold:
// a statically batched object (whose branch may end the comparison between
// two different records) or a NaN distance.
bool PackOpaqueRecords(const ForwardPassRecord* records, int32_t count, const SortKeys* keys, bool frontToBack, PackedOpaqueRecord* packed)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const ForwardPassRecord& record = records[i];
        const SortKeys& k = keys[record.objectIndex];
        uint32_t distance;
        if (k.staticSubMeshCount != 0 || !OrderedFloatBits(k.distanceKey, distance))
            return false;
        const uint32_t laterPass = (record.flags & kForwardPassFirstOfObject) != 0 ? 0u : 1u;
        const uint32_t coarse = frontToBack ? CoarseDistance(k.distanceKey) : 0u;
        PackedOpaqueRecord& p = packed[i];
        p.words[0] = (static_cast<uint64_t>(k.rendererSortKey) << 32) | (static_cast<uint64_t>(static_cast<uint16_t>(k.queue) ^ 0x8000u) << 16) |
                     (laterPass << 8) | coarse;
        p.words[1] = (static_cast<uint64_t>(k.lightmapWord) << 32) | SignedOrder(k.shaderID);
        p.words[2] = (static_cast<uint64_t>(k.batchKey) << 32) | (record.flags & kForwardPassIndexMask);
        p.words[3] = (static_cast<uint64_t>(~k.meshSubsetKey) << 32) | ~distance;
        p.words[4] = (static_cast<uint64_t>(static_cast<uint16_t>(~k.sortTieBreak)) << 32) | SignedOrder(static_cast<int32_t>(record.objectIndex));
        p.record = record;
    }
    return true;
}

// The packs' order kept in two words: every bit above a word's highest bit
// that differs between any two records is the same in all of them, so only
// the bits below it decide, and the words cut so, laid end to end, compare
// as the packs do. A frame's records mostly share their renderer key,
// queue, lightmap, shader and tie-break, which leaves the material, pass,
// distance and object index: small enough to sort inside the caches.
struct NarrowOpaqueRecord
{
    uint64_t high;
    uint64_t low;
    uint32_t index;  // into the packs
};

// False when the differing bits do not fit in 128.
bool NarrowPacks(const PackedOpaqueRecord* packed, int32_t count, NarrowOpaqueRecord* narrow)
{
    uint64_t differs[kPackedWords] = {};
    for (int32_t i = 1; i < count; ++i)
        for (int32_t w = 0; w < kPackedWords; ++w)
            differs[w] |= packed[i].words[w] ^ packed[0].words[w];
    int32_t widths[kPackedWords];
    int32_t total = 0;
    for (int32_t w = 0; w < kPackedWords; ++w)
    {
        widths[w] = differs[w] == 0 ? 0 : 64 - __builtin_clzll(differs[w]);
        total += widths[w];
    }
    if (total > 128)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        unsigned __int128 key = 0;
        for (int32_t w = 0; w < kPackedWords; ++w)
        {
            if (widths[w] == 0)
                continue;
            const uint64_t bits = widths[w] == 64 ? packed[i].words[w] : packed[i].words[w] & ((uint64_t{1} << widths[w]) - 1);
            key = (key << widths[w]) | bits;
        }
        narrow[i] = {static_cast<uint64_t>(key >> 64), static_cast<uint64_t>(key), static_cast<uint32_t>(i)};
    }
    return true;
}

// Without static batches the opaque order is total (the object index ends
// it, and one object's records differ in pass index), so sorting the packs
// gives the same sequence as sorting with the comparator.
bool SortPackedOpaque(ForwardPassRecord* records, int32_t count, const SortKeys* keys, bool frontToBack)
{
    dynamic_array<PackedOpaqueRecord> packed(kMemTempJobAlloc);
    packed.resize_uninitialized(static_cast<size_t>(count));
    if (!PackOpaqueRecords(records, count, keys, frontToBack, packed.data()))
        return false;
    dynamic_array<NarrowOpaqueRecord> narrow(kMemTempJobAlloc);
    narrow.resize_uninitialized(static_cast<size_t>(count));
    if (NarrowPacks(packed.data(), count, narrow.data()))
    {
        IntroSort(narrow.data(), narrow.data() + count, [](const NarrowOpaqueRecord& a, const NarrowOpaqueRecord& b) {
            return a.high != b.high ? a.high < b.high : a.low < b.low;
        });
        for (int32_t i = 0; i < count; ++i)
            records[i] = packed[narrow[i].index].record;
        return true;
    }
    IntroSort(packed.data(), packed.data() + count, [](const PackedOpaqueRecord& a, const PackedOpaqueRecord& b) { return PackedBefore(a, b); });
    for (int32_t i = 0; i < count; ++i)
        records[i] = packed[i].record;
    return true;
}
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
    if (opaque && SortPackedOpaque(records, count, copies.data(), input.frontToBack))
        return;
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
