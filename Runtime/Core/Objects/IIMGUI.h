#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The immediate-mode GUI module's interface: how the behaviours' OnGUI calls,
// GUI clipping and the script fields' GUIStyle class reach the module
// (GetIIMGUI, ModuleInterfaces.h). A null GetIIMGUI means "no GUI module".
// Main thread.

struct ObjectGUIState;
class VurdelBehaviour;
template <class T>
struct ListNode;

class IIMGUI
{
public:
    virtual ~IIMGUI() = default;

    // One OnGUI call of a behaviour for the current event of the display:
    // true when the event ended as used.
    virtual bool RunOnGUI(int32_t displayIndex, ObjectGUIState& objectState, int32_t useGUILayout, int32_t skinMode,
                          ScriptingObjectPtr instance, ScriptingMethodPtr onGUI, InstanceID behaviour) = 0;  // 0
    // Appends the behaviour's node to the GUI behaviours, unlinking it first.
    virtual void AddGUIBehaviour(ListNode<VurdelBehaviour>& node) = 0;  // 1
    virtual ScriptingClassPtr GetGUIStyleClass() = 0;                   // 2
    // Bit d set: the class's OnGUI draws on display d.
    virtual uint32_t GetGUITargetDisplays(ScriptingClassPtr klass) = 0;  // 6
};
