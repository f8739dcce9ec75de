/*
 * Runs core player loop steps one at a time, straight from the callback table, and checks what
 * each leaves in the shared event log or in a manager. The fixture fills the table with the core
 * callbacks; a test then installs the managers its step reads, calls the slot and compares. One
 * test runs whole frames under a manual clock instead, to show where script updates and delayed
 * calls fall. The hook tests put recorders only into the slots that the steps call, so the steps
 * themselves stay real.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DelayedCallManager.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Runtime/PlayerLoop/PlayerLoopTestSupport.h"
#include "Tests/Runtime/Time/ManualClock.h"

namespace
{
using EventList = std::vector<std::string>;

class CoreSteps : public PlayerLoopTest
{
protected:
    // The base constructor has already copied the callback table, so its destructor takes these
    // registrations out again.
    CoreSteps() { RegisterCorePlayerLoopCallbacks(); }

    // Bypasses PlayerLoop() and with it the frame's gates and order. The slot must be filled, as
    // the pointer is called unchecked.
    static void Call(int slot) { GetPlayerLoopCallbacks()[slot](); }
};

// userData points at the caller's int32_t, which must still exist when the call runs: the number
// is read then, not at scheduling.
int32_t RecordDelayedCall(Object*, void* userData)
{
    Events().push_back("call:" + std::to_string(*static_cast<int32_t*>(userData)));
    return 0;
}

TEST_F(CoreSteps, OneFrameRunsScriptsAndDelayedCallsAtTheirPointsOfTheFrame)
{
    ManualClock clock;
    TimeManager& time = InstallManager<TimeManager>(kManagerSlotTimeManager);
    InstallManager<DelayedCallManager>(kManagerSlotDelayedCallManager);
    GameObject* gameObject = CreateGameObjectWithComponents("Scripted", {"Transform"});
    RecordingUpdateBehaviour& behaviour =
        *static_cast<RecordingUpdateBehaviour*>(AddComponentUnchecked(*gameObject, RecordingUpdateBehaviour::GetTypeRecordStatic()));
    behaviour.label = "B";
    behaviour.record = false;
    // Three silent frames bring the frame count to 3, so the recorded frame is the fourth.
    for (int frame = 0; frame < 3; ++frame)
        PlayerLoop();
    behaviour.record = true;

    // Each mode is also its own payload. They are scheduled as 1, 2, 4, 32 but logged as 4, 1, 2,
    // 32, so the log shows the point of the frame and not the order of scheduling.
    static int32_t modes[] = {kDelayedCallFixedStep, kDelayedCallFrameStep, kDelayedCallFrameStart, kDelayedCallFrameEnd};
    for (int32_t& mode : modes)
        ScheduleDelayedCall(&RecordDelayedCall, gameObject->GetInstanceID(), &mode, nullptr, mode, 0.0f);
    Events().clear();
    clock.now += 0.05; // two fixed steps
    PlayerLoop();
    EXPECT_EQ(time.GetFrameCount(), 4);

    // Two fixed steps give two FixedUpdate and two ExecuteTasks entries, but call:1 appears once:
    // the first step uses the delayed call up.
    EXPECT_EQ(EventsStartingWith({"B:", "call:", "script:"}),
              (EventList{"call:4", "B:FixedUpdate", "call:1", "script:KestuSynchronizationContext.ExecuteTasks", "B:FixedUpdate",
                         "script:KestuSynchronizationContext.ExecuteTasks", "B:Update", "call:2", "B:LateUpdate",
                         "script:Application.InvokeOnBeforeRender", "call:32"}));
    // The fixture destroys only the managers it installed, so the test removes its own object.
    DestroyObjectChecked(gameObject);
}

// A core step and the hooks (or slot) it calls, in order.
struct HookCase
{
    const char* name;
    int slot;
    EventList expected;
};

class CoreStepHooks : public CoreSteps, public ::testing::WithParamInterface<HookCase>
{
};

TEST_P(CoreStepHooks, CallTheirHooksInOrder)
{
    for (int hook = 115; hook < kPlayerLoopCallbackCount; ++hook)
        GetPlayerLoopCallbacks()[hook] = RecorderFor(hook);
    // Slot 100 lies below the range filled above and needs its own recorder for the AfterPresent
    // case.
    GetPlayerLoopCallbacks()[100] = RecorderFor(100);
    Call(GetParam().slot);
    EXPECT_EQ(Events(), GetParam().expected);
}

// The expected order is the call order, not the numeric one: CanvasGeometry calls 118 before 117.
// BeforeRender leaves out 122, which EndOfFrame calls. The names become test name suffixes, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(PlayerLoop, CoreStepHooks,
                         ::testing::Values(HookCase{"BeforeRender", 74, {"slot:121", "slot:123", "slot:124"}},
                                           HookCase{"CanvasUpdate", 76, {"slot:115", "slot:116"}},
                                           HookCase{"CanvasGeometry", 93, {"slot:118", "slot:117"}},
                                           HookCase{"FontTextures", 23, {"slot:125"}},
                                           HookCase{"EndOfFrame", 96, {"slot:122"}},
                                           HookCase{"AfterPresent", 111, {"slot:100"}}),
                         [](const ::testing::TestParamInfo<HookCase>& info) { return std::string(info.param.name); });

TEST_F(CoreSteps, SendMouseEventsPassesOne)
{
    Call(kPlayerLoopSendMouseEvents);
    EXPECT_EQ(Events(), (EventList{"script:SendMouseEvents.DoSendMouseEvents(1)"}));
}

// Level 2 is current, so its slice 7 and buffer size 9 reach the device. Both calls write to one
// log, and its single entry shows that the second call did nothing.
TEST_F(CoreSteps, TheQualityLevelsUploadSliceGoesToTheDevice)
{
    QualitySettings& quality = InstallManager<QualitySettings>(kManagerSlotQualitySettings);
    quality.m_CurrentQuality = 2;
    quality.m_QualitySettings[2].asyncUploadTimeSlice = 7;
    quality.m_QualitySettings[2].asyncUploadBufferSize = 9;
    Call(kPlayerLoopAsyncUploadTimeSlice);
    quality.m_CurrentQuality = 99; // out of range: nothing to hand over
    Call(kPlayerLoopAsyncUploadTimeSlice);
    EXPECT_EQ(Events(), (EventList{"device:ExecuteAsyncUploads(7, 9, 0)"}));
}

struct MouseCase
{
    float x;
    float y;
    bool inside;
};

class MouseInsideWindow : public CoreSteps, public ::testing::WithParamInterface<MouseCase>
{
};

TEST_P(MouseInsideWindow, FollowsTheScreenBoundsEdgesIncluded)
{
    InitScreenManager();
    SetScreenSize(320, 480);
    InputManager& input = InstallManager<InputManager>(kManagerSlotInputManager);
    input.SetMousePosition(Vector2f(GetParam().x, GetParam().y));
    // Starts the flag at the opposite of the expected value, so the test passes only if the step
    // writes it.
    GetScreenManager().SetCursorInsideWindow(!GetParam().inside);
    Call(kPlayerLoopMouseInsideWindow);
    EXPECT_EQ(GetScreenManager().GetCursorInsideWindow(), GetParam().inside);
    ReleaseScreenManager();
}

// The fractions matter: cut to whole pixels, -0.5 would become 0 and 320.5 would become 320, and
// both would count as inside.
INSTANTIATE_TEST_SUITE_P(PlayerLoop, MouseInsideWindow,
                         ::testing::Values(MouseCase{0.0f, 0.0f, true}, MouseCase{320.0f, 480.0f, true}, MouseCase{160.0f, 240.0f, true},
                                           MouseCase{-1.0f, 10.0f, false}, MouseCase{10.0f, -0.5f, false}, MouseCase{320.5f, 10.0f, false},
                                           MouseCase{10.0f, 481.0f, false}));

// Text input that starts during the frame resets the axes at its end.
struct TextInputCase
{
    bool activeAtStart;
    bool activeAtEnd;
    bool resets;
};

class TextInputReset : public CoreSteps, public ::testing::WithParamInterface<TextInputCase>
{
};

TEST_P(TextInputReset, OnlyWhenTextInputBeganDuringTheFrame)
{
    constexpr int32_t kKey = 32;
    InputManager& input = InstallManager<InputManager>(kManagerSlotInputManager);
    input.SetKeyState(kKey, true);
    input.SetTextInputFlag(GetParam().activeAtStart);
    Call(kPlayerLoopRememberTextInput);
    input.SetTextInputFlag(GetParam().activeAtEnd);
    Call(kPlayerLoopResetAxesOnTextInput);
    // The held key is the probe: a reset makes it read as up. With false at the start and true at
    // the end, GetKey must return false.
    EXPECT_EQ(input.GetKey(kKey), !GetParam().resets);
}

INSTANTIATE_TEST_SUITE_P(PlayerLoop, TextInputReset,
                         ::testing::Values(TextInputCase{false, true, true}, TextInputCase{true, true, false}, TextInputCase{false, false, false},
                                           TextInputCase{true, false, false}));
}
