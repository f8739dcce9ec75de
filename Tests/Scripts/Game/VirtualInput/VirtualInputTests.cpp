/*
 * Checks the virtual input manager's rules: how axes and buttons come to exist, in which frame a
 * press or release counts, and how the active source is chosen. The cases go through the manager's
 * static functions, which pass to the active source. The fixture starts each one on an empty touch
 * source; the hardware behaviour is reached by selecting mode 0. Press and release edges depend on
 * the frame count, so those cases step frames between the call and the check.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/VirtualInput/VirtualInputManager.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"
#include "Tests/Scripts/Game/VirtualInput/VirtualInputTest.h"

namespace
{
TEST_F(VirtualInput, TheStaticInitialiserMakesTheTouchSourceActive)
{
    // The copy the fixture took before installing its own sources. The live statics would only
    // show what the fixture's constructor put there.
    const VirtualInputManager_t::Statics& made = original;
    ASSERT_NE(made.touchSource, nullptr);
    ASSERT_NE(made.hardwareSource, nullptr);
    EXPECT_EQ(made.activeSource, made.touchSource);
}

TEST_F(VirtualInput, AnUnseenAxisReadsZeroAndThenExists)
{
    EXPECT_FALSE(VirtualInputManager_AxisExists(Name("Horizontal")));
    // The read itself registers the axis, which is why the same question is answered differently
    // before and after it. Buttons behave alike below.
    EXPECT_EQ(VirtualInputManager_GetAxis(Name("Horizontal")), 0.0f);
    EXPECT_TRUE(VirtualInputManager_AxisExists(Name("Horizontal")));
    EXPECT_FALSE(VirtualInputManager_GetButton(Name("Fire")));
    EXPECT_TRUE(VirtualInputManager_ButtonExists(Name("Fire")));

    VirtualInputManager_SetAxisToNegative(Name("Horizontal"));
    // The touch source does no smoothing: a value that was set is read back unchanged at once, raw
    // or not.
    EXPECT_EQ(VirtualInputManager_GetAxisRaw(Name("Horizontal")), -1.0f);
    VirtualInputManager_SetAxisValue(Name("Horizontal"), 0.25f);
    EXPECT_EQ(VirtualInputManager_GetAxis(Name("Horizontal")), 0.25f);
    EXPECT_EQ(VirtualInputManager_FindAxis(Name("Horizontal"))->value, 0.25f);
    VirtualInputManager_UnregisterAxis(Name("Horizontal"));
    // Looked up with FindAxis because GetAxis would make the axis again.
    EXPECT_EQ(VirtualInputManager_FindAxis(Name("Horizontal")), nullptr);
}

TEST_F(VirtualInput, APressIsDownInTheNextFrameOnlyAndASecondPressKeepsTheFirstFrame)
{
    VurdelString* fire = Name("Fire");
    // Call this frame f. The press counts as down in f + 1 alone.
    const int32_t pressFrame = KestuEngine::Time_get_frameCount();
    VirtualInputManager_PressVirtualButton(fire);
    RunFrame();
    // Made in frame f + 1. Had it counted, the button would be down in f + 2, where the check
    // below expects false.
    VirtualInputManager_PressVirtualButton(fire);  // still held: ignored
    EXPECT_TRUE(VirtualInputManager_GetButton(fire));
    EXPECT_TRUE(VirtualInputManager_GetButtonDown(fire)) << "frame " << pressFrame + 1;
    RunFrame();
    EXPECT_TRUE(VirtualInputManager_GetButton(fire));
    EXPECT_FALSE(VirtualInputManager_GetButtonDown(fire)) << "the second press did not move the press frame";

    // In the press's own frame it is held but not yet down.
    VirtualInputManager_ReleaseVirtualButton(fire);
    RunFrame();
    // A name not used before, so no earlier press or release plays into the result.
    VirtualInputManager_PressVirtualButton(Name("Jump"));
    EXPECT_TRUE(VirtualInputManager_GetButton(Name("Jump")));
    EXPECT_FALSE(VirtualInputManager_GetButtonDown(Name("Jump")));
}

TEST_F(VirtualInput, AReleaseIsUpInTheNextFrameOnly)
{
    VurdelString* fire = Name("Fire");
    VirtualInputManager_PressVirtualButton(fire);
    RunFrame();
    VirtualInputManager_ReleaseVirtualButton(fire);
    // The held state drops at once, while the up edge waits for the next frame.
    EXPECT_FALSE(VirtualInputManager_GetButton(fire));
    EXPECT_FALSE(VirtualInputManager_GetButtonUp(fire)) << "frame f";
    RunFrame();
    EXPECT_TRUE(VirtualInputManager_GetButtonUp(fire)) << "frame f + 1";
    RunFrame();
    EXPECT_FALSE(VirtualInputManager_GetButtonUp(fire)) << "frame f + 2";
}

TEST_F(VirtualInput, OnlyModesZeroAndOneSelectASource)
{
    const VirtualInputManager_t::Statics& statics = KestuEngine::StaticsOf<VirtualInputManager_t>();
    // The touch source is active at the start, so an unknown mode shows here as no change.
    VirtualInputManager_SelectSource(2);
    EXPECT_EQ(statics.activeSource, statics.touchSource);
    VirtualInputManager_SelectSource(0);
    EXPECT_EQ(statics.activeSource, statics.hardwareSource);
    // Repeated with the hardware source active: an unknown mode keeps whichever source is in use
    // and does not fall back to touch.
    VirtualInputManager_SelectSource(-1);
    EXPECT_EQ(statics.activeSource, statics.hardwareSource);
    VirtualInputManager_SelectSource(1);
    EXPECT_EQ(statics.activeSource, statics.touchSource);
}

TEST_F(VirtualInput, ASecondRegistrationOfANameLogsAndKeepsTheFirst)
{
    VirtualAxisState_t* first = VirtualAxisState_New(Name("Steer"));
    VirtualInputManager_RegisterAxis(first);
    VirtualInputManager_RegisterAxis(VirtualAxisState_New(Name("Steer")));
    // Compared by identity: the second object of the same name is discarded and the first stays
    // registered.
    EXPECT_EQ(VirtualInputManager_FindAxis(Name("Steer")), first);
    // One line for two registrations, so the first passed without a message.
    EXPECT_EQ(log.CountContaining("Steer"), 1u);

    VirtualInputManager_RegisterButton(VirtualButtonState_New(Name("Fire")));
    VirtualInputManager_RegisterButton(VirtualButtonState_New(Name("Fire")));
    EXPECT_EQ(log.CountContaining("Fire"), 1u);
}

TEST_F(VirtualInput, TheHardwareSourceAnswersFromTheEngineAndRefusesToBeDriven)
{
    InputAxis steer("Steer");
    // The two values differ so that the checks can tell the smoothed read from the raw one.
    steer.value = 0.5f;
    steer.rawValue = 1.0f;
    input.GetAxes().push_back(steer);
    input.SetMousePosition(Vector2f(7.0f, 9.0f));
    // The axis above sits in the engine's input manager, so from here on reads are answered from
    // there and not from a virtual axis.
    VirtualInputManager_SelectSource(0);
    EXPECT_EQ(VirtualInputManager_GetAxis(Name("Steer")), 0.5f);
    EXPECT_EQ(VirtualInputManager_GetAxisRaw(Name("Steer")), 1.0f);
    EXPECT_FALSE(VirtualInputManager_AxisExists(Name("Steer"))) << "the hardware source makes no virtual axes";
    EXPECT_FALSE(VirtualInputManager_GetButton(Name("Steer")));
    EXPECT_EQ(VirtualInputManager_get_mousePosition().x, 7.0f);
    EXPECT_EQ(VirtualInputManager_get_mousePosition().y, 9.0f);

    // The first refusal serves as the reference: the five setters below must fail with this same
    // message.
    const CaughtScriptingException pressed = CatchScriptingException([] { VirtualInputManager_PressVirtualButton(Name("Fire")); });
    EXPECT_EQ(pressed.className, "System.Exception");
    EXPECT_FALSE(pressed.message.empty());
    const std::function<void()> setters[] = {
        [] { VirtualInputManager_ReleaseVirtualButton(Name("Fire")); }, [] { VirtualInputManager_SetAxisToPositive(Name("Steer")); },
        [] { VirtualInputManager_SetAxisToNegative(Name("Steer")); },   [] { VirtualInputManager_SetAxisToZero(Name("Steer")); },
        [] { VirtualInputManager_SetAxisValue(Name("Steer"), 0.1f); },
    };
    for (const std::function<void()>& setter : setters)
        EXPECT_EQ(CatchScriptingException(setter).message, pressed.message);
}

TEST_F(VirtualInput, TheVirtualMouseIsTheTouchSourcesOwn)
{
    // The coordinates are set one by one and read back together. They come from the touch source
    // itself, unlike the hardware case, where the position came from the input manager.
    VirtualInputManager_SetVirtualMouseX(3.0f);
    VirtualInputManager_SetVirtualMouseY(4.0f);
    VirtualInputManager_SetVirtualMouseZ(5.0f);
    const KestuEngine::Vector3_t mouse = VirtualInputManager_get_mousePosition();
    EXPECT_EQ(mouse.x, 3.0f);
    EXPECT_EQ(mouse.y, 4.0f);
    EXPECT_EQ(mouse.z, 5.0f);
}

TEST_F(VirtualInput, ANullNameRaisesTheArgumentNullError)
{
    // A null name is an error the caller sees as a managed exception, unlike an unknown mode,
    // which SelectSource ignores.
    EXPECT_EQ(CatchScriptingException([] { VirtualInputManager_UnregisterAxis(nullptr); }).className, "System.ArgumentNullException");
}
}
