/*
 * Gives a touch test its own screen, view and cleared input state, and puts the old platform facts
 * back at the end.
 */
#include "Tests/Runtime/Input/TouchTestSupport.h"

#include "Runtime/Input/Sensors/GameControllers.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"

TouchInputFixture::TouchInputFixture() : mainView(MakeObject<ForwardingView>(CGRectMake(0, 0, 160, 240))), m_SavedFacts(GetInputPlatformFacts())
{
    InputPlatformFacts& facts = GetInputPlatformFacts();
    InitScreenManager();
    SetScreenSize(320, 480);
    facts.mainView = mainView.get();
    ForgetTouchCapabilities();
    ResetTouchInputToProcessStart();
    ResetGameControllerSupport();
    GetGUIEventManager().ClearEvents();
}

TouchInputFixture::~TouchInputFixture()
{
    screen.Reset();
    ResetTouchInputToProcessStart();
    GetGUIEventManager().ClearEvents();
    // mainView is released only after this body, so restoring the facts here drops their pointer
    // to it first.
    GetInputPlatformFacts() = m_SavedFacts;
    ForgetTouchCapabilities();
    ReleaseScreenManager();
}
