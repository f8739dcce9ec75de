#pragma once
// What the component rules and the object lookups ask of script components,
// script assets and the scripting manager. They live in the scripting bridge
// above the game objects, so the bridge installs its services with
// SetScriptComponentServices; without them no script class is known, script
// components have none, and the script steps of adding components find
// nothing to check.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

class Object;
struct TypeRecord;

namespace Kestu
{
class Component;
}

struct ScriptComponentServices
{
    // The managed class of a script component (from its script asset or its
    // cached class); null for none.
    ScriptingClassPtr (*getScriptClass)(const Kestu::Component& component);
    // The managed class of a native class; null for none.
    ScriptingClassPtr (*getManagedClassOfNativeType)(const TypeRecord* type);
    // The script asset of a managed class, or null.
    Object* (*findScriptOfClass)(ScriptingClassPtr klass);
    // The script class of a name (namespace and class split at the last
    // "."), or null.
    ScriptingClassPtr (*findScriptClassByName)(const char* name);
    // The asset's class status: 0 usable, -1 not compiled yet, -3 file and
    // class name differ, -4 abstract, -5 interface, -6 generic, any other:
    // not derived from VurdelBehaviour.
    int (*getScriptClassStatus)(const Object& script);
    bool (*isEditorScript)(const Object& script);
    // The managed helpers of the engine's scripting namespace: the class in
    // the chain that forbids several instances (or null), and the managed
    // types the class requires, in array order.
    ScriptingClassPtr (*getParentTypeDisallowingMultipleInclusion)(ScriptingClassPtr klass);
    void (*getRequiredComponents)(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& result);
    // Gives a new script component its script.
    void (*setScriptClass)(Kestu::Component& component, ScriptingClassPtr klass);
    // The script component is in its own destruction (OnDisable, OnDestroy).
    bool (*isInOwnDestruction)(const Kestu::Component& component);
    // The text a script component gives for its type.
    core::string (*getScriptTypeText)(const Kestu::Component& component);
    // The script type code of a script component's class (1 for a
    // ScriptableObject, 0 for a behaviour script, -1 before it is known).
    int (*getScriptType)(const Kestu::Component& component);
};

// Null until installed. Main thread, at start-up and shut-down.
const ScriptComponentServices* GetScriptComponentServices();
void SetScriptComponentServices(const ScriptComponentServices* services);
