/*
 * Tests the canvas itself: its place in the tree of canvases, the settings it shares with its
 * root, its sizing against the screen, and its stored form. The tree cases create canvases through
 * the fixture and change them with setters; the parent, the root list and the render order must
 * follow without an explicit update. The sizing cases call SizeRootCanvases to run that pass on
 * its own. The format cases work on bare objects without the fixture, compare the written bytes
 * with a hand-laid buffer and read them back, and must destroy their objects themselves.
 */
#include <cmath>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/TagManager.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Tests/Runtime/Core/GameObjects/StoredTagData.h"
#include "Tests/Runtime/UI/UITestSupport.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

using namespace UI;

namespace
{
class CanvasTree : public CanvasTest
{
};

TEST_F(CanvasTree, ANestedCanvasJoinsItsParentAndLeavesTheRootList)
{
    Canvas& root = MakeCanvas("Root");
    Canvas& nested = MakeCanvas("Nested", &root.GetGameObject());
    EXPECT_EQ(nested.GetParentCanvas(), &root);
    EXPECT_EQ(&nested.GetRootCanvas(), &root);
    ASSERT_EQ(root.GetChildCanvases().size(), 1u);
    EXPECT_EQ(root.GetChildCanvases()[0], &nested);
    EXPECT_TRUE(Manager().IsRootCanvas(root));
    EXPECT_FALSE(Manager().IsRootCanvas(nested));
    // Root canvases are numbered first, so the only nested canvas gets the number just after them,
    // which is the length of the root list.
    EXPECT_EQ(Manager().GetRenderOrder(nested), static_cast<int32_t>(Manager().GetRootCanvases().size()));
}

TEST_F(CanvasTree, ACanvasUnderADisabledCanvasAttachesToTheNextUsableOneOrBecomesARoot)
{
    Canvas& top = MakeCanvas("Top");
    Canvas& middle = MakeCanvas("Middle", &top.GetGameObject());
    Canvas& inner = MakeCanvas("Inner", &middle.GetGameObject());
    ASSERT_EQ(inner.GetParentCanvas(), &middle);
    // Disabling the middle canvas moves the inner one at once to the nearest enabled canvas above
    // it, here the top.
    middle.SetEnabled(false);
    EXPECT_EQ(inner.GetParentCanvas(), &top);
    EXPECT_TRUE(middle.IsRemoved());

    Canvas& alone = MakeCanvas("Alone");
    Canvas& below = MakeCanvas("Below", &alone.GetGameObject());
    // Nothing usable is left above, so the lower canvas has no parent and has to enter the root
    // list, or it would be in neither place.
    alone.SetEnabled(false);
    EXPECT_EQ(below.GetParentCanvas(), nullptr);
    EXPECT_TRUE(Manager().IsRootCanvas(below));
}

TEST_F(CanvasTree, OverrideSortingMovesANestedCanvasIntoTheRootListAndBack)
{
    Canvas& root = MakeCanvas("Root");
    root.SetSortingOrder(3);
    Canvas& nested = MakeCanvas("Nested", &root.GetGameObject());
    // Without override sorting a nested canvas reports its root's order, here 3.
    EXPECT_EQ(nested.GetSortingOrder(), 3);
    nested.SetSortingOrder(9);  // ignored without override sorting
    EXPECT_EQ(nested.GetSortingOrder(), 3);

    nested.SetOverrideSorting(true);
    EXPECT_TRUE(Manager().IsRootCanvas(nested));
    EXPECT_TRUE(root.GetChildCanvases().empty());
    // Only the child list lets go of the nested canvas: the link up to its parent stays, although
    // it now sorts among the roots.
    EXPECT_EQ(nested.GetParentCanvas(), &root);
    nested.SetSortingOrder(9);
    EXPECT_EQ(nested.GetSortingOrder(), 9);

    // Switching the override off puts the canvas back in the child list, and the order it reports
    // is the root's 3 again, not its own 9.
    nested.SetOverrideSorting(false);
    EXPECT_FALSE(Manager().IsRootCanvas(nested));
    ASSERT_EQ(root.GetChildCanvases().size(), 1u);
    EXPECT_EQ(nested.GetSortingOrder(), 3);
}

// With a tag manager of the default sorting layer and one more, ID 7.
TEST_F(CanvasTree, SortingLayersAreIgnoredByOverlaysAndUnknownOnesStoreZero)
{
    TagManager& tags = *NewTestObject<TagManager>();
    StoredTagData stored;
    // The same entry is filled twice; push_back copies it, so the second round of values leaves
    // the first layer untouched.
    SortingLayerEntry entry;
    entry.name = "Default";
    entry.uniqueID = 0;
    stored.sorting.push_back(entry);
    entry.name = "Front";
    entry.uniqueID = 7;
    stored.sorting.push_back(entry);
    const std::vector<uint8_t> bytes = Write(stored);
    ASSERT_EQ(ReadWith<StreamReadTransfer>(bytes, tags), bytes.size());
    // The manager slot is shared by the whole process, so the former manager is remembered and put
    // back at the end.
    GameManager* previous = GetGameManagerIfExists(kManagerSlotTagManager);
    SetGameManager(kManagerSlotTagManager, &tags);

    Canvas& overlay = MakeCanvas("Overlay");
    overlay.SetSortingLayerID(7);
    // Layer 7 exists, but an overlay reports 0 for it; the world canvas below accepts the same ID.
    EXPECT_EQ(overlay.GetSortingLayerID(), 0);

    Canvas& world = MakeCanvas("World", nullptr, kRenderModeWorld);
    world.SetSortingLayerID(7);
    EXPECT_EQ(world.GetSortingLayerID(), 7);
    // The index is the position in the layer list, not the ID: ID 7 is the second entry, so its
    // index is 1.
    EXPECT_EQ(world.GetSortingLayerIndex(), 1);
    world.SetSortingLayerID(12345);
    // An ID that no layer has falls back to ID 0 and index 0 and does not keep the 7 set before.
    EXPECT_EQ(world.GetSortingLayerID(), 0);
    EXPECT_EQ(world.GetSortingLayerIndex(), 0);

    // The slot has to be restored before the test's manager is destroyed, or it would point at a
    // dead object.
    SetGameManager(kManagerSlotTagManager, previous);
    Object::DestroyObjectImmediately(&tags);
}

TEST_F(CanvasTree, ScaleFactorSettersClampAndIgnoreNaN)
{
    Canvas& root = MakeCanvas("Root");
    Canvas& nested = MakeCanvas("Nested", &root.GetGameObject());
    // Set on the nested canvas, the factor is read back from the root: the two share one value.
    nested.SetScaleFactor(2.0f);
    EXPECT_EQ(root.GetScaleFactor(), 2.0f);
    // Zero is raised to the lower limit of 0.0001, so the scale never gets to zero.
    root.SetScaleFactor(0.0f);
    EXPECT_EQ(root.GetScaleFactor(), 0.0001f);
    // NaN is not clamped but dropped, so the value from the call before stays.
    root.SetScaleFactor(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(root.GetScaleFactor(), 0.0001f);
    // The negative value is clamped to the same limit, and the nested canvas reads the root's
    // result.
    root.SetReferencePixelsPerUnit(-5.0f);
    EXPECT_EQ(nested.GetReferencePixelsPerUnit(), 0.0001f);
}

TEST_F(CanvasTree, AnOverlayMovedAwayIsBackAtTheScreenCentreAfterTheSizingPass)
{
    Canvas& overlay = MakeCanvas("Overlay");
    RectTransform& rect = RectOf(overlay);
    // The pass must overwrite all three coordinates: the expected centre is that of an 800 by 600
    // screen, (400, 300), with z at 0.
    rect.SetPosition(Vector3f(10.0f, 20.0f, 5.0f));
    Manager().SizeRootCanvases();
    const Vector3f position = rect.GetPosition();
    EXPECT_FLOAT_EQ(position.x, 400.0f);
    EXPECT_FLOAT_EQ(position.y, 300.0f);
    EXPECT_FLOAT_EQ(position.z, 0.0f);
    EXPECT_FLOAT_EQ(rect.GetSizeDelta().x, 800.0f);
    EXPECT_FLOAT_EQ(rect.GetSizeDelta().y, 600.0f);

    // No sizing pass is called here, so the setter itself must resize: 800 / 2 = 400 units wide at
    // scale 2 still covers 800 pixels.
    overlay.SetScaleFactor(2.0f);
    EXPECT_FLOAT_EQ(rect.GetSizeDelta().x, 400.0f);
    EXPECT_FLOAT_EQ(rect.GetLocalScale().x, 2.0f);
}

TEST_F(CanvasTree, AScreenCameraCanvasWithADestroyedCameraActsAsAnOverlay)
{
    Canvas& canvas = MakeCanvas("Camera canvas", nullptr, kRenderModeScreenCamera);
    GameObject& cameraObject = MakeObject("Camera", nullptr, {"Camera"});
    Camera* camera = cameraObject.QueryComponent<Camera>();
    canvas.SetCamera(camera);
    EXPECT_EQ(canvas.GetRenderMode(), kRenderModeScreenCamera);
    // The canvas is not told anything by the test; the mode it reports depends on whether its
    // camera still exists.
    DestroyNow(cameraObject);
    EXPECT_EQ(canvas.GetRenderMode(), kRenderModeScreenOverlay);
    EXPECT_EQ(canvas.GetCamera(), nullptr);
    // Sized as an overlay.
    Manager().SizeRootCanvases();
    EXPECT_FLOAT_EQ(RectOf(canvas).GetSizeDelta().x, 800.0f);
}

TEST_F(CanvasTree, OverlaysAreKeptInSortingOrder)
{
    // The canvas with the higher order is made first, so order of creation alone would give the
    // wrong result.
    Canvas& late = MakeCanvas("Late");
    late.SetSortingOrder(5);
    Canvas& early = MakeCanvas("Early");
    early.SetSortingOrder(1);
    Canvas& world = MakeCanvas("World", nullptr, kRenderModeWorld);
    EXPECT_LT(Manager().GetRenderOrder(early), Manager().GetRenderOrder(late));
    EXPECT_LT(Manager().GetRenderOrder(late), Manager().GetRenderOrder(world));
}

// ---- stored form ------------------------------------------------------------------

// The canvas's fields as data of version 2 stored them.
struct StoredCanvasVersion2
{
    // The values below are chosen to be recognised after reading, such as plane distance 50 and
    // display 1, which the version 2 case checks on the canvas.
    PPtr<GameObject> gameObject;
    uint8_t enabled = 1;
    int32_t renderMode = 1;
    PPtr<Camera> camera;
    float planeDistance = 50.0f;
    bool pixelPerfect = true, receivesEvents = true, overrideSorting = false, overridePixelPerfect = false;
    float bucket = 0.5f;
    int32_t channels = 3;
    int32_t layer = 0;
    int16_t order = 4;
    int8_t display = 1;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Labels the data as version 2, so that the canvas reading them knows they are older than
        // its own layout.
        transfer.SetVersion(2);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        // The object reference takes 12 bytes and the flag one, so three bytes of padding bring
        // the next field to offset 16.
        transfer.Align();
        transfer.Transfer(renderMode, "m_RenderMode");
        transfer.Transfer(camera, "m_Camera");
        transfer.Transfer(planeDistance, "m_PlaneDistance");
        transfer.Transfer(pixelPerfect, "m_PixelPerfect");
        transfer.Transfer(receivesEvents, "m_ReceivesEvents");
        transfer.Transfer(overrideSorting, "m_OverrideSorting");
        transfer.Transfer(overridePixelPerfect, "m_OverridePixelPerfect");
        transfer.Transfer(bucket, "m_SortingBucketNormalizedSize");
        transfer.Transfer(channels, "m_AdditionalShaderChannelsFlag");
        // Adds no bytes here: the fields before it end at offset 48.
        transfer.Align();
        transfer.Transfer(layer, "m_SortingLayerID");
        transfer.Transfer(order, "m_SortingOrder");
        transfer.Transfer(display, "m_TargetDisplay");
    }
};

TEST(CanvasFormat, TheStreamLayoutMatchesTheHandLaidBytes)
{
    Canvas& canvas = *NewTestObject<Canvas>();
    canvas.SetRenderMode(kRenderModeScreenCamera);
    canvas.SetPlaneDistance(25.0f);
    canvas.SetPixelPerfectField(true);
    canvas.SetAdditionalShaderChannels(9);
    canvas.SetTargetDisplay(-2);
    // Built field by field without the transfer code, so a field that is moved, resized or padded
    // differently shows up as a difference in bytes.
    std::vector<uint8_t> expected;
    Put<int32_t>(expected, 0);          // m_GameObject.m_FileID
    Put<int64_t>(expected, 0);          // m_GameObject.m_PathID
    Put<uint8_t>(expected, 1);          // m_Enabled
    // Pads the 13 bytes so far up to offset 16.
    expected.resize(16, 0);
    Put<int32_t>(expected, 1);          // m_RenderMode
    Put<int32_t>(expected, 0);          // m_Camera
    Put<int64_t>(expected, 0);
    Put<float>(expected, 25.0f);        // m_PlaneDistance
    for (uint8_t flag : {1, 1, 0, 0})   // pixel perfect, receives events, override sorting, override pixel perfect
        Put<uint8_t>(expected, flag);
    Put<float>(expected, 0.0f);         // m_SortingBucketNormalizedSize
    Put<int32_t>(expected, 9);          // m_AdditionalShaderChannelsFlag
    Put<int32_t>(expected, 0);          // m_SortingLayerID
    Put<int16_t>(expected, 0);          // m_SortingOrder
    // The last byte ends the data at 55 bytes; a trailing alignment would make it 56 and break the
    // comparison.
    Put<int8_t>(expected, -2);          // m_TargetDisplay, no padding after it
    EXPECT_EQ(WriteObject(canvas), expected);

    Canvas& read = *NewTestObject<Canvas>();
    EXPECT_EQ(ReadObject<StreamReadTransfer>(read, expected), expected.size());
    // Writing the read object again covers every stored field at once, including those without a
    // check of their own.
    EXPECT_EQ(WriteObject(read), expected);
    EXPECT_EQ(read.GetOwnTargetDisplay(), -2);
    Object::DestroyObjectImmediately(&canvas);
    Object::DestroyObjectImmediately(&read);
}

TEST(CanvasFormat, DataOfVersion2GeneratesTheOldChannels)
{
    Canvas& canvas = *NewTestObject<Canvas>();
    StoredCanvasVersion2 stored;
    ReadObjectUnderStoredLayout(canvas, stored);
    // The stored field holds 3, yet the canvas ends up with 25, so for this version the stored
    // number is not taken over as it is.
    EXPECT_EQ(canvas.GetAdditionalShaderChannels(), 25);
    EXPECT_EQ(canvas.GetPlaneDistance(), 50.0f);
    EXPECT_EQ(canvas.GetOwnTargetDisplay(), 1);
    Object::DestroyObjectImmediately(&canvas);
}

TEST(CanvasFormat, GroupAndRendererRoundTrip)
{
    CanvasGroup& group = *NewTestObject<CanvasGroup>();
    group.SetAlpha(0.25f);
    group.SetIgnoreParentGroups(true);
    std::vector<uint8_t> expected;
    Put<int32_t>(expected, 0);
    Put<int64_t>(expected, 0);
    Put<uint8_t>(expected, 1);
    expected.resize(16, 0);
    Put<float>(expected, 0.25f);
    for (uint8_t flag : {1, 1, 1})      // interactable, blocks raycasts, ignore parent groups
        Put<uint8_t>(expected, flag);
    // Unlike the canvas, the group pads its end: the three flags finish at offset 23 and the data
    // at 24.
    expected.resize(24, 0);
    EXPECT_EQ(WriteObject(group), expected);
    CanvasGroup& readGroup = *NewTestObject<CanvasGroup>();
    EXPECT_EQ(ReadObject<StreamReadTransfer>(readGroup, expected), expected.size());
    EXPECT_EQ(readGroup.GetAlpha(), 0.25f);
    EXPECT_TRUE(readGroup.GetIgnoreParentGroups());

    // The renderer stores its game object only.
    CanvasRenderer& renderer = *NewTestObject<CanvasRenderer>();
    // 4 bytes of file ID and 8 of path ID, with no enabled byte after them.
    EXPECT_EQ(WriteObject(renderer).size(), 12u);
    for (Object* object : std::initializer_list<Object*>{&group, &readGroup, &renderer})
        Object::DestroyObjectImmediately(object);
}
} // namespace
