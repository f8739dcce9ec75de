/*
 * Exercises how transform changes reach registered systems and how hierarchy changes reach their
 * callbacks. On the first path a test registers a system for some interest kind, marks entries as
 * tracked by it, writes a transform and then harvests: the write queues the hierarchy, and the
 * harvest hands out the changed entries and clears that system's bits. On the second path the
 * registered function is called directly while a reparent or an explicit dispatch runs. Both
 * dispatchers are shared between tests and have a fixed number of slots, so a handle left
 * registered by one test can disturb the next.
 */
#include <algorithm>

#include "Runtime/Core/GameObjects/Transform/TransformJobs.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Tests/Runtime/Core/GameObjects/Transform/TransformTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// Handles taken through Register are given back in TearDown, so a test that stops early at a
// failed ASSERT still frees those slots. Handles taken straight from a dispatcher have to be
// released by the test itself.
class TransformChangeDispatchTests : public TransformFixture
{
protected:
    void SetUp() override
    {
        dispatch = TransformChangeDispatch::Get();
        ASSERT_NE(dispatch, nullptr);
    }
    void TearDown() override
    {
        // Iterates by reference because UnregisterSystem writes kNoTransformChangeSystem back into
        // the handle it is given.
        for (TransformChangeSystemHandle& handle : handles)
            dispatch->UnregisterSystem(handle);
        // Undoes the worker count set by the tests that force a particular split, so that their
        // count does not carry over into later harvests.
        SetTransformJobWorkerCountOverride(-1);
        TransformFixture::TearDown();
    }

    // The stored copy is the one TearDown releases. Unregistering the returned copy by hand would
    // leave the stored handle pointing at a slot that may since have been reused.
    TransformChangeSystemHandle Register(uint32_t interest)
    {
        handles.push_back(dispatch->RegisterSystem(interest));
        return handles.back();
    }
    // Registering selects the kinds of change; this sets the interest of one entry. The hierarchy
    // and index are read at the time of the call, so the transform must already be in place in its
    // tree.
    void Track(Transform* t, TransformChangeSystemHandle system)
    {
        dispatch->SetSystemInterested(*t->GetTransformAccess().hierarchy, t->GetTransformAccess().index, system, true);
    }
    // Harvesting clears the system's changed bits while it collects, so throwing the list away is
    // enough to leave no change outstanding for that system.
    void Drain(TransformChangeSystemHandle system)
    {
        dynamic_array<TransformAccess> changed(kMemTempAlloc);
        dispatch->GetAndClearChanged(system, changed);
    }

    TransformChangeDispatch* dispatch = nullptr;
    std::vector<TransformChangeSystemHandle> handles;
};

// Passed as the user data pointer of a batched harvest. It must outlive the harvest call, and one
// log per harvest keeps the counts of two harvests apart.
struct BatchLog
{
    std::vector<uint32_t> sizes;
    std::vector<TransformAccess> pairs;
    std::vector<int32_t> queueIndicesSeen;
    int completions = 0;
};

void RecordBatch(void* userData, uint32_t, const TransformAccess* pairs, uint32_t count)
{
    BatchLog& log = *static_cast<BatchLog*>(userData);
    log.sizes.push_back(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        log.pairs.push_back(pairs[i]);
        // The queue index is sampled inside the callback because it differs from the value left
        // once the harvest has ended: kTransformDispatchKeptByHarvest is seen here, and a real
        // slot or the not-queued value afterwards.
        log.queueIndicesSeen.push_back(pairs[i].hierarchy->dispatchQueueIndex);
    }
}

void RecordCompletion(void* userData) { ++static_cast<BatchLog*>(userData)->completions; }

