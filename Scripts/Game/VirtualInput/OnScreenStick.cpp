/*
 * Turns dragging of an on-screen knob into one or two virtual axes. Enabling creates the axes,
 * start records the rest position, and each drag moves the knob and then derives the axis values
 * from where it ended up. Release puts the knob back and zeroes the axes, and disabling
 * unregisters them. The use flags set on enable decide which axes are touched everywhere else.
 */
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Cursor.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/GameLiterals.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/VirtualInput/OnScreenControls.h"
#include "Scripts/UI/Events/EventRecords.h"

using namespace KestuEngine;

namespace
{
Transform_t* Own(OnScreenStick_t* self) { return Component_get_transform(self); }

void OnScreenStick_ctor(OnScreenStick_t* self)
{
    VURDEL_METHOD_FRAME(OnScreenStick_ctor);
    // This range is both the farthest the knob may travel and the divisor that scales its travel
    // to an axis value.
    self->movementRange = 100;
    self->axesToUse = kControlAxesBoth;
    self->horizontalName = Literal(GameLiteral::HorizontalAxis);
    self->verticalName = Literal(GameLiteral::VerticalAxis);
}

void OnScreenStick_OnEnable(OnScreenStick_t* self)
{
    VURDEL_METHOD_FRAME(OnScreenStick_OnEnable);
    // The braces bind references to this stick's fields, so the flags and axes are filled in
    // place. Each enable creates new axes, matching the removal in OnDisable.
    CreateControlAxes(self->axesToUse, self->horizontalName, self->verticalName, {self->useX, self->useY, self->horizontalAxis, self->verticalAxis});
}

void OnScreenStick_Start(OnScreenStick_t* self)
{
    VURDEL_METHOD_FRAME(OnScreenStick_Start);
    // World position, taken once. Offsets are measured from this point even if the stick's parent
    // moves later.
    self->startPos = Transform_get_position(Own(self));
}

// The stick's offset from its rest as a fraction of its range, y up.
void OnScreenStick_UpdateVirtualAxes(OnScreenStick_t* self, Vector3_t position)
{
    VURDEL_METHOD_FRAME(OnScreenStick_UpdateVirtualAxes);
    // Rest minus position gives both components the opposite sign; y is flipped back here and x
    // when it is written. With range 100, rest (200, 150) and knob (250, 120), delta is (-50, 30),
    // then (-50, -30), then (-0.5, -0.3), so horizontal gets 0.5 and vertical -0.3.
    Vector3_t delta = Vector3_op_Subtraction(self->startPos, position);
    delta.y = -delta.y;
    // The range must not be zero, as it is the divisor.
    delta = Vector3_op_Division(delta, static_cast<float>(self->movementRange));
    if (self->useX)
        Checked(self->horizontalAxis)->value = -delta.x;
    if (self->useY)
        Checked(self->verticalAxis)->value = delta.y;
}

// A press alone moves nothing; the knob follows only once a drag arrives. The method is there for
// the pointer-down interface the class declares.
void OnScreenStick_HandlePointerPressed(OnScreenStick_t*, PointerRecord*) { VURDEL_METHOD_FRAME(OnScreenStick_HandlePointerPressed);}

void OnScreenStick_OnDisable(OnScreenStick_t* self)
{
    VURDEL_METHOD_FRAME(OnScreenStick_OnDisable);
    // The flags guard the axis references, which may be null for an axis that is not used.
    if (self->useX)
        VirtualInputManager_UnregisterAxis(Checked(self->horizontalAxis)->name);
    if (self->useY)
        VirtualInputManager_UnregisterAxis(Checked(self->verticalAxis)->name);
}
}

