#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

class GameObject;

// Components of a game object by managed type, for the component lookups of
// the scripting API. Script components are read through the installed
// script component services; without them no component has a script class.
// Main thread.

// Which way a recursive search walks from its game object.
enum ComponentSearchDirection : int32_t
{
    kComponentSearchChildren = 0,
    kComponentSearchParents = 1,
};

// One component query, as the internal-call bodies fill it.
struct ComponentSearchRequest
{
    GameObject* gameObject = nullptr;                // where the search starts
    ScriptingSystemTypeObjectPtr type = nullptr;     // the requested type
    ScriptingObjectPtr resultList = nullptr;         // a List<T> to fill, or null for a new array
    bool recursive = false;                          // also children or parents
    bool single = false;                             // the first match only, as an object
    bool includeInactive = false;                    // also game objects that are not active
    int32_t direction = kComponentSearchChildren;
    bool typedResult = false;                        // arrays of the requested class, else of Component
};

// The wrapper of the first component of the type, null for none. A type
// paired with a native type is looked up by that type; any other goes
// through the general search (single, inactive objects included).
ScriptingObjectPtr GetComponentOfScriptingType(GameObject* gameObject, ScriptingSystemTypeObjectPtr type);

// Single: the first match's wrapper or null. With a result list: the list
// holds the matches' wrappers and the answer is null. Otherwise a new array
// of the wrappers. A null type raises System.ArgumentException "Type cannot
// be null."; a result list that is no List<T> raises one too.
//
// The game objects visited: the start only when not recursive; the start
// and its parents' game objects; or the start and, depth first in child
// order, each child whose own active flag is set (every child when inactive
// ones are included). Without inactive objects the single-object and parent
// walks skip game objects not active in the hierarchy; the child walk tests
// the start object whatever its state.
ScriptingObjectPtr GetComponentsOfScriptingType(const ComponentSearchRequest& request);

// A native component class of that name: the first such component's
// wrapper. Otherwise the script class of that name (from the script assets,
// else the full class name of a script component on the game object, the
// last one winning): the managed instance of the first script component of
// that class or a class derived from it. Null when nothing fits.
ScriptingObjectPtr GetComponentByName(GameObject* gameObject, const char* name);
