/*
 * Renders and presents frames on a recording device and compares the calls it receives, in order,
 * with fixed lists. PlayerRenderFrame is called directly, with a flag that says whether to
 * present, while the present step is run from its callback slot. The two display hooks are
 * replaced by recorders, so their place between the device calls shows up in the same log. Further
 * tests cover a lost device, device events sent to listeners, and plug-in queries when no plug-in
 * is loaded.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/PlayerLoop/FramePresent.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Tests/Runtime/PlayerLoop/PlayerLoopTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using EventList = std::vector<std::string>;

class FrameRender : public PlayerLoopTest
{
protected:
    FrameRender()
    {
        GetPlayerLoopCallbacks().SetDisplayHook(kPlayerLoopHookRenderScreenSpaceCanvases, DisplayHookRecorderFor(kPlayerLoopHookRenderScreenSpaceCanvases));
        GetPlayerLoopCallbacks().SetDisplayHook(kPlayerLoopHookRepaintDisplayGUI, DisplayHookRecorderFor(kPlayerLoopHookRepaintDisplayGUI));
        // With sRGB writing on beforehand, the log can show it going off for the GUI hook and on
        // again after it. This call is itself logged, so the events are cleared after it.
        device.SetSRGBWrite(true);
        Events().clear();
    }
};

// The back buffer is made the target before the displays and again after
// them; a back buffer is never drawn upside down.
const EventList kMainDisplayRendered = {"device:SetInvertProjectionMatrix(false)", "device:BeginFrame()", "device:SetActiveDisplay(0)", "hook:119(0)",
                                        "device:SetSRGBWrite(false)", "hook:120(0)", "device:SetSRGBWrite(true)", "device:SetInvertProjectionMatrix(false)"};

// The first call does not present and leaves the device frame open. The second therefore has no
// BeginFrame in its list, and it closes the frame with EndFrame before presenting.
TEST_F(FrameRender, RendersTheMainDisplayWithTheGUIOutsideSRGBAndPresentsWhenAsked)
{
    PlayerRenderFrame(false);
    EXPECT_EQ(Events(), kMainDisplayRendered);
    EXPECT_TRUE(device.IsInsideFrame());

    Events().clear();
    PlayerRenderFrame(true);
    EXPECT_EQ(Events(), (EventList{"device:SetInvertProjectionMatrix(false)", "device:SetActiveDisplay(0)", "hook:119(0)", "device:SetSRGBWrite(false)",
                                   "hook:120(0)", "device:SetSRGBWrite(true)", "device:SetInvertProjectionMatrix(false)", "device:EndFrame()",
                                   "device:SetInvertProjectionMatrix(false)", "device:PresentFrameWithIndex(-1)"}));
}

// The frame's device calls in order, on the recording device, by name.
TEST_F(FrameRender, AFrameReachesTheDeviceInItsOrder)
{
    device.ClearLog();
    PlayerRenderFrame(true);
    std::vector<std::string> names;
    // Cuts each line at its first parenthesis, so arguments do not matter here; a line without one
    // is kept whole.
    for (const std::string& line : device.GetLog())
        names.push_back(line.substr(0, line.find('(')));
    // Serves as both filter and expectation. Calls with other names are ignored, but an extra or
    // misplaced call with a listed name fails the comparison, which is why repeated names such as
    // SetRenderTargetsImpl appear once for each call.
    const EventList frame = {"IsValidState",       "SetRenderTargetsImpl", "SetInvertProjectionMatrix", "BeginFrame",
                             "SetActiveDisplay",   "EndAllGeometryJobs",   "EndsDynamicVBOFrameInRender", "HasGeometryJobFences",
                             "DynamicVBOEndFrame", "SetRenderTargetsImpl", "SetInvertProjectionMatrix", "EndFrame",
                             "SetInvertProjectionMatrix", "PresentFrameWithIndex", "PresentFrame"};
    std::vector<std::string> seen;
    for (const std::string& name : names)
    {
        if (std::find(frame.begin(), frame.end(), name) != frame.end())
            seen.push_back(name);
    }
    EXPECT_EQ(seen, frame);
    EXPECT_FALSE(device.IsInsideFrame());
}

// The device is asked to recover once. As it stays invalid, neither hook runs and nothing is
// presented, although presenting was asked for.
TEST_F(FrameRender, ALostDeviceSkipsRenderingWithTheMessage)
{
    CapturedLog log;
    device.valid = false;
    PlayerRenderFrame(true);
    EXPECT_EQ(Events(), (EventList{"device:HandleInvalidState()"}));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Skipped rendering frame because GfxDevice is in invalid state (device lost)");
    EXPECT_EQ(log.Entries()[0].mode, kLogModeLog);
    EXPECT_EQ(log.Entries()[0].line, 782);
}

TEST_F(FrameRender, ARecoveredDeviceRenders)
{
    CapturedLog log;
    device.valid = false;
    device.recoversFromInvalidState = true;
    PlayerRenderFrame(false);
    // Recovery takes effect within the same call: the handling event comes first, then exactly the
    // list of a healthy frame, with no message logged.
    EventList expected = {"device:HandleInvalidState()"};
    expected.insert(expected.end(), kMainDisplayRendered.begin(), kMainDisplayRendered.end());
    EXPECT_EQ(Events(), expected);
    EXPECT_TRUE(log.Entries().empty());
}

// The argument is 1 for the call before presenting and 0 for the one after it.
void RecordPresentHook(int before) { Events().push_back("present-hook(" + std::to_string(before) + ")"); }

TEST_F(FrameRender, ThePresentStepEndsTheOpenFrameAndPresentsBetweenTheHooksCalls)
{
    // The fixture's constructor fills only the display hooks, so the present slot has to be
    // registered before it is called.
    RegisterCorePlayerLoopCallbacks();
    SetPresentHook(&RecordPresentHook);
    SetFramePresentPending(true);
    device.BeginFrame();
    Events().clear();
    GetPlayerLoopCallbacks()[kPlayerLoopPresentFrame]();
    // Removes the hook before the checks, so that later tests present without it.
    SetPresentHook(nullptr);
    EXPECT_EQ(Events(), (EventList{"device:EndFrame()", "present-hook(1)", "device:SetInvertProjectionMatrix(false)", "device:PresentFrameWithIndex(-1)", "present-hook(0)"}));
    EXPECT_FALSE(IsFramePresentPending());
}

void RecordDeviceEvent(int event) { Events().push_back("list59(" + std::to_string(event) + ")"); }

// Starting from type 4, the initialize event with 11 changes the type to 11. The shutdown event
// with 16 still reaches the listener but leaves 11 in place.
TEST_F(FrameRender, DeviceEventsReachListFiftyNineAndOnlyCreationSetsTheRendererType)
{
    EXPECT_EQ(GetCurrentRendererType(), 4);
    GlobalCallbacks::Get().gfxDeviceEvent.Register(&RecordDeviceEvent);
    PluginsSetGraphicsDevice(nullptr, 11, kGfxDeviceEventInitialize);
    PluginsSetGraphicsDevice(nullptr, 16, kGfxDeviceEventShutdown);
    GlobalCallbacks::Get().gfxDeviceEvent.Unregister(&RecordDeviceEvent);
    EXPECT_EQ(GetCurrentRendererType(), 11);
    EXPECT_EQ(Events(), (EventList{"list59(0)", "list59(1)"}));
}

TEST_F(FrameRender, WithoutPluginsRenderEventsTouchNothing)
{
    PluginsIssueRenderEvent(3);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(GetPluginCount(), 0);
    void* definitions = nullptr;
    // With no plug-ins, a negative index, the first index and one past the end are all out of
    // range and yield 0 definitions.
    for (int index : {-1, 0, 5})
        EXPECT_EQ(GetPluginAudioEffectDefinitions(index, &definitions), 0);
}
}
