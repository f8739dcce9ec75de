// The axis list of a new or reset input manager.
#include "Runtime/Input/InputManager.h"

namespace
{
// One table row, copied field by field into an InputAxis. The tables fill it by position, so a
// reordered or inserted field means changing each row.
struct DefaultAxis
{
    // Names may repeat: "Horizontal" has a button row and a joystick row.
    const char* name;
    int32_t type;
    // The four button fields hold key names for StringToKey.
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    // Set only for the joystick's "Vertical" row.
    bool invert;
    // The mouse rows use 0, 1 and 2 for X, Y and scroll wheel; button rows leave it 0.
    int32_t axis;
};

// nullptr: no button.
constexpr DefaultAxis kDefaultAxes[] = {
    {"Horizontal", kAxisTypeButton, "right", "left", "d", "a", 3.0f, 0.001f, 3.0f, true, false, 0},
    {"Vertical", kAxisTypeButton, "up", "down", "w", "s", 3.0f, 0.001f, 3.0f, true, false, 0},
    {"Fire1", kAxisTypeButton, "left ctrl", nullptr, "mouse 0", nullptr, 1000.0f, 0.001f, 1000.0f, false, false, 0},
    {"Fire2", kAxisTypeButton, "left alt", nullptr, "mouse 1", nullptr, 1000.0f, 0.001f, 1000.0f, false, false, 0},
    {"Fire3", kAxisTypeButton, "left shift", nullptr, "mouse 2", nullptr, 1000.0f, 0.001f, 1000.0f, false, false, 0},
    {"Jump", kAxisTypeButton, "space", nullptr, nullptr, nullptr, 1000.0f, 0.001f, 1000.0f, false, false, 0},
    {"Mouse X", kAxisTypeMouse, nullptr, nullptr, nullptr, nullptr, 0.0f, 0.0f, 0.1f, false, false, 0},
    {"Mouse Y", kAxisTypeMouse, nullptr, nullptr, nullptr, nullptr, 0.0f, 0.0f, 0.1f, false, false, 1},
    {"Mouse ScrollWheel", kAxisTypeMouse, nullptr, nullptr, nullptr, nullptr, 0.0f, 0.0f, 0.1f, false, false, 2},
    {"Horizontal", kAxisTypeJoystick, nullptr, nullptr, nullptr, nullptr, 0.0f, 0.19f, 1.0f, false, false, 0},
    {"Vertical", kAxisTypeJoystick, nullptr, nullptr, nullptr, nullptr, 0.0f, 0.19f, 1.0f, false, true, 1},
    {"Fire1", kAxisTypeButton, "joystick button 0", nullptr, nullptr, nullptr, 1000.0f, 0.001f, 1000.0f, false, false, 0},
    {"Fire2", kAxisTypeButton, "joystick button 1", nullptr, nullptr, nullptr, 1000.0f, 0.001f, 1000.0f, false, false, 0},
    {"Fire3", kAxisTypeButton, "joystick button 2", nullptr, nullptr, nullptr, 1000.0f, 0.001f, 1000.0f, false, false, 0},
    {"Jump", kAxisTypeButton, "joystick button 3", nullptr, nullptr, nullptr, 1000.0f, 0.001f, 1000.0f, false, false, 0},
};

// A table of its own, so these rows can be added to an existing list. A row has room for one
// positive key and one alternative, so the four "Submit" keys take two rows.
constexpr DefaultAxis kSubmitAndCancelAxes[] = {
    {"Submit", kAxisTypeButton, "return", nullptr, "joystick button 0", nullptr, 1000.0f, 0.001f, 1000.0f, false, false, 0},
    {"Submit", kAxisTypeButton, "enter", nullptr, "space", nullptr, 1000.0f, 0.001f, 1000.0f, false, false, 0},
    {"Cancel", kAxisTypeButton, "escape", nullptr, "joystick button 1", nullptr, 1000.0f, 0.001f, 1000.0f, false, false, 0},
};

// A null name becomes 0 and never reaches StringToKey.
int32_t KeyOrNone(const char* name)
{
    return name != nullptr ? StringToKey(name) : 0;
}

// N is deduced from the array, so a row added to either table is picked up without a count to
// update.
template <size_t N>
void AppendAxes(dynamic_array<InputAxis>& axes, const DefaultAxis (&table)[N])
{
    for (const DefaultAxis& row : table)
    {
        // InputAxis members that the row does not cover keep what the constructor gave them.
        InputAxis axis(row.name);
        axis.type = row.type;
        axis.positiveButton = KeyOrNone(row.positive);
        axis.negativeButton = KeyOrNone(row.negative);
        axis.altPositiveButton = KeyOrNone(row.altPositive);
        axis.altNegativeButton = KeyOrNone(row.altNegative);
        axis.gravity = row.gravity;
        axis.dead = row.dead;
        axis.sensitivity = row.sensitivity;
        axis.snap = row.snap;
        axis.invert = row.invert;
        axis.axis = row.axis;
        axes.push_back(axis);
    }
}
}

// Discards whatever the list held. The result is 18 axes: 15 from the main table, then 3 for
// submit and cancel.
void BuildDefaultInputAxes(dynamic_array<InputAxis>& axes)
{
    axes.clear();
    AppendAxes(axes, kDefaultAxes);
    AppendSubmitAndCancelAxes(axes);
}

// Neither clears the list nor looks for existing entries, so a second call adds the three rows
// again.
void AppendSubmitAndCancelAxes(dynamic_array<InputAxis>& axes)
{
    AppendAxes(axes, kSubmitAndCancelAxes);
}