// Whole units from the rest position, clamped to the range.
void OnScreenStick_HandleDragged(OnScreenStick_t* self, PointerRecord* record)
{
    VURDEL_METHOD_FRAME(OnScreenStick_HandleDragged);
    const Vector2_t point = Checked(record)->m_ScreenPoint;
    Vector3_t offset{0.0f, 0.0f, 0.0f};
    // The cast drops the fraction towards zero: 30.7 becomes 30 and -30.7 becomes -30. An axis not
    // in use keeps offset 0, so the knob slides along the other one only.
    if (self->useX)
        offset.x = static_cast<float>(static_cast<int32_t>(point.x - self->startPos.x));
    if (self->useY)
        offset.y = static_cast<float>(static_cast<int32_t>(point.y - self->startPos.y));
    // The clamp is on length, so the knob stays within a circle. With range 100, an offset of
    // (120, 160) has length 200 and becomes (60, 80), giving axes 0.6 and 0.8.
    Transform_set_position(Own(self), Vector3_op_Addition(Vector3_ClampLength(offset, static_cast<float>(self->movementRange)), self->startPos));
    // Reads the position just set, so the axes follow the clamped knob and not the pointer. The
    // move must come first.
    OnScreenStick_UpdateVirtualAxes(self, Transform_get_position(Own(self)));
    // Hidden while dragging; the release handler shows the cursor again.
    Cursor_set_visible(false);
}

void OnScreenStick_HandlePointerReleased(OnScreenStick_t* self, PointerRecord*)
{
    VURDEL_METHOD_FRAME(OnScreenStick_HandlePointerReleased);
    Transform_set_position(Own(self), self->startPos);
    // Rest measured against itself gives a zero offset, so the axes in use return to 0.
    OnScreenStick_UpdateVirtualAxes(self, self->startPos);
    Cursor_set_visible(true);
}

// The three interfaces named here correspond to the pressed, released and dragged handlers bound
// below.
VURDEL_CLASS(OnScreenStick_t, "Assembly - Game.dll", "public class OnScreenStick : VurdelBehaviour, KestuEngine.EventSystems.IPointerDownReceiver, KestuEngine.EventSystems.IPointerUpReceiver, "
             "KestuEngine.EventSystems.IDragReceiver")
{
    VURDEL_FIELD("public int movementRange", movementRange);
    VURDEL_FIELD("public ControlAxes axesToUse", axesToUse);
    VURDEL_FIELD("public string horizontalName", horizontalName);
    VURDEL_FIELD("public string verticalName", verticalName);
    VURDEL_FIELD("private Vector3 startPos", startPos);
    VURDEL_FIELD("private bool useX", useX);
    VURDEL_FIELD("private bool useY", useY);
    VURDEL_FIELD("private VirtualAxisState horizontalAxis", horizontalAxis);
    VURDEL_FIELD("private VirtualAxisState verticalAxis", verticalAxis);
    VURDEL_METHOD("public .ctor()", OnScreenStick_ctor);
    VURDEL_METHOD("private void OnEnable()", OnScreenStick_OnEnable);
    VURDEL_METHOD("private void Start()", OnScreenStick_Start);
    VURDEL_METHOD("private void UpdateVirtualAxes(Vector3 value)", OnScreenStick_UpdateVirtualAxes);
    VURDEL_METHOD("public void HandleDragged(KestuEngine.EventSystems.PointerEventRecord record)", OnScreenStick_HandleDragged);
    VURDEL_METHOD("public void HandlePointerReleased(KestuEngine.EventSystems.PointerEventRecord record)", OnScreenStick_HandlePointerReleased);
    VURDEL_METHOD("public void HandlePointerPressed(KestuEngine.EventSystems.PointerEventRecord record)", OnScreenStick_HandlePointerPressed);
    VURDEL_METHOD("private void OnDisable()", OnScreenStick_OnDisable);
}

// The numbers must match the native ControlAxes enum, since axesToUse is stored as a plain
// integer.
VURDEL_TYPE("Assembly - Game.dll", "public enum ControlAxes { Both = 0, HorizontalOnly = 1, VerticalOnly = 2 }") {}
