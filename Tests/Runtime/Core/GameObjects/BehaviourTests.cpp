#include <gtest/gtest.h>

#include "Tests/Runtime/Core/GameObjects/GameObjectTestClasses.h"

namespace
{
using Events = std::vector<std::string>;

// Outlives the fixture's game objects: behaviours leave it before it goes.
struct ManagerHolder
{
    BehaviourManager manager;
};

class Behaviours : public ::testing::Test, public ManagerHolder, public GameObjectFixture
{
protected:
    // Enabled, on an active game object, in `manager` under `key`.
    RecordingBehaviour& Make(const char* label, int32_t key)
    {
        GameObject& gameObject = MakeGameObject(label);
        gameObject.Deactivate(kDeactivatePlain);
        RecordingBehaviour& behaviour = Add<RecordingBehaviour>(gameObject, label);
        behaviour.manager = &manager;
        behaviour.key = key;
        gameObject.Activate();
        return behaviour;
    }

    Events Pass()
    {
        ComponentEvents().clear();
        manager.Update();
        return ComponentEvents();
    }
};

TEST_F(Behaviours, EnablingOnAnInactiveGameObjectWaitsForActivation)
{
    RecordingBehaviour& behaviour = Make("B", 0);
    GameObject& gameObject = behaviour.GetGameObject();
    behaviour.SetEnabled(false);
    gameObject.Deactivate(kDeactivatePlain);

    behaviour.SetEnabled(true);
    EXPECT_TRUE(behaviour.GetEnabled());
    EXPECT_FALSE(behaviour.IsAddedToManager());
    EXPECT_TRUE(Pass().empty());

    gameObject.Activate();
    EXPECT_TRUE(behaviour.IsAddedToManager());
    EXPECT_EQ(Pass(), (Events{"B"}));
}

TEST_F(Behaviours, EnablingAnEnabledBehaviourAddsNothing)
{
    RecordingBehaviour& behaviour = Make("B", 0);
    const int adds = behaviour.addCount;
    behaviour.SetEnabled(true);
    behaviour.UpdateManagerState(true);
    EXPECT_EQ(behaviour.addCount, adds);
}

TEST_F(Behaviours, KeysRunInAscendingOrderAndAdditionOrderWithinAKey)
{
    Make("five", 5);
    Make("zero-a", 0);
    Make("minus-ten", -10);
    Make("zero-b", 0);
    EXPECT_EQ(Pass(), (Events{"minus-ten", "zero-a", "zero-b", "five"}));
    EXPECT_EQ(Pass(), (Events{"minus-ten", "zero-a", "zero-b", "five"}));
}

TEST_F(Behaviours, OneEnabledDuringAPassRunsFromTheNextPassOn)
{
    RecordingBehaviour& first = Make("first", 0);
    RecordingBehaviour& late = Make("late", -5);
    late.SetEnabled(false);
    first.onUpdate = [&] { late.SetEnabled(true); };

    EXPECT_EQ(Pass(), (Events{"first"}));
    first.onUpdate = nullptr;
    EXPECT_EQ(Pass(), (Events{"late", "first"}));
}

TEST_F(Behaviours, OneDisabledBeforeItsTurnIsSkipped)
{
    RecordingBehaviour& first = Make("first", 0);
    RecordingBehaviour& second = Make("second", 0);
    Make("third", 0);
    first.onUpdate = [&] { second.SetEnabled(false); };
    EXPECT_EQ(Pass(), (Events{"first", "third"}));
}

TEST_F(Behaviours, SelfDisableAndReenableRunsOnceNowAndLastInItsKeyNextTime)
{
    RecordingBehaviour& toggler = Make("toggler", 0);
    Make("other", 0);
    Make("after", 1);
    toggler.onUpdate = [&] {
        toggler.SetEnabled(false);
        toggler.SetEnabled(true);
    };
    EXPECT_EQ(Pass(), (Events{"toggler", "other", "after"}));
    toggler.onUpdate = nullptr;
    EXPECT_EQ(Pass(), (Events{"other", "toggler", "after"}));
}

TEST_F(Behaviours, OneDestroyedWhileWaitingInThePassIsNeverCalled)
{
    RecordingBehaviour& destroyer = Make("destroyer", 0);
    RecordingBehaviour& victim = Make("victim", 0);
    Make("survivor", 0);
    destroyer.onUpdate = [&] {
        DestroyObjectChecked(&victim);
        destroyer.onUpdate = nullptr;
    };
    EXPECT_EQ(Pass(), (Events{"destroyer", "survivor"}));
    EXPECT_EQ(Pass(), (Events{"destroyer", "survivor"}));
}

TEST_F(Behaviours, ANewKeyAddedDuringAPassDoesNotRepeatTheCurrentKey)
{
    RecordingBehaviour& first = Make("first", 0);
    RecordingBehaviour& early = Make("early", -100);
    early.SetEnabled(false);
    first.onUpdate = [&] { early.SetEnabled(true); };
    // The manager had never seen key -100 before: it is inserted before key 0 mid-pass.
    EXPECT_EQ(Pass(), (Events{"first"}));
    first.onUpdate = nullptr;
    EXPECT_EQ(Pass(), (Events{"early", "first"}));
}

TEST_F(Behaviours, DeactivatingTheGameObjectRemovesTheBehaviour)
{
    RecordingBehaviour& behaviour = Make("B", 0);
    behaviour.GetGameObject().Deactivate(kDeactivatePlain);
    EXPECT_FALSE(behaviour.IsAddedToManager());
    EXPECT_TRUE(behaviour.GetEnabled());
    EXPECT_TRUE(Pass().empty());
}

TEST_F(Behaviours, TheGlobalManagersExistAfterStartUp)
{
    EXPECT_EQ(GetBehaviourManager().GetKeyCount(), 0u);
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
}
}
