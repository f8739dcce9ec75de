/*
 * Follows script callbacks from class lookup to the calls a playable makes while its graph starts,
 * runs, stops and is destroyed. Recorder_t methods append to one shared log, s_Calls, and tests
 * compare the entries of one id with an expected list from Named. Lookups go through the manager,
 * which caches a callback set per class and returns an index that the playable keeps. Later tests
 * cover playables without scripts, forwarding to inputs, and an evaluator that writes animated
 * fields before PrepareFrame.
 */
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Director/PlayableScriptCallbacks.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Tests/Runtime/Director/DirectorTestSupport.h"

// Script playables as translated classes: a behaviour base, a class that
// records each callback it receives, and one that defines none.
namespace
{
// Native view of the managed handle struct, passed by value to each callback. Its members must
// match the VURDEL_FIELD declarations further down.
struct PlayableHandle_t
{
    void* m_Handle;
    uint32_t m_Version;
};

// Passed by value like the handle. Record reads only the flags and the delta time from it.
struct FrameData_t
{
    uint64_t m_FrameID;
    double m_DeltaTime;
    float m_Weight;
    float m_EffectiveWeight;
    float m_EffectiveSpeed;
    int32_t m_Flags;
};

struct Behaviour_t : VurdelObject
{
};

struct Recorder_t : Behaviour_t
{
    // Tells instances apart, since all recorders write to the same log.
    int32_t id;
};

struct Call
{
    int32_t id;
    std::string name;
    PlayableHandle handle;
    // Holds -1 when the callback received no frame data, which keeps it distinct from a real frame
    // with flags 0.
    int32_t flags;
    double deltaTime;

