/*
 * Routes an event record to the components of a game object that implement one receiver kind's
 * interface. A delivery takes a pooled list, fills it with the eligible components, calls each
 * through the kind's delegate and returns the list; the upward walk repeats this per parent until
 * an object had a receiver. ReceiverKinds.inc is expanded here for the kind table, the interface
 * declarations and the class members, so they share one order. Native callers pass a ReceiverKind,
 * while the managed entry points take a delegate or a Type and convert it first. The class
 * constructor makes the delegates, the receiver list pool and the chain buffer.
 */
#include "Scripts/UI/Events/EventDispatch.h"

#include <iterator>
#include <string>
#include <utility>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/Pools.h"
#include "Scripts/UI/Core/UIImage.h"
#include "Scripts/UI/Events/EventRecords.h"

namespace KestuEngine::EventSystems
{
// Carries no instance state; everything shared sits in Statics, which EventDispatch_cctor fills.
struct EventDispatch_t : VurdelObject
{
    struct Statics
    {
        // Indexed by ReceiverKind. The slots are also registered one by one as managed fields, by
        // offset, so this must stay a contiguous array of pointers in enum order.
        VurdelObject* s_Calls[kReceiverKindCount];  // ReceiverCall, one per kind
        vurdel::Ref<UI::InstancePool_t> s_ReceiverListPool;     // InstancePool<List<IEventReceiver>>
        vurdel::Ref<VurdelList> s_ParentChainBuffer;            // List<Transform>
    };
};

namespace
{
using Statics = EventDispatch_t::Statics;

// A starting capacity, not a limit: BuildParentChain adds every ancestor, however deep the
// hierarchy.
constexpr int32_t kParentChainCapacity = 30;

// The record class a kind's call checks first; none for the kinds taking a
// basic record, which any record satisfies.
constexpr VurdelClass* (*ValidatedPointer)() = &PointerEventRecordClass;
constexpr VurdelClass* (*ValidatedAxis)() = &AxisEventRecordClass;
constexpr VurdelClass* (*ValidatedBasic)() = nullptr;

struct KindInfo
{
    const char* interfaceName;
    const char* operation;
    // Holding a function instead of the class itself keeps the table constant; the class is asked
    // for only when a call runs.
    VurdelClass* (*validatedRecord)();
};

// One row per RECEIVER entry, in enum order, so a ReceiverKind indexes it directly. The row's
// Record argument is pasted onto Validated to choose the check: Pointer gives ValidatedPointer and
// so PointerEventRecordClass, while Basic gives a null function and no check.
constexpr KindInfo kKinds[] = {
#define RECEIVER(Interface, Operation, Record, call, TriggerKind, triggerNumber) {#Interface, #Operation, Validated##Record},
#include "Scripts/UI/Events/ReceiverKinds.inc"
#undef RECEIVER
};
// Catches a table and enum of different length; it would not notice a different order.
static_assert(std::size(kKinds) == kReceiverKindCount);

VurdelImage* UIImage() { return vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), UI::kUIImageName)); }

// Returns the record unchanged when it is an instance of recordClass or of a class derived from
// it. The null check has to come first, since the failure message reads record->klass.
BasicEventRecord_t* ValidateRecord(BasicEventRecord_t* record, VurdelClass* recordClass)
{
    VURDEL_METHOD_FRAME(ValidateRecord);
    vurdel::CheckNotNull(record);
    if (vurdel_object_isinst(record, recordClass) == nullptr)
    {
        const std::string message = std::string("A ") + vurdel_class_get_name(record->klass) + " was delivered to a receiver that takes a " +
                                    vurdel_class_get_name(recordClass) + ".";
        vurdel::RaiseArgument(message.c_str());
    }
    return record;
}

BasicEventRecord_t* ValidateRecord_Body(BasicEventRecord_t* record, VurdelReflectionType* recordType)
{
    return ValidateRecord(record, vurdel_class_from_system_type(static_cast<VurdelReflectionType*>(vurdel::CheckNotNull(recordType))));
}

