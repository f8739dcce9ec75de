/*
 * Exercises script events that carry typed arguments, from adding and removing listeners to the
 * calls that reach them. The helpers inflate generic event classes, bind callbacks to probe
 * methods and gather what the listeners record in Calls(), which the tests compare as ordered
 * text. Most tests build an event, add listeners, invoke it and read that record. Others go below
 * the event and drive single listener calls with argument arrays, or look up the generic instances
 * held in the engine image's metadata. Calls() and the EventUnderTest() slot are shared state, so
 * they are cleared around their use.
 */
#include <functional>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelCollector.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/ScriptValueTypes.h"
#include "Tests/Scripts/Engine/Objects/ScriptObjectTest.h"

using namespace KestuEngine;

namespace typed_event_tests
{
using TypedEvents = ScriptObjectTest;
using Strings = std::vector<std::string>;

// Makes the closed generic class for a definition and its type arguments, for example the
// one-argument event over int32. A failure is recorded with the runtime's error text, but null is
// still returned and the caller carries on. Several tests compare the result by pointer, which
// relies on equal definitions and arguments yielding the same class.
VurdelClass* Instance(VurdelClass* definition, std::initializer_list<VurdelClass*> arguments)
{
    std::vector<const VurdelType*> types;
    for (VurdelClass* argument : arguments)
        types.push_back(vurdel_class_get_type(argument));
    std::string error;
    VurdelClass* klass = vurdel::InflateClass(definition, types.data(), static_cast<uint32_t>(types.size()), true, &error);
    EXPECT_NE(klass, nullptr) << error;
    return klass;
}

// Allocates the event for one argument type and then runs its constructor explicitly. The
// constructor has to come before any listener is added or the event is invoked, as the event's
// inner objects, such as its invoke array, are set up there.
KestuTypedEventOf_t<1>* NewEvent(VurdelClass* argument)
{
    auto* made = static_cast<KestuTypedEventOf_t<1>*>(vurdel::NewObject(Instance(vurdel::ClassOf<KestuTypedEventOf_t<1>>(), {argument})));
    KestuTypedEventOf_ctor(made);
    return made;
}

// KestuEventCallback<T> of the method, bound to the target (none for a static one).
VurdelObject* Callback(VurdelClass* argument, VurdelObject* target, const char* method)
{
    // The method is looked up on the base probe class by name and by its count of one parameter,
    // whatever class the target has.
    return vurdel::NewDelegate(EventCallbackClass(&argument, 1), target, ProbeMethod(GetScriptObjectImage().probe, method, 1));
}

// A stored listener whose method takes the event's argument.
SerializedListener_t* AddSerialized(KestuEventBase_t* theEvent, Object_t* target, const char* method, int32_t mode)
{
    // The list stores a reference to the listener, so a caller may go on changing the returned
    // object after it has been added; the fixed integer argument is set that way. The method is
    // stored as a name and not as a bound delegate.
    SerializedListener_t* listener = NewSerializedListener();
    listener->m_Target = target;
    listener->m_MethodName = String(method);
    listener->m_Mode = mode;
    vurdel::ListAdd(theEvent->m_PersistentCalls->m_Calls, &listener);
    return listener;
}

// Empties the record, invokes the event once and returns what the listeners wrote. The event
// receives the address of the value, whether that is a plain integer or an object pointer, so T
// has to match the event's argument type exactly; nothing here checks it.
template <typename T>
Strings Invoked(KestuTypedEventOf_t<1>* theEvent, T value)
{
    Calls().clear();
    KestuTypedEvent1_Invoke(theEvent, vurdel::GenericArgument{&value});
    return Calls();
}

// Builds the object array that a listener call takes. Elements may be null, which the tests use
// for absent values, and an empty list gives an array of length 0.
VurdelArray* Arguments(std::initializer_list<VurdelObject*> elements)
{
    VurdelArray* array = vurdel::NewArray(vurdel::Corlib().object, static_cast<intptr_t>(elements.size()));
    intptr_t i = 0;
    for (VurdelObject* element : elements)
        vurdel::ArraySetReference(array, i++, element);
    return array;
}

VurdelObject* BoxedInt(int32_t value) { return vurdel::Box(vurdel::Corlib().int32, &value); }

TEST_F(TypedEvents, AnEventWithoutListenersDoesNothing)
{
    EXPECT_EQ(Invoked(NewEvent(vurdel::Corlib().int32), 5), Strings{});
    // The cast fixes T as an object pointer. A bare nullptr would deduce std::nullptr_t, and the
    // event would be given the address of the wrong type.
    EXPECT_EQ(Invoked(NewEvent(vurdel::Corlib().object), static_cast<VurdelObject*>(nullptr)), Strings{});
}

TEST_F(TypedEvents, ADestroyedTargetIsSkippedAndAStaticListenerCalled)
{
    // Both probes sit on one game object, so a single destruction later takes away both targets at
    // once.
    GameObject& holder = MakeGameObject("Doomed");
    Probe_t* doomed = AddProbe(holder, 4);
    // Its method is declared on the base class: the target's own class decides.
    Probe_t* doomedChild = AddProbe(holder, 5, GetScriptObjectImage().probeChild);
    VurdelClass* object = vurdel::Corlib().object;
    KestuTypedEventOf_t<1>* theEvent = NewEvent(object);
    KestuTypedEvent1_AddListener(theEvent, Callback(object, doomed, "Take"));
    KestuTypedEvent1_AddListener(theEvent, Callback(object, doomedChild, "Take"));
    // A static listener has no target. Its null must not be taken for a destroyed object, so Post
    // is still heard after the holder has gone.
    KestuTypedEvent1_AddListener(theEvent, Callback(object, nullptr, "Post"));
    VurdelObject* text = String("hi");
    EXPECT_EQ(Invoked(theEvent, text), (Strings{"Take#4(hi)", "Take#5(hi)", "Post(hi)"}));
    Object_DestroyImmediate1(Wrap(holder));
    EXPECT_EQ(Invoked(theEvent, text), Strings{"Post(hi)"});
}

// The first parameter is the listener instance, which is not used. A null value is written as
// "null", so the record tells it apart from an empty text.
void PlainListener_Heard(VurdelObject*, VurdelObject* value)
{
    Calls().push_back("Plain(" + (value != nullptr ? Text(vurdel::ObjectToString(value)) : std::string("null")) + ")");
}

// A listener class that is no engine object: its targets are never destroyed.
VurdelClass* PlainListenerClass()
{
    // The image is built on the first call and the class is kept in a function-local static, so
    // later calls return the same class without building the image again.
    static VurdelClass* plain = [] {
        vurdel::ImageBuilder builder("Assembly - TypedEventListeners.dll", "KestuEngine");
        builder.Class("public class Game.PlainListener").Method<&PlainListener_Heard>("public void Heard(object value)");
        std::string error;
        VurdelImage* image = builder.Build(&error);
        EXPECT_NE(image, nullptr) << error;
        return vurdel_class_from_name(image, "Game", "PlainListener");
    }();
    return plain;
}

// Each listener's target is judged by its own handler: neither a handler of a
// plain class before it nor a live target of the same handler lets a
// destroyed one through.
TEST_F(TypedEvents, EachListenerIsJudgedByItsOwnHandlerAndTarget)
{
    Probe_t* kept = AddProbe(MakeGameObject("Kept"), 1);
    GameObject& holder = MakeGameObject("Doomed");
    Probe_t* doomed = AddProbe(holder, 2);
    Probe_t* doomedChild = AddProbe(holder, 3, GetScriptObjectImage().probeChild);
    VurdelClass* object = vurdel::Corlib().object;
    VurdelObject* plain = vurdel::NewObject(PlainListenerClass());
    // PlainListenerClass() has to run before this, because the declaration made there ties the
    // native function to a script method that a delegate can be bound to.
    VurdelObject* plainCallback = vurdel::NewDelegate(EventCallbackClass(&object, 1), plain, vurdel::tMethodOf<&PlainListener_Heard>);
    KestuTypedEventOf_t<1>* theEvent = NewEvent(object);
    // The event sits in the shared slot for the length of the test and is taken out at the end, so
    // that no later test finds it there.
    HoldIn(EventUnderTest(), theEvent);
    KestuTypedEvent1_AddListener(theEvent, plainCallback);
    KestuTypedEvent1_AddListener(theEvent, Callback(object, doomed, "Take"));
    KestuTypedEvent1_AddListener(theEvent, Callback(object, kept, "Take"));
    KestuTypedEvent1_AddListener(theEvent, Callback(object, doomedChild, "Take"));
    // The same callback is added a second time, as is the doomed probe's method below. Duplicates
    // are kept as separate entries and are called in the order they were added.
    KestuTypedEvent1_AddListener(theEvent, plainCallback);
    KestuTypedEvent1_AddListener(theEvent, Callback(object, doomed, "Take"));
    VurdelObject* text = String("hi");
    EXPECT_EQ(Invoked(theEvent, text), (Strings{"Plain(hi)", "Take#2(hi)", "Take#1(hi)", "Take#3(hi)", "Plain(hi)", "Take#2(hi)"}));
    Object_DestroyImmediate1(Wrap(holder));
    // Six listeners shrink to three. Entries 2, 4 and 6 had targets on the destroyed holder; the
    // two plain ones and the kept probe remain, still in their old order.
    EXPECT_EQ(Invoked(theEvent, text), (Strings{"Plain(hi)", "Take#1(hi)", "Plain(hi)"}));
    HoldIn(EventUnderTest(), nullptr);
}

TEST_F(TypedEvents, ArgumentArraysAreCheckedBeforeTheCall)
{
    Probe_t* probe = AddProbe(MakeGameObject("Target"), 1);
    VurdelClass* int32 = vurdel::Corlib().int32;
    VurdelClass* object = vurdel::Corlib().object;
    // One call wants an int32 and the other an object. The pair is needed because null is a valid
    // argument for a reference but cannot be unpacked into a value.
    auto* byValue = static_cast<TypedListenerCall_t<1>*>(NewTypedListenerCallFromCallback(Instance(vurdel::ClassOf<TypedListenerCall_t<1>>(), {int32}),
                                                                                        Callback(int32, probe, "Count")));
    auto* byReference = static_cast<TypedListenerCall_t<1>*>(
        NewTypedListenerCallFromCallback(Instance(vurdel::ClassOf<TypedListenerCall_t<1>>(), {object}), Callback(object, probe, "Take")));
    float fraction = 0.5f;
    // The arguments are given as a function so that each route gets an array of its own, built
    // just before the call. An empty class name in raised means that no exception is expected.
    struct Case
    {
        const char* what;
        TypedListenerCall_t<1>* call;
        std::function<VurdelArray*()> arguments;
        const char* raised;
        Strings calls;
    } cases[] = {
        {"no array", byValue, [] { return nullptr; }, "System.NullReferenceException", {}},
        {"too short", byValue, [] { return Arguments({}); }, "System.ArgumentException", {}},
        {"too long", byReference, [] { return Arguments({nullptr, nullptr}); }, "System.ArgumentException", {}},
        {"another type", byValue, [&] { return Arguments({vurdel::Box(vurdel::Corlib().single, &fraction)}); }, "System.ArgumentException", {}},
        {"a missing value", byValue, [] { return Arguments({nullptr}); }, "System.NullReferenceException", {}},
        {"a missing reference", byReference, [] { return Arguments({nullptr}); }, "", {"Take#1(null)"}},
        {"a value", byValue, [] { return Arguments({BoxedInt(7)}); }, "", {"Count#1(7)"}},
    };
    // The listener list runs one-argument calls inline: the same checks both ways.
    const struct
    {
        const char* what;
        std::function<void(TypedListenerCall_t<1>*, VurdelArray*)> invoke;
    } routes[] = {
        {"the call's own Invoke", [](TypedListenerCall_t<1>* call, VurdelArray* arguments) { TypedListenerCall_Invoke(call, arguments); }},
        {"a listener list",
         [](TypedListenerCall_t<1>* call, VurdelArray* arguments) {
             // A new list for each run holds just the call under test, so nothing left from an
             // earlier case can be heard.
             ListenerCallList_t* list = NewListenerCallList();
             ListenerCallList_AddListener(list, call);
             ListenerCallList_Invoke(list, arguments);
         }},
    };
    // Two routes times seven cases make fourteen runs, and the trace names the case and route of a
    // failing one.
    for (const auto& route : routes)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + " through " + route.what);
            Calls().clear();
            VurdelArray* arguments = c.arguments();
            EXPECT_EQ(CatchScriptingException([&] { route.invoke(c.call, arguments); }).className, c.raised);
            // In the raising cases the record must stay empty, which shows that the arguments were
            // refused before the listener was entered.
            EXPECT_EQ(Calls(), c.calls);
        }
    }
}

