#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Serialize/SerializeTraits.h"

class InputManager;

enum InputAxisType : int32_t
{
    kAxisTypeButton = 0,    // driven by the four key codes
    kAxisTypeMouse = 1,     // mouse movement or scroll
    kAxisTypeJoystick = 2,  // one axis of the joystick table
};

// One named virtual axis. Several axes may share a name; queries take the
// strongest of them. Main thread.
class InputAxis
{
public:
    DECLARE_SERIALIZE(InputAxis)

    InputAxis();
    explicit InputAxis(const char* name);
    InputAxis(const InputAxis&) = default;
    InputAxis& operator=(const InputAxis&) = default;
    virtual ~InputAxis();

    const core::string& GetName() const { return m_Name; }
    uint32_t GetNameHash() const { return nameHash; }
    // Keeps nameHash in step with the name.
    void SetName(const core::string& name);

    // One frame's evaluation; dt is the frame's scaled delta time.
    void Update(float dt, const InputManager& input);

    // FNV-1a over the name's bytes: what nameHash holds.
    static uint32_t HashName(const char* bytes, size_t length);

private:
    core::string m_Name;
    uint32_t nameHash;

public:
    core::string descriptiveName;
    core::string descriptiveNegativeName;
    int32_t positiveButton = 0;
    int32_t negativeButton = 0;
    int32_t altPositiveButton = 0;
    int32_t altNegativeButton = 0;
    int32_t joyNum = 0;  // 0 all joysticks together, 1-11 one joystick
    int32_t type = kAxisTypeButton;
    float value = 0.0f;
    float rawValue = 0.0f;
    int32_t axis = 0;
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;

private:
    void UpdateButtonAxis(float dt, const InputManager& input);
    void UpdateJoystickAxis(const InputManager& input);
    void UpdateMouseAxis(const InputManager& input);
};

constexpr int kInputAxisTransferVersion = 3;

// In the data the four buttons are key names; code 0 and unnamed codes are
// the empty string, unknown names read as 0. A button whose name is missing
// from the stored data keeps its code: the name read into starts as the
// current one.
template <class TransferFunction>
void TransferKeyName(TransferFunction& transfer, int32_t& code, const char* fieldName)
{
    core::string name(KeyToString(code), kMemTempAlloc);
    transfer.Transfer(name, fieldName);
    if constexpr (TransferFunction::IsReading())
        code = StringToKey(name);
}

template <class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kInputAxisTransferVersion);
    transfer.Transfer(m_Name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        nameHash = HashName(m_Name.data(), m_Name.size());
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferKeyName(transfer, negativeButton, "negativeButton");
    TransferKeyName(transfer, positiveButton, "positiveButton");
    TransferKeyName(transfer, altNegativeButton, "altNegativeButton");
    TransferKeyName(transfer, altPositiveButton, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity");
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type");
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}
