#pragma once
#include <cstdint>

#include "Scripts/Engine/KestuEvents.h"

// KestuEngine.EventSystems.EventTrigger, a component that receives every
// kind of UI event and forwards each to the listeners its entries configure
// for that kind, so scenes wire UI events without code. Main thread.
namespace KestuEngine::EventSystems
{
struct BasicEventRecord_t;

// Serialized in scenes; not the dispatch table's order.
enum EventTriggerKind : int32_t
{
#define RECEIVER(Interface, Operation, Record, call, TriggerKind, triggerNumber) kTrigger##TriggerKind = triggerNumber,
#include "Scripts/UI/Events/ReceiverKinds.inc"
#undef RECEIVER
};

// A KestuTypedEvent<BasicEventRecord>.
struct EventTriggerListeners_t : KestuTypedEventOf_t<1>
{
};

struct EventTriggerEntry_t : VurdelObject
{
    int32_t entryKind;  // EventTriggerKind; PointerClicked for a new entry
    vurdel::Ref<EventTriggerListeners_t> listeners;
};

struct EventTrigger_t : VurdelBehaviour_t
{
    vurdel::Ref<VurdelList> m_TriggerEntries;  // List<EventTriggerEntry>, or null until first read
};

VurdelClass* EventTriggerClass();
EventTriggerEntry_t* EventTriggerEntry_New();
EventTriggerListeners_t* EventTriggerListeners_New();
// The entries, an empty list made on the first read when there is none.
VurdelList* EventTrigger_get_triggers(EventTrigger_t* self);
// Invokes the listeners of every entry of the kind, in list order.
void EventTrigger_FireEntries(EventTrigger_t* self, int32_t kind, BasicEventRecord_t* record);
}
