/*
 * Turns the finger held on an on-screen pad into a direction and writes it to up to two named
 * virtual axes. A press stores the pointer id and the start of the drag, updates during the drag
 * measure the touch against a centre, and a release writes zeros. Enabling obtains the axes that
 * the updates write to, and disabling unregisters them by name. The absolute style also needs the
 * start step, which finds its centre.
 */
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/GameLiterals.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/VirtualInput/OnScreenControls.h"
#include "Scripts/UI/Core/Image.h"
#include "Scripts/UI/Events/EventRecords.h"

using namespace KestuEngine;

namespace
{
void TouchSwipePad_ctor(TouchSwipePad_t* self)
{
    VURDEL_METHOD_FRAME(TouchSwipePad_ctor);
    self->axesToUse = kControlAxesBoth;
    self->controlStyle = kSwipeAbsolute;
    self->horizontalName = Literal(GameLiteral::HorizontalAxis);
    self->verticalName = Literal(GameLiteral::VerticalAxis);
    self->xSensitivity = 1.0f;
    self->ySensitivity = 1.0f;
    // The value -1 means that no finger is held, and the update step returns early on it.
    self->pointerId = -1;
}

void TouchSwipePad_OnEnable(TouchSwipePad_t* self)
{
    VURDEL_METHOD_FRAME(TouchSwipePad_OnEnable);
    // Nothing else here assigns the two use flags or the two axis slots, so later writes rely on
    // what this call leaves in them.
    CreateControlAxes(self->axesToUse, self->horizontalName, self->verticalName, {self->useX, self->useY, self->horizontalAxis, self->verticalAxis});
}

// The image's place is the absolute style's centre.
void TouchSwipePad_Start(TouchSwipePad_t* self)
{
    VURDEL_METHOD_FRAME(TouchSwipePad_Start);
    self->image = Component_GetComponent_T<UI::Image_t>(self);
    self->centre = Transform_get_position(TransformOf(Checked(self->image)));
}

void TouchSwipePad_UpdateVirtualAxes(TouchSwipePad_t* self, Vector3_t value)
{
    VURDEL_METHOD_FRAME(TouchSwipePad_UpdateVirtualAxes);
    // The scaled direction is normalized a second time, so unequal sensitivities turn it instead
    // of lengthening it: (0.6, 0.8) with an x sensitivity of 2 arrives as (1.2, 0.8) and leaves as
    // about (0.83, 0.55).
    value = Vector3_Normalize(value);
    // A slot is checked just when its flag is set, so a pad driving one axis may leave the other
    // slot null.
    if (self->useX)
        Checked(self->horizontalAxis)->value = value.x;
    if (self->useY)
        Checked(self->verticalAxis)->value = value.y;
}

void TouchSwipePad_OnDisable(TouchSwipePad_t* self)
{
    VURDEL_METHOD_FRAME(TouchSwipePad_OnDisable);
    // Both names are tried whatever the use flags say; a name the active source does not hold is
    // skipped.
    if (VirtualInputManager_AxisExists(self->horizontalName))
        VirtualInputManager_UnregisterAxis(self->horizontalName);
    if (VirtualInputManager_AxisExists(self->verticalName))
        VirtualInputManager_UnregisterAxis(self->verticalName);
}
}

void TouchSwipePad_HandlePointerPressed(TouchSwipePad_t* self, PointerRecord* record)
{
    VURDEL_METHOD_FRAME(TouchSwipePad_HandlePointerPressed);
    auto* pointer = Checked(record);
    self->dragging = true;
    self->pointerId = pointer->m_PointerKey;
    if (self->controlStyle != kSwipeAbsolute)
        self->centre = Vector3_t{pointer->m_ScreenPoint.x, pointer->m_ScreenPoint.y, 0.0f};
}

