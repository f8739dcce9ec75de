/*
 * Builds the script classes that the event tests attach to objects, and the journal in which they
 * log their calls. The list of receiver kinds is expanded into a table of names, and from it the
 * signatures of the classes and handlers are put together as text. Each kind gets its own instance
 * of the Handle template, which logs, runs the hook and raises if told to. The journal, the hook
 * and the name cache are shared by the whole process, so ResetTestReceivers has to run between
 * tests.
 */
#include "Tests/Scripts/UI/Events/TestReceivers.h"

#include <array>
#include <deque>
#include <unordered_map>
#include <utility>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/KestuEvents.h"

using namespace KestuEngine;
using namespace KestuEngine::EventSystems;

namespace
{
// One row per receiver kind. Rows are looked up by the ReceiverKind value, so their order must
// match that of the enum.
struct KindNames
{
    const char* interfaceName;
    const char* operation;
    const char* recordClass;
};

// The record name is joined from two literals: a Record argument of Pointer becomes
// "PointerEventRecord".
constexpr KindNames kNames[] = {
#define RECEIVER(Interface, Operation, Record, call, TriggerKind, triggerNumber) {#Interface, #Operation, #Record "EventRecord"},
#include "Scripts/UI/Events/ReceiverKinds.inc"
#undef RECEIVER
};

// Keyed by address, so an entry left over from an earlier test could give its name to a new
// receiver at the same address. An object renamed after its first call keeps its old name here.
std::unordered_map<const TestReceiver_t*, std::string>& NameCache()
{
    static std::unordered_map<const TestReceiver_t*, std::string> names;
    return names;
}

// The object's name read once per receiver: reading it makes a managed
// string, which would count against the steady-state allocation tests.
const std::string& ObjectNameOf(TestReceiver_t* self)
{
    auto found = NameCache().find(self);
    if (found == NameCache().end())
        found = NameCache().emplace(self, vurdel::ToUTF8(Object_get_name(Component_get_gameObject(self)))).first;
    // The reference stays valid when more receivers are added, because an unordered_map does not
    // move its elements on a rehash.
    return found->second;
}

// The script method passes no kind, so the kind is fixed as a template argument. All receiver
// classes share the TestReceiver_t layout, which lets one handler serve any of them.
template <int Kind>
void Handle(TestReceiver_t* self, BasicEventRecord_t* record)
{
    ReceiverJournal().push_back(ObjectNameOf(self) + ":" + kNames[Kind].operation);
    // Calling an empty std::function throws, hence the test.
    if (TestReceiverHook())
        TestReceiverHook()(static_cast<ReceiverKind>(Kind), self, record);
    // Raised last, so that a failing receiver has still logged its call and run the hook.
    if (self->throws)
        vurdel::RaiseInvalidOperation("the receiver was told to fail");
}

using AddHandler = void (*)(vurdel::ClassMembers<TestReceiver_t>&, const char*);

// Wraps the compile-time method binding in an ordinary function whose address can be stored in a
// table.
template <int Kind>
void AddHandlerOf(vurdel::ClassMembers<TestReceiver_t>& c, const char* signature)
{
    c.Method<&Handle<Kind>>(signature);
}

// Entry k holds AddHandlerOf<k>. DeclareReceiver knows its kinds only at run time, while Method
// needs the handler as a template argument; the table bridges the two.
template <int... Kinds>
constexpr std::array<AddHandler, sizeof...(Kinds)> HandlerTable(std::integer_sequence<int, Kinds...>)
{
    return {&AddHandlerOf<Kinds>...};
}
constexpr auto kAddHandler = HandlerTable(std::make_integer_sequence<int, kReceiverKindCount>{});

// The texts live as long as the declarations read them: a deque never moves
// its elements.
const char* Kept(std::string text)
{
    static std::deque<std::string> texts;
    texts.push_back(std::move(text));
    return texts.back().c_str();
}

template <int Index>
void TriggerListener(BasicEventRecord_t*)
{
    ReceiverJournal().push_back("listener " + std::to_string(Index));
}

void ModuleLog(StubModule_t* self, const char* operation) { ReceiverJournal().push_back(vurdel::ToUTF8(self->label) + ":" + operation); }
void StubModule_ProcessFrame(StubModule_t* self) { ModuleLog(self, "ProcessFrame"); }
void StubModule_Activate(StubModule_t* self) { ModuleLog(self, "Activate"); }
void StubModule_Deactivate(StubModule_t* self) { ModuleLog(self, "Deactivate"); }
bool StubModule_IsSupported(StubModule_t* self) { return self->supported; }
bool StubModule_WantsActivation(StubModule_t* self) { return self->wants; }

// Puts the class text together from the table: the name ClickReceiver gives "public class
// Tests.ClickReceiver : VurdelBehaviour" followed by its interfaces. It then adds one handler for
// each of these interfaces. Both texts go through Kept, since the local strings end with this
// function.
void DeclareReceiver(vurdel::ImageBuilder& builder, const char* name, const std::vector<ReceiverKind>& kinds)
{
    std::string signature = std::string("public class Tests.") + name + " : VurdelBehaviour";
    for (ReceiverKind kind : kinds)
        signature += std::string(", ") + kNames[kind].interfaceName;
    auto c = builder.Class<TestReceiver_t>(Kept(signature));
    VURDEL_FIELD("public bool throws", throws);
    for (ReceiverKind kind : kinds)
        kAddHandler[kind](c, Kept(std::string("public void ") + kNames[kind].operation + "(" + kNames[kind].recordClass + " record)"));
}
}

