/*
 * Damages the links between game objects, components and transforms on purpose, then runs
 * CheckConsistency() and compares the log text and the repaired state. The damage is made with
 * AppendComponentEntry() and SetGameObjectInternal(), which let the component list and a
 * component's reference to its game object disagree. The last test uses ReplaceTransform()
 * instead, which hands the place in the hierarchy from one transform to another without anything
 * being broken first.
 */
#include <gtest/gtest.h>

#include "Tests/Runtime/Core/GameObjects/GameObjectTestClasses.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
class GameObjectRepairs : public ::testing::Test, public GameObjectFixture
{
protected:
    // A transform with a parent and a child, at local position (1, 2, 3).
    Transform& PlaceInHierarchy(GameObject& gameObject)
    {
        Transform& transform = TransformOf(gameObject);
        transform.SetParent(&TransformOf(MakeGameObject("above")));
        TransformOf(MakeGameObject("below")).SetParent(&transform);
        // Set after the linking, so that no reparenting can recompute the local values the tests
        // compare.
        transform.SetLocalPosition(Vector3f(1, 2, 3));
        transform.SetLocalScale(Vector3f(2, 2, 2));
        return transform;
    }
};

TEST_F(GameObjectRepairs, ASecondEntryOfTheSameComponentIsRemoved)
{
    GameObject& gameObject = MakeGameObject("twice");
    RecordingComponent& component = Add<RecordingComponent>(gameObject);
    gameObject.AppendComponentEntry(&component);

    CapturedLog log;
    gameObject.CheckConsistency();
    EXPECT_EQ(log.CountContaining("Object GameObject (named 'twice') has multiple entries of the same RecordingComponent component. Removing it!"),
              1u);
    // Three entries went in: the transform and the component twice. The repair drops one of the
    // pair and keeps the other.
    EXPECT_EQ(gameObject.GetComponentCount(), 2);
}

TEST_F(GameObjectRepairs, AComponentOwnedByAnotherGameObjectIsRemovedAndHidden)
{
    GameObject& owner = MakeGameObject("owner");
    GameObject& other = MakeGameObject("other");
    RecordingComponent& component = Add<RecordingComponent>(owner);
    other.AppendComponentEntry(&component);
    // The component names owner as its game object while other lists it too. This reference
    // decides which of the two lists is wrong.
    component.SetGameObjectInternal(&owner);

    CapturedLog log;
    other.CheckConsistency();
    EXPECT_EQ(log.CountContaining("Failed to load component (RecordingComponent)! Removing it!"), 1u);
    // Just the transform is left in other. The component itself survives, hidden, and still refers
    // to owner.
    EXPECT_EQ(other.GetComponentCount(), 1);
    EXPECT_EQ(component.GetHideFlags(), kHideFlagsOfDisownedComponent);
    EXPECT_EQ(component.GetGameObjectPtr(), &owner);
}

TEST_F(GameObjectRepairs, AComponentThatLostItsGameObjectIsRelinked)
{
    GameObject& gameObject = MakeGameObject("relink");
    RecordingComponent& component = Add<RecordingComponent>(gameObject);
    // The list entry stays and only the way back is lost. With no other owner named, the repair
    // restores the reference instead of removing the entry.
    component.SetGameObjectInternal(nullptr);
    CapturedLog log;
    gameObject.CheckConsistency();
    EXPECT_EQ(log.CountContaining("Component (RecordingComponent) has a broken GameObject reference. Fixing!"), 1u);
    EXPECT_EQ(component.GetGameObjectPtr(), &gameObject);
}

TEST_F(GameObjectRepairs, AnEntryWithoutComponentIsCleanedUp)
{
    GameObject& gameObject = MakeGameObject("hole");
    // As a read leaves an entry whose reference did not resolve.
    RecordingComponent& unresolved = MakeLoose<RecordingComponent>();
    gameObject.AppendComponentEntry(&unresolved);
    // The reference is cleared because the entry is overwritten next; otherwise this object would
    // still name a game object that no longer lists it.
    unresolved.SetGameObjectInternal(nullptr);
    // The container is read-only from outside, hence the cast. back() is the entry just appended,
    // so the transform at index 0 stays intact.
    const_cast<GameObject::Container&>(gameObject.GetComponentContainer()).back() = ComponentPair::FromComponent(nullptr);
    CapturedLog log;
    gameObject.CheckConsistency();
    EXPECT_EQ(log.CountContaining("Component could not be loaded when loading game object. Cleaning up!"), 1u);
    EXPECT_EQ(gameObject.GetComponentCount(), 1);
}