    // Compares id and name only. Expected calls can therefore leave handle, flags and delta time
    // at filler values; tests that care about those check them separately.
    bool operator==(const Call& other) const { return id == other.id && name == other.name; }
};
std::vector<Call> s_Calls;

// Appends one entry to the log. Frame data is optional because the graph and destroy callbacks
// have none; its values are copied, so the pointer need only last for the call.
void Record(Recorder_t* self, const char* name, PlayableHandle_t handle, const FrameData_t* frame = nullptr)
{
    // Rebuilds a native handle from the managed pair, so tests can compare it with the playable's
    // own.
    PlayableHandle native;
    native.node = static_cast<DirectorHandleNode*>(handle.m_Handle);
    native.version = handle.m_Version;
    s_Calls.push_back({self->id, name, native, frame != nullptr ? frame->m_Flags : -1, frame != nullptr ? frame->m_DeltaTime : 0.0});
}

// An id of 7 in the log shows that the constructor ran and that nobody assigned another id
// afterwards.
void Recorder_ctor(Recorder_t* self) { self->id = 7; }
// Logs under -1, which no recorder uses, so a call that wrongly reached the base method can be
// spotted.
void Behaviour_PrepareFrame(Behaviour_t*, PlayableHandle_t, FrameData_t) { s_Calls.push_back({-1, "base PrepareFrame", {}, 0, 0.0}); }
void Recorder_OnGraphStart(Recorder_t* self, PlayableHandle_t playable) { Record(self, "OnGraphStart", playable); }
void Recorder_OnGraphStop(Recorder_t* self, PlayableHandle_t playable) { Record(self, "OnGraphStop", playable); }
void Recorder_OnPlayableDestroy(Recorder_t* self, PlayableHandle_t playable) { Record(self, "OnPlayableDestroy", playable); }
void Recorder_OnBehaviourPlay(Recorder_t* self, PlayableHandle_t playable, FrameData_t info) { Record(self, "OnBehaviourPlay", playable, &info); }
void Recorder_OnBehaviourPause(Recorder_t* self, PlayableHandle_t playable, FrameData_t info) { Record(self, "OnBehaviourPause", playable, &info); }
void Recorder_PrepareFrame(Recorder_t* self, PlayableHandle_t playable, FrameData_t info) { Record(self, "PrepareFrame", playable, &info); }
void Recorder_ProcessFrame(Recorder_t* self, PlayableHandle_t playable, FrameData_t info, VurdelObject*) { Record(self, "ProcessFrame", playable, &info); }

VURDEL_IMAGE("KestuEngine.DirectorTests.dll", "KestuEngine.Playables");

VURDEL_CLASS(PlayableHandle_t, "KestuEngine.DirectorTests.dll", "public struct KestuEngine.Playables.PlayableHandle")
{
    VURDEL_FIELD("internal IntPtr m_Handle", m_Handle);
    VURDEL_FIELD("internal uint m_Version", m_Version);
}

VURDEL_CLASS(FrameData_t, "KestuEngine.DirectorTests.dll", "public struct KestuEngine.Playables.FrameData")
{
    VURDEL_FIELD("internal ulong m_FrameID", m_FrameID);
    VURDEL_FIELD("internal double m_DeltaTime", m_DeltaTime);
    VURDEL_FIELD("internal float m_Weight", m_Weight);
    VURDEL_FIELD("internal float m_EffectiveWeight", m_EffectiveWeight);
    VURDEL_FIELD("internal float m_EffectiveSpeed", m_EffectiveSpeed);
    VURDEL_FIELD("internal int m_Flags", m_Flags);
}

// Its own methods lie past the lookup's boundary.
VURDEL_CLASS(Behaviour_t, "KestuEngine.DirectorTests.dll", "public abstract class KestuEngine.Playables.PlayableBehaviour")
{
    VURDEL_METHOD("public virtual void PrepareFrame(PlayableHandle playable, FrameData info)", Behaviour_PrepareFrame);
}

// Declares no OnPlayableCreate, so that slot of the callback set stays null while the others are
// filled.
VURDEL_CLASS(Recorder_t, "KestuEngine.DirectorTests.dll", "public class KestuEngine.Playables.Recorder : PlayableBehaviour")
{
    VURDEL_FIELD("public int id", id);
    VURDEL_METHOD("public .ctor()", Recorder_ctor);
    VURDEL_METHOD("public void OnGraphStart(PlayableHandle playable)", Recorder_OnGraphStart);
    VURDEL_METHOD("public void OnGraphStop(PlayableHandle playable)", Recorder_OnGraphStop);
    VURDEL_METHOD("public void OnPlayableDestroy(PlayableHandle playable)", Recorder_OnPlayableDestroy);
    VURDEL_METHOD("public void OnBehaviourPlay(PlayableHandle playable, FrameData info)", Recorder_OnBehaviourPlay);
    VURDEL_METHOD("public void OnBehaviourPause(PlayableHandle playable, FrameData info)", Recorder_OnBehaviourPause);
    VURDEL_METHOD("public override void PrepareFrame(PlayableHandle playable, FrameData info)", Recorder_PrepareFrame);
    VURDEL_METHOD("public void ProcessFrame(PlayableHandle playable, FrameData info, object playerData)", Recorder_ProcessFrame);
}

// Has no C++ struct behind it, so the lookup test has to find the class by its name.
VURDEL_TYPE("KestuEngine.DirectorTests.dll", "public class KestuEngine.Playables.Silent : PlayableBehaviour")
{
}

class PlayableScriptCallbacksTest : public DirectorTest
{
protected:
    // The log is global, so each test starts by emptying it.
    PlayableScriptCallbacksTest() { s_Calls.clear(); }

    // Creates the managed instance directly and gives it the id under which its calls are logged.
    static Recorder_t* NewRecorder(int32_t id)
    {
        auto* recorder = static_cast<Recorder_t*>(vurdel::NewObject(vurdel::ClassOf<Recorder_t>()));
        recorder->id = id;
        return recorder;
    }

    // A playing graph whose script output's source is a recorder playable.
    Playable* PlayRecorder(int32_t id)
    {
        PlayableGraph* graph = Manager().CreateGraph();
        Playable* playable = graph->CreatePlayable<Playable>(NewRecorder(id), kPlayableTypeGeneric);
        graph->CreateOutput<ScriptPlayableOutput>("out")->SetSourcePlayable(playable);
        // Lets the delta passed to RunFrame drive the graph's time; the evaluator test relies on
        // it to see 0.25 and then 0.5.
        graph->SetTimeUpdateMode(kGraphTimeGameTime);
        graph->Play();
        return playable;
    }

