#pragma once
#include "Runtime/Core/Scripting/ScriptingTypes.h"

class GameObject;

// How the object model reaches the script behaviours of a game object. They
// live in the scripting bridge above the object model, so the bridge
// installs this hook; without it no message reaches a script.

// Calls the method with the argument on every script behaviour of the game
// object that has it; answers whether any had it. Main thread.
using ScriptMessageHook = bool (*)(GameObject* target, const char* methodName, ScriptingObjectPtr argument);

// Main thread, before the first frame; null removes the hook.
void SetScriptMessageHook(ScriptMessageHook hook);
ScriptMessageHook GetScriptMessageHook();
