/*
 * Builds small trees through the shared fixture, changes them through game object calls and checks
 * that both sides still agree. Activation is read back with IsActive, destroyed objects are looked
 * up by instance ID, and the entry storage is compared with the children lists by
 * ExpectHierarchyMatchesTree. That helper needs the top of a tree, so the tests hand it root. IDs
 * and world values needed after an object is gone are taken before the call that destroys it.
 */
#include "Tests/Runtime/Core/GameObjects/Transform/TransformTestSupport.h"

// Game objects over real transforms: activation follows the tree, destruction
// and replacement keep the hierarchy storage in step with the children lists.
namespace
{
using TransformGameObjectTests = TransformFixture;

TEST_F(TransformGameObjectTests, ReparentingUnderAnInactiveParentDeactivatesTheSubtreeAndLeavingReactivatesIt)
{
    Transform* inactive = MakeTransform();
    inactive->GetGameObject().SetActive(false);
    Transform* t = MakeTransform();
    Transform* child = MakeChild(t);
    ASSERT_TRUE(child->GetGameObject().IsActive());

    ASSERT_TRUE(t->SetParent(inactive));
    EXPECT_FALSE(t->GetGameObject().IsActive());
    EXPECT_FALSE(child->GetGameObject().IsActive());
    // The self flag is t's own and is left alone by the move. That is why leaving the inactive
    // parent brings t and child back without a SetActive call.
    EXPECT_TRUE(t->GetGameObject().IsSelfActive());

    ASSERT_TRUE(t->SetParent(nullptr));
    EXPECT_TRUE(t->GetGameObject().IsActive());
    EXPECT_TRUE(child->GetGameObject().IsActive());
}

TEST_F(TransformGameObjectTests, ActivatingAParentWalksItsTransformChildren)
{
    Transform* root = MakeTransform();
    Transform* child = MakeChild(root);
    Transform* grandchild = MakeChild(child);
    root->GetGameObject().SetActive(false);
    EXPECT_FALSE(grandchild->GetGameObject().IsActive());
    root->GetGameObject().SetActive(true);
    EXPECT_TRUE(grandchild->GetGameObject().IsActive());
}

TEST_F(TransformGameObjectTests, DestroyingAGameObjectTreeFreesItsEntriesAndLeavesItsParent)
{
    Transform* root = MakeTransform();
    Transform* kept = MakeChild(root);
    Transform* doomed = MakeChild(root);
    MakeChild(MakeChild(doomed));
    MakeChild(kept);
    const InstanceID doomedID = doomed->GetGameObjectPtr()->GetInstanceID();
    // root, kept, doomed, two entries below doomed and one below kept make 6. Destroying doomed
    // gives back 3 and leaves root, kept and kept's child.
    ASSERT_EQ(root->GetTransformAccess().hierarchy->GetUsedCount(), 6u);

    Destroy(doomed);

    EXPECT_EQ(Object::IDToPointer(doomedID), nullptr);
    ASSERT_EQ(root->GetChildrenCount(), 1);
    EXPECT_EQ(&root->GetChild(0), kept);
    EXPECT_EQ(root->GetTransformAccess().hierarchy->GetUsedCount(), 3u);
    ExpectHierarchyMatchesTree(*root);
}

TEST_F(TransformGameObjectTests, ARectTransformReplacingAPlainOneKeepsItsPlaceInTheStorage)
{
    Transform* root = MakeTransform();
    root->SetLocalTRS(Vector3f(5, 0, 0), Quaternionf::identity, Vector3f(2, 2, 2));
    Transform* plain = MakeChild(root);
    // A second sibling gives the replaced entry a neighbour after it, so a replacement put at the
    // end would not be child 0.
    MakeChild(root);
    plain->SetLocalPosition(Vector3f(1, 2, 3));
    Transform* below = MakeChild(plain);
    // Root scale 2 and offset 5 put (1, 2, 3) at (7, 4, 6). The value is read now because plain
    // does not survive the replacement.
    const Vector3f world = plain->GetPosition();
    const InstanceID plainID = plain->GetInstanceID();

    GameObject& go = plain->GetGameObject();
    RectTransform* rect = static_cast<RectTransform*>(Object::CreateFromType(&NativeType::RectTransform, kInstanceIDNone));
    go.ReplaceTransform(rect);

    EXPECT_EQ(go.GetComponentAtIndex(0), rect);
    EXPECT_EQ(&root->GetChild(0), rect);
    EXPECT_EQ(below->GetParent(), rect);
    EXPECT_EQ(Object::IDToPointer(plainID), nullptr);
    EXPECT_TRUE(CompareApproximately(rect->GetPosition(), world, 1e-5f));
    ExpectHierarchyMatchesTree(*root);
}

TEST_F(TransformGameObjectTests, ComponentInParentsIsFoundOnItselfFirstThenUpTheParents)
{
    Transform* root = MakeTransform(true);
    Transform* middle = MakeChild(root);
    Transform* leaf = MakeChild(middle);
    const TypeRecord* recorder = &MessageRecorder::s_TypeRecord;
    Kestu::Component* rootRecorder = root->GetGameObject().QueryComponentByType(recorder);
    ASSERT_NE(rootRecorder, nullptr);

    EXPECT_EQ(leaf->GetGameObject().GetComponentInParents(recorder), rootRecorder);
    // The search begins at the leaf, so its own transform wins over those of middle and root.
    EXPECT_EQ(leaf->GetGameObject().GetComponentInParents(&NativeType::Transform), leaf);
    EXPECT_EQ(leaf->GetGameObject().GetComponentInParents(&NativeType::RectTransform), nullptr);

    // After a move, the new parents are searched.
    ASSERT_TRUE(middle->SetParent(nullptr));
    EXPECT_EQ(leaf->GetGameObject().GetComponentInParents(recorder), nullptr);
}
} // namespace
