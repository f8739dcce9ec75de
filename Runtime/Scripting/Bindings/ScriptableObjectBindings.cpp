#include "Runtime/Scripting/Behaviours/ScriptableObjects.h"
#include "Runtime/Scripting/Bindings/ObjectModelBindings.h"
#include "Runtime/Scripting/ScriptingStrings.h"

void ScriptableObjectBindings::Internal_CreateScriptableObject(ScriptingObjectPtr self)
{
    CreateScriptableObjectForNew(self);
}

ScriptingObjectPtr ScriptableObjectBindings::CreateInstance(ScriptingStringPtr className)
{
    return CreateScriptableObjectByName(ScriptingStringRefToString(&className).c_str());
}

ScriptingObjectPtr ScriptableObjectBindings::CreateInstanceFromType(ScriptingSystemTypeObjectPtr type)
{
    return CreateScriptableObjectFromType(type, true);
}