TEST_F(GameObjectRepairs, AListWithoutTransformGetsOneFirstAndOnlyThatIsReported)
{
    // Made without MakeGameObject(), which would have added a transform.
    GameObject* gameObject = NewTestObject<GameObject>();
    RecordingComponent& component = MakeLoose<RecordingComponent>();
    gameObject->AddComponentInternal(&component);

    CapturedLog log;
    gameObject->CheckConsistency();
    // Exactly one entry: adding the transform must not set off further reports about the component
    // that was already there.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Transform component could not be found on game object. Adding one!");
    ASSERT_EQ(gameObject->GetComponentCount(), 2);
    // The transform belongs at index 0, so the existing component moves from 0 to 1.
    EXPECT_NE(dynamic_cast<Transform*>(gameObject->GetComponentAtIndex(0)), nullptr);
    EXPECT_EQ(gameObject->GetComponentAtIndex(1), &component);
    DestroyObjectChecked(gameObject);
}

// A transform made at run time for a stored game object would join the
// active scene and stay behind, linked to the game object, when the unload
// of unused assets unloads that: the added one is stored like it.
TEST_F(GameObjectRepairs, AStoredGameObjectWithoutTransformGetsAStoredOne)
{
    struct Case
    {
        bool persistent;
    };
    const Case cases[] = {{true}, {false}};
    for (const Case& c : cases)
    {
        GameObject* gameObject = NewTestObject<GameObject>();
        RecordingComponent& component = MakeLoose<RecordingComponent>();
        gameObject->AddComponentInternal(&component);
        // Must be set before the check, since the added transform takes its persistence from the
        // game object at that moment.
        Object::SetIsPersistent(gameObject, c.persistent);

        CapturedLog log;
        gameObject->CheckConsistency();
        // The streamed value shows in a failure which of the two cases it came from.
        EXPECT_EQ(log.CountContaining("Transform component could not be found on game object. Adding one!"), 1u) << c.persistent;
        ASSERT_EQ(gameObject->GetComponentCount(), 2) << c.persistent;
        Transform* added = dynamic_cast<Transform*>(gameObject->GetComponentAtIndex(0));
        ASSERT_NE(added, nullptr) << c.persistent;
        EXPECT_EQ(added->IsPersistent(), c.persistent);
        EXPECT_EQ(added->GetGameObjectPtr(), gameObject) << c.persistent;
        if (c.persistent)
            EXPECT_FALSE(added->IsInSceneRootList());

        // Both flags are cleared before the destruction, the added transform's too, as it was
        // stored along with its game object.
        Object::SetIsPersistent(added, false);
        Object::SetIsPersistent(gameObject, false);
        DestroyObjectChecked(gameObject);
    }
}

