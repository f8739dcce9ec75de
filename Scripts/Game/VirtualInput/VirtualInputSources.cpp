/*
 * Implements the axis and button states and the two sources that answer queries about them. The
 * shared base keeps one dictionary of axes and one of buttons, and registration there is first
 * come, first kept. The touch source answers from those dictionaries and fills in missing names
 * through the manager, which leads back to the base's registration on the active source. The
 * hardware source passes reads to the engine and raises on setters. Button edges come from stored
 * frame numbers compared with the current frame, so nothing has to reset them. The class
 * declarations at the end make the functions reachable by managed name, which the manager's
 * dispatch needs.
 */
#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/Support/GameDictionaries.h"
#include "Scripts/Game/VirtualInput/VirtualInputManager.h"

using KestuEngine::Vector3_t;

namespace
{
// A logged error: the class's prefix literal, the name, the shared suffix.
void LogAlreadyRegistered(VurdelClass* klass, const char* prefixConstant, VurdelString* name)
{
    // Both literals are looked up by name on the class, so they have to stay declared as its
    // constants. For an axis called Fire the text becomes "A virtual axis is already registered
    // under the name Fire; the first registration stays."
    const std::string text = vurdel::ToUTF8(KestuEngine::ClassLiteral(klass, prefixConstant)) + vurdel::ToUTF8(name) +
                             vurdel::ToUTF8(KestuEngine::ClassLiteral(klass, "AlreadyRegisteredSuffix"));
    // The internal call is picked by its full signature text and takes a managed string, which is
    // why the joined text is turned back into one. The null means that no engine object is
    // attached to the message.
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.DebugLogHandler::Internal_Log(KestuEngine.LogType,System.String,KestuEngine.Object)")(
        0, vurdel::NewString(text.c_str()), nullptr);
}

// ---- the state classes

void VirtualAxisState_ctor(VirtualAxisState_t* self, VurdelString* name) { VURDEL_METHOD_FRAME(VirtualAxisState_ctor); self->name = name, self->matchesInputSettings = true; }
// The factory function uses this form. With match set to true it leaves the same state as the
// shorter constructor; neither one assigns the value.
void VirtualAxisState_ctorMatch(VirtualAxisState_t* self, VurdelString* name, bool match) { VURDEL_METHOD_FRAME(VirtualAxisState_ctorMatch); self->name = name, self->matchesInputSettings = match; }
VurdelString* VirtualAxisState_get_name(VirtualAxisState_t* self) { VURDEL_METHOD_FRAME(VirtualAxisState_get_name); return self->name; }
// Changes the state alone. A dictionary that already holds it keeps the key from the time of
// registration, so a rename does not make the state findable under the new name.
void VirtualAxisState_set_name(VirtualAxisState_t* self, VurdelString* value) { VURDEL_METHOD_FRAME(VirtualAxisState_set_name); self->name = value; }
bool VirtualAxisState_get_matchesInputSettings(VirtualAxisState_t* self) { VURDEL_METHOD_FRAME(VirtualAxisState_get_matchesInputSettings); return self->matchesInputSettings; }
void VirtualAxisState_set_matchesInputSettings(VirtualAxisState_t* self, bool value) { VURDEL_METHOD_FRAME(VirtualAxisState_set_matchesInputSettings); self->matchesInputSettings = value; }
// There is no smoothing on a virtual axis, so this one body serves both GetValue and GetValueRaw
// in the class declaration.
float VirtualAxisState_GetValue(VirtualAxisState_t* self) { VURDEL_METHOD_FRAME(VirtualAxisState_GetValue); return self->value; }
// Stores the number as given, without clamping it to the range from -1 to 1.
void VirtualAxisState_Update(VirtualAxisState_t* self, float value) { VURDEL_METHOD_FRAME(VirtualAxisState_Update); self->value = value; }
// Goes through the manager, so the current name is removed from the source that is active at this
// moment. The state object itself is left as it was.
void VirtualAxisState_Remove(VirtualAxisState_t* self) { VURDEL_METHOD_FRAME(VirtualAxisState_Remove); VirtualInputManager_UnregisterAxis(self->name); }