// The ReceiverCall bodies: the record's type first, then the interface call.
template <int Kind>
void CallReceiver(VurdelObject* receiver, BasicEventRecord_t* record)
{
    VURDEL_METHOD_FRAME(CallReceiver<Kind>);
    if (kKinds[Kind].validatedRecord != nullptr)
        ValidateRecord(record, kKinds[Kind].validatedRecord());
    // Every Kind instantiates its own copy of this static, so the method is looked up once per
    // kind. The 1 counts the record; the receiver is the implicit instance.
    static const VurdelMethod* declared = vurdel::FindMethod(ReceiverInterfaceClass(static_cast<ReceiverKind>(Kind)), kKinds[Kind].operation, 1);
    // Starts from the interface's declaration and finds the body for this receiver's own class,
    // which is then called with the receiver as its first argument.
    reinterpret_cast<void (*)(VurdelObject*, BasicEventRecord_t*)>(VirtualBody(vurdel::CheckNotNull(receiver), declared))(receiver, record);
}

// Body of the public getters, so managed code receives the very delegate object that KindOfCall
// later compares against.
template <int Kind>
VurdelObject* GetCall()
{
    return StaticsOf<EventDispatch_t>().s_Calls[Kind];
}

// Serves both the pooled receiver lists and the Transform chain. The body found for the first list
// is reused for the others, so pass only lists whose elements are references.
void ClearReceiverList(VurdelList* list)
{
    static const auto clear = UI::LibraryBody<void (*)(VurdelObject*)>(list, "Clear", 0);
    clear(list);
}

// The fold makes one assignment per kind: Kinds 0, 1, 2 put delegates over CallReceiver<0>,
// CallReceiver<1> and CallReceiver<2> into slots 0, 1 and 2. The delegates have no target object
// because the bodies are static methods.
template <int... Kinds>
void MakeCalls(Statics& statics, VurdelClass* callClass, std::integer_sequence<int, Kinds...>)
{
    ((statics.s_Calls[Kinds] = vurdel::NewDelegate(callClass, nullptr, vurdel::tMethodOf<&CallReceiver<Kinds>>)), ...);
}

void EventDispatch_cctor()
{
    VURDEL_METHOD_FRAME(EventDispatch_cctor);
    Statics& statics = StaticStorageOf<EventDispatch_t>();
    MakeCalls(statics, vurdel_class_from_name(UIImage(), "KestuEngine.EventSystems", "ReceiverCall"), std::make_integer_sequence<int, kReceiverKindCount>{});
    // The empty list is made only to read the closed class List<IEventReceiver> from it.
    VurdelClass* listClass = vurdel::NewList(EventReceiverClass())->klass;
    static VurdelClass* callbackDefinition = vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Object_t>()), "KestuEngine.Events", "KestuEventCallback`1");
    // Clearing on return means a list taken from the pool starts empty, which HasReceiver and
    // DeliverTo rely on when they read size > 0 as "found here".
    VurdelObject* onReturn = vurdel::NewDelegate(UI::InflatedClass(callbackDefinition, {listClass}), nullptr, vurdel::tMethodOf<&ClearReceiverList>);
    statics.s_ReceiverListPool = UI::InstancePool_New(UI::InstancePoolClassOf(listClass), nullptr, onReturn);
    statics.s_ParentChainBuffer = vurdel::NewList(vurdel::ClassOf<Transform_t>(), kParentChainCapacity);
}

UI::InstancePool_t* ComponentListPool()
{
    static UI::InstancePool_t* pool = UI::SharedListPoolOf(vurdel::ClassOf<Component_t>());
    return pool;
}

// Matches by identity, so only the delegates stored in s_Calls are accepted; a new ReceiverCall
// made over the same method is refused.
ReceiverKind KindOfCall(VurdelObject* call)
{
    const Statics& statics = StaticsOf<EventDispatch_t>();
    for (int32_t kind = 0; kind < kReceiverKindCount; ++kind)
        if (statics.s_Calls[kind] == call)
            return static_cast<ReceiverKind>(kind);
    // Reached only when no slot matched; a null call is dealt with here, ahead of the general
    // error.
    vurdel::CheckNotNull(call);
    vurdel::RaiseArgument("The call is none of EventDispatch's receiver calls.");
}

// Element must be the list's own element type, because the address is cast to it unchecked.
template <typename Element>
Element ListAt(VurdelList* list, int32_t index)
{
    return *static_cast<Element*>(vurdel::ListElementAddress(list, index));
}