TEST_F(GameObjectRepairs, TwoPlainTransformsKeepTheFirstWithItsOwnValues)
{
    GameObject& gameObject = MakeGameObject("two");
    Transform& first = PlaceInHierarchy(gameObject);
    Transform& second = MakeLoose<Transform>();
    // Values unlike those of the first, so a merge that copied them over would show in the
    // position compared below.
    second.SetLocalPosition(Vector3f(9, 9, 9));
    gameObject.AppendComponentEntry(&second);
    // The merge destroys the second transform. Its ID can still be looked up afterwards, while the
    // reference must not be used.
    const InstanceID secondID = second.GetInstanceID();

    CapturedLog log;
    gameObject.CheckConsistency();
    EXPECT_EQ(log.CountContaining("GameObject has multiple Transform components! Merged into single one."), 1u);
    ASSERT_EQ(gameObject.GetComponentCount(), 1);
    EXPECT_EQ(gameObject.GetComponentAtIndex(0), &first);
    EXPECT_EQ(first.GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(Object::IDToPointer(secondID), nullptr);
    EXPECT_TRUE(gameObject.IsActive());
}

TEST_F(GameObjectRepairs, APlainTransformMergesIntoARectTransformWithItsPlaceAndValues)
{
    GameObject& gameObject = MakeGameObject("rect");
    Transform& plain = PlaceInHierarchy(gameObject);
    Transform* parent = plain.GetParent();
    Transform* child = &plain.GetChild(0);
    RectTransform& rect = MakeLoose<RectTransform>();
    // The rect transform comes second and has no parent or children, yet it is the one that
    // survives: its type outweighs the order that decides between two plain transforms.
    gameObject.AppendComponentEntry(&rect);

    gameObject.CheckConsistency();

    ASSERT_EQ(gameObject.GetComponentCount(), 1);
    EXPECT_EQ(gameObject.GetComponentAtIndex(0), &rect);
    EXPECT_EQ(rect.GetParent(), parent);
    ASSERT_EQ(rect.GetChildrenCount(), 1);
    EXPECT_EQ(&rect.GetChild(0), child);
    // The links must be right from both ends: the child names the survivor as its parent, and the
    // parent lists it as its single child.
    EXPECT_EQ(child->GetParent(), &rect);
    // In its plane a rect transform places itself by its anchors.
    EXPECT_EQ(rect.GetLocalPosition().z, 3.0f);
    EXPECT_EQ(rect.GetLocalScale(), Vector3f(2, 2, 2));
    ASSERT_EQ(parent->GetChildrenCount(), 1);
    EXPECT_EQ(&parent->GetChild(0), &rect);
    // One storage for the tree again, with the survivor in it.
    const TransformAccess access = rect.GetTransformAccess();
    ASSERT_NE(access.hierarchy, nullptr);
    EXPECT_EQ(access.hierarchy, parent->GetTransformAccess().hierarchy);
    EXPECT_EQ(access.hierarchy, child->GetTransformAccess().hierarchy);
    // The slot in the shared storage must point to the survivor; one that still held the merged
    // transform would refer to a destroyed object.
    EXPECT_EQ(access.hierarchy->transforms[access.index], &rect);
}

TEST_F(GameObjectRepairs, APrefabWithTwoTransformsIsLeftAlone)
{
    GameObject* prefab = NewTestObject<GameObject>();
    Transform& first = MakeLoose<Transform>();
    Transform& second = MakeLoose<Transform>();
    prefab->AppendComponentEntry(&first);
    prefab->AppendComponentEntry(&second);
    // The same damage as in a scene object, but persistence turns the repair into a mere report,
    // and both entries stay.
    Object::SetIsPersistent(prefab, true);

    CapturedLog log;
    prefab->CheckConsistency();
    EXPECT_EQ(log.CountContaining("Prefab has multiple Transform components! Removing them automatically would not be safe."), 1u);
    EXPECT_EQ(prefab->GetComponentCount(), 2);

    Object::SetIsPersistent(prefab, false);
    // The higher index goes first, so that index 0 still means the first transform on the next
    // line.
    prefab->RemoveComponentAtIndex(1);
    prefab->RemoveComponentAtIndex(0);
    Object::DestroyObjectImmediately(prefab);
}

TEST_F(GameObjectRepairs, ADetachedComponentRelistsItselfInItsGameObject)
{
    GameObject& gameObject = MakeGameObject("forgotten");
    RecordingComponent& component = MakeLoose<RecordingComponent>();
    // The reverse of a lost reference: the component names its game object, but the list has no
    // entry for it. The check therefore starts from the component.
    component.SetGameObjectInternal(&gameObject);

    CapturedLog log;
    component.CheckConsistency();
    EXPECT_EQ(log.CountContaining("CheckConsistency: GameObject does not reference component RecordingComponent. Fixing."), 1u);
    // The new entry goes behind the transform, which keeps index 0.
    EXPECT_EQ(gameObject.GetComponentIndex(&component), 1);
}

TEST_F(GameObjectRepairs, ReplacingTheTransformHandsOverItsPlaceAndDestroysTheOldOne)
{
    GameObject& gameObject = MakeGameObject("replace");
    Transform& plain = PlaceInHierarchy(gameObject);
    Transform* parent = plain.GetParent();
    // Kept as an ID because the replacement destroys the plain transform.
    const InstanceID plainID = plain.GetInstanceID();
    RectTransform& rect = MakeLoose<RectTransform>();

    gameObject.ReplaceTransform(&rect);

    EXPECT_EQ(gameObject.GetComponentAtIndex(0), &rect);
    EXPECT_EQ(rect.GetGameObjectPtr(), &gameObject);
    EXPECT_EQ(rect.GetParent(), parent);
    EXPECT_EQ(rect.GetChildrenCount(), 1);
    // Unlike the merge of two listed transforms, where only z is compared, the whole position is
    // kept here. The anchored position follows it in the plane: (1, 2, 3) gives (1, 2).
    EXPECT_EQ(rect.GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(rect.GetAnchoredPosition(), Vector2f(1, 2));
    const TransformAccess access = rect.GetTransformAccess();
    ASSERT_NE(access.hierarchy, nullptr);
    EXPECT_EQ(access.hierarchy, parent->GetTransformAccess().hierarchy);
    // The new transform must also take over a slot in the storage it shares with its parent, not
    // just the parent link.
    EXPECT_EQ(access.hierarchy->transforms[access.index], &rect);
    EXPECT_EQ(Object::IDToPointer(plainID), nullptr);
}
}