TEST_F(TypedEvents, RemoveListenerTakesEveryMatchingRuntimeListenerAndNoSerializedOne)
{
    Probe_t* probe = AddProbe(MakeGameObject("Target"), 1);
    VurdelClass* int32 = vurdel::Corlib().int32;
    KestuTypedEventOf_t<1>* theEvent = NewEvent(int32);
    // The stored listener has the same target and method as the two runtime ones below, so nothing
    // but its kind can save it from the removal.
    AddSerialized(theEvent, probe, "Count", kListenerModeEventDefined);
    KestuTypedEvent1_AddListener(theEvent, Callback(int32, probe, "Count"));
    KestuTypedEvent1_AddListener(theEvent, Callback(int32, probe, "Count"));
    // A missing callback adds nothing that could fail later.
    KestuTypedEvent1_AddListener(theEvent, nullptr);
    EXPECT_EQ(Invoked(theEvent, 3), (Strings{"Count#1(3)", "Count#1(3)", "Count#1(3)"}));
    // The callback passed here is a new delegate, so listeners are matched by target and method
    // rather than by delegate identity. Both runtime entries go in one call, and of the three
    // records for the value 3 a single one is left for the value 4.
    KestuTypedEvent1_RemoveListener(theEvent, Callback(int32, probe, "Count"));
    EXPECT_EQ(Invoked(theEvent, 4), Strings{"Count#1(4)"});
    // Adding null is tolerated, but removing null raises.
    EXPECT_EQ(CatchScriptingException([&] { KestuTypedEvent1_RemoveListener(theEvent, nullptr); }).className, "System.NullReferenceException");
}

