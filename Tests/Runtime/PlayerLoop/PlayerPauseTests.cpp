/*
 * Drives the player's pause and focus entry points by hand, the way a platform shell would, and
 * compares what they cause with an ordered log of strings. The audio module, the global callbacks,
 * the message receiver and the playable all append to the one list behind Events(), so a test
 * checks order across these parts as well as content. Messages can be queued for the next
 * PlayerLoop() or sent at once by KestuPause(), and the tests cover both paths. The list is
 * shared, so it is cleared once the fixture is set up and again wherever a test wants to ignore
 * earlier steps.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/PlayerLoop/PendingApplicationEvents.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerPause.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Runtime/PlayerLoop/PlayerLoopTestSupport.h"
#include "Tests/Runtime/Time/ManualClock.h"
#include "Tests/Support/NullAudio.h"

namespace
{
using EventList = std::vector<std::string>;

// Only the pause call is recorded; every other audio call keeps the behaviour of NullAudio and
// leaves no entry in the list.
class RecordingAudio : public NullAudio
{
public:
    void SetApplicationPause(bool paused) override { Events().push_back(std::string("audio:pause(") + (paused ? "1" : "0") + ")"); }
};

// A free function, because the callback list is given its address, and the destructor passes the
// same address again to take it out.
void RecordPauseChanged(bool byApplication) { Events().push_back(std::string("callback:pauseChanged(") + (byApplication ? "1" : "0") + ")"); }
void RecordLowMemory() { Events().emplace_back("callback:lowMemory"); }

// A frame with the core steps, a receiver on an active game object, a
// recording audio module and pause-callback recorder, and build settings.
class Pause : public PlayerLoopTest
{
protected:
    Pause()
    {
        RegisterCorePlayerLoopCallbacks();
        InstallBuildSettings();
        m_GameObject = CreateGameObjectWithComponents("Receiver", {"Transform"});
        // The name becomes the prefix of the receiver's log entries, which is what Messages()
        // filters on.
        static_cast<ApplicationMessageReceiver*>(AddComponentUnchecked(*m_GameObject, ApplicationMessageReceiver::GetTypeRecordStatic()))->name =
            "receiver";
        SetIAudio(&m_Audio);
        GlobalCallbacks::Get().playerPauseChanged.Register(&RecordPauseChanged);
        GlobalCallbacks::Get().lowMemoryWarning.Register(&RecordLowMemory);
        // Last step of the setup, so that whatever creating the objects and registering the
        // callbacks logged is not counted in a test.
        Events().clear();
    }
    ~Pause() override
    {
        GlobalCallbacks::Get().lowMemoryWarning.Unregister(&RecordLowMemory);
        GlobalCallbacks::Get().playerPauseChanged.Unregister(&RecordPauseChanged);
        // The module is a member of this fixture, so the global pointer to it has to be dropped
        // before the members are destroyed.
        SetIAudio(nullptr);
        DestroyObjectChecked(m_GameObject);
        DeliverPendingApplicationEvents(); // nothing stays queued for the next test
    }

    // Keeps the receiver's entries only, so audio and callback entries don't disturb tests that
    // are about messages.
    EventList Messages() const { return EventsStartingWith({"receiver:"}); }

private:
    GameObject* m_GameObject = nullptr;
    RecordingAudio m_Audio;
};

TEST_F(Pause, ResigningDeliversThePauseMessageInTheNextFrameAndActivationTheResumeMessage)
{
    // The shell's order on resign: focus lost, the pause message queued, one
    // more frame, then the pause itself (which sends no second message).
    ShellSetFocus(false);
    QueuePauseMessage();
    // The focus message is sent at once, while the queued pause message is not in the list until a
    // frame has run.
    EXPECT_EQ(Messages(), (EventList{"receiver:OnApplicationFocus(0)"}));
    PlayerLoop();
    EXPECT_EQ(Messages(), (EventList{"receiver:OnApplicationFocus(0)", "receiver:OnApplicationPause(1)"}));
    KestuPause(1);
    EXPECT_EQ(GetPlayerPause(), kPlayerPausedByApplication);
    EXPECT_TRUE(IsShellPaused());

    // On activation: the resume message waits for the first frame after it.
    Events().clear();
    // Queued before the pause ends, so KestuPause(0) leaves the sending to the next frame. Without
    // a queued message it would send one itself.
    QueueResumeMessage();
    KestuPause(0);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EXPECT_TRUE(Messages().empty());
    PlayerLoop();
    ShellSetFocus(true);
    EXPECT_EQ(Messages(), (EventList{"receiver:OnApplicationPause(0)", "receiver:OnApplicationFocus(1)"}));
    // A further frame adds nothing: delivery has used up the pending message, so the count stays
    // at 2.
    PlayerLoop();
    EXPECT_EQ(Messages().size(), 2u);
}

// A playable that records the application pauses it is told of.
class PauseRecordingPlayable : public Playable
{
public:
    void OnApplicationPause(bool paused) override { Events().push_back(std::string("playable:pause(") + (paused ? "1" : "0") + ")"); }
};

TEST_F(Pause, ThePauseReachesThePlayingGraphsWhichContinueFromTheirTimeAfterTheResume)
{
    ManualClock clock;
    InstallManager<TimeManager>(kManagerSlotTimeManager);
    // The runtime initialisation of this binary may have made the manager already.
    const bool ownManager = GetDirectorManager() == nullptr;
    // ownManager is read before this call, since afterwards the pointer no longer tells who made
    // the manager. It decides at the end whether the whole manager or only the graph is destroyed.
    CreateDirectorManager();
    PlayableGraph* graph = GetDirectorManager()->CreateGraph();
    graph->SetTimeUpdateMode(kGraphTimeGameTime);
    Playable* playable = graph->CreatePlayable<PauseRecordingPlayable>();
    graph->CreateOutput<ScriptPlayableOutput>("out")->SetSourcePlayable(playable);
    graph->Play();
    // A few frames move the playable off zero. Only "greater than zero" is checked, not the sum of
    // the three steps.
    for (int frame = 0; frame < 3; ++frame)
    {
        clock.now += 0.02;
        PlayerLoop();
    }
    const double beforePause = playable->GetTime();
    EXPECT_GT(beforePause, 0.0);
    Events().clear();
    KestuPause(1);
    EXPECT_EQ(EventsStartingWith({"playable:"}), (EventList{"playable:pause(1)"}));
    // The shell runs no frame while paused.
    KestuPause(0);
    EXPECT_EQ(EventsStartingWith({"playable:"}), (EventList{"playable:pause(1)", "playable:pause(0)"}));
    // Exact equality is right here: no frame ran between the two reads, so nothing may have
    // advanced the time.
    EXPECT_EQ(playable->GetTime(), beforePause);
    clock.now += 5.0; // the time spent paused does not count
    PlayerLoop();
    EXPECT_LT(GetTimeManager().GetDeltaTime(), 1.0f);
    // The playable moves on by just the delta of this frame. Had the pause counted, it would be
    // about 5 further on and the delta would not be below 1.
    EXPECT_NEAR(playable->GetTime(), beforePause + GetTimeManager().GetDeltaTime(), 1e-6);
    if (ownManager)
        DestroyDirectorManager();
    else
    {
        GetDirectorManager()->DestroyGraph(graph->GetHandle());
        GetDirectorManager()->ApplyPendingOperations();
    }
}

TEST_F(Pause, KestuPauseWithoutAQueuedMessageSendsItItself)
{
    KestuPause(1);
    EXPECT_EQ(Messages(), (EventList{"receiver:OnApplicationPause(1)"}));
    KestuPause(0);
    EXPECT_EQ(Messages(), (EventList{"receiver:OnApplicationPause(1)", "receiver:OnApplicationPause(0)"}));
}

TEST_F(Pause, ResigningWhileAlreadyPausedQueuesNothing)
{
    KestuPause(1);
    // Drops the message that KestuPause(1) sent itself, so that a message in the next frame could
    // only come from the queue.
    Events().clear();
    QueuePauseMessage();
    EXPECT_FALSE(IsPauseMessagePending());
    PlayerLoop();
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Pause, PendingFlagsDeliverOnceAndPauseBeforeResume)
{
    // Setting a flag twice still gives one message, and the second delivery finds nothing left.
    // The displays flag is set last but its script call comes first, so the order is that of the
    // delivery, not of the setting.
    SetPauseMessagePending();
    SetPauseMessagePending();
    SetResumeMessagePending();
    SetDisplaysUpdatedPending();
    DeliverPendingApplicationEvents();
    DeliverPendingApplicationEvents();
    EXPECT_EQ(Events(), (EventList{"script:Display.FireDisplaysUpdated", "receiver:OnApplicationPause(1)", "receiver:OnApplicationPause(0)"}));
}

// SetPlayerPause from a state, to a state, with or without notification.
struct PauseCase
{
    const char* name;
    int32_t from;
    int32_t to;
    bool notify;
    int32_t expectedState;
    EventList expectedEvents;
};

class PauseTransitions : public Pause, public ::testing::WithParamInterface<PauseCase>
{
};

TEST_P(PauseTransitions, ChangeTheStateAndNotifyAsTheStatesAsk)
{
    const PauseCase& transition = GetParam();
    // Puts the starting state in place without logging anything, so the list compared below holds
    // only what SetPlayerPause caused.
    StorePlayerPauseState(transition.from);
    SetPlayerPause(transition.to, transition.notify);
    EXPECT_EQ(GetPlayerPause(), transition.expectedState);
    EXPECT_EQ(Events(), transition.expectedEvents);
}

// The audio follows a change between running and paused, while the callback also needs the notify
// argument and a state that notifies. From 0 to 1 with notify set, only the audio is paused; going
// on from 1 to 2 pauses the audio again and runs the callback with 1. From 2 to 1 is refused, and
// the state stays 2.
INSTANTIATE_TEST_SUITE_P(
    PlayerPause, PauseTransitions,
    ::testing::Values(PauseCase{"SameStateChangesNothing", 0, 0, true, 0, {}},
                      PauseCase{"UnnotifiedPauseWhileAppPausedChangesNothing", 2, 1, true, 2, {}},
                      PauseCase{"AppPauseWhileUnnotifiedPausedNotifies", 1, 2, true, 2, {"audio:pause(1)", "callback:pauseChanged(1)"}},
                      PauseCase{"UnnotifiedPauseNeverNotifies", 0, 1, true, 1, {"audio:pause(1)"}},
                      PauseCase{"ResumeWithoutNotifyResumesAudioOnly", 2, 0, false, 0, {"audio:pause(0)"}},
                      PauseCase{"ResumeWithNotify", 2, 0, true, 0, {"audio:pause(0)", "callback:pauseChanged(0)"}}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

TEST_F(Pause, WithoutBuildSettingsPauseAndFocusAreIgnored)
{
    // Emptying the slot takes away what the constructor installed. The pause request then leaves
    // the state at running, and neither request logs an event.
    SetGameManager(kManagerSlotBuildSettings, nullptr);
    SetPlayerPause(kPlayerPausedByApplication, true);
    SetPlayerFocus(true);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EXPECT_TRUE(Events().empty());
}

TEST_F(Pause, TheLowMemoryCallbacksRunBeforeTheScriptsCall)
{
    ShellLowMemory();
    EXPECT_EQ(Events(), (EventList{"callback:lowMemory", "script:Application.CallLowMemory"}));
}

TEST_F(Pause, CallsOffTheMainThreadWarnAndGoOn)
{
    ::testing::internal::CaptureStdout();
    // Joined before the next call, so the thread's warning is already in the captured text. The
    // text holds the line once, which shows that the call on the main thread prints nothing.
    std::thread([] { WarnIfNotMainThread(); }).join();
    WarnIfNotMainThread();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Warning: Calling KestuPause functions should be done on the main thread!\n");
}
}
