/*
 * Tests how render nodes become sorted-list entries in the render loop, along with the property
 * sheets, image effect events and context clean-up around it. The list tests add nodes to the
 * fixture's queue, make a context from it and let BuildRenderObjectLists fill the context's opaque
 * and transparent lists. Those lists live in the context, so they have to be read before
 * ReleaseContext. Other tests call the sort distance function, the property sheet or the camera's
 * clean-up directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopLists.h"
#include "Runtime/Shaders/DynamicPropertySheet.h"
#include "Tests/Runtime/Camera/RenderLoops/ForwardRenderFixture.h"

namespace
{
class RenderLoopListsTest : public ForwardRenderTest
{
};

// A custom queue of -1 means the shader's own queue, 2000 for the plain shader and 3000 for the
// transparent one. Any other value here replaces it, 0 included. A queue up to 2500 goes to the
// opaque list, and 2501 is the first to go to the transparent one.
TEST_F(RenderLoopListsTest, QueuesSplitTheEntriesAt2500AndACustomQueueOfZeroStays)
{
    Material* geometry = MakeMaterial(MakeShader("Test/Geometry", {"FORWARDBASE"}));
    Material* transparent = MakeMaterial(MakeShader("Test/Transparent", {"FORWARDBASE"}, "\"Queue\": \"Transparent\""));
    struct QueueCase
    {
        Material* material;
        int32_t customQueue;
        bool opaque;
        int16_t queue;
    };
    const QueueCase cases[] = {
        {geometry, 2500, true, 2500}, {geometry, 2501, false, 2501}, {geometry, 0, true, 0},
        {geometry, -1, true, 2000},   {transparent, -1, false, 3000}, {transparent, 1000, true, 1000},
    };
    for (const QueueCase& c : cases)
        AddNode(Vector3f(0.0f, 0.0f, 5.0f), {c.material}, {c.customQueue});
    BuildRenderObjectLists(MakeContext(), nullptr, 0);

    // One read position per list. Entries keep the order of their nodes within a list, so case 0
    // is opaque entry 0, case 1 is transparent entry 0 and case 2 is opaque entry 1.
    size_t opaque = 0;
    size_t transparentIndex = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(cases)); ++i)
    {
        SCOPED_TRACE(i);
        const dynamic_array<RenderObjectData>& list = cases[i].opaque ? context->opaqueObjects : context->transparentObjects;
        size_t& at = cases[i].opaque ? opaque : transparentIndex;
        ASSERT_LT(at, list.size());
        EXPECT_EQ(list[at].nodeIndex, i);
        EXPECT_EQ(list[at].queue, cases[i].queue);
        ++at;
    }
    // Both lists must be used up, which rules out entries that no case accounts for.
    EXPECT_EQ(opaque, context->opaqueObjects.size());
    EXPECT_EQ(transparentIndex, context->transparentObjects.size());
    ReleaseContext();
}

TEST_F(RenderLoopListsTest, EntriesCarryTheirKeysAndStaticBatchesRepeatTheirLastSubMesh)
{
    Material* material = MakeMaterial(MakeShader("Test/Keys", {"FORWARDBASE"}));
    const int32_t batched = AddNode(Vector3f(0.0f, 0.0f, 4.0f), {material, material, material});
    // The batch starts at sub-mesh 4 and has 2 of them, but the node has 3 materials. Slots 0 and
    // 1 take 4 and 5, and slot 2 repeats the last one, 5.
    queue.GetNode(batched).staticBatchInfo = StaticBatchInfo{4, 2};
    queue.GetNode(batched).propertySheetContentHash = 0xABCDE123u;
    const int32_t shadowsOnly = AddNode(Vector3f(0.0f, 0.0f, 4.0f), {material});
    // The value 3 in the shadow casting bits marks a node that is drawn into shadows only, so it
    // must not reach the lists.
    queue.GetNode(shadowsOnly).flags = 3u << kRendererCastShadowsShift;
    BuildRenderObjectLists(MakeContext(), nullptr, 0);

    ASSERT_EQ(context->opaqueObjects.size(), 3u) << "the shadows-only node gives none";
    const uint16_t expected[] = {4, 5, 5};
    for (uint16_t slot = 0; slot < 3; ++slot)
    {
        const RenderObjectData& entry = context->opaqueObjects[slot];
        EXPECT_EQ(entry.subMeshIndex, expected[slot]);
        EXPECT_EQ(entry.materialIndex, slot);
        EXPECT_EQ(entry.subShaderIndex, -1);
        // The upper half is the node index plus one and the lower half the sub-mesh: node 0 with
        // sub-mesh 4 gives 0x10004.
        EXPECT_EQ(entry.meshSubsetKey, (static_cast<uint32_t>(batched + 1) << 16) | expected[slot]);
        // The material's ID sits above the low 20 bits, which hold the end of the property hash:
        // 0xABCDE123 is cut to 0xDE123.
        EXPECT_EQ(entry.batchKey, (static_cast<uint32_t>(material->GetInstanceID()) << 20) | 0xDE123u);
        EXPECT_FLOAT_EQ(entry.distanceKey, -16.0f) << "minus the squared distance";
        EXPECT_FLOAT_EQ(entry.viewDepth, 4.0f);
    }
    ReleaseContext();
}

// In perspective the fudge is added to the distance, and the key is minus the square with the sign
// of the sum kept: 5 + 1 = 6 gives -36, while 5 - 7 = -2 gives +4. In orthographic mode the key is
// minus the depth plus fudge, -(4 + 1.5) = -5.5.
TEST_F(RenderLoopListsTest, SortDistanceByModeAndFudge)
{
    RenderLoopContext& loopContext = MakeContext();
    const Vector3f center(0.0f, 3.0f, 4.0f);  // 5 from the camera, 4 in front of it
    struct DistanceCase
    {
        int32_t mode;
        float fudge;
        float key;
    };
    const DistanceCase cases[] = {
        {kRenderLoopSortPerspective, 0.0f, -25.0f},
        {kRenderLoopSortPerspective, 1.0f, -36.0f},  // t = 6
        {kRenderLoopSortPerspective, -7.0f, 4.0f},   // t = -2: nearer than any t >= 0
        {kRenderLoopSortOrthographic, 1.5f, -4.0f - 1.5f},
        {kRenderLoopSortCustomAxis, 0.0f, -3.0f},    // along the axis (0, 1, 0)
        {kRenderLoopSortCustomAxis, 1.0f, -(1.0f + std::sqrt(3.0f)) * (1.0f + std::sqrt(3.0f))},
    };
    loopContext.sortAxis = Vector3f(0.0f, 1.0f, 0.0f);
    for (const DistanceCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.fudge);
        loopContext.sortMode = c.mode;
        const SortDistance distance = CalculateSortDistance(loopContext, center, c.fudge);
        EXPECT_NEAR(distance.distanceKey, c.key, 1e-4f);
        EXPECT_FLOAT_EQ(distance.cameraZ, -4.0f) << "the camera looks down -z of its space";
    }
    ReleaseContext();
}

// The mode is chosen when the context is made, so the camera is changed first and a new context
// made for each check.
TEST_F(RenderLoopListsTest, AnOrthographicCameraWithSortMode0SortsOrthographically)
{
    camera->SetOrthographic(true);
    EXPECT_EQ(MakeContext().sortMode, kRenderLoopSortOrthographic);
    ReleaseContext();
    camera->SetOrthographic(false);
    EXPECT_EQ(MakeContext().sortMode, kRenderLoopSortPerspective);
    ReleaseContext();
}

TEST_F(RenderLoopListsTest, ASortOverrideLendsItsCentreAndKey)
{
    Material* material = MakeMaterial(MakeShader("Test/Override", {"FORWARDBASE"}));
    const int32_t node = AddNode(Vector3f(0.0f, 0.0f, 2.0f), {material});
    // The bits from 12 up are the index of the override record. Here it is 0, the record added
    // below; the second node's 5 lies past the single record.
    queue.GetNode(node).sortOverrideWord = (0u << 12) | 7u;
    queue.GetNode(node).rendererSortKey = 1;
    const int32_t outOfRange = AddNode(Vector3f(0.0f, 0.0f, 2.0f), {material});
    queue.GetNode(outOfRange).sortOverrideWord = (5u << 12);
    queue.GetSortOverrides().push_back(RenderNodeSortOverride{AABB(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(1.0f, 1.0f, 1.0f)), 9});
    BuildRenderObjectLists(MakeContext(), nullptr, 0);
    ASSERT_EQ(context->opaqueObjects.size(), 2u);
    // Measured to the override's centre at z = 10, which gives -(10 x 10); the node's own centre
    // at z = 2 would give -4, as it does for the second node. The record's key 9 likewise replaces
    // the node's 1.
    EXPECT_FLOAT_EQ(context->opaqueObjects[0].distanceKey, -100.0f);
    EXPECT_EQ(context->opaqueObjects[0].rendererSortKey, 9u);
    EXPECT_EQ(context->opaqueObjects[0].sortOverrideWord, 7u);
    EXPECT_FLOAT_EQ(context->opaqueObjects[1].distanceKey, -4.0f) << "an override past the records is ignored";
    ReleaseContext();
}

// In linear space 0.5 becomes 0.21404 and 2.0 becomes 4.59479, so values above 1 are converted and
// not clamped. The fourth component, 0.3, stays as it is in both spaces.
TEST_F(RenderLoopListsTest, PerDrawColourVectorsAreLinearInLinearSpaceOnly)
{
    const FastPropertyName name = FastPropertyName::FromName("_TestColor");
    struct ColorCase
    {
        int32_t colorSpace;
        Vector4f stored;
    };
    const ColorCase cases[] = {
        {kLinearColorSpace, Vector4f(0.21404f, 1.0f, 4.59479f, 0.3f)},
        {kGammaColorSpace, Vector4f(0.5f, 1.0f, 2.0f, 0.3f)},
    };
    for (const ColorCase& c : cases)
    {
        SCOPED_TRACE(c.colorSpace);
        UseColorSpace(c.colorSpace);
        DynamicPropertySheet sheet(kMemTempAlloc);
        sheet.SetVector(name, Vector4f(0.5f, 1.0f, 2.0f, 0.3f), kShaderPropertyColorFlag);
        const int32_t index = sheet.FindPropertyIndex(name, PropertyKind::Vector);
        ASSERT_GE(index, 0);
        const Vector4f stored = *reinterpret_cast<const Vector4f*>(sheet.GetValueData(index));
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(stored[k], c.stored[k], 5e-6f) << k;
        // A later plain value converts too: the entry is marked as a colour.
        sheet.SetVector(name, Vector4f(0.5f, 1.0f, 2.0f, 0.3f), 0);
        EXPECT_NEAR((*reinterpret_cast<const Vector4f*>(sheet.GetValueData(index)))[0], c.stored[0], 5e-6f);
    }
}

// The append leaves two entries under one name, starting with 1 and 5. The last plain set
// overwrites the first of them with 9 and leaves the 5 alone.
TEST_F(RenderLoopListsTest, AppendingAVectorAddsAnEntryWithoutLookingForTheName)
{
    const FastPropertyName name = FastPropertyName::FromName("_TestAppended");
    DynamicPropertySheet sheet(kMemTempAlloc);
    sheet.SetVector(name, Vector4f(1.0f, 2.0f, 3.0f, 4.0f), 0);
    sheet.SetVector(name, Vector4f(5.0f, 6.0f, 7.0f, 8.0f), kDynamicPropertyAppend);
    sheet.SetVector(name, Vector4f(9.0f, 9.0f, 9.0f, 9.0f), 0);
    ASSERT_EQ(sheet.GetKindEnd(PropertyKind::Vector) - sheet.GetKindBegin(PropertyKind::Vector), 2);
    const int32_t first = sheet.GetKindBegin(PropertyKind::Vector);
    EXPECT_FLOAT_EQ((*reinterpret_cast<const Vector4f*>(sheet.GetValueData(first)))[0], 9.0f) << "a plain set finds the first entry";
    EXPECT_FLOAT_EQ((*reinterpret_cast<const Vector4f*>(sheet.GetValueData(first + 1)))[0], 5.0f);
}

TEST_F(RenderLoopListsTest, TheImageEffectStageRaisesBothEventsWithoutEffects)
{
    for (bool opaque : {true, false})
    {
        // Emptied for each stage, so the second comparison doesn't see the events of the first.
        events.clear();
        RenderImageEffectStage(camera->GetRenderLoop(), opaque);
        EXPECT_EQ(EventsStartingWith({"event"}), opaque ? (std::vector<std::string>{"event 12", "event 13"})
                                                        : (std::vector<std::string>{"event 18", "event 19"}));
    }
}
}

namespace
{
// The camera's clean-up after rendering releases a context a render left
// behind, and leaves alone a render that released its own.
TEST_F(RenderLoopListsTest, CleanupAfterRenderingReleasesAContextTheRenderLeftBehind)
{
    for (bool renderReleased : {false, true})
    {
        SCOPED_TRACE(renderReleased);
        CameraRenderLoop& loop = camera->GetRenderLoop();
        // Made directly on the camera's loop and not with the fixture's MakeContext, so releasing
        // it is left to the clean-up under test.
        CreateRenderLoopContext(*camera, queue, loop);
        ASSERT_NE(nullptr, loop.context);
        if (renderReleased)
            ReleaseRenderLoopContext(loop);
        // In the second round the context is already null here, so the clean-up must accept that
        // and not release it twice.
        camera->CleanupAfterRendering(nullptr);
        EXPECT_EQ(nullptr, loop.context);
    }
}
}
