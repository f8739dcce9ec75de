/*
 * Checks how a rect transform derives its rectangle and local position from its parent, anchors,
 * pivot and size delta, and which messages its changes send. Most tests hang a child under an 800
 * by 600 parent and compare rectangles worked out by hand. Anchors and old field names are reached
 * by reading stored data into the child. Message tests clear the recorded list after setup, then
 * count by message name and receiver. The last test covers the animation binding for local z.
 */
#include <cmath>
#include <cstring>

#include "Runtime/Core/GameObjects/Transform/RectTransformPropertyBinding.h"
#include "Runtime/Core/GameObjects/Transform/RectTransformTransfer.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"
#include "Runtime/Core/Utilities/CRC32.h"
#include "Tests/Runtime/Core/GameObjects/Transform/TransformTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestClasses.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
class RectTransformTests : public TransformFixture
{
protected:
    // A rect transform parent whose rectangle is (0, 0, 800, 600).
    RectTransform* MakeCanvasParent()
    {
        // Having no parent itself, it is as large as its size delta, and the pivot at (0, 0) puts
        // the rectangle's corner on its origin.
        RectTransform* parent = MakeRectTransform();
        parent->SetPivot(Vector2f(0, 0));
        parent->SetSizeDelta(Vector2f(800, 600));
        return parent;
    }
    RectTransform* MakeRectChild(Transform* parent, bool record = false)
    {
        RectTransform* t = MakeRectTransform(record);
        t->SetParent(parent, kKeepLocal);
        return t;
    }
    int CountMessages(const char* name, GameObject* receiver)
    {
        int count = 0;
        for (const RecordedMessage& m : RecordedMessages())
            count += m.message == name && m.receiver == receiver;
        return count;
    }
};

// Stored data with stretching anchors and no size delta, and nothing else.
struct StoredStretchingAnchors
{
    DECLARE_SERIALIZE(RectTransform)
    Vector2f anchorMin{0, 0};
    Vector2f anchorMax{1, 1};
    Vector2f sizeDelta{0, 0};
};

template <class TransferFunction>
void StoredStretchingAnchors::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(anchorMin, "m_AnchorMin");
    transfer.Transfer(anchorMax, "m_AnchorMax");
    transfer.Transfer(sizeDelta, "m_SizeDelta");
}

// The anchored position as data stored it before its rename.
using StoredOldPosition = SingleField<Vector2f, "m_Position", "RectTransform">;

