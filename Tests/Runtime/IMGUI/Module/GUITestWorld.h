#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/Module/GUIManager.h"
#include "Runtime/IMGUI/Module/GUIState.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"

// Each case runs with the GUI module started over the scripted world, the
// GUI's managed entry points answered by native methods that record their
// calls, and scripts Game.Panel (OnGUI, automatic layout) and Game.Button
// (OnGUI without layout) whose OnGUI records "<label> <event type>" and then
// runs the panel's action.
class GUITest : public ScriptedWorldTest
{
public:
    // What GUITargetAttribute.GetGUITargetAttrValue may answer to throw.
    static constexpr int32_t kThrows = 1000;

protected:
    GUITest();
    void SetUp() override;
    void TearDown() override;

    // A panel on a new game object; without layout it is a Game.Button.
    VurdelBehaviour& AddPanel(const char* label, bool layout = true);
    // Runs inside the panel's OnGUI after it recorded its call.
    void SetAction(VurdelBehaviour& panel, std::function<void(GUIState&)> action);
    // What GUITargetAttribute.GetGUITargetAttrValue answers for the class of
    // the next panels added: a mask, -1, or kThrows.
    void SetTargetValue(bool layout, int32_t value);
    // What GUIUtility.EndGUIFromException answers.
    void SetExceptionHandled(bool handled);

    // A managed object to stand for a window function.
    static ScriptingObjectPtr NewScriptObject();
    // A managed style whose native record is the given one.
    static ScriptingObjectPtr NewStyleObject(GUIStyle& style);

    // The OnGUI calls (and window function calls, "window <id> <type>") and, apart, the other managed calls, in order.
    std::vector<std::string>& Calls();
    std::vector<std::string>& ManagedCalls();

    GUIManager& manager() { return *GetGUIManagerPtr(); }
};
