/*
 * Checks the per-frame update pass: when a behaviour offers a direct call to its method, and what
 * the pass does when an instance changes or throws on the way. The test scripts record their calls
 * as "Name:Method" in ScriptCalls, and TakeUpdates picks out the Update calls and empties the
 * record. The pass cases first run two frames and discard their calls, so that they look at
 * behaviours already started and running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Tests/Runtime/Scripting/Behaviours/BehaviourTestSupport.h"

namespace perframecalls
{
using Calls = std::vector<std::string>;

// The Update calls recorded since the last look, which are then forgotten.
Calls TakeUpdates()
{
    Calls updates;
    for (const std::string& call : ScriptCalls())
    {
        // The 7 is the length of ":Update", and a name has to stand before it. The colon matters:
        // "A:LateUpdate" ends in "eUpdate" and is left out.
        if (call.size() > 7 && call.compare(call.size() - 7, 7, ":Update") == 0)
            updates.push_back(call);
    }
    // Drops the other recorded calls too, such as Start or LateUpdate, so read those before
    // calling this.
    ScriptCalls().clear();
    return updates;
}

class PerFrameCalls : public BehaviourTest
{
};

// A behaviour "Walker" of the class, brought into the state, and whether it
// then gives the update pass a direct call.
struct DirectCallCase
{
    const char* what;
    bool recorder;  // of the recorder class; else of `other`
    // A pointer to a member, so that a row can name its class without the fixture at hand. It is
    // null for recorder rows and must not be applied there.
    ScriptingClassPtr TestScripts::*other;
    std::function<void(VurdelBehaviour&, GameObject&)> state;
    bool direct;
};

TEST_F(PerFrameCalls, AScriptGivesADirectCallOnlyWhenStartedOnAnActiveGameObjectWithAPlainMethod)
{
    // One frame is enough to start a new script; rows that need more call this first and then make
    // their change.
    const auto started = [this](VurdelBehaviour&, GameObject&) { RunFrame(); };
    const std::vector<DirectCallCase> cases = {
        {"started", true, nullptr, started, true},
        {"not started yet", true, nullptr, [](VurdelBehaviour&, GameObject&) {}, false},
        {"started, then its instance released",
         true,
         nullptr,
         [&](VurdelBehaviour& behaviour, GameObject& gameObject) {
             started(behaviour, gameObject);
             behaviour.ReleaseInstance();
         },
         false},
        {"started, then its game object deactivated",
         true,
         nullptr,
         [&](VurdelBehaviour& behaviour, GameObject& gameObject) {
             started(behaviour, gameObject);
             gameObject.SetActive(false);
         },
         false},
        {"started, of a state machine class",
         true,
         nullptr,
         [&](VurdelBehaviour& behaviour, GameObject& gameObject) {
             started(behaviour, gameObject);
             // The flag sits in the cache, which behaviours of one class share, so it would carry
             // over to later recorder scripts if it were left set.
             behaviour.GetScriptCache()->isStateMachineBehaviour = 1;
         },
         false},
        {"started, without an Update", false, &TestScripts::startOnly, started, false},
        {"started, with an Update that takes an argument", false, &TestScripts::badUpdate, started, false},
    };
    for (const DirectCallCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        GameObject& gameObject = MakeGameObject("Walker");
        VurdelBehaviour& walker = AddScript(gameObject, test.recorder ? scripts.recorder : scripts.*test.other);
        test.state(walker, gameObject);
        BehaviourDirectCall call;
        const bool direct = walker.GetDirectCall(BehaviourOperation::kUpdate, call);
        // The flag is cleared after the question has been asked and before the row is judged, so
        // each row ends with it at 0. The check allows for a behaviour that has no cache.
        if (VurdelScriptCache* cache = walker.GetScriptCache())
            cache->isStateMachineBehaviour = 0;
        EXPECT_EQ(direct, test.direct);
        // Nothing is promised about the contents of the call when none is given, so the checks
        // below are only for the direct rows.
        if (!direct)
            continue;
        EXPECT_EQ(call.target, walker.GetInstance());
        EXPECT_EQ(call.context, walker.GetInstanceID());
        // Each operation's call is its own method on the instance.
        const std::pair<BehaviourOperation, const char*> operations[] = {
            {BehaviourOperation::kUpdate, "Walker:Update"},
            {BehaviourOperation::kFixedUpdate, "Walker:FixedUpdate"},
            {BehaviourOperation::kLateUpdate, "Walker:LateUpdate"},
        };
        for (const auto& [operation, recorded] : operations)
        {
            BehaviourDirectCall each;
            ASSERT_TRUE(walker.GetDirectCall(operation, each));
            // No frame runs between clearing and comparing, so the one entry must come from the
            // direct call, even though walkers of earlier rows are still alive.
            ScriptCalls().clear();
            each.function(each.target, each.code, each.context);
            EXPECT_EQ(ScriptCalls(), Calls{recorded});
        }
    }
}

// What is done to "B" (left in the update list) in a steady pass over "A",
// "B" and "C", by A's Update or between two passes, and the Update calls of
// that pass and the next.
struct SteadyChange
{
    const char* what;
    std::function<void(VurdelBehaviour& b)> change;
    Calls after;
};

TEST_F(PerFrameCalls, AnInstanceReleasedOrRebuiltInALinkedBehaviourIsCalledAsItIsNow)
{
    const Calls all = {"A:Update", "B:Update", "C:Update"};
    const std::vector<SteadyChange> cases = {
        {"releases B's instance", [](VurdelBehaviour& b) { b.ReleaseInstance(); }, {"A:Update", "C:Update"}},
        {"gives B a new instance", [this](VurdelBehaviour& b) { b.RebuildInstance(scripts.recorder, nullptr, nullptr); }, all},
    };
    // Two moments times two changes give four rounds, each with its own A, B and C.
    for (const bool duringThePass : {true, false})
    {
        for (const SteadyChange& test : cases)
        {
            SCOPED_TRACE(test.what);
            SCOPED_TRACE(duringThePass ? "during the pass" : "between passes");
            VurdelBehaviour* behaviours[3];
            GameObject* gameObjects[3];
            const char* names[] = {"A", "B", "C"};
            for (int i = 0; i < 3; ++i)
            {
                gameObjects[i] = &MakeGameObject(names[i]);
                behaviours[i] = &AddScript(*gameObjects[i], scripts.recorder);
            }
            RunFrames(2);
            TakeUpdates();
            bool changed = false;
            if (duringThePass)
            {
                SetScriptAction("A:Update", [&] {
                    // A's action runs in both passes below, so the flag limits the change to the
                    // first. The action refers to locals of this round and must not be run after
                    // it.
                    if (!changed)
                    {
                        changed = true;
                        test.change(*behaviours[1]);
                    }
                });
            }
            else
            {
                test.change(*behaviours[1]);
            }
            RunFrame();
            // An old instance still called would record as unbound.
            EXPECT_EQ(TakeUpdates(), test.after);
            RunFrame();
            EXPECT_EQ(TakeUpdates(), test.after);
            // The scripts are reset and the three objects destroyed before the next round, which
            // expects no calls but those of its own three behaviours.
            ResetTestScripts();
            for (GameObject* gameObject : gameObjects)
                DestroyObjectChecked(gameObject);
        }
    }
}

TEST_F(PerFrameCalls, AnUpdateThatThrowsInASteadyPassIsReportedWithItsBehaviourAndThePassGoesOn)
{
    VurdelBehaviour& first = AddScript(MakeGameObject("First"), scripts.recorder);
    VurdelBehaviour& thrower = AddScript(MakeGameObject("Thrower"), scripts.recorder);
    AddScript(MakeGameObject("Last"), scripts.recorder);
    RunFrames(2);
    TakeUpdates();
    // Emptied after the warm-up frames, so the entries counted below come from the two throwing
    // passes.
    log.Clear();
    SetScriptAction("Thrower:Update", [] { vurdel::RaiseInvalidOperation("update failed"); });
    RunFrames(2);
    // Two passes of three calls each. The thrower is recorded although it throws, and Last still
    // gets its turn after it.
    EXPECT_EQ(TakeUpdates(), (Calls{"First:Update", "Thrower:Update", "Last:Update", "First:Update", "Thrower:Update", "Last:Update"}));
    size_t reported = 0;
    for (const CapturedLog::Entry& entry : log.Entries())
    {
        if (entry.message.find("update failed") == std::string::npos)
            continue;
        ++reported;
        // Masked, so the entry may have further mode bits set as long as the script exception bits
        // are all there.
        EXPECT_EQ(entry.mode & kLogModeScriptException, kLogModeScriptException);
        EXPECT_EQ(entry.instanceID, thrower.GetInstanceID());
    }
    EXPECT_EQ(reported, 2u);
    EXPECT_TRUE(first.GetEnabled());
    // An exception does not switch the behaviour off, which is why the second pass calls it and
    // reports it again.
    EXPECT_TRUE(thrower.GetEnabled());
}
}
