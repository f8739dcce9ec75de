#pragma once
#include <array>
#include <cstdint>

struct ForwardPassRecord;
struct RenderNode;
struct RenderObjectData;

// The keys the forward loop sorts its pass records by, one table per list:
// the first key on which two records differ decides. The tables are read by
// the sort itself (each comparator is generated from its table) and by the
// tests, so the order lives in one place.
enum class ForwardSortKey : uint8_t
{
    RendererSortKey,        // ascending, unsigned
    Queue,                  // ascending, signed
    FirstPassFirst,         // the object's first recorded pass first
    StaticBatch,            // statically batched first; both: batch key, mesh key, first sub-mesh, then stop
    CoarseDistance,         // top byte of the distance key, ascending; only front to back
    LightmapWord,           // ascending
    Shader,                 // instance ID ascending when the shaders differ
    BatchKey,               // ascending
    PassIndex,              // ascending
    MeshSubsetDescending,
    DistanceDescending,     // nearer first
    DistanceAscending,      // farther first
    TieBreakDescending,
    TieBreakAscending,
    SortOverride,           // ascending unless neither record has an override
    MaterialOfSameNode,     // material index when one node's records differ in batch key
    ObjectIndex,            // ascending
};

inline constexpr std::array<ForwardSortKey, 13> kForwardOpaqueSortKeys = {
    ForwardSortKey::RendererSortKey, ForwardSortKey::Queue,      ForwardSortKey::FirstPassFirst, ForwardSortKey::StaticBatch,
    ForwardSortKey::CoarseDistance,  ForwardSortKey::LightmapWord, ForwardSortKey::Shader,       ForwardSortKey::BatchKey,
    ForwardSortKey::PassIndex,       ForwardSortKey::MeshSubsetDescending, ForwardSortKey::DistanceDescending,
    ForwardSortKey::TieBreakDescending, ForwardSortKey::ObjectIndex,
};

inline constexpr std::array<ForwardSortKey, 14> kForwardTransparentSortKeys = {
    ForwardSortKey::RendererSortKey, ForwardSortKey::Queue,        ForwardSortKey::DistanceAscending, ForwardSortKey::SortOverride,
    ForwardSortKey::TieBreakAscending, ForwardSortKey::MaterialOfSameNode, ForwardSortKey::FirstPassFirst, ForwardSortKey::StaticBatch,
    ForwardSortKey::CoarseDistance,  ForwardSortKey::LightmapWord, ForwardSortKey::Shader,            ForwardSortKey::BatchKey,
    ForwardSortKey::PassIndex,       ForwardSortKey::ObjectIndex,
};

// What the comparisons read besides the two records.
struct ForwardSortInput
{
    const RenderObjectData* objects;
    const RenderNode* nodes;
    bool frontToBack;
};

// Whether a sorts before b under the list's keys.
bool CompareForwardOpaque(const ForwardPassRecord& a, const ForwardPassRecord& b, const ForwardSortInput& input);
bool CompareForwardTransparent(const ForwardPassRecord& a, const ForwardPassRecord& b, const ForwardSortInput& input);

// Sorts the records in place: an introspective sort that finishes ranges
// below 32 records by insertion. Unstable. Any thread.
void SortForwardPassRecords(ForwardPassRecord* records, int32_t count, bool opaque, const ForwardSortInput& input);

// The front-to-back switch from the camera's opaque sort mode: 1 on, 2 off,
// 0 on unless the device removes hidden surfaces itself.
bool ForwardFrontToBack(int32_t opaqueSortMode, bool deviceRemovesHiddenSurfaces);
