/*
 * Routes static calls about named axes, buttons and the mouse position to whichever input source
 * is active. The static constructor builds one touch and one hardware source and starts on touch;
 * selecting a source just moves a reference between the two. Calls then take one of two routes:
 * registration and lookup go straight to code that both sources share, while reads and setters are
 * dispatched to the override of the active source's class. As each source keeps its own
 * registrations, an answer can change when the source does.
 */
#include "Scripts/Game/VirtualInput/VirtualInputManager.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/ScriptSupport.h"

using KestuEngine::StaticsOf;
using KestuEngine::Vector3_t;

namespace
{
// Allocation and construction are separate steps here. The constructors have internal linkage in
// the file that defines them, so they are found through the class by the name .ctor with zero
// parameters; a Source therefore has to declare a constructor without parameters.
template <typename Source>
Source* NewInputSource()
{
    auto* source = static_cast<Source*>(vurdel::NewObject(vurdel::ClassOf<Source>()));
    vurdel::Invoke(vurdel::FindMethod(vurdel::ClassOf<Source>(), ".ctor", 0), source, nullptr);
    return source;
}

void VirtualInputManager_cctor()
{
    VURDEL_METHOD_FRAME(VirtualInputManager_cctor);
    VirtualInputManager_t::Statics& statics = KestuEngine::StaticStorageOf<VirtualInputManager_t>();
    statics.touchSource = NewInputSource<TouchInputSource_t>();
    statics.hardwareSource = NewInputSource<HardwareInputSource_t>();
    // Has to follow the creation of the touch source, or the active reference would be copied from
    // a slot not yet filled.
    statics.activeSource = statics.touchSource;
}

// The active source's override of the abstract operation, as C# dispatches it.
template <typename Function>
Function ActiveOperation(const char* name, int32_t parameterCount)
{
    VirtualInputSource_t* active = VirtualInputManager_ActiveSource();
    // The lookup is made on the abstract base, and the object's own class then supplies the body.
    // Name and parameter count have to match the declaration text: GetAxis(string name, bool raw)
    // is found as GetAxis with 2, the object itself not being counted. The cast to Function is
    // unchecked, so its signature must agree with the bodies in both sources.
    const VurdelMethod* declared = vurdel::FindMethod(vurdel::ClassOf<VirtualInputSource_t>(), name, parameterCount);
    return reinterpret_cast<Function>(KestuEngine::VirtualBody(vurdel::CheckNotNull(active), declared));
}

using NameQuery = bool (*)(VirtualInputSource_t*, VurdelString*);
using NameSetter = void (*)(VirtualInputSource_t*, VurdelString*);

// The active source is read twice, once to find the body and once as the object passed to it. Both
// reads must give the same source, which holds as long as nothing switches sources between them.
void ForwardSetter(const char* operation, VurdelString* name) { ActiveOperation<NameSetter>(operation, 1)(VirtualInputManager_ActiveSource(), name); }
bool ForwardQuery(const char* operation, VurdelString* name) { return ActiveOperation<NameQuery>(operation, 1)(VirtualInputManager_ActiveSource(), name); }
// The hardware source uses raw to choose between two engine calls; the touch source ignores it.
float ForwardAxis(VurdelString* name, bool raw)
{
    return ActiveOperation<float (*)(VirtualInputSource_t*, VurdelString*, bool)>("GetAxis", 2)(VirtualInputManager_ActiveSource(), name, raw);
}
}

// Mode 1 selects touch and mode 0 hardware; another number, such as 2, leaves the current source
// in place. Registered axes and buttons are not carried over, so a control registered under touch
// is unknown to the hardware source after a switch.
void VirtualInputManager_SelectSource(int32_t mode)
{
    VURDEL_METHOD_FRAME(VirtualInputManager_SelectSource);
    VirtualInputManager_t::Statics& statics = StaticsOf<VirtualInputManager_t>();
    if (mode == 1)
        statics.activeSource = statics.touchSource;
    else if (mode == 0)
        statics.activeSource = statics.hardwareSource;
}
VirtualInputSource_t* VirtualInputManager_ActiveSource() { return StaticsOf<VirtualInputManager_t>().activeSource; }

