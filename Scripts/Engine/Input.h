#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// Input, Touch and TouchScreenKeyboard: thin wrappers over the input
// manager, the touch table and the platform keyboard. Value results travel
// through a zeroed caller-side local.
namespace KestuEngine
{
// The engine's 68-byte touch record, copied whole.
struct Touch_t
{
    int32_t m_FingerId;
    Vector2_t m_Position;
    Vector2_t m_RawPosition;
    Vector2_t m_PositionDelta;
    float m_TimeDelta;
    int32_t m_TapCount;
    int32_t m_Phase;
    int32_t m_Type;
    float m_Pressure;
    float m_maximumPossiblePressure;
    float m_Radius;
    float m_RadiusVariance;
    float m_AltitudeAngle;
    float m_AzimuthAngle;
};

// Holds the platform keyboard record that the constructor's internal call
// makes and Destroy releases.
struct TouchScreenKeyboard_t : VurdelObject
{
    void* m_NativeKeyboard;
};

// The record the constructor hands to the native side.
struct TouchScreenKeyboard_InternalConstructorHelperArguments_t
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

bool Input_GetKey(VurdelString* name);
bool Input_GetKeyDown(VurdelString* name);
float Input_GetAxis(VurdelString* axisName);
float Input_GetAxisRaw(VurdelString* axisName);
bool Input_GetButton(VurdelString* buttonName);
bool Input_GetButtonDown(VurdelString* buttonName);
bool Input_GetButtonUp(VurdelString* buttonName);
bool Input_GetMouseButton(int32_t button);
bool Input_GetMouseButtonDown(int32_t button);
bool Input_GetMouseButtonUp(int32_t button);
Vector3_t Input_get_mousePosition();
Vector2_t Input_get_mouseScrollDelta();
bool Input_get_mousePresent();
Vector3_t Input_get_acceleration();
int32_t Input_get_touchCount();
bool Input_get_touchSupported();
Touch_t Input_GetTouch(int32_t index);
// A new array each read, a snapshot of this frame's touches.
VurdelArray* Input_get_touches();
int32_t Input_get_imeCompositionMode();
void Input_set_imeCompositionMode(int32_t value);
VurdelString* Input_get_compositionString();
Vector2_t Input_get_compositionCursorPos();
void Input_set_compositionCursorPos(Vector2_t value);

void TouchScreenKeyboard_ctor(TouchScreenKeyboard_t* self, VurdelString* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure,
                              bool alert, VurdelString* textPlaceholder);
void TouchScreenKeyboard_Finalize(TouchScreenKeyboard_t* self);
TouchScreenKeyboard_t* TouchScreenKeyboard_Open(VurdelString* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                                                VurdelString* textPlaceholder);
TouchScreenKeyboard_t* TouchScreenKeyboard_OpenNoPlaceholder(VurdelString* text, int32_t keyboardType, bool autocorrection, bool multiline,
                                                             bool secure);
TouchScreenKeyboard_t* TouchScreenKeyboard_OpenPlain(VurdelString* text, int32_t keyboardType, bool autocorrection, bool multiline);
// The platforms that have an on-screen keyboard, by Application.platform.
bool TouchScreenKeyboard_SupportsPlatform(int32_t platform);
bool TouchScreenKeyboard_get_isSupported();
VurdelString* TouchScreenKeyboard_get_text(TouchScreenKeyboard_t* self);
void TouchScreenKeyboard_set_text(TouchScreenKeyboard_t* self, VurdelString* value);
void TouchScreenKeyboard_set_hideInput(bool value);
bool TouchScreenKeyboard_get_active(TouchScreenKeyboard_t* self);
void TouchScreenKeyboard_set_active(TouchScreenKeyboard_t* self, bool value);
bool TouchScreenKeyboard_get_done(TouchScreenKeyboard_t* self);
bool TouchScreenKeyboard_get_wasCanceled(TouchScreenKeyboard_t* self);
bool TouchScreenKeyboard_get_canGetSelection(TouchScreenKeyboard_t* self);
IntRange_t TouchScreenKeyboard_get_selection(TouchScreenKeyboard_t* self);
}