TEST_F(TransformChangeDispatchTests, TheThirtyThirdSystemIsRefusedAndAFreedSlotIsReused)
{
    std::vector<TransformChangeSystemHandle> taken;
    // Fills whatever slots are still free instead of counting to 32, since other systems, such as
    // the one of the Transform class, may already hold some.
    while (__builtin_popcount(dispatch->GetRegisteredSystems()) < kMaxTransformChangeSystems)
        taken.push_back(dispatch->RegisterSystem(kTransformInterestPosition));
    {
        CapturedLog log;
        EXPECT_EQ(dispatch->RegisterSystem(kTransformInterestPosition), kNoTransformChangeSystem);
        EXPECT_EQ(log.CountContaining("Only up to 32 systems are supported in TransformChangeDispatch"), 1u);
    }
    // The number is copied first because unregistering overwrites taken[1], and the slot has to be
    // compared with the next handle given out.
    TransformChangeSystemHandle freed = taken[1];
    dispatch->UnregisterSystem(taken[1]);
    EXPECT_EQ(taken[1], kNoTransformChangeSystem);
    TransformChangeSystemHandle again = dispatch->RegisterSystem(kTransformInterestScale);
    EXPECT_EQ(again, freed);
    // The slot was used for position before and is now registered for scale. Both masks are
    // checked, as a stale position bit would make the new owner receive changes it never asked
    // for.
    EXPECT_TRUE(dispatch->GetSystemsInterestedInKind(kTransformInterestScale) & (1u << again));
    EXPECT_FALSE(dispatch->GetSystemsInterestedInKind(kTransformInterestPosition) & (1u << again));
    dispatch->UnregisterSystem(again);
    // taken[1] is already kNoTransformChangeSystem here, so this loop depends on unregistering an
    // empty handle being harmless, which the last lines check on their own.
    for (TransformChangeSystemHandle& handle : taken)
        dispatch->UnregisterSystem(handle);
    TransformChangeSystemHandle none = kNoTransformChangeSystem;
    dispatch->UnregisterSystem(none);
    EXPECT_EQ(none, kNoTransformChangeSystem);
}

TEST_F(TransformChangeDispatchTests, ChangesForTheTransformClassSystemAloneDoNotQueue)
{
    Transform* t = MakeTransform();
    const TransformHierarchy& h = *t->GetTransformAccess().hierarchy;
    // With no other system tracking the entry, the hierarchy's combined mask holds just the class
    // bit. A position write then has nobody to be harvested for, and the hierarchy stays out of
    // the queue.
    EXPECT_EQ(h.combinedChangedSystems, GetTransformClassSystemBit());
    t->SetLocalPosition(Vector3f(3, 0, 0));
    EXPECT_EQ(h.dispatchQueueIndex, kTransformDispatchNotQueued);
}

// A hierarchy may leave the queue only when no system still has a change in it. Two systems track
// the same entry, so the first harvest must keep the hierarchy and the second must release it.
TEST_F(TransformChangeDispatchTests, HarvestingOneSystemKeepsTheHierarchyQueuedForAnother)
{
    TransformChangeSystemHandle a = Register(kTransformInterestPosition);
    TransformChangeSystemHandle b = Register(kTransformInterestPosition);
    Transform* t = MakeTransform();
    Track(t, a);
    Track(t, b);
    t->SetLocalPosition(Vector3f(1, 2, 3));
    TransformHierarchy& h = *t->GetTransformAccess().hierarchy;
    ASSERT_NE(h.dispatchQueueIndex, kTransformDispatchNotQueued);

    BatchLog log;
    dispatch->GetAndClearChangedAsBatchedJobs(a, &RecordBatch, &log, &RecordCompletion);
    ASSERT_EQ(log.pairs.size(), 1u);
    EXPECT_EQ(log.queueIndicesSeen[0], kTransformDispatchKeptByHarvest); // the last batch goes out at the end of the range
    EXPECT_EQ(log.completions, 1);
    // The queue and the hierarchy refer to each other: dispatchQueueIndex has to name the slot
    // that holds this very hierarchy, or a later removal would take out the wrong one.
    EXPECT_GE(h.dispatchQueueIndex, 0);
    EXPECT_EQ(dispatch->GetQueue()[h.dispatchQueueIndex], &h);

    BatchLog second;
    // Also covers a null completion callback, which the harvest accepts.
    dispatch->GetAndClearChangedAsBatchedJobs(b, &RecordBatch, &second, nullptr);
    EXPECT_EQ(second.pairs.size(), 1u);
    EXPECT_EQ(h.dispatchQueueIndex, kTransformDispatchNotQueued);
}