bool VirtualInputManager_AxisExists(VurdelString* name) { VURDEL_METHOD_FRAME(VirtualInputManager_AxisExists); return VirtualInputSource_AxisExists(VirtualInputManager_ActiveSource(), name); }
bool VirtualInputManager_ButtonExists(VurdelString* name) { VURDEL_METHOD_FRAME(VirtualInputManager_ButtonExists); return VirtualInputSource_ButtonExists(VirtualInputManager_ActiveSource(), name); }
// If the name is already taken, the source logs an error and keeps the earlier axis, so the one
// passed in stays outside the dictionary.
void VirtualInputManager_RegisterAxis(VirtualAxisState_t* axis) { VURDEL_METHOD_FRAME(VirtualInputManager_RegisterAxis); VirtualInputSource_RegisterAxis(VirtualInputManager_ActiveSource(), axis); }
void VirtualInputManager_RegisterButton(VirtualButtonState_t* button) { VURDEL_METHOD_FRAME(VirtualInputManager_RegisterButton); VirtualInputSource_RegisterButton(VirtualInputManager_ActiveSource(), button); }
// Acts on the source active now, which need not be the one the axis was registered with. An
// unknown name changes nothing.
void VirtualInputManager_UnregisterAxis(VurdelString* name) { VURDEL_METHOD_FRAME(VirtualInputManager_UnregisterAxis); VirtualInputSource_UnregisterAxis(VirtualInputManager_ActiveSource(), name); }
void VirtualInputManager_UnregisterButton(VurdelString* name) { VURDEL_METHOD_FRAME(VirtualInputManager_UnregisterButton); VirtualInputSource_UnregisterButton(VirtualInputManager_ActiveSource(), name); }
// A pure lookup: unlike GetAxis on the touch source, it does not create an axis for an unknown
// name.
VirtualAxisState_t* VirtualInputManager_FindAxis(VurdelString* name) { VURDEL_METHOD_FRAME(VirtualInputManager_FindAxis); return VirtualInputSource_FindAxis(VirtualInputManager_ActiveSource(), name); }

float VirtualInputManager_GetAxis(VurdelString* name) { VURDEL_METHOD_FRAME(VirtualInputManager_GetAxis); return ForwardAxis(name, false); }
float VirtualInputManager_GetAxisRaw(VurdelString* name) { VURDEL_METHOD_FRAME(VirtualInputManager_GetAxisRaw); return ForwardAxis(name, true); }
bool VirtualInputManager_GetButton(VurdelString* name) { VURDEL_METHOD_FRAME(VirtualInputManager_GetButton); return ForwardQuery("GetButton", name); }
bool VirtualInputManager_GetButtonDown(VurdelString* name) { VURDEL_METHOD_FRAME(VirtualInputManager_GetButtonDown); return ForwardQuery("GetButtonDown", name); }
bool VirtualInputManager_GetButtonUp(VurdelString* name) { VURDEL_METHOD_FRAME(VirtualInputManager_GetButtonUp); return ForwardQuery("GetButtonUp", name); }
// This setter and the axis setters below raise an exception while the hardware source is active.
void VirtualInputManager_PressVirtualButton(VurdelString* name) { VURDEL_METHOD_FRAME(VirtualInputManager_PressVirtualButton); ForwardSetter("PressVirtualButton", name); }
void VirtualInputManager_ReleaseVirtualButton(VurdelString* name) { VURDEL_METHOD_FRAME(VirtualInputManager_ReleaseVirtualButton); ForwardSetter("ReleaseVirtualButton", name); }
void VirtualInputManager_SetAxisToPositive(VurdelString* name) { VURDEL_METHOD_FRAME(VirtualInputManager_SetAxisToPositive); ForwardSetter("SetAxisToPositive", name); }
void VirtualInputManager_SetAxisToNegative(VurdelString* name) { VURDEL_METHOD_FRAME(VirtualInputManager_SetAxisToNegative); ForwardSetter("SetAxisToNegative", name); }
void VirtualInputManager_SetAxisToZero(VurdelString* name) { VURDEL_METHOD_FRAME(VirtualInputManager_SetAxisToZero); ForwardSetter("SetAxisToZero", name); }
void VirtualInputManager_SetAxisValue(VurdelString* name, float value)
{
    VURDEL_METHOD_FRAME(VirtualInputManager_SetAxisValue);
    ActiveOperation<void (*)(VirtualInputSource_t*, VurdelString*, float)>("SetAxisValue", 2)(VirtualInputManager_ActiveSource(), name, value);
}
// The touch source answers with its stored virtual position, the hardware source with the engine's
// mouse position.
Vector3_t VirtualInputManager_get_mousePosition()
{
    VURDEL_METHOD_FRAME(VirtualInputManager_get_mousePosition);
    return ActiveOperation<Vector3_t (*)(VirtualInputSource_t*)>("GetMousePosition", 0)(VirtualInputManager_ActiveSource());
}
// Writes the field directly, without dispatch, so it does not raise on the hardware source as the
// axis setters do. There the value is stored but has no effect on the mouse position that source
// reports.
void VirtualInputManager_SetVirtualMouseX(float x) { VURDEL_METHOD_FRAME(VirtualInputManager_SetVirtualMouseX); VirtualInputManager_ActiveSource()->virtualMousePosition.x = x; }
void VirtualInputManager_SetVirtualMouseY(float y) { VURDEL_METHOD_FRAME(VirtualInputManager_SetVirtualMouseY); VirtualInputManager_ActiveSource()->virtualMousePosition.y = y; }
void VirtualInputManager_SetVirtualMouseZ(float z) { VURDEL_METHOD_FRAME(VirtualInputManager_SetVirtualMouseZ); VirtualInputManager_ActiveSource()->virtualMousePosition.z = z; }

