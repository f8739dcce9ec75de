/*
 * Creates virtual axes and registers them with the input manager before handing them to the
 * control that will write their values.
 */
#include "Scripts/Game/VirtualInput/OnScreenControls.h"

VirtualAxisState_t* RegisterNewAxis(VurdelString* name)
{
    VirtualAxisState_t* axis = VirtualAxisState_New(name);
    VirtualInputManager_RegisterAxis(axis);
    return axis;
}

void CreateControlAxes(int32_t axesToUse, VurdelString* horizontalName, VurdelString* verticalName, ControlAxesState axes)
{
    // The state holds references, so these writes land in the caller's own fields. An unused axis
    // keeps its old reference, so callers must test the flags first.
    axes.useX = axesToUse == kControlAxesBoth || axesToUse == kControlAxesHorizontalOnly;
    axes.useY = axesToUse == kControlAxesBoth || axesToUse == kControlAxesVerticalOnly;
    if (axes.useX)
        axes.horizontalAxis = RegisterNewAxis(horizontalName);
    if (axes.useY)
        axes.verticalAxis = RegisterNewAxis(verticalName);
}
