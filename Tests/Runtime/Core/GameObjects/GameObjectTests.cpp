/*
 * Checks how a game object and its components act on each other: layers, class queries, attaching
 * and removing, the message mask, names, copying and creation from script. A typical test builds a
 * game object through the fixture, clears the events its setup caused, performs one operation and
 * compares both the resulting state and the exact event list. Objects made without the fixture's
 * helpers, or detached from their game object, have to be destroyed by the test itself.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Objects/MessageData.h"
#include "Tests/Runtime/Core/GameObjects/GameObjectTestClasses.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using Events = std::vector<std::string>;

class GameObjectComponents : public ::testing::Test, public GameObjectFixture
{
};

TEST_F(GameObjectComponents, LayerAbove31IsRefusedAndKeepsTheOldLayer)
{
    GameObject& gameObject = MakeGameObject("layered");
    Add<RecordingComponent>(gameObject, "R");
    gameObject.SetLayer(4);
    // SetLayer(4) above has already sent a layer message; without this clear the check for an
    // empty list after the refused call would fail.
    ComponentEvents().clear();

    CapturedLog log;
    // 32 is the first value past the range. The refusal logs once, keeps layer 4 and sends no
    // message to the components.
    gameObject.SetLayer(32);
    EXPECT_EQ(log.CountContaining("The layer needs to be in the range [0...31]"), 1u);
    EXPECT_EQ(gameObject.GetLayer(), 4u);
    EXPECT_TRUE(ComponentEvents().empty());

    gameObject.SetLayer(31);
    EXPECT_EQ(gameObject.GetLayer(), 31u);
    // The mask has one bit per layer, so layer 31 gives 1 << 31, the top bit of 32.
    EXPECT_EQ(gameObject.GetLayerMask(), 0x80000000u);
    EXPECT_EQ(ComponentEvents(), (Events{"R:OnLayersChanged"}));
}

TEST_F(GameObjectComponents, QueriesByClassFindDerivedOrExactClassesInListOrder)
{
    GameObject& gameObject = MakeGameObject("queried");
    RecordingComponent& first = Add<RecordingComponent>(gameObject, "1");
    Add<RecordingComponent>(gameObject, "2");

    // The fixture attaches the Transform first, so it sits at index 0 and is the first component
    // that derives from Component. The two recording components follow at 1 and 2.
    EXPECT_EQ(gameObject.QueryComponentByType(&NativeType::Component), gameObject.GetComponentAtIndex(0));
    // The exact query does not accept derived classes, and no attached component is of class
    // Component itself.
    EXPECT_EQ(gameObject.QueryComponentExactType(&NativeType::Component), nullptr);
    EXPECT_EQ(gameObject.QueryComponent<RecordingComponent>(), &first);
    EXPECT_EQ(gameObject.QueryComponentByType(&NativeType::Behaviour), nullptr);
    EXPECT_EQ(gameObject.GetComponentIndex(&first), 1);
    EXPECT_EQ(gameObject.GetComponentIndex(nullptr), -1);
}

TEST_F(GameObjectComponents, AttachingAwakesWithTheActivityOfTheGameObject)
{
    GameObject& active = MakeGameObject("active");
    GameObject& inactive = MakeGameObject("inactive");
    inactive.Deactivate(kDeactivatePlain);
    RecordingComponent& a = MakeLoose<RecordingComponent>();
    RecordingComponent& b = MakeLoose<RecordingComponent>();
    a.label = "A";
    b.label = "B";
    // Set before the attachment, so that the component has flags to take over when it joins.
    inactive.SetHideFlags(2);

    active.AddComponentInternal(&a);
    inactive.AddComponentAtFront(&b);

    // The awake mode follows the owner's activity: 8 under the active game object, 0 under the
    // inactive one. The list also shows that attaching awakes a component at once, in call order.
    EXPECT_EQ(ComponentEvents(), (Events{"A:awake8", "B:awake0"}));
    EXPECT_EQ(inactive.GetComponentAtIndex(0), &b);
    EXPECT_EQ(b.GetHideFlags(), 2);
    EXPECT_EQ(a.GetGameObjectPtr(), &active);
}

TEST_F(GameObjectComponents, RemovingDetachesAndTellsTheRemainingComponents)
{
    GameObject& gameObject = MakeGameObject("remover");
    RecordingComponent& stays = Add<RecordingComponent>(gameObject, "S");
    RecordingComponent& goes = Add<RecordingComponent>(gameObject, "G");
    ComponentEvents().clear();

    // Three components become two, and S moves up against the Transform at index 1. Only S hears
    // of the removal; G is already off the list and records nothing, not even a deactivation.
    gameObject.RemoveComponentAtIndex(gameObject.GetComponentIndex(&goes));

    EXPECT_EQ(goes.GetGameObjectPtr(), nullptr);
    EXPECT_EQ(gameObject.GetComponentCount(), 2);
    EXPECT_EQ(gameObject.GetComponentAtIndex(1), &stays);
    EXPECT_EQ(ComponentEvents(), (Events{"S:OnDidRemoveComponent"}));
    // Once detached it belongs to no game object, and the fixture never listed it as loose, so
    // nothing else would destroy it.
    DestroyObjectChecked(&goes);
}

TEST_F(GameObjectComponents, TheHandledMessageMaskIsTheUnionAndIsAnnouncedOnlyWhenItChanges)
{
    GameObject& gameObject = MakeGameObject("mask");
    RecordingComponent& a = Add<RecordingComponent>(gameObject, "A");
    RecordingComponent& b = Add<RecordingComponent>(gameObject, "B");
    ComponentEvents().clear();

    a.handledMask = 0x1;
    b.handledMask = 0x4;
    // 0x1 | 0x4 gives 0x5. Each component is told the union, not its own share.
    gameObject.UpdateHandledMessages();
    EXPECT_EQ(gameObject.GetHandledMessageMask(), 0x5u);
    EXPECT_EQ(ComponentEvents(), (Events{"A:mask5", "B:mask5"}));

    ComponentEvents().clear();
    gameObject.UpdateHandledMessages();
    EXPECT_TRUE(ComponentEvents().empty());

    // While being destroyed the game object answers an empty mask, although both components still
    // ask for 0x1 and 0x4.
    gameObject.MarkBeingDestroyed();
    gameObject.UpdateHandledMessages();
    EXPECT_EQ(gameObject.GetHandledMessageMask(), 0u);
}

TEST_F(GameObjectComponents, MarkingBeingDestroyedWarnsEveryComponentAndSetsOnlyThatState)
{
    GameObject& gameObject = MakeGameObject("doomed");
    Add<RecordingComponent>(gameObject, "A");
    Add<RecordingComponent>(gameObject, "B");
    ComponentEvents().clear();
    gameObject.MarkBeingDestroyed();
    // Compares the whole state value, so any other activation bit left set would fail here.
    EXPECT_EQ(gameObject.GetActivationState(), static_cast<uint32_t>(kBeingDestroyed));
    EXPECT_EQ(ComponentEvents(), (Events{"A:dying", "B:dying"}));
}

TEST_F(GameObjectComponents, ComponentsTakeTheirNameFromTheGameObject)
{
    GameObject& gameObject = MakeGameObject("owner");
    RecordingComponent& attached = Add<RecordingComponent>(gameObject, "A");
    RecordingComponent& loose = MakeLoose<RecordingComponent>();

    EXPECT_STREQ(attached.GetName(), "owner");
    // An attached component has no name of its own: the new name lands on the game object. A loose
    // one answers its class name and drops what it is given.
    attached.SetName("renamed");
    EXPECT_STREQ(gameObject.GetName(), "renamed");
    EXPECT_STREQ(loose.GetName(), "RecordingComponent");
    loose.SetName("ignored");
    EXPECT_STREQ(loose.GetName(), "RecordingComponent");
}

TEST_F(GameObjectComponents, APlainComponentRefusesSetEnabled)
{
    RecordingComponent& component = MakeLoose<RecordingComponent>();
    CapturedLog log;
    component.SetEnabled(false);
    EXPECT_EQ(log.CountContaining("Component of class 'RecordingComponent' does not support SetEnabled calls."), 1u);
    EXPECT_TRUE(component.GetEnabled());
    EXPECT_FALSE(component.CanBeEnabled());
}

TEST_F(GameObjectComponents, CopyStateTakesLayerTagAndOwnFlagAndSharesTheName)
{
    GameObject& source = MakeGameObject("a name too long for the inline buffer");
    source.SetLayer(9);
    source.SetTag(3);
    GameObject* copy = NewTestObject<GameObject>();
    copy->CopyStateFrom(source);
    EXPECT_EQ(copy->GetLayer(), 9u);
    EXPECT_EQ(copy->GetTag(), 3);
    EXPECT_TRUE(copy->IsSelfActive());
    // These are char pointers, so EXPECT_EQ compares addresses, not text: both strings must share
    // one buffer. The long name matters, because a short one would be stored inside each string
    // object and the addresses would differ.
    EXPECT_EQ(copy->GetNameString().c_str(), source.GetNameString().c_str());
    Object::DestroyObjectImmediately(copy);
}

TEST_F(GameObjectComponents, ScriptCreationNamesTheGameObjectAndGivesItATransform)
{
    GameObject* unnamed = GameObject_Internal_CreateGameObject(nullptr);
    EXPECT_STREQ(unnamed->GetName(), "New Game Object");
    EXPECT_TRUE(unnamed->IsActive());
    ASSERT_EQ(unnamed->GetComponentCount(), 1);
    EXPECT_NE(unnamed->QueryComponent<Transform>(), nullptr);
    // All 64 bits set is the value expected for a game object just created as a root.
    EXPECT_EQ(unnamed->GetTransformRootValue(), ~uint64_t(0));
    // Made outside the fixture, which would not destroy it.
    DestroyObjectChecked(unnamed);
}
}