TEST_F(TransformChangeDispatchTests, SeventyChangesArriveInBatchesOf32And32And6InDepthFirstOrder)
{
    TransformChangeSystemHandle system = Register(kTransformInterestPosition);
    Transform* root = MakeTransform();
    std::vector<Transform*> all{root};
    // Builds a tree with three children per node in creation order: i = 0, 1, 2 go under the root,
    // i = 3, 4, 5 under all[1], and so on. Together with the root that makes 70 entries, which
    // split into 32 + 32 + 6.
    for (int i = 0; i < 69; ++i)
        all.push_back(MakeChild(all[i / 3]));
    for (Transform* t : all)
        Track(t, system);
    root->SetLocalPosition(Vector3f(0, 1, 0)); // marks the whole subtree

    BatchLog log;
    dispatch->GetAndClearChangedAsBatchedJobs(system, &RecordBatch, &log, nullptr);
    EXPECT_EQ(log.sizes, (std::vector<uint32_t>{32, 32, 6}));
    const TransformHierarchy& h = *root->GetTransformAccess().hierarchy;
    // Follows the nextIndices links from entry 0, the root, and expects the pairs in that same
    // order across batch borders. Comparing with plain rising indices would test storage order
    // instead of depth-first order.
    int32_t entry = 0;
    for (const TransformAccess& pair : log.pairs)
    {
        EXPECT_EQ(pair.index, static_cast<uint32_t>(entry));
        entry = h.nextIndices[entry];
    }
    // The first harvest cleared the changed bits, so a second one without a write in between
    // delivers nothing.
    BatchLog again;
    dispatch->GetAndClearChangedAsBatchedJobs(system, &RecordBatch, &again, nullptr);
    EXPECT_TRUE(again.pairs.empty());
}

// Removing a hierarchy from the middle of the queue must leave no hole. All three are tracked by
// a, but the middle one is not tracked by b, so harvesting a drops it and keeps its neighbours.
TEST_F(TransformChangeDispatchTests, ADroppedMiddleHierarchyIsFilledByTheLastOne)
{
    SetTransformJobWorkerCountOverride(1);
    TransformChangeSystemHandle a = Register(kTransformInterestPosition);
    TransformChangeSystemHandle b = Register(kTransformInterestPosition);
    Transform* first = MakeTransform();
    Transform* middle = MakeTransform();
    Transform* last = MakeTransform();
    for (Transform* t : {first, middle, last})
        Track(t, a);
    Track(first, b);
    Track(last, b);
    for (Transform* t : {first, middle, last})
        t->SetLocalPosition(Vector3f(5, 0, 0));
    ASSERT_EQ(dispatch->GetQueue().size(), 3u);

    // Three hierarchies split into three ranges of one each, so the dropped one is alone in range
    // 1 (start 1, count 1). That range ends up with nothing to keep, and the gap lies between two
    // others.
    JobRange ranges[kMaxTransformHarvestJobs];
    ASSERT_EQ(SplitTransformJobRanges(3, ranges), 3u);
    EXPECT_EQ(ranges[1].start, 1u);
    EXPECT_EQ(ranges[1].count, 1u);

    BatchLog log;
    dispatch->GetAndClearChangedAsBatchedJobs(a, &RecordBatch, &log, nullptr);
    ASSERT_EQ(dispatch->GetQueue().size(), 2u);
    EXPECT_EQ(dispatch->GetQueue()[0], first->GetTransformAccess().hierarchy);
    EXPECT_EQ(dispatch->GetQueue()[1], last->GetTransformAccess().hierarchy);
    // Last moved from slot 2 to slot 1, so its own index must be rewritten with it; otherwise its
    // next removal would use the old slot.
    EXPECT_EQ(last->GetTransformAccess().hierarchy->dispatchQueueIndex, 1);
    EXPECT_EQ(middle->GetTransformAccess().hierarchy->dispatchQueueIndex, kTransformDispatchNotQueued);
}

