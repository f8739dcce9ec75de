/*
 * Collects key, mouse and joystick state and answers queries by key code or axis name. Devices
 * write their state first, then ProcessInput combines the joysticks and updates the axes, and
 * InputEndFrame drops what belongs to one frame only. Axis queries return the values of the last
 * update, while button queries look up the axes' key codes in the current key sets.
 */
#include "Runtime/Input/InputManager.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Time/TimeManager.h"

InputManager::InputManager(MemoryLabel label)
    : GlobalGameManager(label),
      m_Axes(label),
      m_KeysHeld(label),
      m_KeysDownThisFrame(label),
      m_KeysUpThisFrame(label),
      m_MouseDelta(0.0f, 0.0f),
      m_ScrollDelta(0.0f, 0.0f),
      m_MousePosition(0.0f, 0.0f),
      m_FrameText(label),
      m_CompositionString(label),
      m_CompositionCursorPos(0.0f, 0.0f),
      m_TextInputFlag(false),
      m_IMECompositionMode(0),
      m_StopRequested(false),
      m_QuitRequested(false),
      m_SimulateMouseWithTouches(true)
{
    BuildDefaultInputAxes(m_Axes);
    // The three sets are sized to cover every key code, which is why the range checks against
    // kKeyCodeCount are enough to guard each access.
    m_KeysHeld.resize(kKeyCodeCount);
    m_KeysDownThisFrame.resize(kKeyCodeCount);
    m_KeysUpThisFrame.resize(kKeyCodeCount);
    std::memset(m_JoystickAxes, 0, sizeof(m_JoystickAxes));
}

InputManager::~InputManager() = default;

void InputManager::CheckConsistency()
{
    ResetInputAxes();
}

// Restores the default axes and clears the composition string; the key sets, mouse deltas and
// joystick table are not touched here.
void InputManager::Reset()
{
    GlobalGameManager::Reset();
    m_Axes.clear();
    m_CompositionString.clear();
    BuildDefaultInputAxes(m_Axes);
}

void InputManager::SetKeyState(int32_t code, bool down)
{
    if (code < 0 || code >= kKeyCodeCount)
        return;
    // Only a change of state marks the key as pressed or released this frame, so a repeated down
    // for a held key is not a new press. A press and release within one frame sets both marks and
    // leaves the key not held.
    const bool held = m_KeysHeld.test(code);
    if (down && !held)
        m_KeysDownThisFrame.set(code);
    if (!down && held)
        m_KeysUpThisFrame.set(code);
    m_KeysHeld.set(code, down);
}

bool InputManager::GetKey(int32_t code) const
{
    if (code < 0 || code >= kKeyCodeCount)
        return false;
    // Includes keys pressed this frame, so a tap that ended before the query still counts as held
    // until InputEndFrame.
    return m_KeysHeld.test(code) || m_KeysDownThisFrame.test(code);
}

bool InputManager::GetKeyDown(int32_t code) const
{
    return code >= 0 && code < kKeyCodeCount && m_KeysDownThisFrame.test(code);
}

bool InputManager::GetKeyUp(int32_t code) const
{
    return code >= 0 && code < kKeyCodeCount && m_KeysUpThisFrame.test(code);
}

template <class ValueOf>
float InputManager::StrongestAxisValue(const core::string& name, ValueOf valueOf) const
{
    // Hash once; strings are compared only where the hashes agree.
    const uint32_t hash = InputAxis::HashName(name.data(), name.size());
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.GetNameHash() != hash || axis.GetName() != name)
            continue;
        const float value = valueOf(axis);
        // Compares magnitudes but keeps the sign: 0.5 and -0.8 give -0.8. The comparison is
        // strict, so of 0.5 and -0.5 the earlier axis wins, and a name without an axis gives 0.
        if (std::fabs(value) > std::fabs(result))
            result = value;
    }
    return result;
}

// True as soon as one of the four key codes of any axis with this name passes the test; an unknown
// name gives false.
template <class Predicate>
bool InputManager::AnyAxisButton(const core::string& name, bool buttonAxesOnly, Predicate isSet) const
{
    const uint32_t hash = InputAxis::HashName(name.data(), name.size());
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.GetNameHash() != hash || axis.GetName() != name)
            continue;
        if (buttonAxesOnly && axis.type != kAxisTypeButton)
            continue;
        if (isSet(axis.positiveButton) || isSet(axis.negativeButton) || isSet(axis.altPositiveButton) || isSet(axis.altNegativeButton))
            return true;
    }
    return false;
}

