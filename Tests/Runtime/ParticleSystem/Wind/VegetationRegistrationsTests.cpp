/*
 * Checks the tables and runtime objects that the wind and vegetation code publishes: property
 * names, one message, neighbour offsets, a memory pool, vertex slots and shader sheet layouts.
 * Names are compared as text in exact order, which lets the tests address a name by its position
 * afterwards. Ids are read only once the property names have been initialised, so the tests do not
 * depend on each other's order. The pool and the slots are shared runtime state, so the test that
 * destroys them recreates whichever it found at the start.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/MemoryPool.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/ParticleSystem/Wind/VegetationRegistrations.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_vegetation_tests
{
std::vector<std::string> Names(const VegetationPropertyNames& list)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < list.count; ++i)
        names.emplace_back(list.names[i].name);
    return names;
}

// A failed ASSERT_TRUE returns from this helper only: the rest of that list goes unchecked, while
// the calling test carries on with its next list.
void ExpectResolved(const VegetationPropertyNames& list)
{
    if (!PropertyNamesInitialized())
        InitializePropertyNames();
    for (size_t i = 0; i < list.count; ++i)
    {
        ASSERT_TRUE(list.names[i].id->IsValid()) << list.names[i].name;
        EXPECT_STREQ(list.names[i].id->GetName(), list.names[i].name);
    }
}

TEST(VegetationRegistrations, TheThreeUnitsRegisterTheirPropertyNamesInOrder)
{
    const std::vector<std::string> wind = {"_VL_WindVector",      "_VL_WindGlobal",      "_VL_WindBranch",      "_VL_WindBranchTwitch",
                                           "_VL_WindBranchWhip",  "_VL_WindBranchAnchor", "_VL_WindBranchAdherences", "_VL_WindTurbulences",
                                           "_VL_WindLeaf1Ripple", "_VL_WindLeaf1Tumble", "_VL_WindLeaf1Twitch", "_VL_WindLeaf2Ripple",
                                           "_VL_WindLeaf2Tumble", "_VL_WindLeaf2Twitch", "_VL_WindFrondRipple", "_VL_WindAnimation",
                                           "_WindEnabled"};
    // Repeats are kept and order counts: _MainTex stands at 0 and 2 here and comes again at 34
    // below.
    std::vector<std::string> terrain = {"_MainTex",        "_Cutoff",     "_MainTex",    "_maxDistanceSqr", "_CameraPosition",
                                        "_WaveAndDistance", "_WavingTint", "_CameraRight", "_CameraUp",       "_Control",
                                        "_SpecColor",      "_Shininess",  "_SpecularTex", "_MetallicTex"};
    // Adds 5 times 4 names, layer by layer, so _Splat0 to _Splat3 take positions 14 to 17 and
    // _Normal0 takes 18. The four names after them fill 34 to 37.
    for (const char* layer : {"_Splat", "_Normal", "_Specular", "_Metallic", "_Smoothness"})
        for (int i = 0; i < 4; ++i)
            terrain.push_back(layer + std::to_string(i));
    for (const char* name : {"_MainTex", "_Wind", "_WindQuality", "_WindEnabled"})
        terrain.emplace_back(name);
    const std::vector<std::string> trees = {"_WindQuality",           "_TerrainTreeLightDirections", "_TerrainTreeLightColors",
                                            "_TreeBillboardCameraRight", "_TreeBillboardCameraUp",   "_TreeBillboardCameraFront",
                                            "_TreeBillboardCameraPos",   "_TreeBillboardDistances"};
    EXPECT_EQ(Names(GetWindPropertyNames()), wind);
    EXPECT_EQ(Names(GetTerrainPropertyNames()), terrain);
    EXPECT_EQ(Names(GetTreeRendererPropertyNames()), trees);
    ExpectResolved(GetWindPropertyNames());
    ExpectResolved(GetTerrainPropertyNames());
    ExpectResolved(GetTreeRendererPropertyNames());
    // Equal names share one id.
    EXPECT_EQ(*GetTerrainPropertyNames().names[0].id, *GetTerrainPropertyNames().names[2].id);
    // Position 16 of the wind list and 37 of the terrain list are both _WindEnabled. The ids sit
    // in different tables, so the values are compared and not the pointers.
    EXPECT_EQ(*GetWindPropertyNames().names[16].id, *GetTerrainPropertyNames().names[37].id);
}

TEST(VegetationRegistrations, TheTerrainMessageAndTables)
{
    const MessageIdentifier* found = nullptr;
    // There is no break, so the last entry with this name wins. A second message of the same name
    // later in the list would then fail the address check below.
    for (const MessageIdentifier* message : GetMessageRegistrationList())
        if (std::strcmp(message->messageName, "OnTerrainChanged") == 0)
            found = message;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, &kTerrainChanged);
    EXPECT_EQ(found->options, 1);
    EXPECT_EQ(found->parameterType, &NativeType::Int);
    EXPECT_STREQ(found->scriptParameterClassName, "TerrainChangedFlags");

    // The rows run from z = 1 down to z = -1, with x rising inside each, so an offset sits at (1 -
    // z) * 3 + (x + 1). For {1, 0, 0} that is 3 + 2 = 5, and the centre is 4.
    const Vector3f offsets[9] = {{-1, 0, 1}, {0, 0, 1}, {1, 0, 1}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {-1, 0, -1}, {0, 0, -1}, {1, 0, -1}};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(kTreeNeighbourOffsets[i], offsets[i]) << i;
}

TEST(VegetationRegistrations, TheTerrainRuntimeCallbacksMakeAndFreeThePoolAndSlots)
{
    // Runtime initialisation may have made them already: start from none.
    const bool hadPool = GetQuadTreeNodeRendererPool() != nullptr;
    // Slot 0 answers for the whole set, since the slots are created and destroyed together.
    const bool hadSlots = GetTerrainVertexSlot(0) != nullptr;
    DestroyQuadTreeNodeRendererPool();
    DestroyTerrainVertexSlots();
    ASSERT_EQ(GetQuadTreeNodeRendererPool(), nullptr);
    CreateQuadTreeNodeRendererPool();
    ASSERT_NE(GetQuadTreeNodeRendererPool(), nullptr);
    EXPECT_EQ(GetQuadTreeNodeRendererPool()->GetBlockSize(), 320u);
    EXPECT_EQ(GetQuadTreeNodeRendererPool()->GetBubbleSize(), 4096u);
    DestroyQuadTreeNodeRendererPool();
    EXPECT_EQ(GetQuadTreeNodeRendererPool(), nullptr);

    ASSERT_EQ(GetTerrainVertexSlot(0), nullptr);
    CreateTerrainVertexSlots();
    for (int i = 0; i < kTerrainVertexSlotCount; ++i)
    {
        ASSERT_NE(GetTerrainVertexSlot(i), nullptr) << i;
        EXPECT_EQ(GetTerrainVertexSlot(i)->count, 0);
        EXPECT_EQ(GetTerrainVertexSlot(i)->data, nullptr);
    }
    // One past the last index must give null, so callers can detect the end of the table.
    EXPECT_EQ(GetTerrainVertexSlot(kTerrainVertexSlotCount), nullptr);
    // Clean-up frees what a slot holds, under VertexData.
    GetTerrainVertexSlot(3)->data = KESTU_MALLOC_ALIGNED(kMemVertexData, 64, 16);
    DestroyTerrainVertexSlots();
    EXPECT_EQ(GetTerrainVertexSlot(3), nullptr);
    // Recreates only what existed on entry. These are new objects, so pointers taken before the
    // test are no longer valid.
    if (hadPool)
        CreateQuadTreeNodeRendererPool();
    if (hadSlots)
        CreateTerrainVertexSlots();
}

TEST(VegetationRegistrations, WindLayoutsHoldTheirPropertiesAtZero)
{
    // The id of _WindEnabled is dereferenced just below, so the names have to be resolved first.
    if (!PropertyNamesInitialized())
        InitializePropertyNames();
    const VegetationPropertyNames wind = GetWindPropertyNames();
    const FastPropertyName enabled = *wind.names[16].id;
    ShaderPropertySheet sheet(kMemTempAlloc);
    LayoutWindProperties(sheet, 0);
    // Fifteen vectors and the one float make 16.
    EXPECT_EQ(sheet.GetPropertyCount(), 16);
    EXPECT_EQ(sheet.GetFloat(sheet.FindPropertyIndex(enabled, PropertyKind::Float)), 0.0f);
    // The messages take their text from the wind list, so they rely on the output ids following
    // the order of its first 15 names.
    for (int i = 0; i < 15; ++i)
    {
        const int32_t index = sheet.FindPropertyIndex(GetWindOutputPropertyIds()[i], PropertyKind::Vector);
        // A negative index means that the property is absent, so the test stops before it is used
        // to read a vector.
        ASSERT_GE(index, 0) << wind.names[i].name;
        const Vector4f v = sheet.GetVector(index);
        EXPECT_TRUE(v.x == 0 && v.y == 0 && v.z == 0 && v.w == 0) << wind.names[i].name;
    }
    EXPECT_FALSE(sheet.HasProperty(*wind.names[15].id)) << "_VL_WindAnimation is only registered";
    const uint32_t full = sheet.ComputeHash();
    // Laying out the same sheet again must replace its contents: the count falls from 16 to 4,
    // where appending could not lower it. The vectors at 0, 1 and 6 are _VL_WindVector,
    // _VL_WindGlobal and _VL_WindBranchAdherences.
    LayoutWindProperties(sheet, 1);
    EXPECT_EQ(sheet.GetPropertyCount(), 4);
    for (int output : {0, 1, 6})
        EXPECT_GE(sheet.FindPropertyIndex(GetWindOutputPropertyIds()[output], PropertyKind::Vector), 0) << output;
    EXPECT_NE(sheet.ComputeHash(), full);
}
} // namespace particle_vegetation_tests