void VirtualButtonState_ctor(VirtualButtonState_t* self, VurdelString* name)
{
    VURDEL_METHOD_FRAME(VirtualButtonState_ctor);
    // The -5 keeps a new button from reporting an edge. The edge tests compare the stored frame
    // plus one with the current frame, and -5 + 1 = -4 matches no frame counted from zero upwards.
    // A start value of 0 would report a false edge in frame 1.
    self->name = name, self->matchesInputSettings = true, self->lastPressedFrame = -5, self->releasedFrame = -5;
}
void VirtualButtonState_ctorMatch(VirtualButtonState_t* self, VurdelString* name, bool match)
{
    VURDEL_METHOD_FRAME(VirtualButtonState_ctorMatch);
    // Has to come first, because the shorter constructor sets the match flag to true and would
    // overwrite the caller's choice.
    VirtualButtonState_ctor(self, name);
    self->matchesInputSettings = match;
}
VurdelString* VirtualButtonState_get_name(VirtualButtonState_t* self) { VURDEL_METHOD_FRAME(VirtualButtonState_get_name); return self->name; }
void VirtualButtonState_set_name(VirtualButtonState_t* self, VurdelString* value) { VURDEL_METHOD_FRAME(VirtualButtonState_set_name); self->name = value; }
bool VirtualButtonState_get_matchesInputSettings(VirtualButtonState_t* self) { VURDEL_METHOD_FRAME(VirtualButtonState_get_matchesInputSettings); return self->matchesInputSettings; }
void VirtualButtonState_set_matchesInputSettings(VirtualButtonState_t* self, bool value) { VURDEL_METHOD_FRAME(VirtualButtonState_set_matchesInputSettings); self->matchesInputSettings = value; }
// Like the axis version, this removes by current name from the active source.
void VirtualButtonState_Remove(VirtualButtonState_t* self) { VURDEL_METHOD_FRAME(VirtualButtonState_Remove); VirtualInputManager_UnregisterButton(self->name); }
// Reports the held state with no delay: it is true from the press itself until the release, while
// the down edge shows one frame after the press.
bool VirtualButtonState_get_GetButton(VirtualButtonState_t* self) { VURDEL_METHOD_FRAME(VirtualButtonState_get_GetButton); return self->pressed; }

// ---- the sources

void VirtualInputSource_ctor(VirtualInputSource_t* self)
{
    VURDEL_METHOD_FRAME(VirtualInputSource_ctor);
    self->virtualMousePosition = Vector3_t{0.0f, 0.0f, 0.0f};
    // Both concrete constructors run this, so each source gets dictionaries of its own and the two
    // sets of registrations stay apart. They have to exist before the first registration or
    // lookup.
    self->axes = KestuGame::NewStringDictionary(vurdel::ClassOf<VirtualAxisState_t>());
    self->buttons = KestuGame::NewStringDictionary(vurdel::ClassOf<VirtualButtonState_t>());
}
// The manager's setters of the same name write this field directly and do not pass through here.
void VirtualInputSource_SetVirtualMouseX(VirtualInputSource_t* self, float x) { VURDEL_METHOD_FRAME(VirtualInputSource_SetVirtualMouseX); self->virtualMousePosition.x = x; }
void VirtualInputSource_SetVirtualMouseY(VirtualInputSource_t* self, float y) { VURDEL_METHOD_FRAME(VirtualInputSource_SetVirtualMouseY); self->virtualMousePosition.y = y; }
void VirtualInputSource_SetVirtualMouseZ(VirtualInputSource_t* self, float z) { VURDEL_METHOD_FRAME(VirtualInputSource_SetVirtualMouseZ); self->virtualMousePosition.z = z; }