float InputManager::GetAxis(const core::string& name) const
{
    return StrongestAxisValue(name, [](const InputAxis& axis) { return axis.value; });
}

float InputManager::GetAxisRaw(const core::string& name) const
{
    // Mouse and joystick axes have no smoothing: their raw reading is the value.
    return StrongestAxisValue(name, [](const InputAxis& axis) { return axis.type == kAxisTypeButton ? axis.rawValue : axis.value; });
}

// Looks at axes of every type, so key codes set on a mouse or joystick axis count here, whereas
// GetButtonDown and GetButtonUp consider button axes only.
bool InputManager::GetButton(const core::string& name) const
{
    return AnyAxisButton(name, false, [this](int32_t code) { return GetKey(code); });
}

bool InputManager::GetButtonDown(const core::string& name) const
{
    return AnyAxisButton(name, true, [this](int32_t code) { return GetKeyDown(code); });
}

bool InputManager::GetButtonUp(const core::string& name) const
{
    return AnyAxisButton(name, true, [this](int32_t code) { return GetKeyUp(code); });
}

// Positions outside the table are dropped. A value written to row 0 lasts only until the next
// CombineJoysticks, which rebuilds that row.
void InputManager::SetJoystickPosition(int32_t joyNum, int32_t axis, float value)
{
    if (joyNum < 0 || joyNum >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    m_JoystickAxes[joyNum][axis] = value;
}

float InputManager::GetJoystickPosition(int32_t joyNum, int32_t axis) const
{
    if (joyNum < 0 || joyNum >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return 0.0f;
    return m_JoystickAxes[joyNum][axis];
}

Vector3f InputManager::GetMousePosition() const
{
    return Vector3f(m_MousePosition.x, m_MousePosition.y, 0.0f);
}

void InputManager::CombineJoysticks()
{
    // Per axis the reading of largest magnitude; the earliest joystick wins ties.
    float* combined = m_JoystickAxes[0];
    // Cleared first, or last frame's reading would win over a stick that has since moved back.
    // With 0.3 in row 1 and -0.7 in row 2, row 0 gets -0.7.
    for (int32_t axis = 0; axis < kJoystickAxisCount; ++axis)
        combined[axis] = 0.0f;
    for (int32_t row = 1; row < kJoystickRowCount; ++row)
    {
        for (int32_t axis = 0; axis < kJoystickAxisCount; ++axis)
        {
            if (std::fabs(m_JoystickAxes[row][axis]) > std::fabs(combined[axis]))
                combined[axis] = m_JoystickAxes[row][axis];
        }
    }
}

void InputManager::ProcessInput()
{
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the step is 0: button axes neither grow nor fall back, though snap
    // still works, and mouse and joystick axes update as usual.
    ProcessInputWithDeltaTime(time != nullptr ? time->GetDeltaTime() : 0.0f);
}

void InputManager::ProcessInputWithDeltaTime(float dt)
{
    // Must precede the axis updates, since axes with joyNum 0 read the combined row.
    CombineJoysticks();
    for (InputAxis& axis : m_Axes)
        axis.Update(dt, *this);
}

// Call it after the frame's last query, as presses, releases, mouse movement and typed text are
// gone afterwards. Held keys, the mouse position and the joystick table carry over.
void InputManager::InputEndFrame()
{
    m_KeysDownThisFrame.reset_all();
    m_KeysUpThisFrame.reset_all();
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_ScrollDelta = Vector2f(0.0f, 0.0f);
    m_FrameText.clear();
}

void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
        axis.value = 0.0f;
    // Keys are forgotten even if still physically down, so the next down report for one counts as
    // a new press. The pressed set must be cleared as well, because GetKey reads it too.
    m_KeysHeld.reset_all();
    m_KeysDownThisFrame.reset_all();
    m_KeysUpThisFrame.reset_all();
    std::memset(m_JoystickAxes, 0, sizeof(m_JoystickAxes));
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_ScrollDelta = Vector2f(0.0f, 0.0f);
}

InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetGameManager(kManagerSlotInputManager));
}

// Needs the manager to exist; callers that may run without one use the pointer form and test it
// for null, as the time manager lookup above does.
InputManager& GetInputManager()
{
    return *GetInputManagerPtr();
}

// The manager holds no object references: the remap pass visits nothing.
KESTU_IMPLEMENT_TRANSFER(InputManager)

KESTU_REGISTER_NATIVE_CLASS(InputManager, {.initCallback = &InitializeKeyNameMap, .cleanupCallback = &CleanupKeyNameMap});