TEST_F(TypedEvents, SerializedListenersRunBeforeRuntimeOnesAndFixedArgumentsWin)
{
    Probe_t* first = AddProbe(MakeGameObject("First"), 1);
    Probe_t* second = AddProbe(MakeGameObject("Second"), 2);
    VurdelClass* int32 = vurdel::Corlib().int32;
    KestuTypedEventOf_t<1>* theEvent = NewEvent(vurdel::Corlib().string);
    // The runtime listener is added first on purpose: it must still be heard last, after both
    // stored listeners.
    KestuTypedEvent1_AddListener(theEvent, Callback(vurdel::Corlib().string, second, "Text"));
    AddSerialized(theEvent, first, "Text", kListenerModeEventDefined);
    // The event carries a string, yet this listener takes an integer. Its mode makes it use the
    // stored 5 in place of the event's argument, hence Count#1(5) between the two texts.
    AddSerialized(theEvent, first, "Count", kListenerModeInt)->m_Arguments->m_IntArgument = 5;
    EXPECT_EQ(Invoked(theEvent, static_cast<VurdelObject*>(String("go"))), (Strings{"Text#1(go)", "Count#1(5)", "Text#2(go)"}));

    // The fixed call ignores what it is invoked with.
    const int32_t five = 5;
    ListenerCallBase_t* fixed = NewFixedArgumentListenerCall(int32, first, ProbeMethodInfo(image.probe, "Count", 1), &five);
    Calls().clear();
    // Two elements, one of them a string, would be refused by a typed one-argument call. The fixed
    // call raises nothing and passes on its own 5.
    ListenerCallBase_Invoke(fixed, Arguments({String("ignored"), nullptr}));
    EXPECT_EQ(Calls(), Strings{"Count#1(5)"});
}

