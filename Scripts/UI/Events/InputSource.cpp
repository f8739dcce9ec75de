/*
 * Gives input modules a replaceable view of mouse, touch, axis, button and text composition input.
 * The small functions at the top are the default bodies, each forwarding to one Input call, and
 * the class table binds them to virtual slots. The public functions go the other way: each finds
 * its slot by declared name and calls the body belonging to the receiver's class, so a derived
 * source can answer instead. The class has no fields, so two plain sources report the same device
 * state.
 */
#include "Scripts/UI/Events/InputSource.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine::EventSystems
{
namespace
{
void InputSource_ctor(InputSource_t*) {}

// The five composition bodies are reached through the class table alone; they have no C++ wrapper
// further down.
VurdelString* CompositionText(InputSource_t*) { return Input_get_compositionString(); }
int32_t CompositionMode(InputSource_t*) { return Input_get_imeCompositionMode(); }
// Writes input state that belongs to no single source, so a change made through one source shows
// through the others. The same holds for the composition caret.
void SetCompositionMode(InputSource_t*, int32_t value) { Input_set_imeCompositionMode(value); }
Vector2_t CompositionCaret(InputSource_t*) { return Input_get_compositionCursorPos(); }
void SetCompositionCaret(InputSource_t*, Vector2_t value) { Input_set_compositionCursorPos(value); }
bool HasMouse(InputSource_t*) { return Input_get_mousePresent(); }
bool MouseWentDown(InputSource_t*, int32_t button) { return Input_GetMouseButtonDown(button); }
bool MouseWentUp(InputSource_t*, int32_t button) { return Input_GetMouseButtonUp(button); }
bool MouseHeld(InputSource_t*, int32_t button) { return Input_GetMouseButton(button); }
// Drops the z of the engine's three-component mouse position; (120, 45, 0) becomes (120, 45).
Vector2_t MousePoint(InputSource_t*)
{
    const Vector3_t position = Input_get_mousePosition();
    return Vector2_t{position.x, position.y};
}
Vector2_t MouseScroll(InputSource_t*) { return Input_get_mouseScrollDelta(); }
bool HasTouch(InputSource_t*) { return Input_get_touchSupported(); }
int32_t TouchCount(InputSource_t*) { return Input_get_touchCount(); }
// The index is passed on without a range check; callers keep it from 0 to below the active touch
// count.
Touch_t TouchAt(InputSource_t*, int32_t index) { return Input_GetTouch(index); }
float AxisRaw(InputSource_t*, VurdelString* axisName) { return Input_GetAxisRaw(axisName); }
bool ButtonDown(InputSource_t*, VurdelString* buttonName) { return Input_GetButtonDown(buttonName); }

// Searches for the name declared in the class table, not the C++ function name: HasMouse is found
// as "get_hasMouse". Property readers therefore need their "get_" prefix and a parameter count of
// 0.
const VurdelMethod* SourceDeclared(const char* name, int32_t parameterCount) { return vurdel::FindMethod(InputSourceClass(), name, parameterCount); }

// The source's own body of the declared slot, called with the arguments.
template <typename Result, typename... Args>
Result CallSlot(InputSource_t* self, const VurdelMethod* declared, Args... args)
{
    // The body is called through a cast that nothing verifies, so Result and Args must equal the
    // registered signature. The receiver is checked first because the body is picked through it.
    return reinterpret_cast<Result (*)(InputSource_t*, Args...)>(VirtualBody(vurdel::CheckNotNull(self), declared))(self, args...);
}
}

VurdelClass* InputSourceClass() { return vurdel::ClassOf<InputSource_t>(); }

// All wrappers from here on follow one path. MouseButtonHeld, for example, finds the slot
// "MouseButtonHeld" with one parameter, picks the receiver's body and, for a plain source, ends in
// MouseHeld and Input_GetMouseButton. The slot is looked up once and kept in the static.
bool InputSource_get_hasMouse(InputSource_t* self)
{
    static const VurdelMethod* declared = SourceDeclared("get_hasMouse", 0);
    return CallSlot<bool>(self, declared);
}
bool InputSource_MouseButtonWentDown(InputSource_t* self, int32_t button)
{
    static const VurdelMethod* declared = SourceDeclared("MouseButtonWentDown", 1);
    return CallSlot<bool>(self, declared, button);
}
bool InputSource_MouseButtonWentUp(InputSource_t* self, int32_t button)
{
    static const VurdelMethod* declared = SourceDeclared("MouseButtonWentUp", 1);
    return CallSlot<bool>(self, declared, button);
}
bool InputSource_MouseButtonHeld(InputSource_t* self, int32_t button)
{
    static const VurdelMethod* declared = SourceDeclared("MouseButtonHeld", 1);
    return CallSlot<bool>(self, declared, button);
}
// The result comes back by value as Vector2_t, so an override must return exactly that type, not
// the three-component position the engine gives.
Vector2_t InputSource_get_mousePoint(InputSource_t* self)
{
    static const VurdelMethod* declared = SourceDeclared("get_mousePoint", 0);
    return CallSlot<Vector2_t>(self, declared);
}
Vector2_t InputSource_get_mouseScroll(InputSource_t* self)
{
    static const VurdelMethod* declared = SourceDeclared("get_mouseScroll", 0);
    return CallSlot<Vector2_t>(self, declared);
}
bool InputSource_get_hasTouch(InputSource_t* self)
{
    static const VurdelMethod* declared = SourceDeclared("get_hasTouch", 0);
    return CallSlot<bool>(self, declared);
}
int32_t InputSource_get_activeTouchCount(InputSource_t* self)
{
    static const VurdelMethod* declared = SourceDeclared("get_activeTouchCount", 0);
    return CallSlot<int32_t>(self, declared);
}
Touch_t InputSource_TouchAt(InputSource_t* self, int32_t index)
{
    static const VurdelMethod* declared = SourceDeclared("TouchAt", 1);
    return CallSlot<Touch_t>(self, declared, index);
}
// The axis name goes through unchanged; what an unknown name does is decided by the body that
// runs.
float InputSource_AxisValueRaw(InputSource_t* self, VurdelString* axisName)
{
    static const VurdelMethod* declared = SourceDeclared("AxisValueRaw", 1);
    return CallSlot<float>(self, declared, axisName);
}
bool InputSource_ButtonWentDown(InputSource_t* self, VurdelString* buttonName)
{
    static const VurdelMethod* declared = SourceDeclared("ButtonWentDown", 1);
    return CallSlot<bool>(self, declared, buttonName);
}

// Binds each declared signature to its default body. Changing a name or parameter count here
// without changing the matching SourceDeclared call breaks that wrapper's lookup, and a new
// virtual needs a wrapper above only if C++ code calls it.
VURDEL_CLASS(InputSource_t, "KestuEngine.UI.dll", "public class KestuEngine.EventSystems.InputSource : UIComponent")
{
    VURDEL_METHOD("public .ctor()", InputSource_ctor);
    VURDEL_METHOD("public virtual string get_compositionText()", CompositionText);
    VURDEL_METHOD("public virtual IMECompositionMode get_compositionMode()", CompositionMode);
    VURDEL_METHOD("public virtual void set_compositionMode(IMECompositionMode value)", SetCompositionMode);
    VURDEL_METHOD("public virtual Vector2 get_compositionCaret()", CompositionCaret);
    VURDEL_METHOD("public virtual void set_compositionCaret(Vector2 value)", SetCompositionCaret);
    VURDEL_METHOD("public virtual bool get_hasMouse()", HasMouse);
    VURDEL_METHOD("public virtual bool MouseButtonWentDown(int button)", MouseWentDown);
    VURDEL_METHOD("public virtual bool MouseButtonWentUp(int button)", MouseWentUp);
    VURDEL_METHOD("public virtual bool MouseButtonHeld(int button)", MouseHeld);
    VURDEL_METHOD("public virtual Vector2 get_mousePoint()", MousePoint);
    VURDEL_METHOD("public virtual Vector2 get_mouseScroll()", MouseScroll);
    VURDEL_METHOD("public virtual bool get_hasTouch()", HasTouch);
    VURDEL_METHOD("public virtual int get_activeTouchCount()", TouchCount);
    VURDEL_METHOD("public virtual Touch TouchAt(int index)", TouchAt);
    VURDEL_METHOD("public virtual float AxisValueRaw(string axisName)", AxisRaw);
    VURDEL_METHOD("public virtual bool ButtonWentDown(string buttonName)", ButtonDown);
}
}