// The order is root first, then each parent: a button inside a panel inside a canvas gives button,
// panel, canvas. Clearing comes before the null test, so a null root leaves the chain empty rather
// than stale.
void BuildParentChain(GameObject_t* root, VurdelList* chain)
{
    VURDEL_METHOD_FRAME(BuildParentChain);
    ClearReceiverList(chain);
    if (Object_op_Equality(root, nullptr))
        return;
    for (Transform_t* t = GameObject_get_transform(root); Object_op_Inequality(t, nullptr); t = Transform_get_parent(t))
        vurdel::ListAdd(chain, &t);
}

VurdelClass* ClassOfType(VurdelReflectionType* type)
{
    return vurdel_class_from_system_type(static_cast<VurdelReflectionType*>(vurdel::CheckNotNull(type)));
}

// The delegate passed in serves only to identify the kind; delivery then fetches the stored one,
// which is the same object.
bool DeliverTo_Body(GameObject_t* target, BasicEventRecord_t* record, VurdelObject* call)
{
    return EventDispatch_DeliverTo(target, record, KindOfCall(call));
}
GameObject_t* DeliverUpHierarchy_Body(GameObject_t* root, BasicEventRecord_t* record, VurdelObject* call)
{
    return EventDispatch_DeliverUpHierarchy(root, record, KindOfCall(call));
}

// Collects the eligible receivers just to answer yes or no, so the answer follows the same rules
// as a real delivery.
bool HasReceiver(GameObject_t* target, VurdelClass* interfaceClass)
{
    UI::InstancePool_t* pool = StaticsOf<EventDispatch_t>().s_ReceiverListPool;
    auto* receivers = static_cast<VurdelList*>(UI::InstancePool_Take(pool));
    EventDispatch_CollectReceivers(target, interfaceClass, receivers);
    // Must be read before the list goes back, since returning it clears it.
    const bool any = receivers->size > 0;
    UI::InstancePool_Return(pool, receivers);
    return any;
}

// Climbs the parents directly instead of filling s_ParentChainBuffer, so a search made inside a
// receiver does not disturb the chain of a delivery in progress.
GameObject_t* FindReceiverObjectOf(GameObject_t* root, VurdelClass* interfaceClass)
{
    if (Object_op_Equality(root, nullptr))
        return nullptr;
    for (Transform_t* t = GameObject_get_transform(root); Object_op_Inequality(t, nullptr); t = Transform_get_parent(t))
    {
        GameObject_t* candidate = Component_get_gameObject(t);
        if (HasReceiver(candidate, interfaceClass))
            return candidate;
    }
    return nullptr;
}

// Taking a Type lets managed callers ask about a type that is not among the receiver kinds; the
// instance test alone decides.
bool CanReceive_Body(GameObject_t* target, VurdelReflectionType* receiverType) { return HasReceiver(target, ClassOfType(receiverType)); }
GameObject_t* FindReceiverObject_Body(GameObject_t* root, VurdelReflectionType* receiverType)
{
    return FindReceiverObjectOf(root, ClassOfType(receiverType));
}
void CollectReceivers_Body(GameObject_t* target, VurdelReflectionType* receiverType, VurdelList* receivers)
{
    EventDispatch_CollectReceivers(target, ClassOfType(receiverType), receivers);
}
bool IsEligibleReceiver_Body(Component_t* component, VurdelReflectionType* receiverType)
{
    return EventDispatch_IsEligibleReceiver(component, ClassOfType(receiverType));
}
}

VurdelClass* EventReceiverClass()
{
    static VurdelClass* klass = vurdel_class_from_name(UIImage(), "KestuEngine.EventSystems", "IEventReceiver");
    return klass;
}

VurdelClass* ReceiverInterfaceClass(ReceiverKind kind)
{
    static VurdelClass* classes[kReceiverKindCount] = {};
    // The range test must precede the lookups, as kind indexes both classes and kKinds. Each class
    // is then found on first use and kept.
    if (kind < 0 || kind >= kReceiverKindCount)
        vurdel::RaiseArgument("No such receiver kind.");
    if (classes[kind] == nullptr)
        classes[kind] = vurdel_class_from_name(UIImage(), "KestuEngine.EventSystems", kKinds[kind].interfaceName);
    return classes[kind];
}

VurdelObject* EventDispatch_CallOf(ReceiverKind kind)
{
    ReceiverInterfaceClass(kind);  // checks the kind
    return StaticsOf<EventDispatch_t>().s_Calls[kind];
}