TEST_F(TypedEvents, AListenerThatInvokesItsEventAgainOverwritesTheSharedArray)
{
    Probe_t* probe = AddProbe(MakeGameObject("Target"), 1);
    VurdelClass* int32 = vurdel::Corlib().int32;
    KestuTypedEventOf_t<1>* theEvent = NewEvent(int32);
    HoldIn(EventUnderTest(), theEvent);
    // Echo has to come first. Invoked with 1, it records 1 and invokes the event again with 2; the
    // inner run records Echo 2 and Count 2. When the outer run then reaches Count, the argument
    // array they share already holds 2, so Count records 2 once more.
    KestuTypedEvent1_AddListener(theEvent, Callback(int32, probe, "Echo"));
    KestuTypedEvent1_AddListener(theEvent, Callback(int32, probe, "Count"));
    // The outer invocation's second listener hears the inner value.
    EXPECT_EQ(Invoked(theEvent, 1), (Strings{"Echo#1(1)", "Echo#1(2)", "Count#1(2)", "Count#1(2)"}));
    HoldIn(EventUnderTest(), nullptr);
}

TEST_F(TypedEvents, InvokingWithAReferenceAllocatesNothing)
{
    Probe_t* probe = AddProbe(MakeGameObject("Target"), 1);
    VurdelClass* object = vurdel::Corlib().object;
    KestuTypedEventOf_t<1>* theEvent = NewEvent(object);
    for (int i = 0; i < 3; ++i)
        KestuTypedEvent1_AddListener(theEvent, Callback(object, probe, "Take"));
    VurdelObject* text = String("same");
    // One run before the count starts lets any first-time setup happen outside the measured
    // stretch.
    KestuTypedEvent1_Invoke(theEvent, vurdel::GenericArgument{&text});
    Calls().clear();
    // Room is set aside in advance so that the record's own list does not regrow during the loop;
    // three listeners times 100 invocations add 300 entries.
    Calls().reserve(1000);
    const uint64_t before = vurdel::collector::CollectedAllocationsOnThisThread();
    for (int i = 0; i < 100; ++i)
        KestuTypedEvent1_Invoke(theEvent, vurdel::GenericArgument{&text});
    EXPECT_EQ(vurdel::collector::CollectedAllocationsOnThisThread(), before);
    EXPECT_EQ(Calls().size(), 300u);
}

