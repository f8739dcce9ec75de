/*
 * Moves a virtual axis towards a set value on a press event and back towards zero on a release
 * event. Buttons with the same axis name work on one shared axis object, so the steps of either
 * act on the same value. Enabling must come first, since it finds or registers the axis that the
 * handlers and the disable step need. Each button also looks up a partner with the same axis name.
 */
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/GameLiterals.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/VirtualInput/OnScreenControls.h"
#include "Scripts/UI/Events/EventRecords.h"

using namespace KestuEngine;

namespace
{
void TouchAxisButton_ctor(TouchAxisButton_t* self)
{
    VURDEL_METHOD_FRAME(TouchAxisButton_ctor);
    self->axisName = Literal(GameLiteral::HorizontalAxis);
    // The value a press steps towards; a partner pulling the other way needs the opposite sign.
    self->axisValue = 1.0f;
    self->responseSpeed = 3.0f;
    self->returnSpeed = 3.0f;
}

// A second button of the same axis shares the axis the first registered.
void TouchAxisButton_OnEnable(TouchAxisButton_t* self)
{
    VURDEL_METHOD_FRAME(TouchAxisButton_OnEnable);
    if (VirtualInputManager_AxisExists(self->axisName))
        self->axis = VirtualInputManager_FindAxis(self->axisName);
    else
        self->axis = RegisterNewAxis(self->axisName);
    // Buttons that appear later are not found here; the press handler searches again while there
    // is no partner.
    TouchAxisButton_FindPairedButton(self);
}

void TouchAxisButton_OnDisable(TouchAxisButton_t* self)
{
    VURDEL_METHOD_FRAME(TouchAxisButton_OnDisable);
    // Removal goes by the name held in the axis object, so a later change to axisName does not
    // affect which axis is removed.
    VirtualInputManager_UnregisterAxis(Checked(self->axis)->name);
}

// One frame's step of the axis towards the target.
void StepAxis(TouchAxisButton_t* self, float target)
{
    VirtualAxisState_t* axis = Checked(self->axis);
    // Speed is in axis units per second: at 3 and a frame of 0.02 seconds the step is 0.06. The
    // target is not overshot, so 0.97 stepping towards 1 ends at exactly 1. The axis is read
    // afresh, so a step starts from wherever a partner left it.
    axis->value = Mathf_StepTowards(axis->value, target, self->responseSpeed * Time_get_deltaTime());
}
}

void TouchAxisButton_FindPairedButton(TouchAxisButton_t* self)
{
    VURDEL_METHOD_FRAME(TouchAxisButton_FindPairedButton);
    VurdelArray* buttons = Object_FindObjectsOfType(TypeObject(vurdel::ClassOf<TouchAxisButton_t>()));
    // A null result counts as no buttons.
    const intptr_t count = buttons != nullptr ? static_cast<intptr_t>(buttons->maxLength) : 0;
    for (intptr_t i = 0; i < count; ++i)
    {
        auto other = vurdel::ArrayAt<TouchAxisButton_t*>(buttons, i);
        // The search also returns this button, so it is excluded by identity. Names are compared
        // by text. The loop does not stop at a match, so with several candidates the last one
        // wins; with none, the earlier partner stays. Only this button's reference is set, and the
        // partner finds its own.
        if (vurdel::StringsEqual(other->axisName, self->axisName) && other != self)
            self->pairedWith = other;
    }
}

void TouchAxisButton_HandlePointerPressed(TouchAxisButton_t* self, PointerRecord*)
{
    VURDEL_METHOD_FRAME(TouchAxisButton_HandlePointerPressed);
    // Uses the engine's equality rather than a pointer test, and searches again only while no
    // partner is held.
    if (Object_op_Equality(self->pairedWith, nullptr))
        TouchAxisButton_FindPairedButton(self);
    StepAxis(self, self->axisValue);
}

void TouchAxisButton_HandlePointerReleased(TouchAxisButton_t* self, PointerRecord*)
{
    VURDEL_METHOD_FRAME(TouchAxisButton_HandlePointerReleased);
    // The release target is 0 whatever axisValue is, so both directions come back to the centre.
    StepAxis(self, 0.0f);
}

VURDEL_CLASS(TouchAxisButton_t, "Assembly - Game.dll", "public class TouchAxisButton : VurdelBehaviour, KestuEngine.EventSystems.IPointerDownReceiver, KestuEngine.EventSystems.IPointerUpReceiver")
{
    VURDEL_FIELD("public string axisName", axisName);
    VURDEL_FIELD("public float axisValue", axisValue);
    VURDEL_FIELD("public float responseSpeed", responseSpeed);
    VURDEL_FIELD("public float returnSpeed", returnSpeed);
    // These two are filled in at run time by the pairing search and by OnEnable, not set in the
    // constructor.
    VURDEL_FIELD("private TouchAxisButton pairedWith", pairedWith);
    VURDEL_FIELD("private VirtualAxisState axis", axis);
    VURDEL_METHOD("public .ctor()", TouchAxisButton_ctor);
    VURDEL_METHOD("private void OnEnable()", TouchAxisButton_OnEnable);
    VURDEL_METHOD("private void OnDisable()", TouchAxisButton_OnDisable);
    VURDEL_METHOD("private void FindPairedButton()", TouchAxisButton_FindPairedButton);
    VURDEL_METHOD("public void HandlePointerPressed(KestuEngine.EventSystems.PointerEventRecord record)", TouchAxisButton_HandlePointerPressed);
    VURDEL_METHOD("public void HandlePointerReleased(KestuEngine.EventSystems.PointerEventRecord record)", TouchAxisButton_HandlePointerReleased);
}
