/*
 * Declares the state objects for axes and buttons, the sources that hold them by name, and the
 * static functions through which the game reaches the active source. On-screen controls write into
 * state objects and game code reads them back by name, so a state has to be registered before its
 * values can be seen. The two concrete sources add no fields and differ in their overrides alone.
 */
#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// The game's one facade over named virtual axes and buttons: every query goes
// to the active source, the touch source (kept by the on-screen controls) or
// the hardware source (the engine's input axes). Main thread.
struct VirtualAxisState_t : VurdelObject
{
    vurdel::Ref<VurdelString> name;
    // The touch source returns this number unchanged for both plain and raw reads.
    float value;
    // Stored and handed back on request; registration and lookup do not consult it.
    bool matchesInputSettings;
};

struct VirtualButtonState_t : VurdelObject
{
    vurdel::Ref<VurdelString> name;
    bool matchesInputSettings;
    // Frame numbers, not times. A press in frame 10 is reported as a down edge in frame 11 and in
    // no other.
    int32_t lastPressedFrame;
    int32_t releasedFrame;
    // The held state, which changes at once, while the edges derived from the frame numbers come
    // one frame later.
    bool pressed;
};

struct VirtualInputSource_t : VurdelObject
{
    // Reported as the mouse position by the touch source; the hardware source asks the engine
    // instead.
    KestuEngine::Vector3_t virtualMousePosition;
    vurdel::Ref<VurdelDictionary> axes;     // string to VirtualAxisState
    vurdel::Ref<VurdelDictionary> buttons;  // string to VirtualButtonState
};
// Makes a missing axis or button of the asked name on every query.
struct TouchInputSource_t : VirtualInputSource_t
{
};
// Answers from the engine; its setters raise.
struct HardwareInputSource_t : VirtualInputSource_t
{
};

struct VirtualInputManager_t : VurdelObject
{
    struct Statics
    {
        // Refers to one of the two sources below, not to a third object.
        vurdel::Ref<VirtualInputSource_t> activeSource;
        vurdel::Ref<TouchInputSource_t> touchSource;
        vurdel::Ref<HardwareInputSource_t> hardwareSource;
    };
};

// Creates the state without registering it; until it is registered, queries by name do not see it.
VirtualAxisState_t* VirtualAxisState_New(VurdelString* name, bool matchesInputSettings = true);
VirtualButtonState_t* VirtualButtonState_New(VurdelString* name, bool matchesInputSettings = true);
void VirtualButtonState_Pressed(VirtualButtonState_t* self);
void VirtualButtonState_Released(VirtualButtonState_t* self);
bool VirtualButtonState_get_GetButtonDown(VirtualButtonState_t* self);
bool VirtualButtonState_get_GetButtonUp(VirtualButtonState_t* self);

bool VirtualInputSource_AxisExists(VirtualInputSource_t* self, VurdelString* name);
bool VirtualInputSource_ButtonExists(VirtualInputSource_t* self, VurdelString* name);
void VirtualInputSource_RegisterAxis(VirtualInputSource_t* self, VirtualAxisState_t* axis);
void VirtualInputSource_RegisterButton(VirtualInputSource_t* self, VirtualButtonState_t* button);
void VirtualInputSource_UnregisterAxis(VirtualInputSource_t* self, VurdelString* name);
void VirtualInputSource_UnregisterButton(VirtualInputSource_t* self, VurdelString* name);
// Does not add a missing axis, so ask AxisExists first when the name may be unknown.
VirtualAxisState_t* VirtualInputSource_FindAxis(VirtualInputSource_t* self, VurdelString* name);

// The static facade.
void VirtualInputManager_SelectSource(int32_t mode);
VirtualInputSource_t* VirtualInputManager_ActiveSource();
bool VirtualInputManager_AxisExists(VurdelString* name);
bool VirtualInputManager_ButtonExists(VurdelString* name);
void VirtualInputManager_RegisterAxis(VirtualAxisState_t* axis);
void VirtualInputManager_RegisterButton(VirtualButtonState_t* button);
void VirtualInputManager_UnregisterAxis(VurdelString* name);
void VirtualInputManager_UnregisterButton(VurdelString* name);
VirtualAxisState_t* VirtualInputManager_FindAxis(VurdelString* name);
float VirtualInputManager_GetAxis(VurdelString* name);
float VirtualInputManager_GetAxisRaw(VurdelString* name);
bool VirtualInputManager_GetButton(VurdelString* name);
bool VirtualInputManager_GetButtonDown(VurdelString* name);
bool VirtualInputManager_GetButtonUp(VurdelString* name);
void VirtualInputManager_PressVirtualButton(VurdelString* name);
void VirtualInputManager_ReleaseVirtualButton(VurdelString* name);
void VirtualInputManager_SetAxisToPositive(VurdelString* name);
void VirtualInputManager_SetAxisToNegative(VurdelString* name);
void VirtualInputManager_SetAxisToZero(VurdelString* name);
void VirtualInputManager_SetAxisValue(VurdelString* name, float value);
KestuEngine::Vector3_t VirtualInputManager_get_mousePosition();
void VirtualInputManager_SetVirtualMouseX(float x);
void VirtualInputManager_SetVirtualMouseY(float y);
void VirtualInputManager_SetVirtualMouseZ(float z);