// The touch source's axis or button of the name, registered with the active
// source first when it is missing here.
VirtualAxisState_t* TouchAxis(TouchInputSource_t* self, VurdelString* name)
{
    // The check looks in self, but the registration goes to the active source, so self has to be
    // the active one for the lookup below to succeed. Calls through the manager meet this, since
    // it dispatches to the active source.
    if (!VirtualInputSource_AxisExists(self, name))
        VirtualInputManager_RegisterAxis(VirtualAxisState_New(name));
    // Looked up again after a registration, so the caller receives the object the dictionary
    // holds. The null check stops a caller from writing through an axis that was not found.
    return static_cast<VirtualAxisState_t*>(vurdel::CheckNotNull(KestuGame::DictionaryFind(self->axes, name)));
}
VirtualButtonState_t* TouchButton(TouchInputSource_t* self, VurdelString* name)
{
    // The same rule applies as for axes: self must be the active source when the name is new. The
    // button made here gets the default match flag, true.
    if (!VirtualInputSource_ButtonExists(self, name))
        VirtualInputManager_RegisterButton(VirtualButtonState_New(name));
    return static_cast<VirtualButtonState_t*>(vurdel::CheckNotNull(KestuGame::DictionaryFind(self->buttons, name)));
}

void TouchInputSource_ctor(TouchInputSource_t* self) { VURDEL_METHOD_FRAME(TouchInputSource_ctor); VirtualInputSource_ctor(self); }
// The unnamed parameter is the raw flag, which makes no difference here. Even a plain read
// registers an unknown name, so AxisExists is true for it afterwards.
float TouchInputSource_GetAxis(TouchInputSource_t* self, VurdelString* name, bool) { VURDEL_METHOD_FRAME(TouchInputSource_GetAxis); return TouchAxis(self, name)->value; }
bool TouchInputSource_GetButton(TouchInputSource_t* self, VurdelString* name) { VURDEL_METHOD_FRAME(TouchInputSource_GetButton); return TouchButton(self, name)->pressed; }
bool TouchInputSource_GetButtonDown(TouchInputSource_t* self, VurdelString* name)
{
    VURDEL_METHOD_FRAME(TouchInputSource_GetButtonDown);
    // A button created by this very query answers false, because its frame numbers still hold
    // their start value.
    return VirtualButtonState_get_GetButtonDown(TouchButton(self, name));
}
bool TouchInputSource_GetButtonUp(TouchInputSource_t* self, VurdelString* name) { VURDEL_METHOD_FRAME(TouchInputSource_GetButtonUp); return VirtualButtonState_get_GetButtonUp(Checked(TouchButton(self, name))); }
// Can come before any control has registered the button, since a missing one is made first.
// Pressing a button that is already held changes nothing.
void TouchInputSource_PressVirtualButton(TouchInputSource_t* self, VurdelString* name) { VURDEL_METHOD_FRAME(TouchInputSource_PressVirtualButton); VirtualButtonState_Pressed(Checked(TouchButton(self, name))); }
// A release is recorded even if the button was not held, so the up edge still shows in the next
// frame.
void TouchInputSource_ReleaseVirtualButton(TouchInputSource_t* self, VurdelString* name) { VURDEL_METHOD_FRAME(TouchInputSource_ReleaseVirtualButton); VirtualButtonState_Released(Checked(TouchButton(self, name))); }
// Sets the full value in one step; it stays until another write to the same axis.
void TouchInputSource_SetAxisToPositive(TouchInputSource_t* self, VurdelString* name) { VURDEL_METHOD_FRAME(TouchInputSource_SetAxisToPositive); TouchAxis(self, name)->value = 1.0f; }
void TouchInputSource_SetAxisToNegative(TouchInputSource_t* self, VurdelString* name) { VURDEL_METHOD_FRAME(TouchInputSource_SetAxisToNegative); TouchAxis(self, name)->value = -1.0f; }
void TouchInputSource_SetAxisToZero(TouchInputSource_t* self, VurdelString* name) { VURDEL_METHOD_FRAME(TouchInputSource_SetAxisToZero); TouchAxis(self, name)->value = 0.0f; }
// The value is not limited, so 2.5 is stored and later read back as 2.5.
void TouchInputSource_SetAxisValue(TouchInputSource_t* self, VurdelString* name, float value) { VURDEL_METHOD_FRAME(TouchInputSource_SetAxisValue); TouchAxis(self, name)->value = value; }
// Returns the position last stored through the virtual mouse setters, or the zero vector from the
// constructor if none has been called.
Vector3_t TouchInputSource_GetMousePosition(TouchInputSource_t* self) { VURDEL_METHOD_FRAME(TouchInputSource_GetMousePosition); return self->virtualMousePosition; }

