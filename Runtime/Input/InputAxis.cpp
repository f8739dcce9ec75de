/*
 * Turns key, mouse and joystick readings into the value of a named axis. Update picks the handler
 * for the axis type, and the handler reads the input manager and writes both value and rawValue.
 * Button axes carry value over from frame to frame, while mouse and joystick axes compute it
 * afresh.
 */
#include "Runtime/Input/InputAxis.h"

#include "Runtime/Core/Hash/FNVHash.h"
#include "Runtime/Input/InputManager.h"

InputAxis::InputAxis() : m_Name(kMemInput), nameHash(HashName("", 0)), descriptiveName(kMemInput), descriptiveNegativeName(kMemInput)
{
}

InputAxis::InputAxis(const char* name) : InputAxis()
{
    SetName(core::string(name, kMemInput));
}

InputAxis::~InputAxis() = default;

// Lookups compare the hash before the name, so a stale hash would make the axis impossible to
// find.
void InputAxis::SetName(const core::string& name)
{
    m_Name = name;
    nameHash = HashName(m_Name.data(), m_Name.size());
}

uint32_t InputAxis::HashName(const char* bytes, size_t length)
{
    return FNV1aHash32(bytes, length);
}

void InputAxis::Update(float dt, const InputManager& input)
{
    // The update works on the uninverted value.
    if (invert)
        value = -value;

    switch (type)
    {
        case kAxisTypeJoystick: UpdateJoystickAxis(input); break;
        case kAxisTypeMouse: UpdateMouseAxis(input); break;
        case kAxisTypeButton: UpdateButtonAxis(dt, input); break;
        default: break;
    }

    // With invert, a stored -0.5 is worked on as 0.5, grows to, say, 0.6 and is stored as -0.6.
    // rawValue needs no flip beforehand because each of the three handlers assigns it anew.
    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

void InputAxis::UpdateJoystickAxis(const InputManager& input)
{
    // With sensitivity 1 and dead 0.2, a reading of 0.1 gives 0 and 0.6 gives (0.6 - 0.2) / 0.8 =
    // 0.5. rawValue keeps the reading from before sensitivity and dead zone.
    const float reading = input.GetJoystickPosition(joyNum, axis);
    const float scaled = reading * sensitivity;
    rawValue = reading;
    // Beyond full deflection the value is clamped without rescaling; inside,
    // the dead zone is cut out and the rest stretched to reach 1.
    if (scaled > 1.0f)
        value = 1.0f;
    else if (scaled < -1.0f)
        value = -1.0f;
    else if (-dead < scaled && scaled < dead)
        value = 0.0f;
    else if (scaled > 0.0f)
        value = (scaled - dead) / (1.0f - dead);
    else
        value = -((-scaled - dead) / (1.0f - dead));
}

void InputAxis::UpdateMouseAxis(const InputManager& input)
{
    const Vector2f& mouse = input.GetMouseDelta();
    const Vector2f& scroll = input.GetMouseScrollDelta();
    float movement;
    switch (axis)
    {
        case 0: movement = mouse.x; break;
        case 1: movement = mouse.y; break;
        case 3: movement = scroll.x; break;
        default: movement = scroll.y; break;
    }
    rawValue = movement;
    // The movement is already a whole frame's worth, so it is not multiplied by delta time, and it
    // is not clamped to 1.
    value = movement * sensitivity;
}

void InputAxis::UpdateButtonAxis(float dt, const InputManager& input)
{
    const bool positive = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
    const bool negative = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
    rawValue = 0.0f;

    // Opposite keys held together freeze value where it is: neither sensitivity nor gravity acts,
    // and rawValue reads 0.
    if (positive && negative)
        return;
    if (positive)
    {
        // Snap spends this frame on reaching 0; growth towards 1 starts with the next update.
        if (snap && value < 0.0f)
        {
            value = 0.0f;
        }
        else
        {
            // With dt 0.1 and both sensitivity and gravity 3, a value of -0.5 first rises to -0.2
            // and, being still negative, gets another 0.3 and ends at 0.1.
            value += dt * sensitivity;
            // Coming back from the other side also gets gravity's pull.
            if (value < 0.0f)
                value += dt * gravity;
        }
        value = value < 1.0f ? value : 1.0f;
        rawValue = 1.0f;
        return;
    }
    if (negative)
    {
        if (snap && value > 0.0f)
        {
            value = 0.0f;
        }
        else
        {
            value -= dt * sensitivity;
            if (value > 0.0f)
                value -= dt * gravity;
        }
        value = value > -1.0f ? value : -1.0f;
        rawValue = -1.0f;
        return;
    }
    // With no key held, value falls back towards 0 and stops there: 0.2 with a step of 0.3 gives
    // 0, not -0.1. Zero gravity leaves the axis where it was released.
    if (gravity != 0.0f)
    {
        const float step = dt * gravity;
        if (value > 0.0f)
            value = value - step > 0.0f ? value - step : 0.0f;
        else if (value < 0.0f)
            value = value + step < 0.0f ? value + step : 0.0f;
    }
}