VURDEL_CLASS(VirtualInputManager_t, "Assembly - Game.dll", "public static class VirtualInputManager")
{
    VURDEL_STATIC_FIELD("private static VirtualInputSource activeSource", activeSource);
    VURDEL_STATIC_FIELD("private static TouchInputSource touchSource", touchSource);
    VURDEL_STATIC_FIELD("private static HardwareInputSource hardwareSource", hardwareSource);
    VURDEL_METHOD("private static .cctor()", VirtualInputManager_cctor);
    VURDEL_METHOD("public static void SelectSource(int mode)", VirtualInputManager_SelectSource);
    VURDEL_METHOD("public static bool AxisExists(string name)", VirtualInputManager_AxisExists);
    VURDEL_METHOD("public static bool ButtonExists(string name)", VirtualInputManager_ButtonExists);
    VURDEL_METHOD("public static void RegisterAxis(VirtualAxisState axis)", VirtualInputManager_RegisterAxis);
    VURDEL_METHOD("public static void RegisterButton(VirtualButtonState button)", VirtualInputManager_RegisterButton);
    VURDEL_METHOD("public static void UnregisterAxis(string name)", VirtualInputManager_UnregisterAxis);
    VURDEL_METHOD("public static void UnregisterButton(string name)", VirtualInputManager_UnregisterButton);
    VURDEL_METHOD("public static VirtualAxisState FindAxis(string name)", VirtualInputManager_FindAxis);
    // One parameter here, two on the source: the facade splits the raw flag into GetAxis and
    // GetAxisRaw.
    VURDEL_METHOD("public static float GetAxis(string name)", VirtualInputManager_GetAxis);
    VURDEL_METHOD("public static float GetAxisRaw(string name)", VirtualInputManager_GetAxisRaw);
    VURDEL_METHOD("public static bool GetButton(string name)", VirtualInputManager_GetButton);
    VURDEL_METHOD("public static bool GetButtonDown(string name)", VirtualInputManager_GetButtonDown);
    VURDEL_METHOD("public static bool GetButtonUp(string name)", VirtualInputManager_GetButtonUp);
    VURDEL_METHOD("public static void PressVirtualButton(string name)", VirtualInputManager_PressVirtualButton);
    VURDEL_METHOD("public static void ReleaseVirtualButton(string name)", VirtualInputManager_ReleaseVirtualButton);
    VURDEL_METHOD("public static void SetAxisToPositive(string name)", VirtualInputManager_SetAxisToPositive);
    VURDEL_METHOD("public static void SetAxisToNegative(string name)", VirtualInputManager_SetAxisToNegative);
    VURDEL_METHOD("public static void SetAxisToZero(string name)", VirtualInputManager_SetAxisToZero);
    VURDEL_METHOD("public static void SetAxisValue(string name, float value)", VirtualInputManager_SetAxisValue);
    VURDEL_METHOD("public static KestuEngine.Vector3 get_mousePosition()", VirtualInputManager_get_mousePosition);
    VURDEL_METHOD("public static void SetVirtualMouseX(float x)", VirtualInputManager_SetVirtualMouseX);
    VURDEL_METHOD("public static void SetVirtualMouseY(float y)", VirtualInputManager_SetVirtualMouseY);
    VURDEL_METHOD("public static void SetVirtualMouseZ(float z)", VirtualInputManager_SetVirtualMouseZ);
}
