#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// Event: the script's face of one immediate-mode GUI event. It owns a native
// event record and reads every field through its internal calls at each use;
// what lives here is the current event, the type classes, equality, hashing
// and the text form.
namespace KestuEngine
{
// The types that the managed side tells apart.
enum : int32_t
{
    kScriptEventKeyDown = 4,
    kScriptEventKeyUp = 5,
    kScriptEventRepaint = 7,
    kScriptEventLayout = 8,
    kScriptEventIgnore = 11,
    kScriptEventCommandCheck = 13,
    kScriptEventCommandRun = 14,
};

struct Event_t : VurdelObject
{
    void* m_NativeEvent;
    struct Statics
    {
        Event_t* s_Current;      // what GUI code sees; null until the engine delivers one
        Event_t* s_MasterEvent;  // the one object the engine reuses for every delivery
    };
};

void Event_ctor(Event_t* self);
void Event_ctorDisplay(Event_t* self, int32_t displayIndex);
void Event_Finalize(Event_t* self);
Event_t* Event_get_current();
// Called by the engine by name before it runs script GUI code.
void Event_Internal_MakeMasterEventCurrent(int32_t displayIndex);

int32_t Event_get_rawType(Event_t* self);
int32_t Event_get_type(Event_t* self);
Vector2_t Event_get_mousePosition(Event_t* self);
int32_t Event_get_modifiers(Event_t* self);
uint16_t Event_get_character(Event_t* self);
VurdelString* Event_get_commandName(Event_t* self);
int32_t Event_get_keyCode(Event_t* self);
void Event_set_displayIndex(Event_t* self, int32_t displayIndex);
bool Event_get_isKey(Event_t* self);
bool Event_get_isMouse(Event_t* self);
bool Event_PopEvent(Event_t* outEvent);

int32_t Event_GetHashCode(Event_t* self);
bool Event_Equals(Event_t* self, VurdelObject* obj);
VurdelString* Event_ToString(Event_t* self);
}
