/*
 * Reads the accelerometer every update, turns it into an angle and scales that to -1 to 1. The
 * mapping then decides where the value goes: to a named virtual axis, or, scaled to the screen, to
 * one component of the virtual mouse. Only the named kind owns an axis, registered on enable and
 * removed on disable.
 */
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/GameLiterals.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/VirtualInput/OnScreenControls.h"

using namespace KestuEngine;

namespace
{
// 180 divided by pi.
constexpr float kRadiansToDegrees = 57.29578f;

void AxisMapping_ctor(AxisMapping_t* self)
{
    VURDEL_METHOD_FRAME(AxisMapping_ctor);
    self->kind = kAxisMappingNamedAxis;
    self->axisName = Literal(GameLiteral::HorizontalAxis);
}

void TiltAxis_ctor(TiltAxis_t* self)
{
    VURDEL_METHOD_FRAME(TiltAxis_ctor);
    // The mapping is an object of its own, so it is built here; without it the null check in
    // Mapping would fail on a component created from code.
    auto* mapping = static_cast<AxisMapping_t*>(vurdel::NewObject(vurdel::ClassOf<AxisMapping_t>()));
    AxisMapping_ctor(mapping);
    self->mapping = mapping;
    self->tiltAround = 0;
    // Degrees to either side of the centre at which the output reaches -1 or 1.
    self->fullTiltAngle = 25.0f;
}

AxisMapping_t* Mapping(TiltAxis_t* self) { return Checked(self->mapping); }

void TiltAxis_OnEnable(TiltAxis_t* self)
{
    VURDEL_METHOD_FRAME(TiltAxis_OnEnable);
    // For the mouse kinds the axis stays null, which OnDisable relies on to know there is nothing
    // to remove.
    if (Mapping(self)->kind == kAxisMappingNamedAxis)
        self->axis = RegisterNewAxis(Mapping(self)->axisName);
}

// A tilt onto the virtual mouse made no axis.
void TiltAxis_OnDisable(TiltAxis_t* self)
{
    VURDEL_METHOD_FRAME(TiltAxis_OnDisable);
    if (self->axis != nullptr)
        VirtualInputManager_UnregisterAxis(self->axis->name);
}
}

// The device's tilt around the chosen axis, -1 to 1 over the full angle.
void TiltAxis_Update(TiltAxis_t* self)
{
    VURDEL_METHOD_FRAME(TiltAxis_Update);
    float angle = 0.0f;
    const Vector3_t acceleration = Input_get_acceleration();
    // A zero reading has no direction, so the angle stays 0 and the centre offset is not added;
    // the output is then 0.
    if (Vector3_op_Inequality(acceleration, Vector3_t{0.0f, 0.0f, 0.0f}))
    {
        // Gravity along negative y with nothing across gives an angle of 0, hence the minus on y.
        // For example, across 0.26 and y -0.97 give about 15 degrees.
        const float across = self->tiltAround == 0 ? acceleration.x : acceleration.z;
        angle = Mathf_Atan2(across, -acceleration.y) * kRadiansToDegrees + self->centreOffset;
    }
    // InverseLerp limits its result to 0 to 1, so tilting beyond the full angle holds at -1 or 1.
    // At 15 degrees with a full angle of 25 it gives 40 / 50 = 0.8, and the value is 0.6.
    const float value = Mathf_InverseLerp(-self->fullTiltAngle, self->fullTiltAngle, angle) * 2.0f - 1.0f;
    const float onScreen = value * static_cast<float>(Screen_get_width());
    switch (Mapping(self)->kind)
    {
    // Needs the axis made in OnEnable, so the kind must not be switched to the named one while the
    // component is enabled.
    case kAxisMappingNamedAxis: Checked(self->axis)->value = value; break;
    case kAxisMappingMouseX: VirtualInputManager_SetVirtualMouseX(onScreen); break;
    case kAxisMappingMouseY: VirtualInputManager_SetVirtualMouseY(onScreen); break;
    case kAxisMappingMouseZ: VirtualInputManager_SetVirtualMouseZ(onScreen); break;
    default: break;
    }
}

VURDEL_TYPE("Assembly - Game.dll", "public enum AxisMappingKind { NamedAxis = 0, MousePositionX = 1, MousePositionY = 2, MousePositionZ = 3 }") {}
// Update treats 0 as the x component of the acceleration and every other value as z.
VURDEL_TYPE("Assembly - Game.dll", "public enum TiltAround { ForwardAxis = 0, SidewaysAxis = 1 }") {}

VURDEL_CLASS(AxisMapping_t, "Assembly - Game.dll", "[Serializable] public class AxisMapping")
{
    VURDEL_FIELD("public AxisMappingKind kind", kind);
    VURDEL_FIELD("public string axisName", axisName);
    VURDEL_METHOD("public .ctor()", AxisMapping_ctor);
}

VURDEL_CLASS(TiltAxis_t, "Assembly - Game.dll", "public class TiltAxis : VurdelBehaviour")
{
    VURDEL_FIELD("public AxisMapping mapping", mapping);
    VURDEL_FIELD("public TiltAround tiltAround", tiltAround);
    VURDEL_FIELD("public float fullTiltAngle", fullTiltAngle);
    VURDEL_FIELD("public float centreOffset", centreOffset);
    VURDEL_FIELD("private VirtualAxisState axis", axis);
    VURDEL_METHOD("public .ctor()", TiltAxis_ctor);
    VURDEL_METHOD("private void OnEnable()", TiltAxis_OnEnable);
    VURDEL_METHOD("private void Update()", TiltAxis_Update);
    VURDEL_METHOD("private void OnDisable()", TiltAxis_OnDisable);
}