    // Picks one recorder's calls out of the shared log and keeps their order.
    static std::vector<Call> CallsOf(int32_t id)
    {
        std::vector<Call> calls;
        for (const Call& call : s_Calls)
        {
            if (call.id == id)
                calls.push_back(call);
        }
        return calls;
    }
};

// Builds an expected list for one id in the order of the names. The filler fields are ignored by
// the comparison.
std::vector<Call> Named(int32_t id, std::initializer_list<const char*> names)
{
    std::vector<Call> calls;
    for (const char* name : names)
        calls.push_back({id, name, {}, 0, 0.0});
    return calls;
}

TEST_F(PlayableScriptCallbacksTest, AClassIsLookedUpOnceUpToItsBehaviourBase)
{
    const int16_t index = Manager().GetScriptCallbacks(vurdel::ClassOf<Recorder_t>());
    EXPECT_GT(index, 0);
    // The two low bits are not part of the set's position: they are 0 here and become 1 after the
    // cache has been cleared once.
    EXPECT_EQ(index & 3, 0);
    // A second lookup of the same class returns the cached index.
    EXPECT_EQ(Manager().GetScriptCallbacks(vurdel::ClassOf<Recorder_t>()), index);
    const PlayableScriptCallbacks& set = Manager().GetCallbackSet(index);
    EXPECT_NE(set.onGraphStart, nullptr);
    EXPECT_NE(set.prepareFrame, nullptr);
    EXPECT_NE(set.processFrame, nullptr);
    EXPECT_EQ(set.onPlayableCreate, nullptr);

    // The base's own PrepareFrame is past the boundary, so Silent defines none.
    ScriptingClassPtr silent = ScriptingClassFromName(ScriptingClassGetImage(vurdel::ClassOf<Recorder_t>()), "KestuEngine.Playables", "Silent");
    ASSERT_NE(silent, nullptr);
    // -1 means the class was looked up and defines no callbacks, as opposed to 0 for a playable
    // without a script instance.
    EXPECT_EQ(Manager().GetScriptCallbacks(silent), -1);
    // An invalid index yields a set with a null callback instead of failing. If the index were 4,
    // then 5 would differ in its low bits and 8 would lie past this set, and neither may find it.
    for (int32_t invalid : {-1, 0, index + 1, index + 4})
        EXPECT_EQ(Manager().GetCallbackSet(invalid).prepareFrame, nullptr) << invalid;
}

TEST_F(PlayableScriptCallbacksTest, TheNotificationPointsCallTheScriptInOrder)
{
    Playable* playable = PlayRecorder(1);
    // A playable with a script instance keeps its graph off the worker threads.
    EXPECT_FALSE(playable->CanRunMultiThreaded());
    RunFrame();
    // Setting the time between two frames must show up as a flag in the second PrepareFrame only,
    // not in the first.
    playable->SetTime(5.0);
    RunFrame();
    playable->GetGraph()->Stop();
    // A frame after Stop must add no further PrepareFrame or ProcessFrame entries.
    RunFrame();
    // Taken before the destroy, because the playable must not be used afterwards, while the logged
    // handles are still to be compared.
    const PlayableHandle handle = playable->GetHandle();
    playable->GetGraph()->DestroyPlayable(handle);
    playable->GetGraph()->DestroyPendingPlayables();

    const std::vector<Call> calls = CallsOf(1);
    EXPECT_EQ(calls, Named(1, {"OnGraphStart", "OnBehaviourPlay", "PrepareFrame", "ProcessFrame", "PrepareFrame", "ProcessFrame",
                               "OnBehaviourPause", "OnGraphStop", "OnPlayableDestroy"}));
    for (const Call& call : calls)
        EXPECT_TRUE(call.handle == handle) << call.name;
    // A mismatch above does not end the test, so the length is asserted before indexing. Entries 2
    // and 3 are the first frame's PrepareFrame and ProcessFrame; entry 4 is the second frame's
    // PrepareFrame.
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[2].flags, 0);
    // The expected step is the float 1/60 widened to double. A quotient computed in double would
    // differ by too much for this comparison.
    EXPECT_DOUBLE_EQ(calls[2].deltaTime, 1.0f / 60.0f);
    EXPECT_EQ(calls[3].flags, 0);
    EXPECT_EQ(calls[4].flags, kScriptFrameTimeSetExplicitly);
    EXPECT_TRUE(CallsOf(-1).empty());
}

