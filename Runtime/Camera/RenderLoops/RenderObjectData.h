#pragma once
#include <cstdint>

class Shader;

// One draw entry of a camera's render: one material slot of one render node,
// with the keys the loops sort by precomputed so that comparisons read only
// the entry and the node array.
struct RenderObjectData
{
    Shader* shader;             // the replacement shader, else the slot material's
    uint32_t batchKey;          // material instance ID << 20 | low 20 bits of the node's property-sheet content hash
    int32_t nodeIndex;          // into the render-node queue
    int16_t queue;
    uint16_t subMeshIndex;
    int16_t subShaderIndex;     // -1 until a loop resolves it (or the replacement's)
    uint16_t materialIndex;     // the node's material slot
    float distanceKey;          // larger means nearer
    float viewDepth;            // positive in front of the camera
    uint32_t meshSubsetKey;     // node mesh key << 16 | subMeshIndex
    uint32_t rendererSortKey;   // the sort override's key when the node has one
    uint32_t sortOverrideWord;  // upper 20 bits: sort override index, 0xFFFFF none
};

// Render queues: up to 2500 draws with the opaque objects.
constexpr int32_t kRenderQueueOpaqueLast = 2500;
constexpr int32_t kRenderQueueTransparentFirst = 2501;
constexpr int32_t kRenderQueueTransparentEnd = 5000;

// The upper 20 bits of a sort-override word when the node has no override.
constexpr uint32_t kNoSortOverride = 0xFFFFFu;
inline uint32_t SortOverrideIndex(uint32_t word) { return word >> 12; }