// Runs the base constructor although reads go to the engine, because registration, lookup and
// removal still use the dictionaries while this source is active.
void HardwareInputSource_ctor(HardwareInputSource_t* self) { VURDEL_METHOD_FRAME(HardwareInputSource_ctor); VirtualInputSource_ctor(self); }
float HardwareInputSource_GetAxis(HardwareInputSource_t*, VurdelString* name, bool raw)
{
    VURDEL_METHOD_FRAME(HardwareInputSource_GetAxis);
    // The name goes to the engine's own axes. A virtual axis registered under the same name in
    // this source has no influence on the result.
    return raw ? KestuEngine::Input_GetAxisRaw(name) : KestuEngine::Input_GetAxis(name);
}
bool HardwareInputSource_GetButton(HardwareInputSource_t*, VurdelString* name) { VURDEL_METHOD_FRAME(HardwareInputSource_GetButton); return KestuEngine::Input_GetButton(name); }
bool HardwareInputSource_GetButtonDown(HardwareInputSource_t*, VurdelString* name) { VURDEL_METHOD_FRAME(HardwareInputSource_GetButtonDown); return KestuEngine::Input_GetButtonDown(name); }
bool HardwareInputSource_GetButtonUp(HardwareInputSource_t*, VurdelString* name) { VURDEL_METHOD_FRAME(HardwareInputSource_GetButtonUp); return KestuEngine::Input_GetButtonUp(name); }
// Shared by the six setters below. The message is read from the NotDrivable constant on the class,
// so that constant has to keep its name. Control does not return to the setter.
[[noreturn]] void RaiseNotDrivable()
{
    VurdelClass* klass = vurdel::ClassOf<HardwareInputSource_t>();
    vurdel::RaiseNew(vurdel::Corlib().exception, vurdel::ToUTF8(KestuEngine::ClassLiteral(klass, "NotDrivable")).c_str());
}
// The unnamed parameters are needed even though they are not read: the manager calls the bodies of
// both sources through one function pointer type, so the signatures have to agree.
void HardwareInputSource_PressVirtualButton(HardwareInputSource_t*, VurdelString*) { VURDEL_METHOD_FRAME(HardwareInputSource_PressVirtualButton); RaiseNotDrivable(); }
void HardwareInputSource_ReleaseVirtualButton(HardwareInputSource_t*, VurdelString*) { VURDEL_METHOD_FRAME(HardwareInputSource_ReleaseVirtualButton); RaiseNotDrivable(); }
void HardwareInputSource_SetAxisToPositive(HardwareInputSource_t*, VurdelString*) { VURDEL_METHOD_FRAME(HardwareInputSource_SetAxisToPositive); RaiseNotDrivable(); }
void HardwareInputSource_SetAxisToNegative(HardwareInputSource_t*, VurdelString*) { VURDEL_METHOD_FRAME(HardwareInputSource_SetAxisToNegative); RaiseNotDrivable(); }
void HardwareInputSource_SetAxisToZero(HardwareInputSource_t*, VurdelString*) { VURDEL_METHOD_FRAME(HardwareInputSource_SetAxisToZero); RaiseNotDrivable(); }
void HardwareInputSource_SetAxisValue(HardwareInputSource_t*, VurdelString*, float) { VURDEL_METHOD_FRAME(HardwareInputSource_SetAxisValue); RaiseNotDrivable(); }
// Ignores the stored virtual position, so calls to the virtual mouse setters do not show up here.
Vector3_t HardwareInputSource_GetMousePosition(HardwareInputSource_t*) { VURDEL_METHOD_FRAME(HardwareInputSource_GetMousePosition); return KestuEngine::Input_get_mousePosition(); }
}

