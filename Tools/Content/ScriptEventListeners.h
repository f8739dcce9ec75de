#pragma once
#include <cstdint>
#include <string>

struct VurdelObject;

// How the content builder wires a script component's serializable events:
// serialized listeners (target, method name, argument mode, stored
// argument) written into the event, as scene data stores them, so the
// player calls the listener's public method when the event is raised.
// Main thread, with the script images loaded.

// The event held in the instance's field of that name; null with a message
// in error when there is no such field or it holds no serializable event.
VurdelObject* ScriptEventField(VurdelObject* instance, const char* fieldName, std::string& error);

// The stored argument of the modes that carry one (int, float, string, bool).
struct ListenerArgument
{
    int32_t intValue = 0;
    float floatValue = 0;
    const char* stringValue = nullptr;
    bool boolValue = false;
};

// A serialized listener, on, calling the target's method; mode is the
// listener argument mode (0 the event's own arguments, 1 none, 3 int ...).
void AddSerializedListener(VurdelObject* event, VurdelObject* target, const char* method, int32_t mode, const ListenerArgument& argument = {});

// Both at once: false with a message in error when the field is no event.
bool ListenToScriptEvent(VurdelObject* instance, const char* fieldName, VurdelObject* target, const char* method, int32_t mode, std::string& error,
                         const ListenerArgument& argument = {});