void ExpectRect(const Rectf& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

TEST_F(RectTransformTests, DefaultsUnderAnEightHundredBySixHundredParent)
{
    RectTransform* parent = MakeCanvasParent();
    ExpectRect(parent->GetRect(), 0, 0, 800, 600);
    RectTransform* t = MakeRectChild(parent);
    t->SetLocalPosition(Vector3f(400, 300, 7)); // z is the transform's own; x and y stay at the pivot point
    // The default child is 100 by 100 with its pivot in the middle, and sits at the parent's
    // centre: 400 - 50 = 350 and 300 - 50 = 250. In its own space the rectangle is measured from
    // the pivot, hence -50.
    ExpectRect(t->GetRectInParentSpace(), 350, 250, 100, 100);
    ExpectRect(t->GetRect(), -50, -50, 100, 100);
    EXPECT_EQ(t->GetLocalPosition(), Vector3f(400, 300, 7));
    EXPECT_FALSE(t->IsDirty());
}

TEST_F(RectTransformTests, StretchingAnchorsSpanTheParent)
{
    RectTransform* parent = MakeCanvasParent();
    RectTransform* t = MakeRectChild(parent);
    t->SetSizeDelta(Vector2f(0, 0));
    // Anchors have no setter of their own; a read of stored data sets them.
    // The links the data lacks stay as they are.
    GameObject* owner = t->GetGameObjectPtr();
    StoredStretchingAnchors stored;
    ReadObjectUnderStoredLayout(*t, stored);
    // The read only marks the transform; the rectangle for the new anchors is seen when GetRect is
    // asked below.
    EXPECT_TRUE(t->IsDirty());
    EXPECT_EQ(t->GetParent(), parent);
    EXPECT_EQ(t->GetGameObjectPtr(), owner);
    // Anchors from 0 to 1 with no size delta give the full 800 by 600, and the centred pivot puts
    // the corner at -400, -300.
    ExpectRect(t->GetRect(), -400, -300, 800, 600);
}

TEST_F(RectTransformTests, APlainMoveShiftsTheAnchoredPositionWithoutADimensionsMessage)
{
    RectTransform* parent = MakeCanvasParent();
    RectTransform* t = MakeRectChild(parent, true);
    // Asking for the rectangle before the clear keeps anything this sets off out of the counts
    // below.
    t->GetRect();
    RecordedMessages().clear();
    // The child starts at (400, 300) with anchored position 0, so the move shows up in both
    // values: 410 and 10. The size stays the same, which is why no dimensions message is due.
    t->SetLocalPosition(t->GetLocalPosition() + Vector3f(10, 0, 0));
    EXPECT_EQ(t->GetAnchoredPosition(), Vector2f(10, 0));
    EXPECT_EQ(t->GetLocalPosition(), Vector3f(410, 300, 0));
    EXPECT_EQ(CountMessages("OnRectTransformDimensionsChange", t->GetGameObjectPtr()), 0);

    // Going from 100 by 100 to 50 by 50 does alter the size, and must send exactly one message.
    t->SetSizeDelta(Vector2f(50, 50));
    EXPECT_EQ(CountMessages("OnRectTransformDimensionsChange", t->GetGameObjectPtr()), 1);
}

TEST_F(RectTransformTests, ChangesWithinTenULPsDoNothing)
{
    RectTransform* t = MakeRectTransform(true);
    t->SetSizeDelta(Vector2f(120, 80));
    RecordedMessages().clear();
    // Five steps of nextafter give a value five ULPs above 120, about 0.00004 more: a different
    // float, but within the tolerance of ten.
    float nudged = 120.0f;
    for (int i = 0; i < 5; ++i)
        nudged = std::nextafter(nudged, 200.0f);
    t->SetSizeDelta(Vector2f(nudged, 80));
    // Compared exactly, to show that the nudged value was dropped and not stored.
    EXPECT_EQ(t->GetSizeDelta().x, 120.0f);
    EXPECT_TRUE(RecordedMessages().empty());
    t->SetSizeDelta(Vector2f(121, 80));
    EXPECT_EQ(t->GetSizeDelta().x, 121.0f);
}

TEST_F(RectTransformTests, UnderAPlainTransformTheAnchorsHaveNoEffect)
{
    Transform* parent = MakeTransform();
    RectTransform* t = MakeRectChild(parent);
    // A plain Transform has no rectangle to anchor to, so the pivot rests on the parent's origin
    // and the 100 by 100 rectangle spreads 50 to each side.
    ExpectRect(t->GetRectInParentSpace(), -50, -50, 100, 100);
    EXPECT_EQ(t->GetLocalPosition(), Vector3f(0, 0, 0));
}

TEST_F(RectTransformTests, TheOldAnchoredPositionNameIsARegisteredRename)
{
    // The table is searched by class and current field name, and gives the older names under which
    // the field may be stored.
    const FieldRenameSet* renames = FindFieldRenames(GetFieldRenameTable(), "RectTransform", "m_AnchoredPosition");
    ASSERT_NE(renames, nullptr);
    ASSERT_EQ(renames->size(), 1u);
    EXPECT_STREQ((*renames)[0], "m_Position");

    RectTransform* t = MakeRectChild(MakeCanvasParent());
    StoredOldPosition stored{Vector2f(30, -20)};
    // The lookup above proves only that the entry exists; this read proves that it is applied when
    // the data holds nothing but the old name.
    ReadObjectUnderStoredLayout(*t, stored);
    EXPECT_EQ(t->GetAnchoredPosition(), Vector2f(30, -20));
}

TEST_F(RectTransformTests, ReparentingWithWorldPositionStaysKeepsPositionAndSize)
{
    RectTransform* first = MakeCanvasParent();
    RectTransform* second = MakeRectTransform();
    // The second parent differs from the first in size, pivot and position, so merely keeping the
    // child's anchored position would move it in the world.
    second->SetSizeDelta(Vector2f(300, 200));
    second->SetLocalPosition(Vector3f(-40, 25, 0));
    RectTransform* t = MakeRectChild(first);
    t->SetAnchoredPosition(Vector2f(30, -20));
    Vector3f world;
    Vector2f size;
    t->GetWorldPositionAndRectSize(world, size);
    ASSERT_TRUE(t->SetParent(second, kWorldPositionStays));
    Vector3f worldAfter;
    Vector2f sizeAfter;
    t->GetWorldPositionAndRectSize(worldAfter, sizeAfter);
    // The position goes through world space and back, which rounds, so it gets a tolerance.
    EXPECT_TRUE(CompareApproximately(worldAfter, world, 1e-3f));
    EXPECT_FLOAT_EQ(sizeAfter.x, size.x);
    EXPECT_FLOAT_EQ(sizeAfter.y, size.y);
}

TEST_F(RectTransformTests, RemovalBroadcastsAndAsksScriptsToReapply)
{
    RectTransform* t = MakeRectTransform(true);
    RectTransform* child = MakeRectChild(t, true);
    RecordedMessages().clear();
    t->Deactivate(1);
    EXPECT_EQ(CountMessages("OnRectTransformRemoved", t->GetGameObjectPtr()), 1);
    EXPECT_EQ(CountMessages("OnRectTransformRemoved", child->GetGameObjectPtr()), 1);
    // The list is not cleared in between, so the count still being 1 means that mode 0 sent
    // nothing, whereas mode 1 reached both the transform and its child.
    t->Deactivate(0);
    EXPECT_EQ(CountMessages("OnRectTransformRemoved", t->GetGameObjectPtr()), 1);
}

TEST_F(RectTransformTests, TheBindingAnimatesOnlyLocalZ)
{
    RectTransformPropertyBinding binding;
    const char* name = "m_LocalPosition.z";
    // The attribute is the CRC32 of the property path, recomputed here from the text, so changing
    // the path would change the number that identifies the binding.
    EXPECT_EQ(RectTransformPropertyBinding::GetLocalPositionZAttribute(),
              CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name))));
    uint32_t attribute = 0;
    EXPECT_TRUE(binding.GenerateBinding(name, 0, attribute));
    // The same path is refused with 1 in place of 0, and so is another axis.
    EXPECT_FALSE(binding.GenerateBinding(name, 1, attribute));
    EXPECT_FALSE(binding.GenerateBinding("m_LocalPosition.x", 0, attribute));
    EXPECT_STREQ(binding.BindingToPropertyPath(attribute), name);

    RectTransform* t = MakeRectTransform();
    Transform* plain = MakeTransform();
    binding.SetFloatValue({t, attribute}, 4.5f);
    EXPECT_EQ(binding.GetFloatValue({t, attribute}), 4.5f);
    EXPECT_EQ(t->GetLocalPosition().z, 4.5f);
    // Binding to a plain Transform does no harm: the write is ignored and the read answers 0,
    // though its position has a z as well.
    binding.SetFloatValue({plain, attribute}, 2.0f);
    EXPECT_EQ(plain->GetLocalPosition().z, 0.0f);
    EXPECT_EQ(binding.GetFloatValue({plain, attribute}), 0.0f);
}
} // namespace
