/*
 * Fills the property ids of the terrain and tree renderer and registers the callbacks that create
 * and destroy a memory pool and the vertex slots. Two file-scope objects do this in their
 * constructors, so the ids are set during static initialisation, while the pool and slots wait for
 * their callbacks. The create functions keep what already exists and the destroy functions reset
 * the pointers to null, so a destroy can be followed by a new create.
 */
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/MemoryPool.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/ParticleSystem/Wind/VegetationRegistrations.h"

// The start-up registrations of the terrain and tree renderer units, in the
// order those units make them.
namespace
{
constexpr int kTerrainNameCount = 38;
// InitNames fills ids by index and does not use the pointer in the pair, so entry i of the name
// table must point at s_TerrainIds[i].
FastPropertyName s_TerrainIds[kTerrainNameCount];
// "_MainTex" three times: three units of the terrain each keep an id.
const VegetationPropertyName s_TerrainNames[kTerrainNameCount] = {
    {"_MainTex", &s_TerrainIds[0]},         {"_Cutoff", &s_TerrainIds[1]},         {"_MainTex", &s_TerrainIds[2]},
    {"_maxDistanceSqr", &s_TerrainIds[3]},  {"_CameraPosition", &s_TerrainIds[4]}, {"_WaveAndDistance", &s_TerrainIds[5]},
    {"_WavingTint", &s_TerrainIds[6]},      {"_CameraRight", &s_TerrainIds[7]},    {"_CameraUp", &s_TerrainIds[8]},
    {"_Control", &s_TerrainIds[9]},         {"_SpecColor", &s_TerrainIds[10]},     {"_Shininess", &s_TerrainIds[11]},
    {"_SpecularTex", &s_TerrainIds[12]},    {"_MetallicTex", &s_TerrainIds[13]},   {"_Splat0", &s_TerrainIds[14]},
    {"_Splat1", &s_TerrainIds[15]},         {"_Splat2", &s_TerrainIds[16]},        {"_Splat3", &s_TerrainIds[17]},
    {"_Normal0", &s_TerrainIds[18]},        {"_Normal1", &s_TerrainIds[19]},       {"_Normal2", &s_TerrainIds[20]},
    {"_Normal3", &s_TerrainIds[21]},        {"_Specular0", &s_TerrainIds[22]},     {"_Specular1", &s_TerrainIds[23]},
    {"_Specular2", &s_TerrainIds[24]},      {"_Specular3", &s_TerrainIds[25]},     {"_Metallic0", &s_TerrainIds[26]},
    {"_Metallic1", &s_TerrainIds[27]},      {"_Metallic2", &s_TerrainIds[28]},     {"_Metallic3", &s_TerrainIds[29]},
    {"_Smoothness0", &s_TerrainIds[30]},    {"_Smoothness1", &s_TerrainIds[31]},   {"_Smoothness2", &s_TerrainIds[32]},
    {"_Smoothness3", &s_TerrainIds[33]},    {"_MainTex", &s_TerrainIds[34]},       {"_Wind", &s_TerrainIds[35]},
    {"_WindQuality", &s_TerrainIds[36]},    {"_WindEnabled", &s_TerrainIds[37]},
};

constexpr int kTreeRendererNameCount = 8;
FastPropertyName s_TreeRendererIds[kTreeRendererNameCount];
const VegetationPropertyName s_TreeRendererNames[kTreeRendererNameCount] = {
    {"_WindQuality", &s_TreeRendererIds[0]},
    {"_TerrainTreeLightDirections", &s_TreeRendererIds[1]},
    {"_TerrainTreeLightColors", &s_TreeRendererIds[2]},
    {"_TreeBillboardCameraRight", &s_TreeRendererIds[3]},
    {"_TreeBillboardCameraUp", &s_TreeRendererIds[4]},
    {"_TreeBillboardCameraFront", &s_TreeRendererIds[5]},
    {"_TreeBillboardCameraPos", &s_TreeRendererIds[6]},
    {"_TreeBillboardDistances", &s_TreeRendererIds[7]},
};

constexpr uint32_t kQuadTreeNodeRendererBlock = 320;
constexpr uint32_t kQuadTreeNodeRendererBubble = 3600;
MemoryPool* s_QuadTreeNodeRenderers = nullptr;
TerrainVertexSlot* s_VertexSlots[kTerrainVertexSlotCount] = {};

// Names first .. first + count - 1 of a unit into their ids.
void InitNames(const VegetationPropertyName* names, FastPropertyName* ids, int first, int count)
{
    for (int i = first; i < first + count; ++i)
        ids[i].Init(names[i].name);
}

// The instance is declared after the tables and ids because objects of one file are initialised in
// declaration order and the constructor needs both.
struct RegisterTerrainUnit
{
    RegisterTerrainUnit()
    {
        // The three calls cover 0 to 8, 9 to 34 and 35 to 37, which makes 38; a new name needs
        // kTerrainNameCount and these ranges changed together.
        InitNames(s_TerrainNames, s_TerrainIds, 0, 9);
        RegisterRuntimeInitializeAndCleanup::Register([](void*) { CreateQuadTreeNodeRendererPool(); }, [](void*) { DestroyQuadTreeNodeRendererPool(); }, -1,
                                                      nullptr);
        InitNames(s_TerrainNames, s_TerrainIds, 9, 26);
        RegisterRuntimeInitializeAndCleanup::Register([](void*) { CreateTerrainVertexSlots(); }, [](void*) { DestroyTerrainVertexSlots(); }, 0, nullptr);
        InitNames(s_TerrainNames, s_TerrainIds, 35, 3);
    }
} s_RegisterTerrainUnit;

struct RegisterTreeRendererUnit
{
    RegisterTreeRendererUnit() { InitNames(s_TreeRendererNames, s_TreeRendererIds, 0, kTreeRendererNameCount); }
} s_RegisterTreeRendererUnit;
} // namespace

