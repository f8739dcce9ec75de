#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"

// KestuEngine.EventSystems.EventRecord, the base of every record a UI
// receiver gets, and the enumerations the records carry. Main thread.
namespace KestuEngine::EventSystems
{
enum NavigationMove : int32_t
{
    kMoveLeft = 0,
    kMoveUp = 1,
    kMoveRight = 2,
    kMoveDown = 3,
    kNoMove = 4,
};

enum PointerButton : int32_t
{
    kLeftButton = 0,
    kRightButton = 1,
    kMiddleButton = 2,
};

// The change of a mouse button in one frame.
enum PointerPressPhase : int32_t
{
    kPressedNow = 0,
    kReleasedNow = 1,
    kPressedAndReleasedNow = 2,
    kUnchanged = 3,
};

struct EventRecord_t : VurdelObject
{
    bool m_Consumed;
};

VurdelClass* EventRecordClass();
// The three are virtual: subclasses may keep the flag elsewhere.
void EventRecord_ClearConsumed(EventRecord_t* self);
void EventRecord_MarkConsumed(EventRecord_t* self);
bool EventRecord_get_consumed(EventRecord_t* self);
}
