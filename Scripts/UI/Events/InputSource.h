#pragma once
#include <cstdint>

#include "Scripts/Engine/Input.h"
#include "Scripts/UI/Core/UIComponent.h"

// KestuEngine.EventSystems.InputSource, the component every input module
// reads the device through; each virtual operation forwards to one input
// call of the scripting API, so a test or a game puts a derived source in
// its place. Main thread.
namespace KestuEngine::EventSystems
{
struct InputSource_t : UI::UIComponent_t
{
};

// Touch phases and types the modules read.
inline constexpr int32_t kTouchBegan = 0;
inline constexpr int32_t kTouchEnded = 3;
inline constexpr int32_t kTouchCancelled = 4;
inline constexpr int32_t kTouchIndirect = 1;

VurdelClass* InputSourceClass();

// The virtual slots. Buttons are numbered 0 left, 1 right, 2 middle.
bool InputSource_get_hasMouse(InputSource_t* self);
bool InputSource_MouseButtonWentDown(InputSource_t* self, int32_t button);
bool InputSource_MouseButtonWentUp(InputSource_t* self, int32_t button);
bool InputSource_MouseButtonHeld(InputSource_t* self, int32_t button);
Vector2_t InputSource_get_mousePoint(InputSource_t* self);
Vector2_t InputSource_get_mouseScroll(InputSource_t* self);
bool InputSource_get_hasTouch(InputSource_t* self);
int32_t InputSource_get_activeTouchCount(InputSource_t* self);
Touch_t InputSource_TouchAt(InputSource_t* self, int32_t index);
float InputSource_AxisValueRaw(InputSource_t* self, VurdelString* axisName);
bool InputSource_ButtonWentDown(InputSource_t* self, VurdelString* buttonName);
}
