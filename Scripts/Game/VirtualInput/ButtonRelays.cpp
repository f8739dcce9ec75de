/*
 * Forwards UI events to the virtual input manager under the name stored on the component. The
 * relays keep no state beyond that name, which is read at each call, so a changed name takes
 * effect with the next event. The class declarations at the end bind each native function to its
 * managed method.
 */
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Game/VirtualInput/OnScreenControls.h"

// The relays that UI listeners call by name: a button's press and release
// and an axis set to one of its three values, or a slider's 0 to 1 mapped
// onto -1 to 1.
namespace
{
void ButtonRelay_Press(ButtonRelay_t* self) { VURDEL_METHOD_FRAME(ButtonRelay_Press); VirtualInputManager_PressVirtualButton(self->name); }
void ButtonRelay_Release(ButtonRelay_t* self) { VURDEL_METHOD_FRAME(ButtonRelay_Release); VirtualInputManager_ReleaseVirtualButton(self->name); }
void ButtonRelay_SetPositive(ButtonRelay_t* self) { VURDEL_METHOD_FRAME(ButtonRelay_SetPositive); VirtualInputManager_SetAxisToPositive(self->name); }
void ButtonRelay_SetNeutral(ButtonRelay_t* self) { VURDEL_METHOD_FRAME(ButtonRelay_SetNeutral); VirtualInputManager_SetAxisToZero(self->name); }
void ButtonRelay_SetNegative(ButtonRelay_t* self) { VURDEL_METHOD_FRAME(ButtonRelay_SetNegative); VirtualInputManager_SetAxisToNegative(self->name); }
// An empty body that serves both OnEnable and Update in the declaration below.
void ButtonRelay_Message(ButtonRelay_t*) { VURDEL_METHOD_FRAME(ButtonRelay_Message);}

// Maps 0 to -1, 0.5 to 0 and 1 to 1. Nothing is clamped here, so a slider with another range
// passes values beyond -1 to 1.
void SliderAxisRelay_HandleInput(SliderAxisRelay_t* self, float value) { VURDEL_METHOD_FRAME(SliderAxisRelay_HandleInput); VirtualInputManager_SetAxisValue(self->axisName, value * 2.0f - 1.0f); }
}

VURDEL_CLASS(ButtonRelay_t, "Assembly - Game.dll", "public class ButtonRelay : VurdelBehaviour")
{
    VURDEL_FIELD("public string name", name);
    // Listeners find these methods by the managed name in the string, so renaming one breaks the
    // listeners that use it.
    VURDEL_METHOD("public void Press()", ButtonRelay_Press);
    VURDEL_METHOD("public void Release()", ButtonRelay_Release);
    VURDEL_METHOD("public void SetPositive()", ButtonRelay_SetPositive);
    VURDEL_METHOD("public void SetNeutral()", ButtonRelay_SetNeutral);
    VURDEL_METHOD("public void SetNegative()", ButtonRelay_SetNegative);
    VURDEL_METHOD("private void OnEnable()", ButtonRelay_Message);
    VURDEL_METHOD("private void Update()", ButtonRelay_Message);
}

VURDEL_CLASS(SliderAxisRelay_t, "Assembly - Game.dll", "public class SliderAxisRelay : VurdelBehaviour")
{
    VURDEL_FIELD("public string axisName", axisName);
    VURDEL_METHOD("public void HandleInput(float value)", SliderAxisRelay_HandleInput);
}