// A second call keeps the pool in place; replacing the pointer would leak it.
void CreateQuadTreeNodeRendererPool()
{
    if (s_QuadTreeNodeRenderers != nullptr)
        return;
    s_QuadTreeNodeRenderers =
        KESTU_NEW(MemoryPool, kMemTerrain)(kMemTerrain, false, "QuadTreeNodeRenderer", kQuadTreeNodeRendererBlock, kQuadTreeNodeRendererBubble);
}

void DestroyQuadTreeNodeRendererPool()
{
    KESTU_DELETE(s_QuadTreeNodeRenderers, kMemTerrain);
    // Cleared so that the guard in CreateQuadTreeNodeRendererPool lets a new pool be made and the
    // getter stops returning the deleted one.
    s_QuadTreeNodeRenderers = nullptr;
}

void CreateTerrainVertexSlots()
{
    // Fills just the empty places, so slots that already exist keep their data across a repeated
    // call.
    for (TerrainVertexSlot*& slot : s_VertexSlots)
        if (slot == nullptr)
            slot = KESTU_NEW(TerrainVertexSlot, kMemDefault){0, nullptr};
}

void DestroyTerrainVertexSlots()
{
    for (TerrainVertexSlot*& slot : s_VertexSlots)
    {
        if (slot == nullptr)
            continue;
        // The data goes first because its pointer lives in the slot, and each is released under
        // its own memory label.
        DeleteWithLabel(slot->data, kMemVertexData);
        KESTU_DELETE(slot, kMemDefault);
        slot = nullptr;
    }
}

MessageIdentifier kTerrainChanged("OnTerrainChanged", kMessageSendToScripts, &NativeType::Int, "TerrainChangedFlags");

// A 3 by 3 grid, row by row from z = 1 down to -1, with x from -1 up to 1 in a row. An offset's
// index is (1 - z) * 3 + (x + 1): (1, 0, -1) gives 2 * 3 + 2 = 8, and 4 is the centre.
const Vector3f kTreeNeighbourOffsets[9] = {{-1, 0, 1}, {0, 0, 1}, {1, 0, 1}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {-1, 0, -1}, {0, 0, -1}, {1, 0, -1}};

VegetationPropertyNames GetTerrainPropertyNames() { return {s_TerrainNames, kTerrainNameCount}; }
VegetationPropertyNames GetTreeRendererPropertyNames() { return {s_TreeRendererNames, kTreeRendererNameCount}; }
MemoryPool* GetQuadTreeNodeRendererPool() { return s_QuadTreeNodeRenderers; }

// An index outside the range and a slot that does not exist both give null. The slot stays owned
// here, and the pointer is invalid once DestroyTerrainVertexSlots has run.
TerrainVertexSlot* GetTerrainVertexSlot(int index) { return index >= 0 && index < kTerrainVertexSlotCount ? s_VertexSlots[index] : nullptr; }
