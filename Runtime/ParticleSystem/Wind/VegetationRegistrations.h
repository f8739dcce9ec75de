#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"

class MemoryPool;
class MessageIdentifier;
class ShaderPropertySheet;

// What the wind, terrain and tree renderer units register at start-up. The
// terrain and tree renderers themselves are not part of the player: nothing
// reads these but the wind property layouts.

// A shader property name and the id it was resolved into.
struct VegetationPropertyName
{
    const char* name;
    const FastPropertyName* id;
};
struct VegetationPropertyNames
{
    const VegetationPropertyName* names;
    size_t count;
};
// In registration order, repeats included.
VegetationPropertyNames GetWindPropertyNames();
VegetationPropertyNames GetTerrainPropertyNames();
VegetationPropertyNames GetTreeRendererPropertyNames();

// The wind outputs' property ids in output order ("_VL_WindVector" first).
const FastPropertyName* GetWindOutputPropertyIds();

// The wind properties of a layout into a sheet, cleared first: layout 0 is
// "_WindEnabled" and the fifteen outputs, layout 1 "_WindEnabled",
// "_VL_WindVector", "_VL_WindGlobal" and "_VL_WindBranchAdherences"; all
// zero.
void LayoutWindProperties(ShaderPropertySheet& sheet, int layout);

// The terrain's message, sent with its change flags.
extern MessageIdentifier kTerrainChanged;

// The terrain unit's pool of quad-tree node renderers (null outside runtime
// initialisation and clean-up). The runtime callbacks (order -1) are
// exposed for tests.
MemoryPool* GetQuadTreeNodeRendererPool();
void CreateQuadTreeNodeRendererPool();
void DestroyQuadTreeNodeRendererPool();

// The terrain unit's sixteen vertex-data slots, made at runtime
// initialisation: each a count and its data (data under VertexData).
struct TerrainVertexSlot
{
    int32_t count;
    void* data;
};
constexpr int kTerrainVertexSlotCount = 16;
// Null outside runtime initialisation and clean-up; the runtime callbacks
// (order 0) are exposed for tests.
TerrainVertexSlot* GetTerrainVertexSlot(int index);
void CreateTerrainVertexSlots();
void DestroyTerrainVertexSlots();

// The tree renderer's nine neighbour offsets (x, 0, z): z = 1, 0, -1 in
// turn, each with x = -1, 0, 1.
extern const Vector3f kTreeNeighbourOffsets[9];
