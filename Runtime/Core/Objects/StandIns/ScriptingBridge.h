#pragma once
// Stand-in: what the object model asks of the scripting bridge. The bridge
// replaces these definitions (ScriptingBridge.cpp) when it lands; callers
// keep their names.
#include <cstdint>

#include "Runtime/Core/Objects/StandIns/ScriptingObjectHandle.h"

class GameObject;

// The managed object header is 16 bytes; the first instance field of every
// managed engine object holds the address of its native object.
constexpr uint32_t kScriptingObjectNativePointerOffset = 16;

// The object of a runtime handle; null when a weak handle's object was collected.
ScriptingObjectPtr ScriptingHandleGetTarget(uint64_t handle);
// Null makes the script side treat the object as destroyed.
void ScriptingObjectSetNativePointer(ScriptingObjectPtr object, void* nativePointer);

// Script-side values and message delivery used by the queued messages. The
// bridge installs them; without it nothing is delivered.
struct QueuedMessageScripting
{
    // Calls the method on every script behaviour of the game object that has
    // it; answers whether any had it.
    bool (*sendScriptingMessage)(GameObject* target, const char* methodName, ScriptingObjectPtr argument);
    ScriptingObjectPtr (*newBoxedInt32)(int32_t value);
    ScriptingObjectPtr (*newBoxedSingle)(float value);
    ScriptingObjectPtr (*newString)(const char* bytes, int32_t length);
    ScriptingObjectPtr (*newObjectArray)(int32_t length);
    void (*arraySetReference)(ScriptingObjectPtr array, int32_t index, ScriptingObjectPtr value);
};

const QueuedMessageScripting& GetQueuedMessageScripting();
// Main thread, before the first frame.
void SetQueuedMessageScripting(const QueuedMessageScripting& functions);