TEST_F(PlayableScriptCallbacksTest, AClearedCacheSilencesResolvedPlayablesAndResolvesNewOnesAnew)
{
    Playable* before = PlayRecorder(1);
    const int16_t oldIndex = before->GetScriptCallbacks();
    ASSERT_GT(oldIndex, 0);
    // The first playable has already stored its index and its graph is playing, yet nothing is
    // logged for it: OnGraphStart is not sent by Play itself but waits for a frame.
    Manager().ClearScriptCallbackCache();
    Playable* after = PlayRecorder(2);
    RunFrame();

    // The old playable keeps its outdated index instead of looking its class up again, and that
    // index no longer leads to any callbacks.
    EXPECT_EQ(before->GetScriptCallbacks(), oldIndex);
    EXPECT_TRUE(CallsOf(1).empty());
    // The second recorder was resolved after the clear, so its index carries the new low bits and
    // its calls arrive normally.
    EXPECT_EQ(after->GetScriptCallbacks() & 3, 1);
    EXPECT_NE(after->GetScriptCallbacks(), oldIndex);
    EXPECT_EQ(CallsOf(2), Named(2, {"OnGraphStart", "OnBehaviourPlay", "PrepareFrame", "ProcessFrame"}));
}

TEST_F(PlayableScriptCallbacksTest, APlayableWithoutAScriptInstanceCallsNothingAndMayRunInJobs)
{
    PlayableGraph* graph = Manager().CreateGraph();
    Playable* playable = graph->CreatePlayable<Playable>();
    graph->CreateOutput<ScriptPlayableOutput>("out")->SetSourcePlayable(playable);
    graph->Play();
    RunFrame();
    // Index 0 marks a playable with no script to call, which is also why it may run in jobs.
    EXPECT_EQ(playable->GetScriptCallbacks(), 0);
    EXPECT_TRUE(playable->CanRunMultiThreaded());
    EXPECT_TRUE(s_Calls.empty());
}
TEST_F(PlayableScriptCallbacksTest, APlayableMadeFromAClassConstructsItsOwnInstance)
{
    PlayableGraph* graph = Manager().CreateGraph();
    Playable* playable = graph->CreatePlayable<Playable>(vurdel::ClassOf<Recorder_t>(), kPlayableTypeGeneric);
    graph->CreateOutput<ScriptPlayableOutput>("out")->SetSourcePlayable(playable);
    graph->SetTimeUpdateMode(kGraphTimeGameTime);
    // Passing the class instead of an instance makes the playable create one during construction,
    // before the graph plays.
    ASSERT_NE(playable->GetScriptInstance(), nullptr);
    EXPECT_GT(playable->GetScriptCallbacks(), 0);
    graph->Play();
    RunFrame();
    // Id 7 is set only by Recorder_ctor, so these entries prove that the created instance was
    // constructed.
    EXPECT_EQ(CallsOf(7), Named(7, {"OnGraphStart", "OnBehaviourPlay", "PrepareFrame", "ProcessFrame"}));
}

TEST_F(PlayableScriptCallbacksTest, TheScriptClassIsTheInstancesOrThePlayableClass)
{
    PlayableGraph* graph = Manager().CreateGraph();
    Playable* script = graph->CreatePlayable<Playable>(NewRecorder(1), kPlayableTypeGeneric);
    Playable* plain = graph->CreatePlayable<Playable>();
    EXPECT_EQ(script->GetScriptClass(), vurdel::ClassOf<Recorder_t>());
    EXPECT_TRUE(script->IsOfClass(vurdel::ClassOf<Recorder_t>()));
    // The test is for the exact class; being derived from the behaviour base is not enough.
    EXPECT_FALSE(script->IsOfClass(vurdel::ClassOf<Behaviour_t>()));
    // Without an instance, the class reported is the core module's own playable class.
    EXPECT_EQ(plain->GetScriptClass(), GetCoreModuleScriptingClasses().playable);
    EXPECT_FALSE(plain->IsOfClass(vurdel::ClassOf<Recorder_t>()));
}

