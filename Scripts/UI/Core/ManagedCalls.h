#pragma once
#include <initializer_list>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Scripts/Engine/ScriptSupport.h"

// Calls the UI system makes on every frame, written so they box nothing.
namespace KestuEngine::UI
{
// A delegate of one method (no invocation list) called straight through its
// body: through the runtime's invoke every call would box its arguments and
// result.
template <typename Result, typename... Args>
Result CallDelegate(VurdelObject* callback, Args... args)
{
    auto* delegate = static_cast<VurdelDelegate*>(vurdel::CheckNotNull(callback));
    if (delegate->target != nullptr)
        return reinterpret_cast<Result (*)(VurdelObject*, Args...)>(delegate->method->body)(delegate->target, args...);
    return reinterpret_cast<Result (*)(Args...)>(delegate->method->body)(args...);
}

// The generic definition instantiated over the argument classes; raises
// System.ArgumentException when the arguments do not fit it.
VurdelClass* InflatedClass(VurdelClass* definition, std::initializer_list<VurdelClass*> arguments);

// A class-library method's body, shared by every instantiation of its
// generic class, looked up on the object's class.
// Callers keep the result in a static: one lookup per call site.
template <typename Function>
Function LibraryBody(VurdelObject* object, const char* name, int32_t parameterCount)
{
    return reinterpret_cast<Function>(vurdel::FindMethod(vurdel::CheckNotNull(object)->klass, name, parameterCount)->body);
}

// A method's body looked up on the class, for engine members the engine's
// headers leave out; the name and parameter count must single it out.
// Callers keep the result in a static.
template <typename Function>
Function ClassBody(VurdelClass* klass, const char* name, int32_t parameterCount)
{
    return reinterpret_cast<Function>(vurdel::FindMethod(klass, name, parameterCount)->body);
}

// The element's override of a virtual whose declaring body is Body, as C#
// calls a virtual: the body to call, of Body's type.
template <auto Body, typename Function = decltype(Body)>
Function OverrideOf(VurdelObject* element)
{
    return reinterpret_cast<Function>(VirtualBody(element, vurdel::tMethodOf<Body>));
}

// Bodies of plain properties: the field's value, and storing a value with
// no further effect.
template <typename Owner, typename T, auto Field>
T FieldValue(Owner* self)
{
    return self->*Field;
}
template <typename Owner, typename T, auto Field>
void StoreField(Owner* self, T value)
{
    self->*Field = value;
}
}
