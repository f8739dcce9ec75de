#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

class Object;

// Finding and destroying engine objects for scripts. Main thread.

// Which objects FindAllObjectsOfType answers.
enum FindObjectsMode : int32_t
{
    kFindObjectsIncludingAssets = 0,  // every live object but those hidden with hide flag 4
    kFindObjectsInScenes = 1,         // also without assets and inactive objects; ScriptableObjects stay
    kFindObjectsAll = 2,              // every live object
};

// A managed array of the type's class with the wrappers of the live objects
// of that type, in the object table's order. Logs and answers null for a
// type that is none or whose class does not derive from the engine's Object.
ScriptingArrayPtr FindAllObjectsOfType(ScriptingSystemTypeObjectPtr type, int32_t mode);

// Destroy from scripts. Nothing for an ID without live object, and only an
// error when the world is not playing. A destruction refused at this time
// (CanDestroyObjectNow) is logged and changes nothing. Otherwise, without a
// positive delay a behaviour is disabled at once, and a game object has the
// behaviours on itself and on its direct children disabled at once; the
// destruction itself is queued as a delayed call after the delay.
void DestroyObjectScripted(InstanceID instanceID, float delay);
// Destroys now with the object model's rules, unless refused at this time.
void DestroyObjectImmediateScripted(Object* object);
