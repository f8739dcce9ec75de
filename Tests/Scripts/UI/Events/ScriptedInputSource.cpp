/*
 * Stands in for real input with a managed class whose overrides answer from one shared state. A
 * test writes that state through ScriptedInput, and code calling the InputSource methods on an
 * instance then reads it live, with nothing cached in between. DeclareScriptedSource has to add
 * the class to an image before an instance can be made.
 */
#include "Tests/Scripts/UI/Events/ScriptedInputSource.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/UI/Events/InputSource.h"

using namespace KestuEngine;
using namespace KestuEngine::EventSystems;

namespace
{
// Adds no fields, because the answers live in the shared state. All instances therefore report the
// same input, and a test can script it without holding one.
struct ScriptedSource_t : InputSource_t
{
};

// Keeps the index inside the three button slots, 0 to 2. Any other button reads as not pressed
// instead of reaching past the arrays.
bool InRange(int32_t button) { return button >= 0 && button < 3; }

bool Scripted_hasMouse(ScriptedSource_t*) { return ScriptedInput().hasMouse; }
bool Scripted_WentDown(ScriptedSource_t*, int32_t button) { return InRange(button) && ScriptedInput().wentDown[button]; }
bool Scripted_WentUp(ScriptedSource_t*, int32_t button) { return InRange(button) && ScriptedInput().wentUp[button]; }
bool Scripted_Held(ScriptedSource_t*, int32_t button) { return InRange(button) && ScriptedInput().held[button]; }
Vector2_t Scripted_mousePoint(ScriptedSource_t*) { return ScriptedInput().mousePoint; }
Vector2_t Scripted_mouseScroll(ScriptedSource_t*) { return ScriptedInput().mouseScroll; }
bool Scripted_hasTouch(ScriptedSource_t*) { return ScriptedInput().hasTouch; }
int32_t Scripted_touchCount(ScriptedSource_t*) { return static_cast<int32_t>(ScriptedInput().touches.size()); }
// The checked access throws for an index outside the list. A negative index turns into a huge
// unsigned one and throws as well, so callers must stay below the touch count.
Touch_t Scripted_TouchAt(ScriptedSource_t*, int32_t index) { return ScriptedInput().touches.at(static_cast<size_t>(index)); }
float Scripted_AxisRaw(ScriptedSource_t*, VurdelString* name)
{
    // Looked up with find so that asking for an axis nobody scripted gives 0 without adding an
    // entry to the map.
    const auto found = ScriptedInput().axes.find(vurdel::ToUTF8(name));
    return found == ScriptedInput().axes.end() ? 0.0f : found->second;
}
// A button counts as down simply by its name being present, so a test removes the name to end the
// press.
bool Scripted_ButtonDown(ScriptedSource_t*, VurdelString* name) { return ScriptedInput().buttonsDown.count(vurdel::ToUTF8(name)) != 0; }
}

// Created on first use and kept until the process ends. Nothing here clears it, so values last
// from one test to the next unless they are reset.
ScriptedInputState& ScriptedInput()
{
    static ScriptedInputState state;
    return state;
}

// The raw position is set equal to the position, and fields without a parameter stay zero.
Touch_t MakeTouch(int32_t fingerId, float x, float y, int32_t phase, int32_t type)
{
    Touch_t touch{};
    touch.m_FingerId = fingerId;
    touch.m_Position = Vector2_t{x, y};
    touch.m_RawPosition = touch.m_Position;
    touch.m_Phase = phase;
    touch.m_Type = type;
    return touch;
}

// Each signature must match a virtual method of InputSource in name and parameters, or a call
// through the base class would not reach the function bound to it. Properties are overridden
// through their get_ accessors.
void DeclareScriptedSource(vurdel::ImageBuilder& builder)
{
    auto c = builder.Class<ScriptedSource_t>("public class Tests.ScriptedSource : InputSource");
    c.Method<&Scripted_hasMouse>("public override bool get_hasMouse()");
    c.Method<&Scripted_WentDown>("public override bool MouseButtonWentDown(int button)");
    c.Method<&Scripted_WentUp>("public override bool MouseButtonWentUp(int button)");
    c.Method<&Scripted_Held>("public override bool MouseButtonHeld(int button)");
    c.Method<&Scripted_mousePoint>("public override Vector2 get_mousePoint()");
    c.Method<&Scripted_mouseScroll>("public override Vector2 get_mouseScroll()");
    c.Method<&Scripted_hasTouch>("public override bool get_hasTouch()");
    c.Method<&Scripted_touchCount>("public override int get_activeTouchCount()");
    c.Method<&Scripted_TouchAt>("public override Touch TouchAt(int index)");
    c.Method<&Scripted_AxisRaw>("public override float AxisValueRaw(string axisName)");
    c.Method<&Scripted_ButtonDown>("public override bool ButtonWentDown(string buttonName)");
}
