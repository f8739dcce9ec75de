/*
 * Exercises the flat entry storage behind transform trees: the linked list of entries, free
 * entries, growth, flattening, scale kinds, the change queue and the copying of a subtree. Trees
 * are edited through Transform calls, then the storage fields are read directly or compared with
 * the children lists by ExpectHierarchyMatchesTree. World matrices are checked against
 * NaiveWorldMatrix, which composes them from local values. Entry indices and hierarchy pointers
 * can change when a tree grows or joins another one, so they are fetched again after such a step.
 */
#include <algorithm>

#include "Runtime/Core/GameObjects/Transform/TransformHierarchyBuild.h"
#include "Tests/Runtime/Core/GameObjects/Transform/TransformTestSupport.h"

namespace
{
using TransformHierarchyTests = TransformFixture;

// Preorder walk: the transform itself, then each child's subtree in sibling order. The storage
// links its entries in the same order, so a position in the result can be compared with a place in
// the list.
std::vector<Transform*> Subtree(Transform& t)
{
    std::vector<Transform*> out{&t};
    for (int i = 0; i < t.GetChildrenCount(); ++i)
    {
        std::vector<Transform*> child = Subtree(t.GetChild(i));
        out.insert(out.end(), child.begin(), child.end());
    }
    return out;
}

// Within 1e-5, relative to the matrix's largest element where it exceeds 1:
// kept world values can make local scales large, and the translation column
// then carries cancellation error of that size.
bool MatricesAgree(const Matrix4x4f& a, const Matrix4x4f& b)
{
    float magnitude = 1.0f;
    for (int i = 0; i < 16; ++i)
        magnitude = Max(magnitude, Abs(b[i]));
    for (int i = 0; i < 16; ++i)
    {
        // Written as a negated <= so that a NaN difference, for which the comparison is false,
        // counts as a mismatch.
        if (!(Abs(a[i] - b[i]) <= 1e-5f * magnitude))
            return false;
    }
    return true;
}

TEST_F(TransformHierarchyTests, LoneRootHasCapacityOneAndNoFreeEntry)
{
    Transform* t = MakeTransform();
    const TransformHierarchy& h = *t->GetTransformAccess().hierarchy;
    EXPECT_EQ(h.capacity, 1u);
    EXPECT_EQ(h.firstFreeIndex, -1);
    EXPECT_EQ(t->GetTransformAccess().index, 0u);
    EXPECT_EQ(h.parentIndices[0], -1);
    EXPECT_EQ(h.nextIndices[0], -1);
}

// Seeded random reparenting, sibling moves, destroys and local writes; after
// every step the list, sizes and back pointers must match the children lists,
// and world matrices must match a naive recursive composition.
TEST_F(TransformHierarchyTests, RandomEditsKeepListSizesAndWorldMatricesConsistent)
{
    for (uint32_t seed : {1u, 7u, 20240601u})
    {
        TransformTestRandom random(seed);
        std::vector<Transform*> all;
        for (int i = 0; i < 40; ++i)
        {
            Transform* t = MakeTransform();
            random.SetLocalTRS(*t, 5, 0.5f, 2.0f);
            all.push_back(t);
        }
        for (int step = 0; step < 300; ++step)
        {
            Transform* t = all[random.Index(static_cast<uint32_t>(all.size()))];
            const uint32_t action = random.Index(10);
            if (action < 6)
            {
                Transform* parent = random.Index(8) == 0 ? nullptr : all[random.Index(static_cast<uint32_t>(all.size()))];
                // The pick may be t itself or lie below it. Such a move would close a loop, so
                // SetParent has to refuse it and return false.
                const bool allowed = parent == nullptr || !parent->IsChildOf(*t);
                EXPECT_EQ(t->SetParent(parent, random.Index(2) ? kWorldPositionStays : kKeepLocal), allowed);
            }
            else if (action < 8)
                t->SetSiblingIndex(static_cast<int>(random.Index(6)));
            else if (action == 8 && all.size() > 10)
            {
                // Drop the whole subtree from the list first: Destroy takes the descendants too,
                // and a later draw must not reach a dead pointer. With ten or fewer transforms
                // left, this action becomes a local write instead.
                for (Transform* gone : Subtree(*t))
                    all.erase(std::find(all.begin(), all.end(), gone));
                Destroy(t);
            }
            else
                random.SetLocalTRS(*t, 5, 0.25f, 2.0f, true);

            for (Transform* candidate : all)
            {
                if (candidate->GetParent() == nullptr)
                {
                    ASSERT_NO_FATAL_FAILURE(ExpectHierarchyMatchesTree(*candidate)) << "seed " << seed << " step " << step;
                }
            }
        }
        for (Transform* t : all)
            EXPECT_TRUE(MatricesAgree(t->GetLocalToWorldMatrix(), NaiveWorldMatrix(*t))) << "seed " << seed;
        // Collected before anything is destroyed, because calling GetParent between destroys would
        // read transforms that went with an earlier root.
        std::vector<Transform*> roots;
        for (Transform* t : all)
        {
            if (t->GetParent() == nullptr)
                roots.push_back(t);
        }
        for (Transform* root : roots)
            Destroy(root);
        m_Roots.clear();
    }
}

TEST_F(TransformHierarchyTests, WorldMatricesInOnePassMatchNaiveComposition)
{
    TransformTestRandom random(99);
    Transform* root = MakeTransform();
    std::vector<Transform*> all{root};
    for (int i = 0; i < 60; ++i)
    {
        Transform* t = MakeChild(all[random.Index(static_cast<uint32_t>(all.size()))]);
        random.SetLocalTRS(*t, 3, -1.5f, 1.5f);
        all.push_back(t);
    }
    const TransformHierarchy& h = *root->GetTransformAccess().hierarchy;
    // Sized by capacity rather than by use, because results are placed by entry index and free
    // entries may lie between used ones.
    std::vector<Matrix4x4f> world(h.capacity);
    ComputeHierarchyWorldMatrices(h, world.data());
    for (Transform* t : all)
        EXPECT_TRUE(MatricesAgree(world[t->GetTransformAccess().index], NaiveWorldMatrix(*t)));
}

TEST_F(TransformHierarchyTests, ReparentingIntoAFullHierarchyGrowsToTwiceTheNeedAndCompacts)
{
    // 10 of 12 entries used, with two holes left by destroyed children.
    Transform* root = MakeTransform();
    std::vector<Transform*> children;
    for (int i = 0; i < 11; ++i)
        children.push_back(MakeChild(root));
    // Root and 11 children fill 12 entries exactly. The two destroys below leave 10 used and 2
    // free, one too few for the three that arrive.
    GrowTransformHierarchy(*root, 12);
    Destroy(children[2]);
    Destroy(children[5]);
    const TransformHierarchy* before = root->GetTransformAccess().hierarchy;
    ASSERT_EQ(before->capacity, 12u);
    ASSERT_EQ(before->GetUsedCount(), 10u);

    Transform* moved = MakeTransform();
    MakeChild(moved);
    MakeChild(moved);
    ASSERT_TRUE(moved->SetParent(root, kKeepLocal));

    const TransformHierarchy& h = *root->GetTransformAccess().hierarchy;
    // The need is 10 + 3 = 13, and twice that is 26.
    EXPECT_EQ(h.capacity, 26u);
    const std::vector<Transform*> order = Subtree(*root);
    // moved was added last, so the first ten in preorder are the old entries. They now sit at 0 to
    // 9, with the two holes closed.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(order[i]->GetTransformAccess().index, static_cast<uint32_t>(i));
    ExpectHierarchyMatchesTree(*root);
}

TEST_F(TransformHierarchyTests, MostRecentlyFreedRunIsReusedFirstInItsOldOrder)
{
    Transform* root = MakeTransform();
    // Room for 20 keeps the later moves from growing the storage, which could renumber the entries
    // and spoil the index comparison.
    root->ReserveHierarchySpace(20);
    Transform* a = MakeChild(root);
    Transform* b = MakeChild(root);
    MakeChild(b);
    MakeChild(b);
    std::vector<uint32_t> freed;
    // Noted before the destroy, in preorder: b and its two children. incoming has the same
    // three-entry shape, so it can take over the run one for one.
    for (Transform* t : Subtree(*b))
        freed.push_back(t->GetTransformAccess().index);
    (void)a;
    Destroy(b);

    Transform* incoming = MakeTransform();
    MakeChild(incoming);
    MakeChild(incoming);
    ASSERT_TRUE(incoming->SetParent(root, kKeepLocal));
    std::vector<uint32_t> reused;
    for (Transform* t : Subtree(*incoming))
        reused.push_back(t->GetTransformAccess().index);
    EXPECT_EQ(reused, freed);
    ExpectHierarchyMatchesTree(*root);
}

TEST_F(TransformHierarchyTests, FlattenPutsLocalValuesBackAndRebuildRestoresThem)
{
    Transform* root = MakeTransform();
    Transform* child = MakeChild(root);
    child->SetLocalPosition(Vector3f(1, 2, 3));
    root->SetLocalScale(Vector3f(2, 2, 2));
    root->DetachFromHierarchy();
    EXPECT_EQ(root->GetTransformAccess().hierarchy, nullptr);
    EXPECT_EQ(child->GetTransformAccess().hierarchy, nullptr);
    EXPECT_EQ(child->SerializedLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(root->SerializedLocalScale(), Vector3f(2, 2, 2));
    // Called on the child, yet it rebuilds from the top: the root's scale 2 turns (1, 2, 3) into
    // (2, 4, 6), and the root is bound again too.
    child->PrepareHierarchy();
    EXPECT_EQ(child->GetPosition(), Vector3f(2, 4, 6));
    ExpectHierarchyMatchesTree(*root);
}

struct ScaleKindCase
{
    Vector3f scale;
    uint32_t kind;
};

TEST(TransformScaleKind, ClassificationTable)
{
    // 1.00005 is close enough to 1 to count as no scale. One or three negative components give 6,
    // while two cancel and leave a non-uniform scale. The sign bit decides, so -0 counts as
    // negative.
    const ScaleKindCase cases[] = {
        {{1, 1, 1.00005f}, kNoScaleTransform}, {{2, 2, 2}, kUniformScaleTransform}, {{1, 2, 1}, kNonUniformScaleTransform},
        {{-1, 1, 1}, 6},                       {{-1, -1, -1}, 6},                   {{-1, -1, 1}, kNonUniformScaleTransform},
        {{-0.0f, 1, 1}, 6},
    };
    for (const ScaleKindCase& c : cases)
        EXPECT_EQ(static_cast<uint32_t>(ComputeScaleKind(c.scale)), c.kind) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
}

TEST_F(TransformHierarchyTests, MirroringCancelsInTheWorldScaleKind)
{
    Transform* parent = MakeTransform();
    Transform* child = MakeChild(parent);
    parent->SetLocalScale(Vector3f(-1, 1, 1));
    child->SetLocalScale(Vector3f(1, -1, 1));
    // The two mirrors multiply to (-1, -1, 1), so no mirroring is left. With the child at (2, 2,
    // 2) the parent's mirror stands alone and the kind is 6.
    EXPECT_EQ(static_cast<uint32_t>(child->GetWorldScaleKind()), static_cast<uint32_t>(kNonUniformScaleTransform));
    child->SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ(static_cast<uint32_t>(child->GetWorldScaleKind()), 6u);
}

TEST_F(TransformHierarchyTests, DestroyingAQueuedHierarchyMovesTheLastIntoItsPlace)
{
    TransformChangeDispatch& dispatch = *TransformChangeDispatch::Get();
    TransformChangeSystemHandle system = dispatch.RegisterSystem(kTransformInterestPosition);
    Transform* first = MakeTransform();
    Transform* middle = MakeTransform();
    Transform* last = MakeTransform();
    for (Transform* t : {first, middle, last})
    {
        // Interest comes before the write, so that the write marks the entry for this system and
        // queues the hierarchy.
        dispatch.SetSystemInterested(*t->GetTransformAccess().hierarchy, 0, system, true);
        t->SetLocalPosition(Vector3f(1, 0, 0));
    }
    const size_t queued = dispatch.GetQueue().size();
    ASSERT_GE(queued, 3u);
    const int32_t middleSlot = middle->GetTransformAccess().hierarchy->dispatchQueueIndex;
    TransformHierarchy* tail = dispatch.GetQueue().back();
    Destroy(middle);
    EXPECT_EQ(dispatch.GetQueue().size(), queued - 1);
    // Removal fills the gap with the back element instead of shifting the rest. A hierarchy stores
    // its own slot number, which has to follow the move, or its later removal would hit the wrong
    // slot.
    EXPECT_EQ(dispatch.GetQueue()[middleSlot], tail);
    EXPECT_EQ(tail->dispatchQueueIndex, middleSlot);

    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    dispatch.GetAndClearChanged(system, changed);
    dispatch.UnregisterSystem(system);
}
} // namespace

namespace
{
using TransformCloningSupportTests = TransformFixture;

// The steps an instantiation takes: a fresh copy of the source tree's entries,
// the copies put in place of the sources, then their links rebuilt.
TEST_F(TransformCloningSupportTests, FreshCopiesBindToMirroredLinks)
{
    Transform* root = MakeTransform();
    Transform* a = MakeChild(root);
    Transform* b = MakeChild(root);
    Transform* c = MakeChild(b);
    c->SetLocalPosition(Vector3f(0, 3, 0));
    const TransformHierarchy& source = *root->GetTransformAccess().hierarchy;
    (void)a;

    TransformHierarchy* copy = TransformHierarchy::Create(4, kMemTransform);
    TransformHierarchy::CopySubtreeToNew(source, 0, *copy, GetHierarchyInterestMask(), kTransformCopyFresh);
    Transform* sources[4];
    int32_t newIndexBySource[4];
    std::vector<Transform*> copies;
    for (int32_t e = 0; e < 4; ++e)
    {
        // The copied entries still point at the source transforms. Each is saved before the new
        // transform takes its slot, since binding needs both sides.
        sources[e] = copy->transforms[e];
        // Indexed by source entry, so four slots suffice as long as the four sources occupy
        // entries 0 to 3.
        newIndexBySource[sources[e]->GetTransformAccess().index] = e;
        copies.push_back(static_cast<Transform*>(Object::CreateFromType(&NativeType::Transform, kInstanceIDNone)));
        copy->transforms[e] = copies.back();
    }
    // A second pass, so that the map is complete whatever order the entries have. For c the lookup
    // goes from b's source index to b's index in the copy.
    for (int32_t e = 0; e < 4; ++e)
    {
        const Transform* parent = sources[e]->GetParent();
        copy->parentIndices[e] = parent == nullptr ? -1 : newIndexBySource[parent->GetTransformAccess().index];
    }
    TransformHierarchy::BindCopiedTransforms(*copy, sources, newIndexBySource, 0);

    Transform& copiedRoot = *copies[0];
    ASSERT_EQ(copiedRoot.GetChildrenCount(), 2);
    EXPECT_EQ(copiedRoot.GetChild(1).GetChildrenCount(), 1);
    Transform& copiedC = copiedRoot.GetChild(1).GetChild(0);
    EXPECT_EQ(copiedC.GetParent(), &copiedRoot.GetChild(1));
    EXPECT_EQ(copiedC.GetPosition(), Vector3f(0, 3, 0));
    EXPECT_EQ(copy->changedSystems[0], GetHierarchyInterestMask());
    EXPECT_EQ(copy->hierarchyInterestedSystems[0], 0u);
    ExpectHierarchyMatchesTree(copiedRoot);
    // These copies were not made through the fixture, so TearDown does not know them. Going
    // backwards destroys the root, copies[0], last.
    for (auto it = copies.rbegin(); it != copies.rend(); ++it)
        Object::DestroyObjectImmediately(*it);
}
} // namespace