VirtualAxisState_t* VirtualAxisState_New(VurdelString* name, bool matchesInputSettings)
{
    // Allocation does not run a constructor, so the next line has to call it. The new axis is not
    // registered; that is left to the caller.
    auto* axis = static_cast<VirtualAxisState_t*>(vurdel::NewObject(vurdel::ClassOf<VirtualAxisState_t>()));
    VirtualAxisState_ctorMatch(axis, name, matchesInputSettings);
    return axis;
}
VirtualButtonState_t* VirtualButtonState_New(VurdelString* name, bool matchesInputSettings)
{
    // The constructor call that follows is what sets the frame numbers to -5; without it the edge
    // tests would work on whatever the allocation left there.
    auto* button = static_cast<VirtualButtonState_t*>(vurdel::NewObject(vurdel::ClassOf<VirtualButtonState_t>()));
    VirtualButtonState_ctorMatch(button, name, matchesInputSettings);
    return button;
}
// A second press before the release keeps the first press's frame.
void VirtualButtonState_Pressed(VirtualButtonState_t* self)
{
    VURDEL_METHOD_FRAME(VirtualButtonState_Pressed);
    // Without this return, calling it in each frame of a long touch would move the stored frame
    // along and report a down edge again and again.
    if (self->pressed)
        return;
    self->pressed = true;
    // A press in frame 10 followed by another in frame 12 leaves 10 here, so the down edge is seen
    // in frame 11 and not in frame 13.
    self->lastPressedFrame = KestuEngine::Time_get_frameCount();
}
void VirtualButtonState_Released(VirtualButtonState_t* self)
{
    VURDEL_METHOD_FRAME(VirtualButtonState_Released);
    self->pressed = false;
    // Written without asking whether the button was held. If press and release both fall in frame
    // 10, the held state is already false in frame 11, yet both edges are reported there, so a
    // quick tap is not lost.
    self->releasedFrame = KestuEngine::Time_get_frameCount();
}
// Both edges are reported in the frame after the one they happened in.
bool VirtualButtonState_get_GetButtonDown(VirtualButtonState_t* self) { VURDEL_METHOD_FRAME(VirtualButtonState_get_GetButtonDown); return self->lastPressedFrame + 1 == KestuEngine::Time_get_frameCount(); }
// The test is for equality, so the edge lasts exactly one frame: a release in frame 20 gives true
// in 21 and false in 20 and 22. Code that does not ask in that frame misses it.
bool VirtualButtonState_get_GetButtonUp(VirtualButtonState_t* self) { VURDEL_METHOD_FRAME(VirtualButtonState_get_GetButtonUp); return self->releasedFrame + 1 == KestuEngine::Time_get_frameCount(); }