bool EventDispatch_IsEligibleReceiver(Component_t* component, VurdelClass* interfaceClass)
{
    if (component == nullptr || vurdel_object_isinst(component, interfaceClass) == nullptr)
        return false;
    // Yields null for a component that is not a Behaviour. Such a component has no enabled state
    // to ask about, so it counts as eligible.
    auto* behaviour = static_cast<Behaviour_t*>(vurdel_object_isinst(component, vurdel::ClassOf<Behaviour_t>()));
    return behaviour == nullptr || Behaviour_get_isActiveAndEnabled(behaviour);
}

// Adds to whatever the list already holds; pass an empty list to get this target's receivers
// alone.
void EventDispatch_CollectReceivers(GameObject_t* target, VurdelClass* interfaceClass, VurdelList* receivers)
{
    VURDEL_METHOD_FRAME(CollectReceivers_Body);
    // Tested before the target, so a null list raises even when the target is null or inactive.
    if (receivers == nullptr)
        vurdel::RaiseNew(vurdel::Corlib().argumentNullException, "receivers");
    if (Object_op_Equality(target, nullptr) || !GameObject_get_activeInHierarchy(target))
        return;
    UI::PooledList components(ComponentListPool());
    // Asks for every Component and leaves the interface test to the loop, which also applies the
    // enabled rule.
    GameObject_GetComponentsInternal(target, TypeOf<Component_t>(), false, false, true, false, components.list);
    for (int32_t i = 0; i < components.list->size; ++i)
    {
        Component_t* component = ListAt<Component_t*>(components.list, i);
        if (EventDispatch_IsEligibleReceiver(component, interfaceClass))
            vurdel::ListAdd(receivers, &component);
    }
}

bool EventDispatch_DeliverTo(GameObject_t* target, BasicEventRecord_t* record, ReceiverKind kind)
{
    VURDEL_METHOD_FRAME(DeliverTo_Body);
    // Fetched first, so that an invalid kind raises before a list has been taken from the pool.
    VurdelObject* call = EventDispatch_CallOf(kind);
    UI::InstancePool_t* pool = StaticsOf<EventDispatch_t>().s_ReceiverListPool;
    auto* receivers = static_cast<VurdelList*>(UI::InstancePool_Take(pool));
    // The set of receivers is fixed here, before the first call: one disabled by an earlier
    // receiver is still called, and a component added meanwhile is not. A delivery started inside
    // a receiver takes a list of its own.
    EventDispatch_CollectReceivers(target, ReceiverInterfaceClass(kind), receivers);
    for (int32_t i = 0; i < receivers->size; ++i)
    {
        // The record check in CallReceiver also runs inside this try, so a record of the wrong
        // class is logged for each receiver and the delivery still returns true.
        try
        {
            UI::CallDelegate<void>(call, ListAt<VurdelObject*>(receivers, i), record);
        }
        catch (const VurdelManagedException& failure)
        {
            Debug_LogException(failure.GetException());
        }
    }
    // Counts the receivers found, not the calls that succeeded, and is read before the return
    // empties the list.
    const bool any = receivers->size > 0;
    UI::InstancePool_Return(pool, receivers);
    return any;
}

GameObject_t* EventDispatch_DeliverUpHierarchy(GameObject_t* root, BasicEventRecord_t* record, ReceiverKind kind)
{
    VURDEL_METHOD_FRAME(DeliverUpHierarchy_Body);
    // Shared: a walk started from inside a receiver rebuilds the same buffer.
    VurdelList* chain = StaticsOf<EventDispatch_t>().s_ParentChainBuffer;
    BuildParentChain(root, chain);
    for (int32_t i = 0; i < chain->size; ++i)
    {
        GameObject_t* candidate = Component_get_gameObject(ListAt<Transform_t*>(chain, i));
        // If a receiver ran, DeliverTo returned true and the walk ends here, so a buffer rebuilt
        // by a nested walk is not read again. For the same reason the result comes from the local
        // candidate and not from the chain.
        if (EventDispatch_DeliverTo(candidate, record, kind))
            return candidate;
    }
    return nullptr;
}

GameObject_t* EventDispatch_FindReceiverObject(GameObject_t* root, ReceiverKind kind)
{
    VURDEL_METHOD_FRAME(FindReceiverObject_Body);
    return FindReceiverObjectOf(root, ReceiverInterfaceClass(kind));
}