TEST_F(TypedEvents, TheLongerEventsFindAndWrapTheirListenersMethods)
{
    Probe_t* probe = AddProbe(MakeGameObject("Target"), 1);
    VurdelClass* object = vurdel::Corlib().object;
    VurdelClass* int32 = vurdel::Corlib().int32;
    auto* two = static_cast<KestuTypedEventOf_t<2>*>(vurdel::NewObject(Instance(vurdel::ClassOf<KestuTypedEventOf_t<2>>(), {object, object})));
    KestuTypedEventOf_ctor(two);
    // The constructor sizes the invoke array by the number of type arguments, here two.
    EXPECT_EQ(two->m_InvokeArray->maxLength, 2u);
    // No method of the probe takes two arguments.
    EXPECT_EQ(KestuEventBase_FindEventMethod(two, String("Take"), probe), nullptr);

    auto* one = NewEvent(int32);
    // The lookup goes by name and by the event's argument types, so Count is found for an int32
    // event. The reflected method is then wrapped into a call and also serves to match that call
    // again.
    VurdelReflectionMethod* found = KestuEventBase_FindEventMethod(one, String("Count"), probe);
    ASSERT_NE(found, nullptr);
    ListenerCallBase_t* call = KestuEventBase_CreateCall(one, probe, found);
    // The wrapper's class follows the event's type arguments: an int32 event yields the
    // one-argument call over int32.
    EXPECT_EQ(call->klass, Instance(vurdel::ClassOf<TypedListenerCall_t<1>>(), {int32}));
    EXPECT_TRUE(ListenerCallBase_Matches(call, probe, found));
    Calls().clear();
    ListenerCallBase_Invoke(call, Arguments({BoxedInt(9)}));
    EXPECT_EQ(Calls(), Strings{"Count#1(9)"});
}

