#include "Tests/Runtime/Input/TouchTestSupport.h"

#include "Runtime/Input/Sensors/GameControllers.h"

TouchInputFixture::TouchInputFixture() : mainView(MakeObject<ForwardingView>(CGRectMake(0, 0, 160, 240))), m_SavedFacts(GetInputPlatformFacts())
{
    InputPlatformFacts& facts = GetInputPlatformFacts();
    facts.screenWidth = 320;
    facts.screenHeight = 480;
    facts.mainView = mainView.get();
    ForgetTouchCapabilities();
    ResetTouchInput();
    ResetGameControllerSupport();
    GetGUIEventManager().ClearEvents();
}

TouchInputFixture::~TouchInputFixture()
{
    screen.Reset();
    ResetTouchInput();
    // A frame without touches lifts the simulated mouse buttons, so the next
    // test starts with them up.
    UpdateTouchesForFrame();
    ResetTouchInput();
    GetGUIEventManager().ClearEvents();
    GetInputPlatformFacts() = m_SavedFacts;
    ForgetTouchCapabilities();
}
