/*
 * Checks what transforms report and send: world values, directions and matrices derived from a
 * parent chain, and the change messages that local writes cause. Where messages matter, the
 * transform is made with a recorder, RecordedMessages is cleared after the setup, and
 * ChangedValues then reads what one receiver got. Writes without notification store their values
 * at once but hold the message back until SendPendingChanges. Change systems are marked by such
 * writes as well, independently of the messages.
 */
#include "Runtime/Core/GameObjects/Transform/TransformChangeFlags.h"
#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Tests/Runtime/Core/GameObjects/Transform/TransformTestSupport.h"

namespace
{
using TransformQueryTests = TransformFixture;

// Filters the shared log by message name and receiver and keeps the send order, so comparing with
// a vector checks both the values and the number of sends. Nothing sent gives an empty vector.
std::vector<int32_t> ChangedValues(GameObject* receiver)
{
    std::vector<int32_t> values;
    for (const RecordedMessage& m : RecordedMessages())
    {
        if (m.message == "OnTransformChanged" && m.receiver == receiver)
            values.push_back(m.value);
    }
    return values;
}

void ExpectNear(const Vector3f& a, const Vector3f& b, float tolerance = 1e-5f)
{
    EXPECT_TRUE(CompareApproximately(a, b, tolerance)) << a.x << " " << a.y << " " << a.z << " vs " << b.x << " " << b.y << " " << b.z;
}

TEST_F(TransformQueryTests, ARootsWorldValuesAreItsLocalValues)
{
    Transform* t = MakeTransform();
    t->SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 0.7071068f, 0, 0.7071068f), Vector3f(2, 0, 1));
    EXPECT_EQ(t->GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(t->GetRotation(), t->GetLocalRotation());
    // A zero scale component inverts to 0 rather than dividing by zero.
    t->SetLocalRotation(Quaternionf::identity);
    // With the rotation gone, the diagonal holds the inverted scales directly: (2, 0, 1) gives
    // 0.5, 0 and 1.
    const Matrix4x4f unrotated = t->GetWorldToLocalMatrix();
    EXPECT_FLOAT_EQ(unrotated.Get(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(unrotated.Get(1, 1), 0.0f);
    EXPECT_FLOAT_EQ(unrotated.Get(2, 2), 1.0f);
    EXPECT_EQ(unrotated.Get(3, 3), 1.0f);
}

TEST_F(TransformQueryTests, AMirroringParentFlipsTheChildsRotation)
{
    Transform* parent = MakeTransform();
    Transform* child = MakeChild(parent);
    parent->SetLocalScale(Vector3f(-1, 1, 1));
    EXPECT_EQ(child->GetRotation(), Quaternionf::identity);
    // A quarter turn about y, seen through an x mirror, runs the other way: y changes sign and w
    // stays. The identity has no direction to flip, which is why the check above finds it
    // unchanged.
    child->SetLocalRotation(Quaternionf(0, 0.7071068f, 0, 0.7071068f));
    const Quaternionf world = child->GetRotation();
    EXPECT_FLOAT_EQ(world.y, -0.7071068f);
    EXPECT_FLOAT_EQ(world.w, 0.7071068f);
}

TEST_F(TransformQueryTests, TransformDirectionMirrorsOnlyStrictlyNegativeParentScales)
{
    Transform* parent = MakeTransform();
    Transform* child = MakeChild(parent);
    parent->SetLocalScale(Vector3f(-0.0f, 1, 1));
    EXPECT_EQ(child->TransformDirection(Vector3f(1, 0, 0)), Vector3f(1, 0, 0));
    parent->SetLocalScale(Vector3f(-2, 1, 1));
    // The scale gives its sign but not its size: 3 becomes -3, not -6.
    EXPECT_EQ(child->TransformDirection(Vector3f(3, 0, 0)), Vector3f(-3, 0, 0));
    // The inverse treats -0 as negative.
    parent->SetLocalScale(Vector3f(-0.0f, 1, 1));
    EXPECT_EQ(child->InverseTransformDirection(Vector3f(1, 0, 0)), Vector3f(-1, 0, 0));
}

TEST_F(TransformQueryTests, InverseOperationsUndoTheForwardOnesThroughAChain)
{
    TransformTestRandom random(5);
    Transform* t = MakeTransform();
    std::vector<Transform*> chain{t};
    for (int i = 0; i < 5; ++i)
    {
        chain.push_back(MakeChild(chain.back()));
        random.SetLocalTRS(*chain.back(), 2, 0.5f, 2.0f);
    }
    Transform* leaf = chain.back();
    const Vector3f p(0.3f, -1.2f, 2.0f);
    ExpectNear(leaf->InverseTransformPoint(leaf->TransformPoint(p)), p, 1e-4f);
    ExpectNear(leaf->GetWorldToLocalMatrix().MultiplyPoint3(leaf->GetLocalToWorldMatrix().MultiplyPoint3(p)), p, 1e-4f);
    ExpectNear(leaf->TransformPoint(Vector3f::zero), leaf->GetPosition(), 1e-4f);
    ExpectNear(leaf->GetLocalToWorldMatrixNoScale().GetPosition(), leaf->GetPosition(), 1e-5f);
    ExpectNear(leaf->GetWorldToLocalMatrixNoScale().MultiplyPoint3(leaf->GetPosition()), Vector3f::zero, 1e-4f);

    // World writes land where asked.
    TransformAccess::SetPosition(*leaf, Vector3f(4, 5, 6));
    ExpectNear(leaf->GetPosition(), Vector3f(4, 5, 6), 1e-4f);
    const Quaternionf q = random.Rotation();
    TransformAccess::SetRotation(*leaf, q);
    // q and -q describe the same rotation, so either sign is a correct answer.
    EXPECT_TRUE(CompareApproximately(leaf->GetRotation(), q, 1e-4f) || CompareApproximately(leaf->GetRotation(), -q, 1e-4f));
    leaf->SetPositionAndRotation(Vector3f(-1, 0, 1), Quaternionf::identity);
    ExpectNear(leaf->GetPosition(), Vector3f(-1, 0, 1), 1e-4f);
    // The axis need not have unit length: with (0, 0, 2), half a turn still takes x to -x.
    leaf->RotateAroundInternal(Vector3f(0, 0, 2), kPI);
    // If the call above had no effect, x stays the x axis and the comparison below fails.
    const Vector3f x = leaf->GetRotation() == Quaternionf::identity ? Vector3f::xAxis : leaf->TransformDirection(Vector3f::xAxis);
    ExpectNear(x, Vector3f(-1, 0, 0), 1e-4f);
}

TEST_F(TransformQueryTests, WorldScaleRemovesTheWorldRotation)
{
    Transform* parent = MakeTransform();
    Transform* child = MakeChild(parent);
    // 45 degrees about z with uniform scale 2. A uniform parent adds no shear, so once the
    // rotation is taken out the scale is the plain product, (2, 6, 2).
    parent->SetLocalTRS(Vector3f::zero, Quaternionf(0, 0, 0.3826834f, 0.9238795f), Vector3f(2, 2, 2));
    child->SetLocalScale(Vector3f(1, 3, 1));
    ExpectNear(child->GetWorldScaleLossy(), Vector3f(2, 6, 2), 1e-4f);
}

TEST_F(TransformQueryTests, WritingTheSameLocalPositionTwiceSendsOnce)
{
    Transform* t = MakeTransform(true);
    RecordedMessages().clear();
    t->SetLocalPosition(Vector3f(1, 0, 0));
    t->SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_EQ(ChangedValues(t->GetGameObjectPtr()), (std::vector<int32_t>{kTransformPositionChanged}));
}

TEST_F(TransformQueryTests, SetLocalTRSSendsThreeForPositionAndElevenForScale)
{
    Transform* t = MakeTransform(true);
    RecordedMessages().clear();
    t->SetLocalTRS(Vector3f(1, 0, 0), Quaternionf::identity, Vector3f::one);
    t->SetLocalTRS(Vector3f(1, 0, 0), Quaternionf::identity, Vector3f(2, 2, 2));
    // Nothing differs from the stored values, so three calls leave two messages.
    t->SetLocalTRS(Vector3f(1, 0, 0), Quaternionf::identity, Vector3f(2, 2, 2));
    EXPECT_EQ(ChangedValues(t->GetGameObjectPtr()), (std::vector<int32_t>{3, 11}));
}

TEST_F(TransformQueryTests, AZeroRotationIsStoredAsIdentity)
{
    Transform* t = MakeTransform();
    // Length zero cannot be normalized, so identity takes its place. (0, 0, 0, 2) has length 2 and
    // normalizes to (0, 0, 0, 1), the identity again.
    t->SetLocalRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(t->GetLocalRotation(), Quaternionf::identity);
    t->SetLocalRotation(Quaternionf(0, 0, 0, 2));
    EXPECT_EQ(t->GetLocalRotation(), Quaternionf::identity);
}

// The hook takes no arguments and returns nothing, so its reading reaches the test through this
// variable.
uint64_t s_TempAllocsSeen = 0;
void CountTempAllocs() { s_TempAllocsSeen = GetLiveAllocationCount(kMemTempAlloc); }

TEST_F(TransformQueryTests, LargeSubtreesCollectTheirReceiversInTempAlloc)
{
    // The two sizes lie on either side of the switch: at 124 transforms no temporary block is
    // expected, at 200 one.
    for (const uint32_t size : {124u, 200u})
    {
        Transform* root = MakeTransform(true);
        // Starts at 1 because the root counts towards size. The children have no recorder, so the
        // hook runs for the root alone.
        for (uint32_t i = 1; i < size; ++i)
            MakeChild(root);
        RecordedMessages().clear();
        const uint64_t before = GetLiveAllocationCount(kMemTempAlloc);
        // The hook runs during the send, while the receiver buffer is alive.
        s_TempAllocsSeen = 0;
        TransformMessageHook() = &CountTempAllocs;
        root->SetLocalPosition(Vector3f(0, 0, static_cast<float>(size)));
        // Taken out before Destroy, since the hook outlives the test: TearDown does not reset it.
        TransformMessageHook() = nullptr;
        EXPECT_EQ(s_TempAllocsSeen - before, size > 124 ? 1u : 0u) << size;
        Destroy(root);
    }
}

TEST_F(TransformQueryTests, PendingChangesFlushWithTheirInheritedBits)
{
    Transform* parent = MakeTransform(true);
    Transform* child = MakeChild(parent, true);
    Transform* moved = MakeChild(parent, true);
    moved->SetLocalPositionWithoutNotification(Vector3f(1, 1, 1));
    parent->SetLocalPositionWithoutNotification(Vector3f(2, 2, 2));
    RecordedMessages().clear();
    parent->SendPendingChanges(kTransformAnimated);
    EXPECT_EQ(ChangedValues(parent->GetGameObjectPtr()), (std::vector<int32_t>{0x41}));
    // child did not move itself and gets 0x10 on top of the parent's 0x41. moved has its own
    // position change and gets plain 0x41.
    EXPECT_EQ(ChangedValues(child->GetGameObjectPtr()), (std::vector<int32_t>{0x51}));
    EXPECT_EQ(ChangedValues(moved->GetGameObjectPtr()), (std::vector<int32_t>{0x41}));
    RecordedMessages().clear();
    // The first flush used up the pending bits, so the same call now sends nothing.
    parent->SendPendingChanges(kTransformAnimated);
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST_F(TransformQueryTests, WritesWithoutNotificationStillMarkChangeSystems)
{
    TransformChangeDispatch& dispatch = *TransformChangeDispatch::Get();
    TransformChangeSystemHandle system = dispatch.RegisterSystem(kTransformInterestScale);
    Transform* t = MakeTransform(true);
    dispatch.SetSystemInterested(*t->GetTransformAccess().hierarchy, 0, system, true);
    RecordedMessages().clear();
    t->SetLocalPositionWithoutNotification(Vector3f(1, 0, 0)); // not a scale change
    t->SetLocalScaleWithoutNotification(Vector3f(3, 3, 3));
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_TRUE(t->GetTransformAccess().hierarchy->changedSystems[0] & (1u << system));
    // Sending the messages leaves the system's mark in place, so the query below still returns one
    // entry.
    t->SendPendingChanges(0);
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    EXPECT_EQ(dispatch.GetAndClearChanged(system, changed), 1u);
    dispatch.UnregisterSystem(system);
}

TEST_F(TransformQueryTests, AllThreeLocalValuesWrittenWithoutNotificationFlushAsOneChange)
{
    Transform* t = MakeTransform(true);
    RecordedMessages().clear();
    // Already of unit length (0.36 + 0.64 = 1), so normalizing does not change it and z can be
    // compared with turn.z.
    const Quaternionf turn(0.0f, 0.0f, 0.6f, 0.8f);
    t->SetLocalTRSWithoutNotification(Vector3f(1, 2, 3), turn, Vector3f(2, 2, 2));
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_EQ(t->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_FLOAT_EQ(t->GetLocalRotation().z, turn.z);
    EXPECT_EQ(t->GetLocalScale(), Vector3f(2, 2, 2));
    t->SendPendingChanges(0);
    EXPECT_EQ(ChangedValues(t->GetGameObjectPtr()),
              (std::vector<int32_t>{kTransformPositionChanged | kTransformRotationChanged | kTransformScaleChanged}));
}
} // namespace