TEST_F(TypedEvents, TheMetadataCarriesTheFamilysInstances)
{
    // Each field of this class has a closed generic type. Finding the field and its type shows
    // that the instance is present in the image's metadata.
    VurdelClass* holder = vurdel_class_from_name(image.engine, "KestuEngine.Events", "EventInstances");
    ASSERT_NE(holder, nullptr);
    const VurdelCorlib& corlib = vurdel::Corlib();
    VurdelClass* color = vurdel::ClassOf<Color_t>();
    VurdelClass* vector2 = vurdel::ClassOf<Vector2_t>();
    VurdelClass* scene = vurdel::ClassOf<Scene_t>();
    VurdelClass* loadSceneMode = vurdel_class_from_name(image.engine, "KestuEngine.SceneManagement", "LoadSceneMode");
    VurdelClass* callback1 = vurdel_class_from_name(image.engine, "KestuEngine.Events", "KestuEventCallback`1");
    VurdelClass* callback2 = vurdel_class_from_name(image.engine, "KestuEngine.Events", "KestuEventCallback`2");
    // These stop the test before a null class could be used as a definition or a type argument in
    // the table below.
    ASSERT_NE(loadSceneMode, nullptr);
    ASSERT_NE(callback2, nullptr);
    struct Case
    {
        const char* field;
        VurdelClass* definition;
        std::initializer_list<VurdelClass*> arguments;
    } cases[] = {
        {"fixedFloat", vurdel::ClassOf<FixedArgumentListenerCall_t>(), {corlib.single}},
        {"fixedString", vurdel::ClassOf<FixedArgumentListenerCall_t>(), {corlib.string}},
        {"eventColor", vurdel::ClassOf<KestuTypedEventOf_t<1>>(), {color}},
        {"eventVector2", vurdel::ClassOf<KestuTypedEventOf_t<1>>(), {vector2}},
        {"eventBool", vurdel::ClassOf<KestuTypedEventOf_t<1>>(), {corlib.boolean}},
        {"event4", vurdel::ClassOf<KestuTypedEventOf_t<4>>(), {corlib.object, corlib.object, corlib.object, corlib.object}},
        {"callVector2", vurdel::ClassOf<TypedListenerCall_t<1>>(), {vector2}},
        {"call3", vurdel::ClassOf<TypedListenerCall_t<3>>(), {corlib.object, corlib.object, corlib.object}},
        {"callbackSceneUnloaded", callback1, {scene}},
        {"callbackSceneLoaded", callback2, {scene, loadSceneMode}},
        {"callbackActiveSceneChanged", callback2, {scene, scene}},
    };
    for (const Case& c : cases)
    {
        VurdelField* field = vurdel_class_get_field_from_name(holder, c.field);
        ASSERT_NE(field, nullptr) << c.field;
        // The comparison is by class pointer, so the field's type has to resolve to the very class
        // that inflating the definition at run time gives.
        EXPECT_EQ(field->type->klass, Instance(c.definition, c.arguments)) << c.field;
    }
}
}
