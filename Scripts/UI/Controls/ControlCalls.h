#pragma once
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/ScriptSupport.h"

// What the controls share: the override of a declared virtual on the
// object's class, and the engine-object tests they make on every event.
namespace KestuEngine::UI
{
template <auto Body, typename Function = decltype(Body)>
Function ControlVirtual(VurdelObject* self)
{
    return reinterpret_cast<Function>(VirtualBody(self, vurdel::tMethodOf<Body>));
}

// The object itself; System.NullReferenceException for none.
template <typename T>
T* Checked(T* object)
{
    vurdel::CheckNotNull(object);
    return object;
}

// None, or an engine object whose native half is gone.
inline bool IsGone(Object_t* object) { return Object_op_Equality(object, nullptr); }
}
