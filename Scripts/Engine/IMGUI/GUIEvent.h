#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// Event: the script face of one immediate-mode GUI event. Every property is
// read from the owned native record at each use; the managed side keeps only
// the notion of the current event and the master event the engine reuses
// for every delivery.
namespace KestuEngine
{
// KestuEngine.EventType, as far as the managed logic branches on it.
enum GUIEventTypeValue : int32_t
{
    kGUIEventMouseDown = 0,
    kGUIEventMouseUp = 1,
    kGUIEventMouseMove = 2,
    kGUIEventMouseDrag = 3,
    kGUIEventKeyDown = 4,
    kGUIEventKeyUp = 5,
    kGUIEventRepaint = 7,
    kGUIEventLayout = 8,
    kGUIEventIgnore = 11,
    kGUIEventValidateCommand = 13,
    kGUIEventExecuteCommand = 14,
    kGUIEventContextClick = 16,
    kGUIEventMouseEnterWindow = 20,
    kGUIEventMouseLeaveWindow = 21,
};

struct Event_t : VurdelObject
{
    struct Statics
    {
        Event_t* s_Current;
        Event_t* s_MasterEvent;
    };
    void* m_NativeEvent;
};

void Event_ctor(Event_t* self);
void Event_ctorDisplay(Event_t* self, int32_t displayIndex);
Event_t* Event_get_current();
void Event_Internal_MakeMasterEventCurrent(int32_t displayIndex);
int32_t Event_get_rawType(Event_t* self);
int32_t Event_get_type(Event_t* self);
Vector2_t Event_get_mousePosition(Event_t* self);
int32_t Event_get_modifiers(Event_t* self);
char16_t Event_get_character(Event_t* self);
int32_t Event_get_keyCode(Event_t* self);
VurdelString* Event_get_commandName(Event_t* self);
bool Event_get_isKey(Event_t* self);
bool Event_get_isMouse(Event_t* self);
bool Event_PopEvent(Event_t* outEvent);
int32_t Event_GetHashCode(Event_t* self);
bool Event_Equals(Event_t* self, VurdelObject* obj);
VurdelString* Event_ToString(Event_t* self);
}