// Counts the forwarded calls that reach it.
class ForwardCountingPlayable : public Playable
{
public:
    int forwarded = 0;
    // The base call is what passes the arguments on to the inputs. Without it, counting would stop
    // at this playable.
    void ForwardToInputs(void* a, void* b) override
    {
        ++forwarded;
        Playable::ForwardToInputs(a, b);
    }
};

TEST_F(PlayableScriptCallbacksTest, ForwardingReachesEveryConnectedInputOnce)
{
    PlayableGraph* graph = Manager().CreateGraph();
    auto* root = graph->CreatePlayable<ForwardCountingPlayable>();
    // A plain playable that counts nothing but still has to pass the call on, or the deep one
    // would stay at 0.
    Playable* middle = graph->CreatePlayable<Playable>();
    auto* direct = graph->CreatePlayable<ForwardCountingPlayable>();
    auto* deep = graph->CreatePlayable<ForwardCountingPlayable>();
    ASSERT_TRUE(ConnectPlayables(middle, root, 0, -1));
    ASSERT_TRUE(ConnectPlayables(direct, root, 0, -1));
    ASSERT_TRUE(ConnectPlayables(deep, middle, 0, -1));
    root->SetInputCount(4); // empty slots are skipped
    root->ForwardToInputs(nullptr, nullptr);
    // The root counts 1 because the test calls it directly; the other two are reached through
    // their links.
    EXPECT_EQ(root->forwarded, 1);
    EXPECT_EQ(direct->forwarded, 1);
    EXPECT_EQ(deep->forwarded, 1);
}

// Stands in for the animation module's evaluator of animated fields.
int s_Evaluator = 0;
// Separate from s_Calls and not emptied by the fixture, so the test that uses it clears it.
std::vector<float> s_EvaluatedTimes;
// The first hook evaluates the fields at a given time, the second destroys the evaluator. Both
// write to the shared log so that their order among the script callbacks can be checked.
const PlayablePropertyEvaluatorHooks kEvaluatorHooks = {
    [](void* evaluator, ScriptingObjectPtr target, float time) {
        // The evaluator is only an address here: the hook checks that the pointer arrives
        // unchanged and never uses what it points to.
        EXPECT_EQ(evaluator, &s_Evaluator);
        s_EvaluatedTimes.push_back(time);
        s_Calls.push_back({static_cast<Recorder_t*>(target)->id, "evaluate", {}, 0, 0.0});
    },
    [](void*& evaluator) {
        // Logged under -2, since a destroyed evaluator has no recorder id to go by.
        s_Calls.push_back({-2, "destroy evaluator", {}, 0, 0.0});
        // The pointer comes in by reference, so resetting it leaves the caller without a dangling
        // evaluator.
        evaluator = nullptr;
    },
};

TEST_F(PlayableScriptCallbacksTest, TheAnimatedFieldsAreWrittenBeforePrepareFrameAndTheEvaluatorGoesAtCleanup)
{
    SetPlayablePropertyEvaluatorHooks(&kEvaluatorHooks);
    s_EvaluatedTimes.clear();
    Playable* playable = PlayRecorder(3);
    // Attached before the first frame, so that frame already evaluates the fields ahead of
    // PrepareFrame.
    playable->SetPropertyEvaluator(&s_Evaluator);
    RunFrame(0.25f);
    RunFrame(0.25f);
    EXPECT_EQ(CallsOf(3), Named(3, {"OnGraphStart", "OnBehaviourPlay", "evaluate", "PrepareFrame", "ProcessFrame", "evaluate", "PrepareFrame",
                                    "ProcessFrame"}));
    // The evaluator receives the playable's time after the frame's step: 0.25 in the first frame,
    // 0.5 in the second.
    EXPECT_EQ(s_EvaluatedTimes, (std::vector<float>{0.25f, 0.5f}));
    playable->GetGraph()->DestroyPlayable(playable->GetHandle());
    // Must run while the hooks are still installed, because the destroy hook is what logs the
    // single entry expected below.
    playable->GetGraph()->DestroyPendingPlayables();
    EXPECT_EQ(CallsOf(-2).size(), 1u);
    // The hooks are global, so they are removed before other tests run.
    SetPlayablePropertyEvaluatorHooks(nullptr);
}
} // namespace
