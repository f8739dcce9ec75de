#pragma once
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

class VurdelScript;

// Script assets by reference, by class and by name.

// The script asset of the reference, or null. On the main thread a
// persistent one is loaded; on the loading thread the lookup locks and never
// loads (the asset may be what the read is waiting for).
VurdelScript* ResolveScriptAsset(InstanceID script);
// The first script asset of the scripting manager's list whose class is the
// class; null when none. Main thread.
VurdelScript* FindScriptOfClass(ScriptingClassPtr klass);
// The first listed script asset of the name: a name without "." is a class
// name; with one, the text before the last "." is the namespace and the text
// after it the class name. Main thread.
VurdelScript* FindScriptByName(const char* name);

// Appends the image's script classes: those derived from one of the two
// engine base classes (VurdelBehaviour, ScriptableObject), without the bases
// themselves. What the content builder makes script assets of.
void CollectScriptClasses(ScriptingImagePtr image, ScriptingClassPtr behaviourBase, ScriptingClassPtr scriptableObjectBase,
                          dynamic_array<ScriptingClassPtr>& scriptClasses);
