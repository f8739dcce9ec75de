/*
 * Checks how a game object's own active flag combines with its parent's state, and what its
 * components are told when the result changes. RecordingComponent writes awake and deactivate
 * calls to ComponentEvents(), which the tests compare as an ordered list of strings after clearing
 * what the setup left there. The last tests read the tagged and untagged lists of active game
 * objects and check which list holds an object and at which end it was linked.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Tests/Runtime/Core/GameObjects/GameObjectTestClasses.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using Events = std::vector<std::string>;

class GameObjectActivation : public ::testing::Test, public GameObjectFixture
{
protected:
    // A parent that is inactive and a child whose own flag is set.
    void MakeInactiveParentWithChild()
    {
        parent = &MakeGameObject("parent");
        child = &MakeGameObject("child");
        Add<RecordingComponent>(*parent, "P");
        Add<RecordingComponent>(*child, "C");
        parent->Deactivate(kDeactivatePlain);
        // Parenting comes after the deactivation, so the child turns inactive by its new parent
        // while its own flag stays set. That change records a deactivate event, one reason for the
        // clear below.
        TransformOf(*child).SetParent(&TransformOf(*parent));
        ComponentEvents().clear();
    }

    GameObject* parent = nullptr;
    GameObject* child = nullptr;
};

bool ListHolds(const GameObjectList* list, const GameObject& gameObject)
{
    // Reaching head() ends the walk; that node is not tested as an entry.
    for (const GameObjectListNode* node = list->front(); node != nullptr && node != list->head(); node = node->m_Next)
    {
        if (node->GetData() == &gameObject)
            return true;
    }
    return false;
}

TEST_F(GameObjectActivation, ActivatingAParentActivatesItsChildAndAwakesTheChildsComponentsFirst)
{
    MakeInactiveParentWithChild();
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_FALSE(child->IsActive());

    parent->Activate();

    EXPECT_TRUE(parent->IsActive());
    EXPECT_TRUE(child->IsActive());
    // Children come before their parent, in deactivation as well.
    EXPECT_EQ(ComponentEvents(), (Events{"C:awake8", "P:awake8"}));
    // The state is back at zero once Activate() returns, so a later call is not taken for a nested
    // one.
    EXPECT_EQ(parent->GetActivationState(), 0u);
}

TEST_F(GameObjectActivation, DeactivatingAParentHandsItsModeToEveryComponentBelowIt)
{
    MakeInactiveParentWithChild();
    parent->Activate();
    ComponentEvents().clear();

    parent->Deactivate(kDeactivateForDestruction);

    EXPECT_FALSE(child->IsActive());
    EXPECT_TRUE(child->IsSelfActive());
    // The digit is the mode passed to Deactivate(): 2 here, 0 for kDeactivatePlain.
    EXPECT_EQ(ComponentEvents(), (Events{"C:deactivate2", "P:deactivate2"}));
}

TEST_F(GameObjectActivation, ReparentingUnderAnInactiveParentRechecksTheChild)
{
    MakeInactiveParentWithChild();
    GameObject& loose = MakeGameObject("loose");
    Add<RecordingComponent>(loose, "L");
    ComponentEvents().clear();

    TransformOf(loose).SetParent(&TransformOf(*parent));
    EXPECT_FALSE(loose.IsActive());
    EXPECT_EQ(ComponentEvents(), (Events{"L:deactivate0"}));

    TransformOf(loose).SetParent(nullptr);
    EXPECT_TRUE(loose.IsActive());
}

TEST_F(GameObjectActivation, ActivatingFromInsideADeactivationSetsTheFlagButAppliesNothing)
{
    GameObject& gameObject = MakeGameObject("nested");
    RecordingComponent& component = Add<RecordingComponent>(gameObject, "N");
    // Runs while Deactivate() is still at work, so this Activate() is a nested call.
    component.onDeactivate = [&] { gameObject.Activate(); };
    ComponentEvents().clear();

    CapturedLog log;
    gameObject.Deactivate(kDeactivatePlain);

    EXPECT_EQ(log.CountContaining("GameObject is already being activated or deactivated."), 1u);
    // The two answers differ afterwards: the nested call set the own flag, but the outer
    // deactivation decided the effective state.
    EXPECT_TRUE(gameObject.IsSelfActive());
    EXPECT_FALSE(gameObject.IsActive());
    EXPECT_EQ(ComponentEvents(), (Events{"N:deactivate0"}));
}

TEST_F(GameObjectActivation, AGameObjectOfAPrefabFileIsNeverActive)
{
    GameObject* prefab = NewTestObject<GameObject>();
    // Persistence is what marks the object as part of a prefab file here; its own flag can still
    // be set.
    Object::SetIsPersistent(prefab, true);
    prefab->Activate();
    EXPECT_TRUE(prefab->IsSelfActive());
    EXPECT_FALSE(prefab->IsActive());
    Object::SetIsPersistent(prefab, false);
    Object::DestroyObjectImmediately(prefab);
}

TEST_F(GameObjectActivation, AGameObjectBeingDestroyedRefusesActivation)
{
    GameObject& gameObject = MakeGameObject("doomed");
    gameObject.Deactivate(kDeactivatePlain);
    gameObject.MarkBeingDestroyed();
    CapturedLog log;
    gameObject.Activate();
    EXPECT_EQ(log.CountContaining("GameObjects can not be made active when they are being destroyed."), 1u);
    EXPECT_FALSE(gameObject.IsActive());
}

TEST_F(GameObjectActivation, ActiveGameObjectsAreListedByWhetherTheyAreTagged)
{
    GameObject& gameObject = MakeGameObject("tagged later");
    const ActiveGameObjectLists lists = GetActiveGameObjectLists();
    EXPECT_TRUE(ListHolds(lists.untagged, gameObject));
    EXPECT_FALSE(ListHolds(lists.tagged, gameObject));

    // The list pointers fetched above stay in use: a tag change moves the object from one list to
    // the other.
    gameObject.SetTag(5);
    EXPECT_TRUE(ListHolds(lists.tagged, gameObject));
    EXPECT_FALSE(ListHolds(lists.untagged, gameObject));
    EXPECT_EQ(lists.tagged->front()->GetData(), &gameObject);

    gameObject.Deactivate(kDeactivatePlain);
    EXPECT_FALSE(ListHolds(lists.tagged, gameObject));
    // A tag change on an inactive object must not link it into either list.
    gameObject.SetTag(0);
    EXPECT_FALSE(ListHolds(lists.untagged, gameObject));
}

TEST_F(GameObjectActivation, SearchesMeetActiveGameObjectsInTheOrderTheyWereLinked)
{
    GameObject& first = MakeGameObject("first");
    GameObject& second = MakeGameObject("second");
    first.SetTag(7);
    second.SetTag(7);
    const GameObjectList* tagged = GetActiveGameObjectLists().tagged;
    // New entries go in at the front, so walking from back() through m_Prev gives the order of the
    // SetTag() calls: first, then second.
    EXPECT_EQ(tagged->back()->GetData(), &first);
    EXPECT_EQ(tagged->back()->m_Prev->GetData(), &second);
}
}
