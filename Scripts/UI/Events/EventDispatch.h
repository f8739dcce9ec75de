#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"

// KestuEngine.EventSystems.EventDispatch, how UI events reach components:
// a kind's operation on every eligible receiver of an object (DeliverTo), up
// the parent chain to the first object with receivers (DeliverUpHierarchy),
// or only the search (FindReceiverObject). Each receiver's call is guarded:
// a failure is logged and the next receiver still called. Main thread.
namespace KestuEngine::EventSystems
{
struct BasicEventRecord_t;

// The receiver interfaces in dispatch-table order.
enum ReceiverKind : int32_t
{
#define RECEIVER(Interface, Operation, Record, call, TriggerKind, triggerNumber) k##Interface,
#include "Scripts/UI/Events/ReceiverKinds.inc"
#undef RECEIVER
    kReceiverKindCount
};

// The kind's interface (IPointerEnterReceiver ...); IEventReceiver, the
// marker every one extends.
VurdelClass* ReceiverInterfaceClass(ReceiverKind kind);
VurdelClass* EventReceiverClass();
// The kind's ReceiverCall, made once.
VurdelObject* EventDispatch_CallOf(ReceiverKind kind);

// True when the target had at least one eligible receiver of the kind,
// whether or not the calls succeeded.
bool EventDispatch_DeliverTo(GameObject_t* target, BasicEventRecord_t* record, ReceiverKind kind);
// The first object from the root up on which DeliverTo was true, or none.
GameObject_t* EventDispatch_DeliverUpHierarchy(GameObject_t* root, BasicEventRecord_t* record, ReceiverKind kind);
// The nearest object from the root up with a receiver of the kind; calls nothing.
GameObject_t* EventDispatch_FindReceiverObject(GameObject_t* root, ReceiverKind kind);
bool EventDispatch_CanReceive(GameObject_t* target, ReceiverKind kind);
// Appends the object's eligible receivers of the interface, in component
// order: behaviours when active and enabled, other components always.
void EventDispatch_CollectReceivers(GameObject_t* target, VurdelClass* interfaceClass, VurdelList* receivers);
bool EventDispatch_IsEligibleReceiver(Component_t* component, VurdelClass* interfaceClass);
}
