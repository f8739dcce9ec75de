/*
 * Delivers pointer and submit records to buttons through the event dispatcher and checks what they
 * raise and which tint or state they show. Listener lines and the state lines of CountingButton
 * land in the same shared journal, so a test clears it after set-up and reads it after the
 * delivery. The fade tests step the frames themselves, which makes the moment of each state change
 * exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Events/EventDispatch.h"
#include "Tests/Scripts/UI/Controls/ControlsTest.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;
using namespace KestuEngine::EventSystems;

namespace
{
class ButtonTest : public ControlsTest
{
protected:
    // A button whose onPressed calls a listener labelled "press".
    Button_t* ListenedButton(const char* className = "Button")
    {
        auto* button = static_cast<Button_t*>(AddControl(className, "button"));
        ListenTo(Button_get_onPressed(button), AddListener(NativeObject(button), "press"), "Pressed", kListenerModeVoid);
        return button;
    }
    size_t Presses() const
    {
        // Only a line equal to "press:Pressed" adds one, so state lines such as "Idle@0" in the
        // same journal are not counted.
        size_t count = 0;
        for (const std::string& line : ControlJournal())
            count += line == "press:Pressed";
        return count;
    }
};

TEST_F(ButtonTest, OnlyALeftClickOnAnInteractableButtonRaisesOnPressedOnce)
{
    struct Case
    {
        const char* name;
        int32_t button;
        bool interactable;
        size_t presses;
    };
    const Case cases[] = {
        {"left click", kLeftButton, true, 1},
        {"right click", kRightButton, true, 0},
        {"middle click", kMiddleButton, true, 0},
        {"left click while not interactable", kLeftButton, false, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The cases share one fixture and one journal. Without this clear the right-click case,
        // which expects 0, would still count the press of the left-click case.
        ControlJournal().clear();
        Button_t* button = ListenedButton();
        Selectable_set_interactionEnabled(button, test.interactable);
        Deliver(button, PointerRecord(test.button, button), kIPointerClickReceiver);
        EXPECT_EQ(Presses(), test.presses);
    }
}

// The fades and the fade back run on unscaled time: at time scale 0 the
// held-down look still goes after the fade time of real time.
TEST_F(ButtonTest, ASubmitAtTimeScaleZeroFadesBackAfterTheFadeTimeOfRealTime)
{
    Button_t* button = ListenedButton();
    UseTestTints(button, 0.1f);
    // 0.3 s outlasts the 0.1 s fade, so the button rests at the idle red before time stops and the
    // later comparisons start from a known tint.
    RunFor(0.3);
    ASSERT_TRUE(ColorNear(Shown(button), kIdleTint));
    time.SetTimeScale(0);
    Deliver(button, BasicEventRecord_New(system), kISubmitReceiver);
    EXPECT_EQ(Presses(), 1u);
    // Three frames of 0.02 s, short of the 0.1 s fade: the tint lies between idle red and press
    // blue, and blue above 0.5 shows it is past halfway.
    RunFor(0.06);
    EXPECT_FALSE(ColorNear(Shown(button), kIdleTint)) << "fading towards the press tint";
    EXPECT_GT(Shown(button).b, 0.5f);
    RunFor(0.3);
    EXPECT_TRUE(ColorNear(Shown(button), kIdleTint));
}

// CountingButton logs every ApplyStateVisuals with its frame. With frames
// of 0.02 s a fade time of 0.09 s is waited in five frames after the
// submit (the first step already counts the frame before it); a fade time
// of 0 applies the state again at once.
TEST_F(ButtonTest, EachSubmitRestoresTheStateAfterItsOwnFadeTime)
{
    struct Case
    {
        const char* name;
        float fadeTime;
        // Frame offsets from the first submit in ascending order, because the loop below only
        // steps forward.
        std::vector<int> submitFrames;
        std::vector<std::string> expected;  // state@frames after the first submit
    };
    const Case cases[] = {
        {"no fade time", 0.0f, {0}, {"HeldDown@0", "Idle@0"}},
        {"two quick submits", 0.09f, {0, 3}, {"HeldDown@0", "HeldDown@3", "Idle@5", "Idle@8"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        auto* button = static_cast<Button_t*>(AddControl("CountingButton", "button"));
        UseTestTints(button, test.fadeTime);
        // Runs before the clear, so states logged while the new control settles stay out of the
        // expected list.
        RunFrame();
        ControlJournal().clear();
        const int start = Time_get_frameCount();
        int frame = 0;
        for (int submitFrame : test.submitFrames)
        {
            // The frame counter carries over between submits: for {0, 3} no frame runs before the
            // first and three run before the second.
            for (; frame < submitFrame; ++frame)
                RunFrame();
            Deliver(button, BasicEventRecord_New(system), kISubmitReceiver);
        }
        // Twelve frames in all leave room after the last expected entry, at frame 8, so a surplus
        // state change would also show up.
        for (; frame < 12; ++frame)
            RunFrame();
        std::vector<std::string> relative;
        for (const std::string& line : ControlJournal())
        {
            const size_t at = line.find('@');
            // Rewrites the absolute frame as an offset from the start: with start 40, "Idle@45"
            // becomes "Idle@5".
            relative.push_back(line.substr(0, at + 1) + std::to_string(std::stoi(line.substr(at + 1)) - start));
        }
        EXPECT_EQ(relative, test.expected);
    }
}

TEST_F(ButtonTest, ASubmitOnANonInteractableButtonRaisesAndShowsNothing)
{
    auto* button = static_cast<Button_t*>(AddControl("CountingButton", "button"));
    ListenTo(Button_get_onPressed(button), AddListener(NativeObject(button), "press"), "Pressed", kListenerModeVoid);
    Selectable_set_interactionEnabled(button, false);
    // Cleared after the disabling, so a state logged by that change is not blamed on the submit.
    ControlJournal().clear();
    Deliver(button, BasicEventRecord_New(system), kISubmitReceiver);
    RunFor(0.3);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty journal.
    EXPECT_TRUE(ControlJournal().empty()) << ControlJournal().front();
}
}
