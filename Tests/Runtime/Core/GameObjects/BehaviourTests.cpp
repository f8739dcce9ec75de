/*
 * Checks in which order a BehaviourManager calls its behaviours and what a pass does when
 * behaviours join, leave or change key while it runs. Make builds a labelled behaviour in the
 * fixture's own manager, Pass runs one update and returns the labels that the calls wrote to the
 * shared ComponentEvents list. Changes in mid-pass are made from an onUpdate callback, which runs
 * inside the call of the behaviour that holds it. Two table-driven tests first run quiet passes,
 * so that the change under test meets a pass that has settled, and then compare that pass and the
 * ones after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Tests/Runtime/Core/GameObjects/GameObjectTestClasses.h"

namespace
{
using Events = std::vector<std::string>;

// Outlives the fixture's game objects: behaviours leave it before it goes.
struct ManagerHolder
{
    BehaviourManager manager;
};

// The order of the bases matters: they are destroyed in reverse, so GameObjectFixture goes first
// and its behaviours can still leave the manager. As a member of this class, the manager would be
// destroyed before either base.
class Behaviours : public ::testing::Test, public ManagerHolder, public GameObjectFixture
{
protected:
    // Enabled, on an active game object, in `manager` under `key`; with
    // `direct`, it gives the pass a direct call.
    RecordingBehaviour& Make(const char* label, int32_t key, bool direct = false)
    {
        GameObject& gameObject = MakeGameObject(label);
        // Inactive while the behaviour is added and set up, so that joining waits for Activate,
        // when manager, key and direct already hold their values.
        gameObject.Deactivate(kDeactivatePlain);
        RecordingBehaviour& behaviour = Add<RecordingBehaviour>(gameObject, label);
        behaviour.manager = &manager;
        behaviour.key = key;
        behaviour.direct = direct;
        gameObject.Activate();
        return behaviour;
    }

    Events Pass()
    {
        // Drops what setup or an earlier pass recorded. The result is a copy, so a later pass does
        // not alter it.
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
    // Both conditions for being in the manager are now off; the test turns them on again one at a
    // time.
    gameObject.Deactivate(kDeactivatePlain);

    behaviour.SetEnabled(true);
    // The enabled flag is the behaviour's own and changes at once; membership also needs an active
    // game object.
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
    // Make has already caused an addition, so the test compares with the count from here on.
    const int adds = behaviour.addCount;
    behaviour.SetEnabled(true);
    // Asking directly for a state the behaviour is already in must not add it a second time, or
    // each pass would call it twice.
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
    // Run again to show that a pass leaves the stored order as it was.
    EXPECT_EQ(Pass(), (Events{"minus-ten", "zero-a", "zero-b", "five"}));
}

TEST_F(Behaviours, OneEnabledDuringAPassRunsFromTheNextPassOn)
{
    RecordingBehaviour& first = Make("first", 0);
    // Key -5 sorts before key 0, so its turn is already past when "first" enables it. The next
    // pass starts with it.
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
    // "second" is still waiting behind "first" in the same key when it leaves.
    first.onUpdate = [&] { second.SetEnabled(false); };
    EXPECT_EQ(Pass(), (Events{"first", "third"}));
}

TEST_F(Behaviours, SelfDisableAndReenableRunsOnceNowAndLastInItsKeyNextTime)
{
    RecordingBehaviour& toggler = Make("toggler", 0);
    Make("other", 0);
    Make("after", 1);
    toggler.onUpdate = [&] {
        // Leaving gives up the place in key 0 and joining again takes a new one at its end. The
        // new place counts as an addition during the pass, so "toggler" is not called a second
        // time in it.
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
        // The second pass calls "destroyer" again, and by then the reference to the victim no
        // longer names a live object.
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
    // A pass that kept its place by index alone would find key 0 moved up by one and call "first"
    // again; the single entry in the expected list rules that out.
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
    // Only membership is lost. The flag stays set, so activating the game object is enough to
    // bring the behaviour back.
    EXPECT_TRUE(behaviour.GetEnabled());
    EXPECT_TRUE(Pass().empty());
}

// Changes made by "b" during a pass that follows quiet ones, when the pass
// calls from the array it kept, over "a" to "e" in key 0 and "z" in key 1.
struct ChangeDuringASteadyPass
{
    const char* what;
    // Receives the behaviours by label, among them "off", which has key 0 but is disabled when the
    // pass begins.
    std::function<void(std::map<std::string, RecordingBehaviour*>&)> change;
    // Expected labels for the pass in which the change is made; `after` holds for both passes that
    // follow.
    Events during;
    Events after;
};

TEST_F(Behaviours, ChangesDuringASteadyPassKeepTheOrderAndSkipWhatLeft)
{
    const std::vector<ChangeDuringASteadyPass> cases = {
        {"destroys the next", [](auto& all) { DestroyObjectChecked(all["c"]); }, {"a", "b", "d", "e", "z"}, {"a", "b", "d", "e", "z"}},
        {"destroys the last of its key", [](auto& all) { DestroyObjectChecked(all["e"]); }, {"a", "b", "c", "d", "z"}, {"a", "b", "c", "d", "z"}},
        {"destroys one called before", [](auto& all) { DestroyObjectChecked(all["a"]); }, {"a", "b", "c", "d", "e", "z"}, {"b", "c", "d", "e", "z"}},
        {"destroys itself", [](auto& all) { DestroyObjectChecked(all["b"]); }, {"a", "b", "c", "d", "e", "z"}, {"a", "c", "d", "e", "z"}},
        {"destroys the next key's only one", [](auto& all) { DestroyObjectChecked(all["z"]); }, {"a", "b", "c", "d", "e"}, {"a", "b", "c", "d", "e"}},
        {"disables two ahead",
         [](auto& all) {
             // Leaves two separate gaps in what is still to be called, with "d" between them.
             all["c"]->SetEnabled(false);
             all["e"]->SetEnabled(false);
         },
         {"a", "b", "d", "z"},
         {"a", "b", "d", "z"}},
        {"disables and enables the next",
         [](auto& all) {
             // "c" loses its waiting turn and goes to the end of key 0: this pass skips it, the
             // next ones run a, b, d, e, c and then z.
             all["c"]->SetEnabled(false);
             all["c"]->SetEnabled(true);
         },
         {"a", "b", "d", "e", "z"},
         {"a", "b", "d", "e", "c", "z"}},
        {"disables and enables itself",
         [](auto& all) {
             // "b" is already being called, so this pass stays complete; only later ones show it
             // behind "e".
             all["b"]->SetEnabled(false);
             all["b"]->SetEnabled(true);
         },
         {"a", "b", "c", "d", "e", "z"},
         {"a", "c", "d", "e", "b", "z"}},
        {"enables one left out", [](auto& all) { all["off"]->SetEnabled(true); }, {"a", "b", "c", "d", "e", "z"}, {"a", "b", "c", "d", "e", "off", "z"}},
        {"moves the next to the later key",
         [](auto& all) {
             all["c"]->SetEnabled(false);
             // The key is changed while "c" is out of the manager, so it leaves from key 0 and
             // joins key 1, behind "z".
             all["c"]->key = 1;
             all["c"]->SetEnabled(true);
         },
         {"a", "b", "d", "e", "z"},
         {"a", "b", "d", "e", "z", "c"}},
    };
    // The same with behaviours that give direct calls: a change stops them
    // as it stops the array.
    for (const bool direct : {false, true})
    {
        for (const ChangeDuringASteadyPass& test : cases)
        {
            SCOPED_TRACE(test.what);
            SCOPED_TRACE(direct ? "direct calls" : "virtual calls");
            std::map<std::string, RecordingBehaviour*> all;
            for (const char* label : {"a", "b", "c", "d", "e"})
                all[label] = &Make(label, 0, direct);
            all["z"] = &Make("z", 1, direct);
            all["off"] = &Make("off", 0, direct);
            all["off"]->SetEnabled(false);
            // IDs, not pointers, are kept for the clean-up, because a change may destroy some of
            // these. Looking up the ID of a destroyed one gives null.
            std::vector<InstanceID> ids;
            for (auto& entry : all)
                ids.push_back(entry.second->GetInstanceID());
            const Events quiet = {"a", "b", "c", "d", "e", "z"};
            // Two quiet passes, so that the next one starts from the settled state the cases are
            // about.
            ASSERT_EQ(Pass(), quiet);
            ASSERT_EQ(Pass(), quiet);
            bool changed = false;
            all["b"]->onUpdate = [&] {
                // "b" may be called in the later passes too, and repeating a change could reach
                // objects it has already destroyed.
                if (!changed)
                {
                    changed = true;
                    test.change(all);
                }
            };
            EXPECT_EQ(Pass(), test.during);
            EXPECT_EQ(Pass(), test.after);
            EXPECT_EQ(Pass(), test.after);
            for (InstanceID id : ids)
            {
                // What is left must go before the next case, which adds its own set to the same
                // manager.
                if (Object* behaviour = Object::IDToPointer(id))
                    DestroyObjectChecked(behaviour);
            }
        }
    }
}

// What "a" does during a steady pass over "a", "b" and "c" (direct calls
// all): the calls of that pass and the next, which of them are direct, and
// whether the next pass asked the behaviours for their calls again.
struct NoteDuringASteadyPass
{
    const char* what;
    std::function<void(RecordingBehaviour& b)> note;
    Events during;
    std::vector<int> directDuring;  // a, b, c
    Events after;
    std::vector<int> directAfter;
    // Judged by whether the directQuestions count of "c" moves during the pass after the note.
    bool asked;
};

TEST_F(Behaviours, DirectCallsHoldUntilAChangeIsNotedAndAreAskedForAgainAfterABetterment)
{
    const Events all3 = {"a", "b", "c"};
    // In the counts, 1 is a direct call and 0 a virtual call or none. After NoteChange only "a",
    // already called, shows 1, giving {1, 0, 0}; the next pass asks again and is back at {1, 1,
    // 1}. A betterment leaves the running pass direct and only makes the next one ask.
    const std::vector<NoteDuringASteadyPass> cases = {
        {"nothing", [](RecordingBehaviour&) {}, all3, {1, 1, 1}, all3, {1, 1, 1}, false},
        {"a change", [](RecordingBehaviour&) { BehaviourDirectCalls::NoteChange(); }, all3, {1, 0, 0}, all3, {1, 1, 1}, true},
        {"a betterment", [](RecordingBehaviour&) { BehaviourDirectCalls::NoteBetterment(); }, all3, {1, 1, 1}, all3, {1, 1, 1}, true},
        {"a change after b stopped giving one",
         [](RecordingBehaviour& b) {
             // "b" is still called in both passes, but when asked again it gives no direct call,
             // hence {1, 0, 1}.
             b.direct = false;
             BehaviourDirectCalls::NoteChange();
         },
         all3,
         {1, 0, 0},
         all3,
         {1, 0, 1},
         true},
        {"deactivating b's game object", [](RecordingBehaviour& b) { b.GetGameObject().Deactivate(kDeactivatePlain); }, {"a", "c"}, {1, 0, 0},
         {"a", "c"}, {1, 0, 1}, true},
    };
    for (const NoteDuringASteadyPass& test : cases)
    {
        SCOPED_TRACE(test.what);
        RecordingBehaviour* all[] = {&Make("a", 0, true), &Make("b", 0, true), &Make("c", 0, true)};
        ASSERT_EQ(Pass(), all3);
        ASSERT_EQ(Pass(), all3);
        bool noted = false;
        all[0]->onUpdate = [&] {
            if (!noted)
            {
                noted = true;
                test.note(*all[1]);
            }
        };
        // Reads and zeroes the counters, so that each result covers the passes since the last
        // reading.
        auto takeDirectCounts = [&] {
            std::vector<int> counts;
            for (RecordingBehaviour* behaviour : all)
            {
                counts.push_back(behaviour->directCalls);
                behaviour->directCalls = 0;
            }
            return counts;
        };
        // Throws away the counts of the two quiet passes.
        takeDirectCounts();
        EXPECT_EQ(Pass(), test.during);
        EXPECT_EQ(takeDirectCounts(), test.directDuring);
        // Read between the two passes, so that only questions from the second one count. "c"
        // serves as the witness because no case touches it.
        const int questions = all[2]->directQuestions;
        EXPECT_EQ(Pass(), test.after);
        EXPECT_EQ(takeDirectCounts(), test.directAfter);
        EXPECT_EQ(all[2]->directQuestions != questions, test.asked);
        for (RecordingBehaviour* behaviour : all)
            DestroyObjectChecked(behaviour);
    }
}

TEST_F(Behaviours, TheGlobalManagersExistAfterStartUp)
{
    // Behaviours from Make join the fixture's manager, so this one is expected to hold no keys.
    EXPECT_EQ(GetBehaviourManager().GetKeyCount(), 0u);
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
}
}
