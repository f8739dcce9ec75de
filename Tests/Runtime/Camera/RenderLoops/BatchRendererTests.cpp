/*
 * Checks how BatchRenderer groups draws, by running its cycle against a recording device and
 * shader runtime. A test applies a pass, adds pairs of a node index and a second number, and ends
 * or flushes, after which the recorded draws are compared as text. Such a text names the draw
 * callback, then the pairs, then the options the batch was given, as in "batchA 0:0 1:0 dynamic
 * merge". The value in runtime.result decides what applying a pass yields, so it has to be set
 * before Apply.
 */
#include <gtest/gtest.h>

#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/PerObjectLighting.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"

namespace
{
class BatchRendererTest : public RenderLoopTest
{
protected:
    // The defaults allow dynamic batching and leave instancing and parallel rendering off, so a
    // test names only what it changes.
    BatchRenderer MakeBatch(bool dynamic = true, bool instancing = false, bool parallel = false)
    {
        return BatchRenderer(queue.GetNodes(), queue, dynamic, instancing, parallel);
    }
};

TEST_F(BatchRendererTest, APassThatDoesNotApplyDrawsNothingUntilTheNextApplyPass)
{
    const int32_t a = AddNode();
    const int32_t b = AddNode();
    BatchRenderer batch(queue.GetNodes(), queue, true, false, false);
    // Makes the coming Apply report that there is nothing to draw, and pairs added after it are
    // then dropped.
    runtime.result = kApplyPassNothingToDraw;
    Apply(batch);
    batch.GetPerDrawProperties().AddPendingVector(FastPropertyName(7), Vector4f(1, 2, 3, 4));
    batch.Add({a, 0});
    batch.Add({b, 0});
    batch.End();
    EXPECT_EQ(DrawnTexts(), Lines{});
    EXPECT_FALSE(batch.GetPerDrawProperties().HasDynamicData()) << "values meant for the dropped draws go with them";
    EXPECT_EQ(device.LogOf({"SetShaderPropertiesCopied"}), Lines{});

    // The same renderer recovers with the next pass that applies; nothing from the dropped pass
    // shows up in its batch.
    runtime.result = kShaderChannelMaskVertex;
    Apply(batch);
    batch.Add({a, 0});
    batch.Add({b, 0});
    batch.End();
    EXPECT_EQ(DrawnTexts(), (Lines{"batchA 0:0 1:0 dynamic merge"}));
}

// What DisableBatching does to nodes with fades 0, 0, 0.5 and 0.
struct DisableBatchingCase
{
    const char* name;
    // Copied to runtime.batchingMode before the pass is applied: 0 batches freely, 1 draws each
    // node alone, 2 singles out only fading nodes.
    int32_t mode;
    Lines draws;
};

class DisableBatching : public BatchRendererTest, public ::testing::WithParamInterface<DisableBatchingCase>
{
};

TEST_P(DisableBatching, DecidesWhichNodesDrawAlone)
{
    runtime.batchingMode = GetParam().mode;
    // Five nodes, of which only the third fades. It sits in the middle so that there is a batch to
    // break before it and one to start after it.
    const int32_t nodes[] = {AddNode(kNodeBatchingDynamic, 0.0f), AddNode(kNodeBatchingDynamic, 0.0f), AddNode(kNodeBatchingDynamic, 0.5f),
                             AddNode(kNodeBatchingDynamic, 0.0f), AddNode(kNodeBatchingDynamic, 0.0f)};
    BatchRenderer batch = MakeBatch();
    Apply(batch);
    for (int32_t node : nodes)
        batch.Add({node, 0});
    batch.End();
    EXPECT_EQ(DrawnTexts(), GetParam().draws);
}

// With mode 2, nodes 0 and 1 collect, node 2 with fade 0.5 forces them out and draws alone, and
// nodes 3 and 4 form a new batch. With mode 0 the fade does not matter and all five share one
// batch.
INSTANTIATE_TEST_SUITE_P(
    BatchRenderer, DisableBatching,
    ::testing::Values(DisableBatchingCase{"Never", 0, {"batchA 0:0 1:0 2:0 3:0 4:0 dynamic merge"}},
                      DisableBatchingCase{"Always", 1, {"single 0:0", "single 1:0", "single 2:0", "single 3:0", "single 4:0"}},
                      DisableBatchingCase{"WhenFading", 2, {"batchA 0:0 1:0 dynamic merge", "single 2:0", "batchA 3:0 4:0 dynamic merge"}}),
    [](const ::testing::TestParamInfo<DisableBatchingCase>& info) { return info.param.name; });

// The order a, b, c, d changes callback twice, at b and at d. Nodes a and d use the same callback
// but are not joined across the two between them, because only neighbours in the order of adding
// can share a batch.
TEST_F(BatchRendererTest, NodesOfDifferentBatchCallbacksNeverShareABatch)
{
    const int32_t a = AddNode();
    const int32_t b = AddNode();
    const int32_t c = AddNode();
    const int32_t d = AddNode();
    Node(b).batchDraw = &RecordBatchB;
    Node(c).batchDraw = &RecordBatchB;
    BatchRenderer batch = MakeBatch();
    Apply(batch);
    for (int32_t node : {a, b, c, d})
        batch.Add({node, 0});
    // Read before End, while d is still pending, so the reason is the one that adding d gave for
    // flushing b and c.
    EXPECT_EQ(batch.GetLastFlushReason(), kBatchBreakIdentity);
    batch.End();
    EXPECT_EQ(DrawnTexts(), (Lines{"single 0:0", "batchB 1:0 2:0 dynamic merge", "single 3:0"}));
}

TEST_F(BatchRendererTest, ASinglePendingPairGoesToTheSingleDrawWithItsMatrix)
{
    const int32_t a = AddNode();
    Node(a).worldMatrix.SetTranslate(Vector3f(3, 0, 0));
    Node(a).transformType = 4;
    BatchRenderer batch = MakeBatch();
    Apply(batch);
    // Drops what applying the pass logged, so that only the calls made for the draw are counted.
    device.ClearLog();
    batch.Add({a, 2});
    batch.End();
    EXPECT_EQ(DrawnTexts(), (Lines{"single 0:2"}));
    const Lines matrices = device.LogOf({"SetWorldMatrixAndType"});
    ASSERT_EQ(matrices.size(), 1u);
    // The transform type is the last argument logged, so the 4 set on the node has to close the
    // line.
    EXPECT_NE(matrices[0].find(", 4)"), std::string::npos) << matrices[0];
}

// Which pairs may join: the program's batching bit, the node's dynamic
// bit, a second pass of the object and parallel rendering.
struct PermissionCase
{
    const char* name;
    // Used as the result of applying the pass. Bit 0 permits batching: 1 has it and 2 does not.
    uint32_t programFlags;
    // Goes both to the nodes and to Apply, so the two agree in each case.
    uint8_t batchingByte;
    bool multiPass;
    bool dynamic;
    bool parallel;
    Lines draws;
};

class BatchPermissions : public BatchRendererTest, public ::testing::WithParamInterface<PermissionCase>
{
};

// The pairs differ in their second number, 0 and 1, which alone does not keep them from joining.
TEST_P(BatchPermissions, ShapeTheBatchDescriptor)
{
    const PermissionCase& test = GetParam();
    runtime.result = test.programFlags;
    const int32_t a = AddNode(test.batchingByte);
    const int32_t b = AddNode(test.batchingByte);
    BatchRenderer batch = MakeBatch(test.dynamic, false, test.parallel);
    Apply(batch, test.batchingByte, test.multiPass);
    batch.Add({a, 0});
    batch.Add({b, 1});
    batch.End();
    EXPECT_EQ(DrawnTexts(), test.draws);
}

// A second pass of the object loses both "dynamic" and "merge", switching dynamic batching off
// loses only "dynamic", and parallel rendering loses only "merge". In these cases the pairs still
// share one batch; without the program's or the node's permission they fall apart into single
// draws.
INSTANTIATE_TEST_SUITE_P(BatchRenderer, BatchPermissions,
                         ::testing::Values(PermissionCase{"Plain", 1, 1, false, true, false, {"batchA 0:0 1:1 dynamic merge"}},
                                           PermissionCase{"MultiPass", 1, 1, true, true, false, {"batchA 0:0 1:1"}},
                                           PermissionCase{"NoDynamicBatching", 1, 1, false, false, false, {"batchA 0:0 1:1 merge"}},
                                           PermissionCase{"Parallel", 1, 1, false, true, true, {"batchA 0:0 1:1 dynamic"}},
                                           PermissionCase{"ProgramForbids", 2, 1, false, true, false, {"single 0:0", "single 1:1"}},
                                           PermissionCase{"NodeForbids", 1, 0, false, true, false, {"single 0:0", "single 1:1"}}),
                         [](const ::testing::TestParamInfo<PermissionCase>& info) { return info.param.name; });

// Values set before Add belong to that draw, so they must be sent ahead of its matrix and then be
// emptied, or they would leak into the next pair.
TEST_F(BatchRendererTest, PerDrawValuesReachTheDeviceBeforeTheNextPair)
{
    const int32_t a = AddNode();
    BatchRenderer batch = MakeBatch();
    Apply(batch);
    device.ClearLog();
    batch.GetPerDrawProperties().AddPendingVector(FastPropertyName(7), Vector4f(1, 2, 3, 4));
    batch.Add({a, 0});
    batch.End();
    EXPECT_EQ(device.LogOf({"SetShaderPropertiesCopied", "SetWorldMatrixAndType"}).size(), 2u);
    // A search limited to position 0 that returns 0 means the line starts with this name, so the
    // properties came first.
    EXPECT_EQ(device.LogOf({"SetShaderPropertiesCopied", "SetWorldMatrixAndType"})[0].rfind("SetShaderPropertiesCopied", 0), 0u);
    EXPECT_EQ(batch.GetPerDrawProperties().GetPropertyCount(), 0) << "emptied once applied";
}

TEST_F(BatchRendererTest, ANewPassDrawsWhatThePreviousOneCollected)
{
    const int32_t a = AddNode();
    const int32_t b = AddNode();
    BatchRenderer batch = MakeBatch();
    Apply(batch);
    batch.Add({a, 0});
    batch.Add({b, 0});
    // The pending pairs were collected under the first pass, so Apply has to draw them before it
    // switches; the batch is already recorded before End is called.
    Apply(batch);
    EXPECT_EQ(DrawnTexts(), (Lines{"batchA 0:0 1:0 dynamic merge"}));
    EXPECT_EQ(runtime.applications.size(), 2u);
    batch.End();
}

// The queue holds one node, so a + 5 lies past its end and -1 before its start. Both are ignored
// without stopping the renderer.
TEST_F(BatchRendererTest, PairsOfUnknownNodesAreDropped)
{
    const int32_t a = AddNode();
    BatchRenderer batch = MakeBatch();
    Apply(batch);
    batch.Add({a + 5, 0});
    batch.Add({-1, 0});
    batch.End();
    EXPECT_EQ(DrawnTexts(), Lines{});
}

TEST_F(BatchRendererTest, AWithdrawnBatchRendererDrawsWhatIsPending)
{
    const int32_t a = AddNode();
    {
        // The inner scope ends without End or Flush, which leaves the destructor to draw the
        // pending pair.
        BatchRenderer batch = MakeBatch();
        Apply(batch);
        batch.Add({a, 0});
    }
    EXPECT_EQ(DrawnTexts(), (Lines{"single 0:0"}));
}

// Both nodes lack the callback and would otherwise be equal, so it is the missing batch draw, not
// a difference between them, that splits the pairs.
TEST_F(BatchRendererTest, ANodeTypeWithoutABatchDrawGetsItsPairsOneByOne)
{
    const int32_t a = AddNode();
    const int32_t b = AddNode();
    Node(a).batchDraw = Node(b).batchDraw = nullptr;
    BatchRenderer batch = MakeBatch();
    Apply(batch);
    batch.Add({a, 0});
    batch.Add({b, 0});
    batch.End();
    EXPECT_EQ(DrawnTexts(), (Lines{"single 0:0", "single 1:0"}));
}

TEST_F(BatchRendererTest, PairsAreCollectedWithoutAllocatingPerDraw)
{
    for (int i = 0; i < 100; ++i)
        AddNode();
    const uint64_t before = GetLiveAllocationCount(kMemTempJobAlloc);
    {
        BatchRenderer batch = MakeBatch();
        // Taken after construction, so that the reserved arrays are part of the baseline and any
        // growth during Add would show as a difference.
        const uint64_t made = GetLiveAllocationCount(kMemTempJobAlloc);
        EXPECT_GT(made, before) << "its arrays come from the temporary job allocator";
        Apply(batch);
        const uint64_t general = GetLiveAllocationCount(kMemDynamicArray);
        for (int32_t i = 0; i < 100; ++i)
            batch.Add({i, 0});
        EXPECT_EQ(GetLiveAllocationCount(kMemTempJobAlloc), made) << "the reserved pairs hold a whole batch";
        EXPECT_EQ(GetLiveAllocationCount(kMemDynamicArray), general);
        batch.End();
    }
    // The renderer is gone with its scope, and its temporary memory has to be gone with it.
    EXPECT_EQ(GetLiveAllocationCount(kMemTempJobAlloc), before);
    // One text for all 100 pairs shows that no flush emptied the arrays partway, so the allocation
    // check covered a full collection.
    EXPECT_EQ(DrawnTexts().size(), 1u);
}

// The nodes differ only in the hash of their property sheets. Node a matches the pending batch it
// is in itself, while 12 against 11 gives the custom properties as the reason to break.
TEST_F(BatchRendererTest, CanAddToBatchComparesTheCustomProperties)
{
    const int32_t a = AddNode();
    const int32_t b = AddNode();
    Node(a).propertySheetContentHash = 11;
    Node(b).propertySheetContentHash = 12;
    BatchRenderer batch = MakeBatch();
    Apply(batch);
    batch.Add({a, 0});
    EXPECT_EQ(batch.CanAddToBatch(Node(a), kNodeBatchingDynamic), kBatchBreakNone);
    EXPECT_EQ(batch.CanAddToBatch(Node(b), kNodeBatchingDynamic), kBatchBreakCustomProperties);
    batch.End();
}

// RenderSingle applies the pass itself, so no Apply comes first. The last argument asks for the
// own-data draw, which is used only if the node has that callback; node b has none and falls back
// to the single draw.
TEST_F(BatchRendererTest, RenderSingleUsesTheOwnDataDrawOnlyWhenAsked)
{
    const int32_t a = AddNode();
    const int32_t b = AddNode();
    Node(a).drawWithOwnData = &RecordOwnDataDraw;
    BatchRenderer batch = MakeBatch();
    batch.RenderSingle(passContext, *material, *shader, pass, 0, nullptr, a, 1, true);
    batch.RenderSingle(passContext, *material, *shader, pass, 0, nullptr, a, 1, false);
    batch.RenderSingle(passContext, *material, *shader, pass, 0, nullptr, b, 0, true);
    // The fourth call finds nothing to draw, which is why there are three draws and three matrices
    // for four calls.
    runtime.result = kApplyPassNothingToDraw;
    batch.RenderSingle(passContext, *material, *shader, pass, 0, nullptr, b, 0, false);
    EXPECT_EQ(DrawnTexts(), (Lines{"own 0:1", "single 0:1", "single 1:0"}));
    EXPECT_EQ(device.LogOf({"SetWorldMatrixAndType"}).size(), 3u);
}

// Instancing needs the device's support, a material with instancing
// variants and a pass that has them; the node's bits pick the keyword.
struct InstancingCase
{
    const char* name;
    bool materialVariants;
    bool passVariant;
    uint8_t batchingByte;
    // The expected record of the pass application, including the instancing keyword when one was
    // chosen.
    const char* application;
};

class InstancingKeywords : public BatchRendererTest, public ::testing::WithParamInterface<InstancingCase>
{
};

TEST_P(InstancingKeywords, FollowTheNodeAndThePass)
{
    GetGraphicsCaps().shaderCaps |= kShaderCapsInstancing;
    // The caps were just changed by hand, so listeners are told before the batch renderer is made.
    GlobalCallbacks::Get().graphicsCapsUpdated.Invoke();
    const InstancingCase& test = GetParam();
    material->SetFlag(SharedMaterialData::kInstancingVariants, test.materialVariants);
    pass.m_HasInstancingVariant = test.passVariant;
    BatchRenderer batch = MakeBatch(true, true);
    Apply(batch, test.batchingByte);
    ASSERT_EQ(runtime.applications.size(), 1u);
    EXPECT_EQ(runtime.applications[0], test.application);
    // The node's bits play no part here: in the NodeNotInstanced case instancing is active
    // although no keyword is set.
    EXPECT_EQ(batch.IsInstancingActive(), test.materialVariants && test.passVariant);
}

// PassWithoutVariant sets both instancing bits on the node. The pass cannot serve plain
// instancing, so the procedural keyword is chosen, even though IsInstancingActive is false.
INSTANTIATE_TEST_SUITE_P(
    BatchRenderer, InstancingKeywords,
    ::testing::Values(InstancingCase{"Instanced", true, true, kNodeBatchingInstanced, "pass 0 INSTANCING_ON"},
                      InstancingCase{"NodeNotInstanced", true, true, kNodeBatchingDynamic, "pass 0"},
                      InstancingCase{"ProceduralVariant", true, true, kNodeBatchingProceduralInstancing, "pass 0 PROCEDURAL_INSTANCING_ON"},
                      InstancingCase{"MaterialWithoutVariants", false, true, kNodeBatchingInstanced, "pass 0"},
                      InstancingCase{"PassWithoutVariant", true, false, kNodeBatchingInstanced | kNodeBatchingProceduralInstancing,
                                     "pass 0 PROCEDURAL_INSTANCING_ON"}),
    [](const ::testing::TestParamInfo<InstancingCase>& info) { return info.param.name; });

// Material, pass and node all ask for instancing, which leaves the device as the only reason for
// the plain pass.
TEST_F(BatchRendererTest, WithoutDeviceSupportNothingIsInstanced)
{
    GetGraphicsCaps().shaderCaps &= ~kShaderCapsInstancing;
    GlobalCallbacks::Get().graphicsCapsUpdated.Invoke();
    material->SetFlag(SharedMaterialData::kInstancingVariants, true);
    pass.m_HasInstancingVariant = true;
    BatchRenderer batch = MakeBatch(true, true);
    Apply(batch, kNodeBatchingInstanced);
    EXPECT_EQ(runtime.applications, (Lines{"pass 0"}));
    EXPECT_FALSE(batch.IsInstancingActive());
}

TEST_F(BatchRendererTest, InstancedBatchesKeepNodesThatCouldNotBatchDynamically)
{
    GetGraphicsCaps().shaderCaps |= kShaderCapsInstancing;
    GlobalCallbacks::Get().graphicsCapsUpdated.Invoke();
    material->SetFlag(SharedMaterialData::kInstancingVariants, true);
    pass.m_HasInstancingVariant = true;
    // Only the instanced bit is set, so this node could not join a dynamic batch.
    const int32_t a = AddNode(kNodeBatchingInstanced);
    BatchRenderer batch = MakeBatch(true, true);
    Apply(batch, kNodeBatchingInstanced);
    batch.Add({a, 0});
    // The pass was applied with the instanced keyword, and a node with only the dynamic bit would
    // need the pass without it.
    EXPECT_EQ(batch.CanAddToBatch(Node(a), kNodeBatchingDynamic), kBatchBreakOtherState) << "another instancing variant";
    EXPECT_EQ(batch.CanAddToBatch(Node(a), kNodeBatchingInstanced), kBatchBreakNone);
    batch.End();
    // A lone instanced pair still goes through the batch draw, unlike a lone pair without
    // instancing, which becomes a single draw.
    EXPECT_EQ(DrawnTexts(), (Lines{"batchA 0:0 dynamic merge instanced"}));
}

// Front-face sign and the LOD fade of objects drawn on their own.
TEST_F(BatchRendererTest, FrontFaceSignFollowsTheFlip)
{
    // The sign sits in the w component of the world transform parameters: -1 when flipped and 1
    // otherwise. Setting it back checks that the flip does not stick.
    SetFrontFaceSign(device, true);
    EXPECT_EQ(Builtins().Vector(kShaderVecWorldTransformParams).w, -1.0f);
    SetFrontFaceSign(device, false);
    EXPECT_EQ(Builtins().Vector(kShaderVecWorldTransformParams).w, 1.0f);
}

struct DeviceFadeCase
{
    float fade;
    // The x component holds the size of the fade without its sign. The y component holds it in
    // steps of 1/16 and stops at 15/16, so fades of 1 and 0.99 both give 15/16.
    Vector4f value;
    bool percentage;
    bool crossfade;
};

// The sign picks the keyword: a positive fade enables crossfade, a negative one percentage, and
// zero neither. Negative zero compares equal to zero, so it must not count as negative.
TEST_F(BatchRendererTest, SetLODFadeOnDeviceWritesTheFadeAndItsKeyword)
{
    const DeviceFadeCase cases[] = {
        {0.5f, Vector4f(0.5f, 0.5f, 0, 0), false, true},    {-0.25f, Vector4f(0.25f, 0.25f, 0, 0), true, false},
        {0.0f, Vector4f(0, 0, 0, 0), false, false},         {-0.0f, Vector4f(0, 0, 0, 0), false, false},
        {1.0f, Vector4f(1, 15.0f / 16.0f, 0, 0), false, true}, {0.99f, Vector4f(0.99f, 15.0f / 16.0f, 0, 0), false, true},
    };
    // All cases share one device and keyword set, so each call also has to undo the one before.
    // After 0.5 has enabled keyword 24, -0.25 must switch it off and enable 23, and 0 must then
    // clear both.
    for (const DeviceFadeCase& test : cases)
    {
        SetLODFadeOnDevice(device, passContext, test.fade);
        EXPECT_EQ(Builtins().Vector(kShaderVecLODFade), test.value) << test.fade;
        EXPECT_EQ(passContext.keywords.IsEnabled(23), test.percentage) << test.fade;
        EXPECT_EQ(passContext.keywords.IsEnabled(24), test.crossfade) << test.fade;
    }
}
}  // namespace