// Looks in the dictionary of the given source alone. For the hardware source it says nothing about
// the axes the engine knows.
bool VirtualInputSource_AxisExists(VirtualInputSource_t* self, VurdelString* name) { VURDEL_METHOD_FRAME(VirtualInputSource_AxisExists); return KestuGame::DictionaryHas(self->axes, name); }
bool VirtualInputSource_ButtonExists(VirtualInputSource_t* self, VurdelString* name) { VURDEL_METHOD_FRAME(VirtualInputSource_ButtonExists); return KestuGame::DictionaryHas(self->buttons, name); }
void VirtualInputSource_RegisterAxis(VirtualInputSource_t* self, VirtualAxisState_t* axis)
{
    VURDEL_METHOD_FRAME(VirtualInputSource_RegisterAxis);
    // The state's name at this moment becomes the key. The null check has to come before the name
    // is read.
    VurdelString* name = static_cast<VirtualAxisState_t*>(vurdel::CheckNotNull(axis))->name;
    // Replacing the entry would cut off the control that holds the earlier state and writes to it.
    // The refused state stays usable as an object, but its values are not seen by queries.
    if (KestuGame::DictionaryHas(self->axes, name))
        LogAlreadyRegistered(vurdel::ClassOf<VirtualInputSource_t>(), "AxisAlreadyRegistered", name);
    else
        KestuGame::DictionaryAdd(self->axes, name, axis);
}
void VirtualInputSource_RegisterButton(VirtualInputSource_t* self, VirtualButtonState_t* button)
{
    VURDEL_METHOD_FRAME(VirtualInputSource_RegisterButton);
    // Buttons have a dictionary of their own, so an axis and a button may share a name without a
    // clash.
    VurdelString* name = static_cast<VirtualButtonState_t*>(vurdel::CheckNotNull(button))->name;
    if (KestuGame::DictionaryHas(self->buttons, name))
        LogAlreadyRegistered(vurdel::ClassOf<VirtualInputSource_t>(), "ButtonAlreadyRegistered", name);
    else
        KestuGame::DictionaryAdd(self->buttons, name, button);
}
void VirtualInputSource_UnregisterAxis(VirtualInputSource_t* self, VurdelString* name)
{
    VURDEL_METHOD_FRAME(VirtualInputSource_UnregisterAxis);
    // Makes removing an unknown name, or removing twice, harmless. A control may still hold the
    // removed state, but its writes no longer reach queries; the touch source makes a fresh axis
    // at the next read of that name.
    if (KestuGame::DictionaryHas(self->axes, name))
        KestuGame::DictionaryRemove(self->axes, name);
}
void VirtualInputSource_UnregisterButton(VirtualInputSource_t* self, VurdelString* name)
{
    VURDEL_METHOD_FRAME(VirtualInputSource_UnregisterButton);
    // Removal also drops the stored frames from view, so an up edge still waiting for the next
    // frame is no longer reported under this name.
    if (KestuGame::DictionaryHas(self->buttons, name))
        KestuGame::DictionaryRemove(self->buttons, name);
}
VirtualAxisState_t* VirtualInputSource_FindAxis(VirtualInputSource_t* self, VurdelString* name)
{
    VURDEL_METHOD_FRAME(VirtualInputSource_FindAxis);
    // Passes on the lookup result without the null check that the touch source's own helper
    // applies, and registers nothing.
    return static_cast<VirtualAxisState_t*>(KestuGame::DictionaryFind(self->axes, name));
}

// The first argument names the native layout and the text gives the managed declaration; each
// entry ties a managed signature to a field or function. The managed property accessors are
// spelled with a capital, as in get_Name, unlike the functions behind them.
VURDEL_CLASS(VirtualAxisState_t, "Assembly - Game.dll", "public class VirtualAxisState")
{
    VURDEL_FIELD("private string name", name);
    VURDEL_FIELD("private float value", value);
    VURDEL_FIELD("private bool matchesInputSettings", matchesInputSettings);
    VURDEL_METHOD("public .ctor(string name)", VirtualAxisState_ctor);
    VURDEL_METHOD("public .ctor(string name, bool match)", VirtualAxisState_ctorMatch);
    VURDEL_METHOD("public string get_Name()", VirtualAxisState_get_name);
    VURDEL_METHOD("public void set_Name(string value)", VirtualAxisState_set_name);
    VURDEL_METHOD("public bool get_MatchesInputSettings()", VirtualAxisState_get_matchesInputSettings);
    VURDEL_METHOD("public void set_MatchesInputSettings(bool value)", VirtualAxisState_set_matchesInputSettings);
    VURDEL_METHOD("public float GetValue()", VirtualAxisState_GetValue);
    // Bound to the same function as GetValue, so a change there affects both.
    VURDEL_METHOD("public float GetValueRaw()", VirtualAxisState_GetValue);
    VURDEL_METHOD("public void Update(float value)", VirtualAxisState_Update);
    VURDEL_METHOD("public void Remove()", VirtualAxisState_Remove);
}

