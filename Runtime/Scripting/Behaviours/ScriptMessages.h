#pragma once
#include <cstdint>

#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

class GameObject;
class Object;
class VurdelBehaviour;
struct Coroutine;
struct MessageData;

// Calls into scripts that the engine does not know at compile time: engine
// messages to script behaviours, calls by method name with one argument,
// and a returned enumerator becoming a coroutine. Main thread only.

// The message handler of every message of VurdelBehaviour, and its test.
void HandleScriptMessage(Object* receiver, int messageID, MessageData& data);
bool CanHandleScriptMessage(Object* receiver, int messageID, MessageData& data);

// Calls the method on the behaviour's instance with the argument (null for
// none) converted to its one parameter; the script exception goes to the
// out-parameter, unlogged. A method the argument does not fit (a string for
// an int, say) is called through SetupCoroutine.InvokeMember instead. Null
// after a refusal (logged) or an exception.
ScriptingObjectPtr CallMethodWithArgument(VurdelBehaviour& behaviour, ScriptCacheMethod method, ScriptingObjectPtr argument,
                                          ScriptingExceptionPtr* exception);
// The same, logging the exception; a returned enumerator starts a
// coroutine, whose record is answered (null when none still runs).
Coroutine* InvokeMethodOrCoroutine(VurdelBehaviour& behaviour, ScriptCacheMethod method, ScriptingObjectPtr argument);

// The bodies of SendMessage, BroadcastMessage and SendMessageUpwards: true
// when any script behaviour had the method. A handler that destroys its
// game object ends the send there.
bool SendMessageToGameObject(GameObject& gameObject, const char* name, ScriptingObjectPtr argument);
bool BroadcastMessageToGameObject(GameObject& gameObject, const char* name, ScriptingObjectPtr argument);
bool SendMessageUpwardsFromGameObject(GameObject& gameObject, const char* name, ScriptingObjectPtr argument);