// The held finger's direction from the centre, while it is still down.
void TouchSwipePad_Update(TouchSwipePad_t* self)
{
    VURDEL_METHOD_FRAME(TouchSwipePad_Update);
    // The id doubles as an index into the touch list, so id 1 needs at least two touches.
    // Returning here leaves the axes at their last values.
    if (!self->dragging || self->pointerId == -1 || Input_get_touchCount() < self->pointerId + 1)
        return;
    const Vector2_t touch = Input_GetTouch(self->pointerId).m_Position;
    if (self->controlStyle == kSwipeSwipe)
    {
        // The centre takes the former touch before that is overwritten; in the other order the
        // difference would be zero. Moving from (100, 50) to (103, 54) gives (3, 4), which
        // normalizes to (0.6, 0.8).
        self->centre = Vector3_t{self->previousTouch.x, self->previousTouch.y, 0.0f};
        self->previousTouch = touch;
    }
    Vector3_t delta = Vector3_Normalize(Vector3_t{touch.x - self->centre.x, touch.y - self->centre.y, 0.0f});
    delta.x *= self->xSensitivity;
    delta.y *= self->ySensitivity;
    TouchSwipePad_UpdateVirtualAxes(self, delta);
}

void TouchSwipePad_HandlePointerReleased(TouchSwipePad_t* self, PointerRecord*)
{
    VURDEL_METHOD_FRAME(TouchSwipePad_HandlePointerReleased);
    self->dragging = false;
    self->pointerId = -1;
    // Updates stop once the drag has ended, so without this the axes would keep the last
    // direction.
    TouchSwipePad_UpdateVirtualAxes(self, Vector3_t{0.0f, 0.0f, 0.0f});
}

// Absolute measures from the image's place, Relative from the press point and Swipe from the touch
// of the previous update.
VURDEL_TYPE("Assembly - Game.dll", "public enum SwipeControlStyle { Absolute = 0, Relative = 1, Swipe = 2 }") {}

VURDEL_CLASS(TouchSwipePad_t, "Assembly - Game.dll", "public class TouchSwipePad : VurdelBehaviour, KestuEngine.EventSystems.IPointerDownReceiver, KestuEngine.EventSystems.IPointerUpReceiver")
{
    VURDEL_FIELD("public ControlAxes axesToUse", axesToUse);
    VURDEL_FIELD("public SwipeControlStyle controlStyle", controlStyle);
    VURDEL_FIELD("public string horizontalName", horizontalName);
    VURDEL_FIELD("public string verticalName", verticalName);
    VURDEL_FIELD("public float xSensitivity", xSensitivity);
    VURDEL_FIELD("public float ySensitivity", ySensitivity);
    VURDEL_FIELD("private bool useX", useX);
    VURDEL_FIELD("private bool useY", useY);
    VURDEL_FIELD("private VirtualAxisState horizontalAxis", horizontalAxis);
    VURDEL_FIELD("private VirtualAxisState verticalAxis", verticalAxis);
    VURDEL_FIELD("private bool dragging", dragging);
    VURDEL_FIELD("private int pointerId", pointerId);
    VURDEL_FIELD("private Vector2 previousTouch", previousTouch);
    VURDEL_FIELD("private Vector3 centre", centre);
    VURDEL_FIELD("private KestuEngine.UI.Image image", image);
    VURDEL_METHOD("public .ctor()", TouchSwipePad_ctor);
    VURDEL_METHOD("private void OnEnable()", TouchSwipePad_OnEnable);
    VURDEL_METHOD("private void Start()", TouchSwipePad_Start);
    VURDEL_METHOD("private void UpdateVirtualAxes(Vector3 value)", TouchSwipePad_UpdateVirtualAxes);
    VURDEL_METHOD("public void HandlePointerPressed(KestuEngine.EventSystems.PointerEventRecord record)", TouchSwipePad_HandlePointerPressed);
    VURDEL_METHOD("private void Update()", TouchSwipePad_Update);
    VURDEL_METHOD("public void HandlePointerReleased(KestuEngine.EventSystems.PointerEventRecord record)", TouchSwipePad_HandlePointerReleased);
    VURDEL_METHOD("private void OnDisable()", TouchSwipePad_OnDisable);
}