VURDEL_CLASS(VirtualButtonState_t, "Assembly - Game.dll", "public class VirtualButtonState")
{
    VURDEL_FIELD("private string name", name);
    VURDEL_FIELD("private bool matchesInputSettings", matchesInputSettings);
    VURDEL_FIELD("private int lastPressedFrame", lastPressedFrame);
    VURDEL_FIELD("private int releasedFrame", releasedFrame);
    VURDEL_FIELD("private bool pressed", pressed);
    VURDEL_METHOD("public .ctor(string name)", VirtualButtonState_ctor);
    VURDEL_METHOD("public .ctor(string name, bool match)", VirtualButtonState_ctorMatch);
    VURDEL_METHOD("public string get_Name()", VirtualButtonState_get_name);
    VURDEL_METHOD("public void set_Name(string value)", VirtualButtonState_set_name);
    VURDEL_METHOD("public bool get_MatchesInputSettings()", VirtualButtonState_get_matchesInputSettings);
    VURDEL_METHOD("public void set_MatchesInputSettings(bool value)", VirtualButtonState_set_matchesInputSettings);
    // The touch source calls these two functions directly, so managed callers and the source share
    // the same rules for repeated presses and releases.
    VURDEL_METHOD("public void Pressed()", VirtualButtonState_Pressed);
    VURDEL_METHOD("public void Released()", VirtualButtonState_Released);
    VURDEL_METHOD("public void Remove()", VirtualButtonState_Remove);
    VURDEL_METHOD("public bool get_GetButton()", VirtualButtonState_get_GetButton);
    VURDEL_METHOD("public bool get_GetButtonDown()", VirtualButtonState_get_GetButtonDown);
    VURDEL_METHOD("public bool get_GetButtonUp()", VirtualButtonState_get_GetButtonUp);
}

VURDEL_CLASS(VirtualInputSource_t, "Assembly - Game.dll", "public abstract class VirtualInputSource")
{
    // These constants are fetched by name when a duplicate is logged. The trailing space and the
    // leading semicolon of the suffix are part of the text, because the name is joined in without
    // separators.
    VURDEL_CONSTANT("private const string AxisAlreadyRegistered = \"A virtual axis is already registered under the name \"");
    VURDEL_CONSTANT("private const string ButtonAlreadyRegistered = \"A virtual button is already registered under the name \"");
    VURDEL_CONSTANT("private const string AlreadyRegisteredSuffix = \"; the first registration stays.\"");
    VURDEL_FIELD("protected KestuEngine.Vector3 virtualMousePosition", virtualMousePosition);
    VURDEL_FIELD("protected Dictionary<string, VirtualAxisState> axes", axes);
    VURDEL_FIELD("protected Dictionary<string, VirtualButtonState> buttons", buttons);
    VURDEL_METHOD("protected .ctor()", VirtualInputSource_ctor);
    // The manager finds these abstract entries by name and parameter count and then asks the
    // object's class for the body. Renaming one or changing its parameters means changing the
    // manager's call and both overrides with it.
    VURDEL_ABSTRACT_METHOD("public abstract float GetAxis(string name, bool raw)");
    VURDEL_ABSTRACT_METHOD("public abstract bool GetButton(string name)");
    VURDEL_ABSTRACT_METHOD("public abstract bool GetButtonDown(string name)");
    VURDEL_ABSTRACT_METHOD("public abstract bool GetButtonUp(string name)");
    VURDEL_ABSTRACT_METHOD("public abstract void PressVirtualButton(string name)");
    VURDEL_ABSTRACT_METHOD("public abstract void ReleaseVirtualButton(string name)");
    VURDEL_ABSTRACT_METHOD("public abstract void SetAxisToPositive(string name)");
    VURDEL_ABSTRACT_METHOD("public abstract void SetAxisToNegative(string name)");
    VURDEL_ABSTRACT_METHOD("public abstract void SetAxisToZero(string name)");
    VURDEL_ABSTRACT_METHOD("public abstract void SetAxisValue(string name, float value)");
    VURDEL_ABSTRACT_METHOD("public abstract KestuEngine.Vector3 GetMousePosition()");
    // From here on the methods are not abstract, and the manager calls their functions directly.
    // Giving a source its own version of one would not change what the manager runs.
    VURDEL_METHOD("public bool AxisExists(string name)", VirtualInputSource_AxisExists);
    VURDEL_METHOD("public bool ButtonExists(string name)", VirtualInputSource_ButtonExists);
    VURDEL_METHOD("public void RegisterAxis(VirtualAxisState axis)", VirtualInputSource_RegisterAxis);
    VURDEL_METHOD("public void RegisterButton(VirtualButtonState button)", VirtualInputSource_RegisterButton);
    VURDEL_METHOD("public void UnregisterAxis(string name)", VirtualInputSource_UnregisterAxis);
    VURDEL_METHOD("public void UnregisterButton(string name)", VirtualInputSource_UnregisterButton);
    VURDEL_METHOD("public VirtualAxisState FindAxis(string name)", VirtualInputSource_FindAxis);
    VURDEL_METHOD("public void SetVirtualMouseX(float x)", VirtualInputSource_SetVirtualMouseX);
    VURDEL_METHOD("public void SetVirtualMouseY(float y)", VirtualInputSource_SetVirtualMouseY);
    VURDEL_METHOD("public void SetVirtualMouseZ(float z)", VirtualInputSource_SetVirtualMouseZ);
}