TEST_F(TransformChangeDispatchTests, ArrayHarvestCollectsEveryChangedEntryOnce)
{
    SetTransformJobWorkerCountOverride(3);
    TransformChangeSystemHandle system = Register(kTransformInterestRotation);
    std::vector<Transform*> roots;
    for (int i = 0; i < 9; ++i)
    {
        Transform* root = MakeTransform();
        Track(MakeChild(root), system);
        Track(root, system);
        roots.push_back(root);
    }
    // Roots 0, 2, 4, 6 and 8 are rotated. Each write marks the root and its tracked child, so 5 *
    // 2 = 10 entries are due.
    for (int i = 0; i < 9; i += 2)
        roots[i]->SetLocalRotation(Quaternionf(0, 1, 0, 1));
    // Position writes do not concern a rotation-only system.
    roots[1]->SetLocalPosition(Vector3f(1, 1, 1));
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    EXPECT_EQ(dispatch->GetAndClearChanged(system, changed), 10u);
    // The same array is passed again still holding the earlier result; the return value counts
    // what this harvest found, which is zero.
    EXPECT_EQ(dispatch->GetAndClearChanged(system, changed), 0u);
}

TEST_F(TransformChangeDispatchTests, HarvestOnWorkerThreadsCollectsEveryChangedEntry)
{
    // The job system has to exist before the harvest, and the assertion below makes sure that
    // workers are there, so the test does not pass merely by running on the calling thread.
    CreateJobSystem();
    ASSERT_GT(GetTransformJobWorkerCount(), 0);
    TransformChangeSystemHandle system = Register(kTransformInterestPosition);
    size_t expected = 0;
    for (int i = 0; i < 40; ++i)
    {
        Transform* root = MakeTransform();
        // Root i has i % 5 children, so a group of five roots holds 1 + 2 + 3 + 4 + 5 = 15 entries
        // and the eight groups 120. The uneven sizes give the hierarchies different amounts to
        // report.
        for (int c = 0; c < i % 5; ++c)
            Track(MakeChild(root), system);
        Track(root, system);
        root->SetLocalPosition(Vector3f(1, 0, static_cast<float>(i)));
        expected += 1 + i % 5;
    }
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    EXPECT_EQ(dispatch->GetAndClearChanged(system, changed), expected);
    // Checks the stored bits as well as the count: a bit left set would report the entry again at
    // the next harvest.
    for (const TransformAccess& pair : changed)
        EXPECT_EQ(pair.hierarchy->changedSystems[pair.index] & (1u << system), 0u);
    EXPECT_TRUE(dispatch->GetQueue().empty());
    DestroyJobSystem();
}

// The hierarchy callback receives no user data, so its calls are gathered in a function-local
// static. It lives on between tests, which is why a test clears it before the part it measures.
std::vector<std::pair<uint32_t, uint32_t>>& HierarchyCalls()
{
    static std::vector<std::pair<uint32_t, uint32_t>> calls;
    return calls;
}

// Reads the first pair without testing count, so it relies on being called with at least one pair.
void RecordHierarchyChange(const TransformAccess* pairs, uint32_t count) { HierarchyCalls().push_back({count, pairs[0].index}); }

TEST_F(TransformChangeDispatchTests, ParentChangeSystemsHearMovesWithinAndAcrossButNotChildrenChanges)
{
    TransformHierarchyChangeDispatch& hierarchyDispatch = *TransformHierarchyChangeDispatch::Get();
    TransformHierarchyChangeSystemHandle system = hierarchyDispatch.RegisterSystem(kHierarchyChangeParent, &RecordHierarchyChange);
    ASSERT_NE(system, kNoTransformHierarchyChangeSystem);
    HierarchyCalls().clear();

    Transform* root = MakeTransform();
    Transform* a = MakeChild(root);
    Transform* b = MakeChild(root);
    Transform* other = MakeTransform();
    // Interest is set on b, which will move, and on the root, which stays. The single call after
    // each move shows that the root's interest adds no call of its own.
    hierarchyDispatch.SetSystemInterested(*b->GetTransformAccess().hierarchy, b->GetTransformAccess().index, system, true);
    hierarchyDispatch.SetSystemInterested(*root->GetTransformAccess().hierarchy, 0, system, true);

    ASSERT_TRUE(b->SetParent(a));        // within: kind 4
    EXPECT_EQ(HierarchyCalls().size(), 1u);
    ASSERT_TRUE(b->SetParent(other));    // across: kind 5, carrying the interest along
    EXPECT_EQ(HierarchyCalls().size(), 2u);
    HierarchyCalls().clear();
    // The root's entry is still tracked, so the silence comes from the registered kinds: the
    // system asked for parent changes and this dispatch is for children changes.
    hierarchyDispatch.DispatchAncestors(*root->GetTransformAccess().hierarchy, 0, kHierarchyChangeChildren);
    EXPECT_TRUE(HierarchyCalls().empty());
    hierarchyDispatch.UnregisterSystem(system);
}