bool EventDispatch_CanReceive(GameObject_t* target, ReceiverKind kind)
{
    VURDEL_METHOD_FRAME(CanReceive_Body);
    return HasReceiver(target, ReceiverInterfaceClass(kind));
}

// A marker without members, which lets one list type hold receivers of every kind.
VURDEL_TYPE("KestuEngine.UI.dll", "public interface KestuEngine.EventSystems.IEventReceiver") {}

// Declares one interface with one abstract method per row. The method's name and single parameter
// must agree with what CallReceiver looks up; both come from the same row. A Record of Pointer
// makes the parameter a PointerEventRecord.
#define RECEIVER(Interface, Operation, Record, call, TriggerKind, triggerNumber)                                                   \
    VURDEL_TYPE("KestuEngine.UI.dll", "public interface KestuEngine.EventSystems." #Interface " : IEventReceiver")                 \
    {                                                                                                                              \
        VURDEL_ABSTRACT_METHOD("void " #Operation "(" #Record "EventRecord record)");                                             \
    }
#include "Scripts/UI/Events/ReceiverKinds.inc"
#undef RECEIVER

// The record parameter is the basic type for every kind, which is why CallReceiver checks the
// actual class before calling an interface method that expects a more specific one.
VURDEL_TYPE("KestuEngine.UI.dll", "public delegate void KestuEngine.EventSystems.ReceiverCall(IEventReceiver receiver, BasicEventRecord record)") {}

VURDEL_CLASS(EventDispatch_t, "KestuEngine.UI.dll", "public static class KestuEngine.EventSystems.EventDispatch")
{
// Each row registers a field, a static call method and a getter. The field is a view of one
// s_Calls slot: kind 2 lies two pointers past the start, 16 bytes with 8-byte pointers.
#define RECEIVER(Interface, Operation, Record, call, TriggerKind, triggerNumber)                                                  \
    c.StaticField<VurdelObject*>("private static readonly ReceiverCall s_" #call,                                               \
                                 offsetof(Statics, s_Calls) + k##Interface * sizeof(VurdelObject*));                            \
    c.Method<&CallReceiver<k##Interface>>("private static void " #Operation "Call(IEventReceiver receiver, BasicEventRecord record)"); \
    c.Method<&GetCall<k##Interface>>("public static ReceiverCall get_" #call "()");
#include "Scripts/UI/Events/ReceiverKinds.inc"
#undef RECEIVER
    VURDEL_STATIC_FIELD("private static readonly InstancePool<List<IEventReceiver>> s_ReceiverListPool", s_ReceiverListPool);
    VURDEL_STATIC_FIELD("private static readonly List<Transform> s_ParentChainBuffer", s_ParentChainBuffer);
    VURDEL_METHOD("private static .cctor()", EventDispatch_cctor);
    VURDEL_METHOD("private static void ClearReceiverList(List<IEventReceiver> list)", ClearReceiverList);
    // From here to IsEligibleReceiver the managed signatures take a Type or a ReceiverCall, so
    // they bind the _Body adapters that convert it. A changed native signature needs its adapter
    // kept in step.
    VURDEL_METHOD("public static BasicEventRecord ValidateRecord(BasicEventRecord record, Type recordType)", ValidateRecord_Body);
    VURDEL_METHOD("public static bool DeliverTo(GameObject target, BasicEventRecord record, ReceiverCall call)", DeliverTo_Body);
    VURDEL_METHOD("public static GameObject DeliverUpHierarchy(GameObject root, BasicEventRecord record, ReceiverCall call)", DeliverUpHierarchy_Body);
    VURDEL_METHOD("public static GameObject FindReceiverObject(GameObject root, Type receiverType)", FindReceiverObject_Body);
    VURDEL_METHOD("public static bool CanReceive(GameObject target, Type receiverType)", CanReceive_Body);
    VURDEL_METHOD("public static void CollectReceivers(GameObject target, Type receiverType, List<IEventReceiver> receivers)", CollectReceivers_Body);
    VURDEL_METHOD("public static bool IsEligibleReceiver(Component component, Type receiverType)", IsEligibleReceiver_Body);
    // Bound without an adapter, as its parameters already match. Managed callers supply their own
    // list, which is cleared before it is filled.
    VURDEL_METHOD("public static void BuildParentChain(GameObject root, List<Transform> chain)", BuildParentChain);
}
}
