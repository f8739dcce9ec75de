/*
 * Tests script events, which call stored (serialized) listeners and listeners added at run time.
 * NewEvent makes an event, AddSerialized or AddListener fills it, and Invoked runs it once and
 * returns the log that the probe methods wrote. An entry such as Count#2(7) gives the method, the
 * probe's id and the argument. Stored listeners are resolved from target, method name, mode and
 * arguments when the event is invoked, and the result is kept until the event is marked dirty, so
 * tests finish a listener's fields before the first invocation.
 */
#include <functional>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelCollector.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Tests/Scripts/Engine/Objects/ScriptObjectTest.h"

using namespace KestuEngine;

namespace
{
using Events = ScriptObjectTest;
using Strings = std::vector<std::string>;

// The constructor is run by hand after the allocation. It has to come first because AddSerialized
// follows m_PersistentCalls to its list at once.
KestuTypedEvent_t* NewEvent()
{
    auto* made = static_cast<KestuTypedEvent_t*>(vurdel::NewObject(vurdel::ClassOf<KestuTypedEvent_t>()));
    KestuTypedEvent_ctor(made);
    return made;
}

// A stored listener appended to the event's serialized ones, as a scene
// file gives it.
SerializedListener_t* AddSerialized(KestuTypedEvent_t* theEvent, Object_t* target, const char* method, int32_t mode)
{
    SerializedListener_t* listener = NewSerializedListener();
    listener->m_Target = target;
    listener->m_MethodName = method != nullptr ? String(method) : nullptr;
    listener->m_Mode = mode;
    // The append goes straight into the list and does not mark the event dirty, so add listeners
    // before the first invocation. The list holds references, hence the address of the pointer.
    vurdel::ListAdd(theEvent->m_PersistentCalls->m_Calls, &listener);
    // Callers use the result to set arguments or the call state after the append, which works
    // because nothing is resolved until the event is invoked.
    return listener;
}

// The log is cleared first, so the result covers this one invocation. It is returned by value, and
// later calls cannot change it.
Strings Invoked(KestuTypedEvent_t* theEvent)
{
    Calls().clear();
    KestuTypedEvent_Invoke(theEvent);
    return Calls();
}

TEST_F(Events, SerializedListenersRunFirstThenRuntimeOnesInOrderOfAddition)
{
    // Ids run from 1 to 5: probes 1 and 2 become stored listeners, 3 to 5 runtime ones. The
    // expected order thus shows both the grouping and the order within each group.
    std::vector<Probe_t*> probes;
    for (int32_t id = 1; id <= 5; ++id)
        probes.push_back(AddProbe(MakeGameObject("Listener"), id));
    KestuTypedEvent_t* theEvent = NewEvent();
    AddSerialized(theEvent, probes[0], "Ping", kListenerModeVoid);
    AddSerialized(theEvent, probes[1], "Count", kListenerModeInt)->m_Arguments->m_IntArgument = 7;
    for (int i = 2; i < 5; ++i)
        KestuTypedEvent_AddListener(theEvent, ProbeCallback(probes[static_cast<size_t>(i)], "Ping"));
    EXPECT_EQ(Invoked(theEvent), (Strings{"Ping#1", "Count#2(7)", "Ping#3", "Ping#4", "Ping#5"}));
    // The second run reuses what the first one resolved. It must neither repeat nor drop a
    // listener.
    EXPECT_EQ(Invoked(theEvent), (Strings{"Ping#1", "Count#2(7)", "Ping#3", "Ping#4", "Ping#5"}));
    // The stored type name includes the assembly details, while the event's text below has the
    // full type name twice and no assembly.
    EXPECT_EQ(Text(theEvent->m_TypeName), "KestuEngine.Events.KestuTypedEvent, KestuEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(Text(KestuEventBase_ToString(theEvent)), "KestuEngine.Events.KestuTypedEvent KestuEngine.Events.KestuTypedEvent");
}

TEST_F(Events, ChangesDuringAnInvocationShowFromTheNextOne)
{
    Probe_t* grower = AddProbe(MakeGameObject("Grower"), 1);
    Probe_t* victim = AddProbe(MakeGameObject("Victim"), 2);
    KestuTypedEvent_t* theEvent = NewEvent();
    // Grow and Shrink take no arguments, so the event and the victim are handed to them through
    // these two holders. Fill both before invoking, and empty them at the end so that nothing
    // carries over into another test.
    HoldIn(EventUnderTest(), theEvent);
    HoldIn(ShrinkTarget(), victim);
    KestuTypedEvent_AddListener(theEvent, ProbeCallback(grower, "Grow"));
    KestuTypedEvent_AddListener(theEvent, ProbeCallback(grower, "Shrink"));
    KestuTypedEvent_AddListener(theEvent, ProbeCallback(victim, "Ping"));
    // The victim's Ping is removed during the call and still runs in it;
    // the Ping that Grow adds runs from the next call.
    EXPECT_EQ(Invoked(theEvent), (Strings{"Grow#1", "Shrink#1", "Ping#2"}));
    // The victim is gone and the Ping added in the first call now runs. Grow adds another one
    // during this call too, but that one is not yet visible, so Ping#1 appears once.
    EXPECT_EQ(Invoked(theEvent), (Strings{"Grow#1", "Shrink#1", "Ping#1"}));
    HoldIn(EventUnderTest(), nullptr);
    HoldIn(ShrinkTarget(), nullptr);
}

TEST_F(Events, RemoveListenerTakesEveryMatchingRuntimeCallAndNoSerializedOne)
{
    Probe_t* first = AddProbe(MakeGameObject("First"), 1);
    Probe_t* second = AddProbe(MakeGameObject("Second"), 2);
    KestuTypedEvent_t* theEvent = NewEvent();
    AddSerialized(theEvent, first, "Ping", kListenerModeVoid);
    KestuTypedEvent_AddListener(theEvent, ProbeCallback(first, "Ping"));
    KestuTypedEvent_AddListener(theEvent, ProbeCallback(second, "Ping"));
    KestuTypedEvent_AddListener(theEvent, ProbeCallback(first, "Ping"));
    // The stored Ping#1 leads, followed by the runtime calls in the order 1, 2, 1.
    EXPECT_EQ(Invoked(theEvent), (Strings{"Ping#1", "Ping#1", "Ping#2", "Ping#1"}));
    // This is a newly made callback and not one of those added, so the match goes by target and
    // method, not by the identity of the delegate. Both runtime calls on the first probe go, 4 - 2
    // = 2, and the stored one stays.
    KestuTypedEvent_RemoveListener(theEvent, ProbeCallback(first, "Ping"));
    EXPECT_EQ(Invoked(theEvent), (Strings{"Ping#1", "Ping#2"}));
}

TEST_F(Events, StoredListenersResolveByTheirModeAndState)
{
    GameObject& boxObject = MakeGameObject("Box");
    GameObject_t* box = Wrap<GameObject_t>(boxObject);
    Transform_t* boxTransform = Wrap<Transform_t>(*boxObject.QueryComponent<Transform>());
    // One way of storing a listener and the log it should give. An empty log means that the
    // listener is skipped without an exception.
    struct Case
    {
        const char* name;
        std::function<void(KestuTypedEvent_t*, Probe_t*)> store;
        Strings expected;
    };
    // A listener runs only if its state allows it (0 does not, 1 does), it has a target and a
    // method name, and the target has an instance method whose parameters fit the mode. Count in
    // void mode and Ping in int mode therefore find nothing, nor does the static StaticPing. Mode
    // 7 matches no known mode and is skipped as well.
    const Case cases[] = {
        {"mode 1", [](auto* e, auto* p) { AddSerialized(e, p, "Ping", kListenerModeVoid); }, {"Ping#1"}},
        {"event-defined, no arguments", [](auto* e, auto* p) { AddSerialized(e, p, "Ping", kListenerModeEventDefined); }, {"Ping#1"}},
        {"call state 0", [](auto* e, auto* p) { AddSerialized(e, p, "Ping", kListenerModeVoid)->m_CallState = 0; }, {}},
        {"call state 1", [](auto* e, auto* p) { AddSerialized(e, p, "Ping", kListenerModeVoid)->m_CallState = 1; }, {"Ping#1"}},
        {"empty method name", [](auto* e, auto* p) { AddSerialized(e, p, "", kListenerModeVoid); }, {}},
        {"no method name", [](auto* e, auto* p) { AddSerialized(e, p, nullptr, kListenerModeVoid); }, {}},
        {"no target", [](auto* e, auto*) { AddSerialized(e, nullptr, "Ping", kListenerModeVoid); }, {}},
        {"static only", [](auto* e, auto* p) { AddSerialized(e, p, "StaticPing", kListenerModeVoid); }, {}},
        {"other parameters", [](auto* e, auto* p) { AddSerialized(e, p, "Count", kListenerModeVoid); }, {}},
        {"parameters where none are", [](auto* e, auto* p) { AddSerialized(e, p, "Ping", kListenerModeInt); }, {}},
        {"unknown mode", [](auto* e, auto* p) { AddSerialized(e, p, "Ping", 7); }, {}},
        {"int 7", [](auto* e, auto* p) { AddSerialized(e, p, "Count", kListenerModeInt)->m_Arguments->m_IntArgument = 7; }, {"Count#1(7)"}},
        {"float", [](auto* e, auto* p) { AddSerialized(e, p, "Fraction", kListenerModeFloat)->m_Arguments->m_FloatArgument = 2.5f; },
         {"Fraction#1(2.5)"}},
        {"string", [](auto* e, auto* p) { AddSerialized(e, p, "Text", kListenerModeString)->m_Arguments->m_StringArgument = String("hi"); },
         {"Text#1(hi)"}},
        {"bool", [](auto* e, auto* p) { AddSerialized(e, p, "Flag", kListenerModeBool)->m_Arguments->m_BoolArgument = true; }, {"Flag#1(true)"}},
        {"object of the stored type",
         [box](auto* e, auto* p) {
             SerializedListenerArgument_t* a = AddSerialized(e, p, "TakeObject", kListenerModeObject)->m_Arguments;
             a->m_ObjectArgument = box;
             // The type name takes part in finding the method, so an object argument needs it as
             // well as the reference itself.
             a->m_ObjectArgumentTypeName = String("KestuEngine.GameObject");
         },
         {"TakeObject#1(Box)"}},
        {"object named with its assembly",
         [box](auto* e, auto* p) {
             SerializedListenerArgument_t* a = AddSerialized(e, p, "TakeObject", kListenerModeObject)->m_Arguments;
             a->m_ObjectArgument = box;
             // A name with the assembly after the comma resolves to the same type as the bare name
             // above.
             a->m_ObjectArgumentTypeName = String("KestuEngine.GameObject, KestuEngine");
         },
         {"TakeObject#1(Box)"}},
        {"object of another type",
         [boxTransform](auto* e, auto* p) {
             SerializedListenerArgument_t* a = AddSerialized(e, p, "TakeObject", kListenerModeObject)->m_Arguments;
             // The type name still leads to TakeObject, so the listener runs, but a Transform is
             // no GameObject and is passed as null. A wrong object thus loses only the argument.
             a->m_ObjectArgument = boxTransform;
             a->m_ObjectArgumentTypeName = String("KestuEngine.GameObject");
         },
         {"TakeObject#1(null)"}},
        {"object of an unknown type name",
         [box](auto* e, auto* p) {
             SerializedListenerArgument_t* a = AddSerialized(e, p, "TakeObject", kListenerModeObject)->m_Arguments;
             a->m_ObjectArgument = box;
             // Here the object would fit, but its type name leads nowhere, so the method is not
             // called at all. Compare the case above, where it is called with null.
             a->m_ObjectArgumentTypeName = String("Nowhere.Nothing");
         },
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own probe and event, so no resolved listener carries over from the
        // case before. The probe's id is 1 throughout, as the expected texts require.
        Probe_t* probe = AddProbe(MakeGameObject("Target"), 1);
        KestuTypedEvent_t* theEvent = NewEvent();
        c.store(theEvent, probe);
        EXPECT_EQ(Invoked(theEvent), c.expected);
    }
}

TEST_F(Events, AMethodOfABaseClassIsFoundAndADestroyedTargetIsSkipped)
{
    GameObject& holder = MakeGameObject("Child");
    Probe_t* child = AddProbe(holder, 9, image.probeChild);
    KestuTypedEvent_t* theEvent = NewEvent();
    // The target's class is the derived probe class, and Hidden comes from its base, so the lookup
    // has to climb the class chain.
    AddSerialized(theEvent, child, "Hidden", kListenerModeVoid);
    EXPECT_EQ(Invoked(theEvent), Strings{"Hidden#9"});
    // The listener was already resolved by the call above, so liveness has to be tested at each
    // invocation and not just when resolving.
    Object_DestroyImmediate1(Wrap(holder));
    EXPECT_EQ(Invoked(theEvent), Strings{});

    GameObject& gone = MakeGameObject("Gone");
    Probe_t* early = AddProbe(gone, 3);
    KestuTypedEvent_t* late = NewEvent();
    AddSerialized(late, early, "Ping", kListenerModeVoid);
    // Here the target dies before the event was ever invoked, so a dead target must also be
    // handled while nothing has been resolved yet.
    Object_DestroyImmediate1(Wrap(gone));
    EXPECT_EQ(Invoked(late), Strings{});
}

TEST_F(Events, ResolvedListenersAreThrownAwayWhenMarkedDirty)
{
    Probe_t* probe = AddProbe(MakeGameObject("Target"), 1);
    KestuTypedEvent_t* theEvent = NewEvent();
    SerializedListener_t* listener = AddSerialized(theEvent, probe, "Ping", kListenerModeVoid);
    EXPECT_EQ(Invoked(theEvent), Strings{"Ping#1"});
    // Changing the stored name alone has no effect: the event goes on calling the Ping it resolved
    // earlier. Code that edits stored listeners has to mark the event dirty afterwards.
    listener->m_MethodName = String("Plain");
    EXPECT_EQ(Invoked(theEvent), Strings{"Ping#1"});
    KestuEventBase_MarkPersistentCallsDirty(theEvent);
    EXPECT_EQ(Invoked(theEvent), Strings{"Plain#1"});
}

TEST_F(Events, TrimTypeNameKeepsTheTypeAndAssembly)
{
    // The comma before the assembly stays, and the rest goes from the first of Version, Culture or
    // PublicKeyToken on. In the last row PublicKeyToken stands before Version, so the cut must
    // fall at the earliest of them, whatever their order.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"Game.Enemy", "Game.Enemy"},
        {"Game.Enemy, Assembly - Game", "Game.Enemy, Assembly - Game"},
        {"Game.Enemy, Assembly - Game, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null", "Game.Enemy, Assembly - Game"},
        {"Game.Enemy, Assembly - Game, Culture=neutral", "Game.Enemy, Assembly - Game"},
        {"Game.Enemy, Assembly - Game, PublicKeyToken=null, Version=1.0", "Game.Enemy, Assembly - Game"},
    };
    for (const auto& [stored, trimmed] : cases)
    {
        SCOPED_TRACE(stored);
        auto* argument = static_cast<SerializedListenerArgument_t*>(vurdel::NewObject(vurdel::ClassOf<SerializedListenerArgument_t>()));
        argument->m_ObjectArgumentTypeName = String(stored);
        SerializedListenerArgument_TrimTypeName(argument);
        EXPECT_EQ(Text(argument->m_ObjectArgumentTypeName), trimmed);
    }
    // A missing name is left null and does not raise.
    auto* none = static_cast<SerializedListenerArgument_t*>(vurdel::NewObject(vurdel::ClassOf<SerializedListenerArgument_t>()));
    SerializedListenerArgument_TrimTypeName(none);
    EXPECT_EQ(none->m_ObjectArgumentTypeName, nullptr);
}

TEST_F(Events, AnUnchangedEventWithoutArgumentsAllocatesNothing)
{
    Probe_t* probe = AddProbe(MakeGameObject("Target"), 1);
    KestuTypedEvent_t* theEvent = NewEvent();
    AddSerialized(theEvent, probe, "Plain", kListenerModeVoid);
    // The stored 3 must reach Count without being boxed on each call, since such a box would show
    // in the allocation count.
    AddSerialized(theEvent, probe, "Count", kListenerModeInt)->m_Arguments->m_IntArgument = 3;
    for (int i = 0; i < 3; ++i)
        KestuTypedEvent_AddListener(theEvent, ProbeCallback(probe, "Ping"));
    // The first call resolves the listeners and may allocate, so it is kept out of the
    // measurement.
    KestuTypedEvent_Invoke(theEvent);
    Calls().clear();
    Calls().reserve(1000);
    const uint64_t before = vurdel::collector::CollectedAllocationsOnThisThread();
    for (int i = 0; i < 100; ++i)
        KestuTypedEvent_Invoke(theEvent);
    EXPECT_EQ(vurdel::collector::CollectedAllocationsOnThisThread(), before);
    // Two stored and three runtime listeners over 100 calls make 500 entries, within the 1000
    // reserved. The check also proves that the listeners ran, without which a count of no
    // allocations would mean little.
    EXPECT_EQ(Calls().size(), 500u);
}

TEST_F(Events, AListenerBuiltWithoutTargetOrMethodIsRefused)
{
    Probe_t* probe = AddProbe(MakeGameObject("Target"), 1);
    const CaughtScriptingException noTarget = CatchScriptingException([] { NewListenerCall(nullptr, nullptr); });
    EXPECT_EQ(noTarget.className, "System.ArgumentNullException");
    // With a valid target the missing method is reported on its own, by the same exception class.
    const CaughtScriptingException noMethod = CatchScriptingException([&] { NewListenerCall(probe, nullptr); });
    EXPECT_EQ(noMethod.className, "System.ArgumentNullException");
    // A method the callback type cannot take fails in delegate creation.
    EXPECT_TRUE(CatchScriptingException([&] { NewListenerCall(probe, ProbeMethodInfo(image.probe, "Count", 1)); }).Raised());
    // Building from a null callback succeeds, and the failure comes only when the call is invoked.
    ListenerCall_t* fromNull = NewListenerCallFromCallback(nullptr);
    EXPECT_EQ(CatchScriptingException([&] { ListenerCallBase_Invoke(fromNull, nullptr); }).className, "System.NullReferenceException");
}
}
