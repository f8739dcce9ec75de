#pragma once
#include "Runtime/Core/Objects/IIMGUI.h"

// The module's IIMGUI object. StartIMGUIModule makes the GUI manager and the
// display states, publishes the module and fills the player-loop GUI step,
// the per-display repaint hook and the behaviours' GUI hooks;
// StopIMGUIModule undoes it all. Both run from the module callback lists;
// again a no-op.
class IMGUIModule : public IIMGUI
{
public:
    bool RunOnGUI(int32_t displayIndex, ObjectGUIState& objectState, int32_t useGUILayout, int32_t skinMode, ScriptingObjectPtr instance,
                  ScriptingMethodPtr onGUI, InstanceID behaviour) override;
    void AddGUIBehaviour(ListNode<VurdelBehaviour>& node) override;
    ScriptingClassPtr GetGUIStyleClass() override;
    uint32_t GetGUITargetDisplays(ScriptingClassPtr klass) override;
};

void StartIMGUIModule();
void StopIMGUIModule();