std::vector<std::string>& ReceiverJournal()
{
    static std::vector<std::string> journal;
    return journal;
}

// Besides the journal, this drops a hook that may have captured a fixture about to be destroyed,
// and the names tied to receivers that are going away.
void ResetTestReceivers()
{
    ReceiverJournal().clear();
    TestReceiverHook() = nullptr;
    NameCache().clear();
}

ReceiverHook& TestReceiverHook()
{
    static ReceiverHook hook;
    return hook;
}

// AllReceiver takes its kinds from the enum's range, so a new kind joins it without a change here.
// The other classes name their kinds one by one.
void DeclareTestReceivers(vurdel::ImageBuilder& builder)
{
    std::vector<ReceiverKind> all;
    for (int kind = 0; kind < kReceiverKindCount; ++kind)
        all.push_back(static_cast<ReceiverKind>(kind));
    DeclareReceiver(builder, "AllReceiver", all);
    DeclareReceiver(builder, "ClickReceiver", {kIPointerClickReceiver});
    DeclareReceiver(builder, "PressReceiver", {kIPointerDownReceiver, kIPointerUpReceiver});
    DeclareReceiver(builder, "DragReceiver", {kIInitializePotentialDragReceiver, kIBeginDragReceiver, kIDragReceiver, kIEndDragReceiver});
    DeclareReceiver(builder, "HoverReceiver", {kIPointerEnterReceiver, kIPointerExitReceiver});
    DeclareReceiver(builder, "SelectReceiver", {kISelectReceiver, kIDeselectReceiver});
    {
        // The block limits this c, as another c of a different class follows it.
        auto c = builder.Class<StubModule_t>("public class Tests.StubModule : InputModuleBase");
        VURDEL_FIELD("public bool supported", supported);
        VURDEL_FIELD("public bool wants", wants);
        VURDEL_FIELD("public string label", label);
        c.Method<&StubModule_ProcessFrame>("public override void ProcessFrame()");
        c.Method<&StubModule_Activate>("public override void Activate()");
        c.Method<&StubModule_Deactivate>("public override void Deactivate()");
        c.Method<&StubModule_IsSupported>("public override bool IsSupported()");
        c.Method<&StubModule_WantsActivation>("public override bool WantsActivation()");
    }
    auto c = builder.Class("public static class Tests.TriggerListeners");
    c.Method<&TriggerListener<0>>("public static void Listener0(BasicEventRecord record)");
    c.Method<&TriggerListener<1>>("public static void Listener1(BasicEventRecord record)");
    c.Method<&TriggerListener<2>>("public static void Listener2(BasicEventRecord record)");
}

// The index goes straight into the array and has to be 0 to 2. Another listener needs a line here
// as well as a method in DeclareTestReceivers.
VurdelObject* TriggerListenerCallback(int index)
{
    VurdelClass* argument = BasicEventRecordClass();
    VurdelClass* callbackClass = EventCallbackClass(&argument, 1);
    const VurdelMethod* methods[] = {vurdel::tMethodOf<&TriggerListener<0>>, vurdel::tMethodOf<&TriggerListener<1>>, vurdel::tMethodOf<&TriggerListener<2>>};
    return vurdel::NewDelegate(callbackClass, nullptr, methods[index]);
}