TEST_F(TransformChangeDispatchTests, AncestorDispatchOffersTheEntryAndEveryAncestor)
{
    TransformHierarchyChangeDispatch& hierarchyDispatch = *TransformHierarchyChangeDispatch::Get();
    TransformHierarchyChangeSystemHandle system = hierarchyDispatch.RegisterSystem(kHierarchyChangeChildren, &RecordHierarchyChange);
    Transform* t = MakeTransform();
    for (int depth = 0; depth < 3; ++depth)
        t = MakeChild(t);
    TransformHierarchy& h = *t->GetTransformAccess().hierarchy;
    // Three nested children below a root make a chain of four entries, indices 0 to 3, and the
    // system is interested in each of them.
    for (uint32_t i = 0; i < 4; ++i)
        hierarchyDispatch.SetSystemInterested(h, i, system, true);
    HierarchyCalls().clear();
    hierarchyDispatch.DispatchAncestors(h, t->GetTransformAccess().index, kHierarchyChangeChildren);
    // The entry and its three ancestors arrive in one call with a count of 4, not in four calls
    // with one pair.
    ASSERT_EQ(HierarchyCalls().size(), 1u);
    EXPECT_EQ(HierarchyCalls()[0].first, 4u);
    hierarchyDispatch.UnregisterSystem(system);
}

TEST_F(TransformChangeDispatchTests, TheThirtySecondHierarchySystemIsRefused)
{
    TransformHierarchyChangeDispatch& hierarchyDispatch = *TransformHierarchyChangeDispatch::Get();
    std::vector<TransformHierarchyChangeSystemHandle> taken;
    // Expects every slot to be free at the start, so this fails if an earlier test left a
    // hierarchy system registered.
    for (int i = 0; i < kMaxTransformHierarchyChangeSystems; ++i)
        taken.push_back(hierarchyDispatch.RegisterSystem(kHierarchyChangeDestroyed, &RecordHierarchyChange));
    EXPECT_EQ(std::count(taken.begin(), taken.end(), kNoTransformHierarchyChangeSystem), 0);
    CapturedLog log;
    EXPECT_EQ(hierarchyDispatch.RegisterSystem(kHierarchyChangeDestroyed, &RecordHierarchyChange), kNoTransformHierarchyChangeSystem);
    EXPECT_EQ(log.CountContaining("TransformHierarchyChangeDispatch only supports up to 31 systems"), 1u);
    for (TransformHierarchyChangeSystemHandle& handle : taken)
        hierarchyDispatch.UnregisterSystem(handle);
}
} // namespace

namespace hierarchy_job_write_tests
{
// Two ways to make the same write. The notifying one returns nothing; the job one reports whether
// the value changed, which the test checks as well.
struct JobWriteCase
{
    const char* name;
    void (*notifying)(Transform&);
    bool (*fromJob)(Transform&);
};

// The lambdas capture nothing and so convert to plain function pointers. Both sides of a case must
// use the same value, since the resulting local values are compared. The rotation has unit length:
// 0.36 + 0.64 = 1.
const JobWriteCase kJobWriteCases[] = {
    {"position", [](Transform& t) { t.SetLocalPosition(Vector3f(1, 2, 3)); },
     [](Transform& t) { return t.SetLocalPositionInHierarchyJob(Vector3f(1, 2, 3)); }},
    {"rotation", [](Transform& t) { t.SetLocalRotation(Quaternionf(0, 0.6f, 0, 0.8f)); },
     [](Transform& t) { return t.SetLocalRotationInHierarchyJob(Quaternionf(0, 0.6f, 0, 0.8f)); }},
    {"scale", [](Transform& t) { t.SetLocalScale(Vector3f(2, 2, 2)); }, [](Transform& t) { return t.SetLocalScaleInHierarchyJob(Vector3f(2, 2, 2)); }},
};
} // namespace hierarchy_job_write_tests