VURDEL_CLASS(TouchInputSource_t, "Assembly - Game.dll", "public class TouchInputSource : VirtualInputSource")
{
    VURDEL_METHOD("public .ctor()", TouchInputSource_ctor);
    // Each override repeats the name and parameters of its abstract entry, since that is how the
    // two are matched. The function behind it also has to fit the pointer type used by the
    // manager.
    VURDEL_METHOD("public override float GetAxis(string name, bool raw)", TouchInputSource_GetAxis);
    VURDEL_METHOD("public override bool GetButton(string name)", TouchInputSource_GetButton);
    VURDEL_METHOD("public override bool GetButtonDown(string name)", TouchInputSource_GetButtonDown);
    VURDEL_METHOD("public override bool GetButtonUp(string name)", TouchInputSource_GetButtonUp);
    VURDEL_METHOD("public override void PressVirtualButton(string name)", TouchInputSource_PressVirtualButton);
    VURDEL_METHOD("public override void ReleaseVirtualButton(string name)", TouchInputSource_ReleaseVirtualButton);
    VURDEL_METHOD("public override void SetAxisToPositive(string name)", TouchInputSource_SetAxisToPositive);
    VURDEL_METHOD("public override void SetAxisToNegative(string name)", TouchInputSource_SetAxisToNegative);
    VURDEL_METHOD("public override void SetAxisToZero(string name)", TouchInputSource_SetAxisToZero);
    VURDEL_METHOD("public override void SetAxisValue(string name, float value)", TouchInputSource_SetAxisValue);
    VURDEL_METHOD("public override KestuEngine.Vector3 GetMousePosition()", TouchInputSource_GetMousePosition);
}

VURDEL_CLASS(HardwareInputSource_t, "Assembly - Game.dll", "public class HardwareInputSource : VirtualInputSource")
{
    VURDEL_CONSTANT("private const string NotDrivable = \"The hardware input source cannot be driven by on-screen controls.\"");
    VURDEL_METHOD("public .ctor()", HardwareInputSource_ctor);
    VURDEL_METHOD("public override float GetAxis(string name, bool raw)", HardwareInputSource_GetAxis);
    VURDEL_METHOD("public override bool GetButton(string name)", HardwareInputSource_GetButton);
    VURDEL_METHOD("public override bool GetButtonDown(string name)", HardwareInputSource_GetButtonDown);
    VURDEL_METHOD("public override bool GetButtonUp(string name)", HardwareInputSource_GetButtonUp);
    // The setters are declared here although they raise, because a class that is not abstract has
    // to override each abstract method of its base.
    VURDEL_METHOD("public override void PressVirtualButton(string name)", HardwareInputSource_PressVirtualButton);
    VURDEL_METHOD("public override void ReleaseVirtualButton(string name)", HardwareInputSource_ReleaseVirtualButton);
    VURDEL_METHOD("public override void SetAxisToPositive(string name)", HardwareInputSource_SetAxisToPositive);
    VURDEL_METHOD("public override void SetAxisToNegative(string name)", HardwareInputSource_SetAxisToNegative);
    VURDEL_METHOD("public override void SetAxisToZero(string name)", HardwareInputSource_SetAxisToZero);
    VURDEL_METHOD("public override void SetAxisValue(string name, float value)", HardwareInputSource_SetAxisValue);
    VURDEL_METHOD("public override KestuEngine.Vector3 GetMousePosition()", HardwareInputSource_GetMousePosition);
}
