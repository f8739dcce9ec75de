#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/dynamic_bitset.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Input/InputAxis.h"
#include "Runtime/Input/InputLimits.h"

// Turns raw input into what game code reads: named virtual axes and buttons,
// key states with per-frame down and up edges, the mouse, and the joystick
// axis table. The platform side writes raw state at the frame start,
// ProcessInput evaluates every axis once, InputEndFrame clears the frame's
// edges and deltas. It also carries the two quit flags the shell reads after
// every frame. Main thread only.
class InputManager : public GlobalGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(InputManager, GlobalGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit InputManager(MemoryLabel label);
    ~InputManager() override;

    // After loading: clears all input state.
    void CheckConsistency() override;
    // Destroys the axes and rebuilds the defaults.
    void Reset() override;

    // Keys. A key pressed and released within one frame still counts as held
    // for that frame. Codes outside 0-569 are never held.
    void SetKeyState(int32_t code, bool down);
    bool GetKey(int32_t code) const;
    bool GetKeyDown(int32_t code) const;
    bool GetKeyUp(int32_t code) const;

    // Axes and buttons by name.
    float GetAxis(const core::string& name) const;
    float GetAxisRaw(const core::string& name) const;
    bool GetButton(const core::string& name) const;
    bool GetButtonDown(const core::string& name) const;
    bool GetButtonUp(const core::string& name) const;

    // Rows 0-11, axes 0-27; anything else is ignored on writing and reads 0.
    void SetJoystickPosition(int32_t joyNum, int32_t axis, float value);
    float GetJoystickPosition(int32_t joyNum, int32_t axis) const;

    // The mouse, in screen pixels with the origin bottom-left.
    Vector3f GetMousePosition() const;
    const Vector2f& GetMouseScrollDelta() const { return m_ScrollDelta; }
    const Vector2f& GetMouseDelta() const { return m_MouseDelta; }
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    void SetMouseDelta(const Vector2f& delta) { m_MouseDelta = delta; }
    void SetMouseScrollDelta(const Vector2f& delta) { m_ScrollDelta = delta; }

    // Once per frame while the world plays: combines the joysticks into row 0
    // and evaluates every axis with the time manager's scaled delta time.
    void ProcessInput();
    // The same with a given delta time.
    void ProcessInputWithDeltaTime(float dt);
    // Clears the frame's key edges, mouse and scroll deltas and typed text.
    void InputEndFrame();
    // Axis values, all key states, the joystick table and the deltas to 0.
    void ResetInputAxes();

    dynamic_array<InputAxis>& GetAxes() { return m_Axes; }
    const dynamic_array<InputAxis>& GetAxes() const { return m_Axes; }

    // Text and the input method.
    const core::string& GetFrameText() const { return m_FrameText; }
    void AppendFrameText(const core::string& text) { m_FrameText += text; }
    const core::string& GetCompositionString() const { return m_CompositionString; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }
    int32_t GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int32_t mode) { m_IMECompositionMode = mode; }
    bool GetTextInputFlag() const { return m_TextInputFlag; }
    void SetTextInputFlag(bool set) { m_TextInputFlag = set; }

    // Read by the shell after each frame: quit first, then stop.
    bool GetStopRequested() const { return m_StopRequested; }
    void SetStopRequested(bool requested) { m_StopRequested = requested; }
    bool GetQuitRequested() const { return m_QuitRequested; }
    void SetQuitRequested(bool requested) { m_QuitRequested = requested; }

    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }

private:
    // Over every axis of the name: the first of the strongest values.
    template <class ValueOf>
    float StrongestAxisValue(const core::string& name, ValueOf valueOf) const;
    template <class Predicate>
    bool AnyAxisButton(const core::string& name, bool buttonAxesOnly, Predicate isSet) const;
    void CombineJoysticks();

    dynamic_array<InputAxis> m_Axes;
    dynamic_bitset m_KeysHeld;
    dynamic_bitset m_KeysDownThisFrame;
    dynamic_bitset m_KeysUpThisFrame;
    Vector2f m_MouseDelta;
    Vector2f m_ScrollDelta;
    Vector2f m_MousePosition;
    float m_JoystickAxes[kJoystickRowCount][kJoystickAxisCount];
    core::string m_FrameText;
    core::string m_CompositionString;
    Vector2f m_CompositionCursorPos;
    bool m_TextInputFlag;
    int32_t m_IMECompositionMode;
    bool m_StopRequested;
    bool m_QuitRequested;
    bool m_SimulateMouseWithTouches;
};

// The manager in slot 1; null before the global managers exist.
InputManager* GetInputManagerPtr();
InputManager& GetInputManager();

constexpr int kInputManagerTransferVersion = 2;

// The axis list that a new or reset manager gets.
void BuildDefaultInputAxes(dynamic_array<InputAxis>& axes);
// "Submit", "Submit" and "Cancel", after whatever axes exist: also the
// upgrade of settings stored before they were defaults.
void AppendSubmitAndCancelAxes(dynamic_array<InputAxis>& axes);

template <class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kInputManagerTransferVersion);
    transfer.Transfer(m_Axes, "m_Axes");
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.StoredVersionAtMost(1))
            AppendSubmitAndCancelAxes(m_Axes);
    }
}