// Two like trees (root, middle, leaf with a change kept pending), every
// entry tracked by a system of each interest: a write on the middle from a
// hierarchy job leaves each entry's change and pending bits as the
// notifying write does, and only the notifying write queues its hierarchy.
TEST_F(TransformChangeDispatchTests, AWriteFromAHierarchyJobLeavesTheNotifyingWritesBitsButQueuesNothing)
{
    using namespace hierarchy_job_write_tests;
    const TransformChangeSystemHandle systems[] = {Register(kTransformInterestPosition), Register(kTransformInterestRotation),
                                                   Register(kTransformInterestScale)};
    for (const JobWriteCase& c : kJobWriteCases)
    {
        // First index is the tree (0 gets the notifying write, 1 the job write), second is the
        // depth from root to leaf.
        Transform* entries[2][3];
        for (auto& tree : entries)
        {
            tree[0] = MakeTransform();
            tree[1] = MakeChild(tree[0]);
            tree[2] = MakeChild(tree[1]);
            for (Transform* t : tree)
            {
                for (TransformChangeSystemHandle system : systems)
                    Track(t, system);
            }
        }
        // Empties the harvest of all three systems before the compared writes, so that bits left
        // over from building the trees do not count.
        for (TransformChangeSystemHandle system : systems)
            Drain(system);
        for (auto& tree : entries)
            tree[2]->SetLocalPositionWithoutNotification(Vector3f(0, 0, 4));
        c.notifying(*entries[0][1]);
        EXPECT_TRUE(c.fromJob(*entries[1][1])) << c.name;
        EXPECT_FALSE(c.fromJob(*entries[1][1])) << c.name << ": the same value again is no change";
        const TransformHierarchy& notified = *entries[0][0]->GetTransformAccess().hierarchy;
        TransformHierarchy& written = *entries[1][0]->GetTransformAccess().hierarchy;
        for (int e = 0; e < 3; ++e)
        {
            // The index is looked up per tree, so the comparison does not depend on both
            // hierarchies laying out their entries alike.
            const uint32_t n = entries[0][e]->GetTransformAccess().index;
            const uint32_t w = entries[1][e]->GetTransformAccess().index;
            EXPECT_EQ(written.changedSystems[w], notified.changedSystems[n]) << c.name << " entry " << e;
            EXPECT_EQ(written.pendingChangeBits[w], notified.pendingChangeBits[n]) << c.name << " entry " << e;
        }
        EXPECT_EQ(written.combinedChangedSystems, notified.combinedChangedSystems) << c.name;
        EXPECT_TRUE(entries[1][1]->GetLocalPosition() == entries[0][1]->GetLocalPosition()) << c.name;
        EXPECT_TRUE(entries[1][1]->GetLocalRotation() == entries[0][1]->GetLocalRotation()) << c.name;
        EXPECT_TRUE(entries[1][1]->GetLocalScale() == entries[0][1]->GetLocalScale()) << c.name;
        EXPECT_NE(notified.dispatchQueueIndex, kTransformDispatchNotQueued) << c.name;
        EXPECT_EQ(written.dispatchQueueIndex, kTransformDispatchNotQueued) << c.name << ": queueing is the caller's";
        // Queueing by hand is the step a job's caller has to do afterwards; it must turn the bits
        // already set into a harvestable entry in the queue.
        QueueTransformHierarchy(written);
        EXPECT_NE(written.dispatchQueueIndex, kTransformDispatchNotQueued) << c.name;
        // The systems are shared by all cases, so they are drained again before the next case
        // builds its trees.
        for (TransformChangeSystemHandle system : systems)
            Drain(system);
    }
}

TEST_F(TransformChangeDispatchTests, AReceiverOfTheChangeNoticeIsFoundFromEveryAncestorButNotBesideIt)
{
    Transform* root = MakeTransform();
    Transform* middle = MakeChild(root);
    // The second argument makes this transform a receiver. The leaf answers true for itself, its
    // ancestors through it, and the sibling of middle stays false although it shares the root.
    Transform* leaf = MakeChild(middle, true);
    Transform* beside = MakeChild(root);
    EXPECT_TRUE(root->HasChangeReceiverInSubtree());
    EXPECT_TRUE(middle->HasChangeReceiverInSubtree());
    EXPECT_TRUE(leaf->HasChangeReceiverInSubtree());
    EXPECT_FALSE(beside->HasChangeReceiverInSubtree());
    EXPECT_FALSE(MakeTransform()->HasChangeReceiverInSubtree());
}
