#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Game/VirtualInput/VirtualInputManager.h"

namespace KestuEngine::EventSystems
{
struct PointerEventRecord_t;
}
namespace KestuEngine::UI
{
struct Image_t;
}

// The on-screen controls: behaviours that turn pointer events, touches and
// the accelerometer into the named virtual axes and buttons of the virtual
// input manager. Each registers its axes when enabled and removes them when
// disabled. The pointer handlers are the UI's receiver operations, called by
// the event system with its pointer record (its screen point and pointer
// key). Main thread.

// Which axes a stick or pad drives.
enum ControlAxes : int32_t
{
    kControlAxesBoth = 0,
    kControlAxesHorizontalOnly = 1,
    kControlAxesVerticalOnly = 2,
};

struct TouchAxisButton_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<VurdelString> axisName;
    float axisValue;
    float responseSpeed;
    float returnSpeed;  // kept for the scenes; the release steps at the response speed
    vurdel::Ref<TouchAxisButton_t> pairedWith;
    vurdel::Ref<VirtualAxisState_t> axis;
};

struct ButtonRelay_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<VurdelString> name;
};

struct SliderAxisRelay_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<VurdelString> axisName;
};

struct OnScreenStick_t : KestuEngine::VurdelBehaviour_t
{
    int32_t movementRange;
    int32_t axesToUse;  // ControlAxes
    vurdel::Ref<VurdelString> horizontalName;
    vurdel::Ref<VurdelString> verticalName;
    KestuEngine::Vector3_t startPos;
    bool useX;
    bool useY;
    vurdel::Ref<VirtualAxisState_t> horizontalAxis;
    vurdel::Ref<VirtualAxisState_t> verticalAxis;
};

// What a tilt drives: a named axis or one component of the virtual mouse.
enum AxisMappingKind : int32_t
{
    kAxisMappingNamedAxis = 0,
    kAxisMappingMouseX = 1,
    kAxisMappingMouseY = 2,
    kAxisMappingMouseZ = 3,
};
struct AxisMapping_t : VurdelObject
{
    int32_t kind;  // AxisMappingKind
    vurdel::Ref<VurdelString> axisName;
};

struct TiltAxis_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<AxisMapping_t> mapping;
    int32_t tiltAround;  // 0 the forward axis, 1 the sideways axis
    float fullTiltAngle;
    float centreOffset;
    vurdel::Ref<VirtualAxisState_t> axis;
};

enum SwipeControlStyle : int32_t
{
    kSwipeAbsolute = 0,  // the pad's centre is the image's
    kSwipeRelative = 1,  // the press point is the centre
    kSwipeSwipe = 2,     // each frame measures from the last frame's point
};
struct TouchSwipePad_t : KestuEngine::VurdelBehaviour_t
{
    int32_t axesToUse;     // ControlAxes
    int32_t controlStyle;  // SwipeControlStyle
    vurdel::Ref<VurdelString> horizontalName;
    vurdel::Ref<VurdelString> verticalName;
    float xSensitivity;
    float ySensitivity;
    bool useX;
    bool useY;
    vurdel::Ref<VirtualAxisState_t> horizontalAxis;
    vurdel::Ref<VirtualAxisState_t> verticalAxis;
    bool dragging;
    int32_t pointerId;
    KestuEngine::Vector2_t previousTouch;
    KestuEngine::Vector3_t centre;
    vurdel::Ref<KestuEngine::UI::Image_t> image;
};

struct InputControlRig_t : KestuEngine::VurdelBehaviour_t
{
};

using PointerRecord = KestuEngine::EventSystems::PointerEventRecord_t;

void TouchAxisButton_FindPairedButton(TouchAxisButton_t* self);
void TouchAxisButton_HandlePointerPressed(TouchAxisButton_t* self, PointerRecord* record);
void TouchAxisButton_HandlePointerReleased(TouchAxisButton_t* self, PointerRecord* record);

void OnScreenStick_HandleDragged(OnScreenStick_t* self, PointerRecord* record);
void OnScreenStick_HandlePointerReleased(OnScreenStick_t* self, PointerRecord* record);

void TiltAxis_Update(TiltAxis_t* self);

void TouchSwipePad_HandlePointerPressed(TouchSwipePad_t* self, PointerRecord* record);
void TouchSwipePad_HandlePointerReleased(TouchSwipePad_t* self, PointerRecord* record);
void TouchSwipePad_Update(TouchSwipePad_t* self);

// A new axis of the name registered with the active source.
VirtualAxisState_t* RegisterNewAxis(VurdelString* name);
// The stick's and the pad's start: which axes they use, and a new
// registered axis for each used one.
struct ControlAxesState
{
    bool& useX;
    bool& useY;
    vurdel::Ref<VirtualAxisState_t>& horizontalAxis;
    vurdel::Ref<VirtualAxisState_t>& verticalAxis;
};
void CreateControlAxes(int32_t axesToUse, VurdelString* horizontalName, VurdelString* verticalName, ControlAxesState axes);
