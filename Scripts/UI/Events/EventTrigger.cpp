/*
 * Turns each UI event the object receives into calls on the listeners stored for that kind of
 * event. The table ReceiverKinds.inc is expanded here for the kind map, the interface list and the
 * handler methods, so the three stay in step row by row. A handler is one HandleKind
 * instantiation: it maps its row to the serialized trigger number and hands the record to
 * EventTrigger_FireEntries, which walks the entry list. That list may be null until it is read, so
 * the walk goes through EventTrigger_get_triggers and not the field.
 */
#include "Scripts/UI/Events/EventTrigger.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/UI/Events/EventDispatch.h"
#include "Scripts/UI/Events/EventRecords.h"

namespace KestuEngine::EventSystems
{
namespace
{
// Indexed by a receiver's row in the table and yields the number that scenes store. The two orders
// differ, so a row index must pass through here before it is compared with an entry's kind.
constexpr EventTriggerKind kTriggerKindOf[] = {
#define RECEIVER(Interface, Operation, Record, call, TriggerKind, triggerNumber) kTrigger##TriggerKind,
#include "Scripts/UI/Events/ReceiverKinds.inc"
#undef RECEIVER
};

void EventTriggerListeners_ctor(EventTriggerListeners_t* self) { VURDEL_RECEIVER(EventTriggerListeners_ctor); KestuTypedEventOf_ctor<1>(self); }

void EventTriggerEntry_ctor(EventTriggerEntry_t* self)
{
    VURDEL_METHOD_FRAME(EventTriggerEntry_ctor);
    self->entryKind = kTriggerPointerClicked;
    self->listeners = EventTriggerListeners_New();
}

void EventTrigger_ctor(EventTrigger_t* self) { VURDEL_RECEIVER(EventTrigger_ctor); VurdelBehaviour_ctor(self); }
// Null is accepted: the next EventTrigger_get_triggers call replaces it with a new empty list.
void EventTrigger_set_triggers(EventTrigger_t* self, VurdelList* value) { VURDEL_RECEIVER(EventTrigger_set_triggers); self->m_TriggerEntries = value; }

template <int Kind>
void HandleKind(EventTrigger_t* self, BasicEventRecord_t* record)
{
    EventTrigger_FireEntries(self, kTriggerKindOf[Kind], record);
}
}

VurdelClass* EventTriggerClass() { return vurdel::ClassOf<EventTrigger_t>(); }

EventTriggerListeners_t* EventTriggerListeners_New()
{
    auto* listeners = static_cast<EventTriggerListeners_t*>(vurdel::NewObject(vurdel::ClassOf<EventTriggerListeners_t>()));
    EventTriggerListeners_ctor(listeners);
    return listeners;
}

EventTriggerEntry_t* EventTriggerEntry_New()
{
    auto* entry = static_cast<EventTriggerEntry_t*>(vurdel::NewObject(vurdel::ClassOf<EventTriggerEntry_t>()));
    EventTriggerEntry_ctor(entry);
    return entry;
}

VurdelList* EventTrigger_get_triggers(EventTrigger_t* self)
{
    if (self->m_TriggerEntries == nullptr)
    {
        VURDEL_METHOD_FRAME(EventTrigger_get_triggers);
        self->m_TriggerEntries = vurdel::NewList(vurdel::ClassOf<EventTriggerEntry_t>());
    }
    return self->m_TriggerEntries;
}

// The size is read again on each pass, so an entry that a listener appends is reached in the same
// event. A listener that assigns a different list does not affect the running loop, which keeps
// the one it started with.
void EventTrigger_FireEntries(EventTrigger_t* self, int32_t kind, BasicEventRecord_t* record)
{
    VURDEL_METHOD_FRAME(EventTrigger_FireEntries);
    VurdelList* entries = EventTrigger_get_triggers(self);
    for (int32_t i = 0; i < entries->size; ++i)
    {
        // Null entries and entries without listeners are skipped, so partly filled data does not
        // stop the entries after them.
        auto* entry = *static_cast<EventTriggerEntry_t**>(vurdel::ListElementAddress(entries, i));
        if (entry != nullptr && entry->entryKind == kind && entry->listeners != nullptr)
            KestuTypedEvent1_Invoke(entry->listeners, vurdel::GenericArgument{&record});
    }
}

// The names carry no numbers and so count up from 0: PointerClicked is 4 and Cancelled is 16. The
// C++ enum takes its numbers from the table, and the two must agree.
VURDEL_TYPE("KestuEngine.UI.dll",
            "public enum KestuEngine.EventSystems.EventTriggerKind { PointerEntered, PointerExited, PointerPressed, PointerReleased, PointerClicked, "
            "Dragged, Dropped, Scrolled, SelectionTick, Selected, Deselected, Moved, PotentialDragStarted, DragBegan, DragEnded, Submitted, Cancelled }")
{
}

VURDEL_CLASS(EventTriggerListeners_t, "KestuEngine.UI.dll",
             "[Serializable] public class KestuEngine.EventSystems.EventTriggerListeners : KestuTypedEvent<BasicEventRecord>")
{
    VURDEL_METHOD("public .ctor()", EventTriggerListeners_ctor);
}

VURDEL_CLASS(EventTriggerEntry_t, "KestuEngine.UI.dll", "[Serializable] public class KestuEngine.EventSystems.EventTriggerEntry")
{
    VURDEL_FIELD("public EventTriggerKind entryKind", entryKind);
    VURDEL_FIELD("public EventTriggerListeners listeners", listeners);
    VURDEL_METHOD("public .ctor()", EventTriggerEntry_ctor);
}

// Every receiver interface, in table order.
constexpr char kEventTriggerSignature[] = "[ComponentMenuEntry(\"Event/Event Trigger\")] public class KestuEngine.EventSystems.EventTrigger : VurdelBehaviour"
#define RECEIVER(Interface, Operation, Record, call, TriggerKind, triggerNumber) ", " #Interface
#include "Scripts/UI/Events/ReceiverKinds.inc"
#undef RECEIVER
    ;

VURDEL_CLASS(EventTrigger_t, "KestuEngine.UI.dll", kEventTriggerSignature)
{
    // Data saved under the older name "delegates" still loads into this field.
    VURDEL_FIELD("[FormerlySerializedAs(\"delegates\")] [SerializeField] private List<EventTriggerEntry> m_TriggerEntries", m_TriggerEntries);
    VURDEL_METHOD("protected .ctor()", EventTrigger_ctor);
    VURDEL_METHOD("public List<EventTriggerEntry> get_triggers()", EventTrigger_get_triggers);
    VURDEL_METHOD("public void set_triggers(List<EventTriggerEntry> value)", EventTrigger_set_triggers);
    VURDEL_METHOD("private void FireEntries(EventTriggerKind kind, BasicEventRecord record)", EventTrigger_FireEntries);
// Registers one handler per table row; the operation and record names of the row form the
// signature.
#define RECEIVER(Interface, Operation, Record, call, TriggerKind, triggerNumber) \
    c.Method<&HandleKind<k##Interface>>("public virtual void " #Operation "(" #Record "EventRecord record)");
#include "Scripts/UI/Events/ReceiverKinds.inc"
#undef RECEIVER
}
}
