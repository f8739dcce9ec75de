/*
 * Builds, once per process, a script image whose probe classes have C++ bodies, and gives the test
 * cases a fixture to run them in. A call to a probe, or to one of the two replaced internal calls,
 * appends a line of text to the shared list behind Calls(), so a case checks behaviour by
 * comparing that list. Enumerators work through a second shared list: the managed object carries
 * an index and its MoveNext runs the C++ function stored there. The image has to exist before the
 * fixture's base class is constructed, and the fixture empties the call list for each case.
 */
#include "Tests/Scripts/Engine/Objects/ScriptObjectTest.h"

#include <cstdlib>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Bindings/ObjectModelBindings.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/Engine/KestuSynchronizationContext.h"
#include "Tests/Support/Scripting/LoadTestScriptImages.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;

namespace
{
// Entries are only ever appended, so the index kept in a Steps object stays valid for the rest of
// the process.
std::vector<std::function<bool(Steps_t*)>>& Scenarios()
{
    static std::vector<std::function<bool(Steps_t*)>> scenarios;
    return scenarios;
}

void Record(const std::string& text) { Calls().push_back(text); }
// With id 3, "Ping" becomes "Ping#3", which tells apart the calls of several probes in one list.
std::string Tagged(const char* what, Probe_t* self) { return std::string(what) + "#" + std::to_string(self->id); }

// ---- Game.Probe

void Probe_Ping(Probe_t* self) { Record(Tagged("Ping", self)); }
void Probe_Plain(Probe_t* self) { Record(Tagged("Plain", self)); }
void Probe_Hidden(Probe_t* self) { Record(Tagged("Hidden", self)); }
void Probe_Count(Probe_t* self, int32_t value) { Record(Tagged("Count", self) + "(" + std::to_string(value) + ")"); }
void Probe_Fraction(Probe_t* self, float value) { Record(Tagged("Fraction", self) + "(" + std::string(Format("%g", value).c_str()) + ")"); }
void Probe_Text(Probe_t* self, VurdelString* value) { Record(Tagged("Text", self) + "(" + Text(value) + ")"); }
void Probe_Flag(Probe_t* self, bool value) { Record(Tagged("Flag", self) + (value ? "(true)" : "(false)")); }
void Probe_TakeObject(Probe_t* self, GameObject_t* value)
{
    Record(Tagged("TakeObject", self) + "(" + (value != nullptr ? Text(Object_get_name(value)) : std::string("null")) + ")");
}
// Records the argument as given but returns twice it in a boxed int: 21 is recorded as "(21)" and
// answered as 42.
VurdelObject* Probe_Answer(Probe_t* self, int32_t value)
{
    Record(Tagged("Answer", self) + "(" + std::to_string(value) + ")");
    const int32_t doubled = value * 2;
    return vurdel::Box(vurdel::Corlib().int32, &doubled);
}
void Probe_StaticPing() { Record("StaticPing"); }
// A coroutine method: records once, then ends.
VurdelObject* Probe_Routine(Probe_t* self)
{
    // The lambda stays in Scenarios() after this call, so it captures the id by value and not the
    // managed probe. Returning false from the first MoveNext ends the routine without yielding
    // anything.
    const int32_t id = self->id;
    return NewSteps([id](Steps_t*) {
        Record("Routine#" + std::to_string(id));
        return false;
    });
}
void Probe_Post(VurdelObject* state) { Record("Post(" + (state != nullptr ? Text(vurdel::ObjectToString(state)) : std::string("null")) + ")"); }
void Probe_Fail(VurdelObject*) { vurdel::RaiseInvalidOperation("the callback failed"); }

// Event listeners that change the event they are called from.
void Probe_Grow(Probe_t* self)
{
    // Recorded before the event is touched, so the list shows this call ahead of whatever the
    // change brings about. The case must have put the event into EventUnderTest() with HoldIn
    // beforehand.
    Record(Tagged("Grow", self));
    auto* theEvent = static_cast<KestuTypedEvent_t*>(vurdel_gchandle_get_target(EventUnderTest()));
    KestuTypedEvent_AddListener(theEvent, ProbeCallback(self, "Ping"));
}
void Probe_Shrink(Probe_t* self)
{
    Record(Tagged("Shrink", self));
    auto* theEvent = static_cast<KestuTypedEvent_t*>(vurdel_gchandle_get_target(EventUnderTest()));
    auto* victim = static_cast<Probe_t*>(vurdel_gchandle_get_target(ShrinkTarget()));
    // ProbeCallback builds a new delegate here, so the removal has to match on target and method;
    // it cannot rely on being given the same delegate object that was added.
    KestuTypedEvent_RemoveListener(theEvent, ProbeCallback(victim, "Ping"));
}
void Probe_Take(Probe_t* self, VurdelObject* value)
{
    Record(Tagged("Take", self) + "(" + (value != nullptr ? Text(vurdel::ObjectToString(value)) : std::string("null")) + ")");
}
// A listener of the one-argument int event under test that invokes it
// again with 2 when it hears 1.
void Probe_Echo(Probe_t* self, int32_t value)
{
    Record(Tagged("Echo", self) + "(" + std::to_string(value) + ")");
    // Stops the recursion after one level: hearing 1 records "(1)" and invokes the event with 2,
    // and the nested call records "(2)" and returns here.
    if (value != 1)
        return;
    auto* theEvent = static_cast<KestuTypedEventOf_t<1>*>(vurdel_gchandle_get_target(EventUnderTest()));
    const int32_t again = 2;
    // The argument is passed as the address of a local, which stays alive because the nested
    // invocation finishes before this method returns.
    KestuTypedEvent1_Invoke(theEvent, vurdel::GenericArgument{&again});
}
// Queues Post("late") on the current context while it runs.
void Probe_Requeue(VurdelObject*)
{
    Record("Requeue");
    const auto* context = static_cast<KestuSynchronizationContext_t*>(CurrentSynchronizationContext());
    // Post is static, hence the null target. The request goes straight into the context's work
    // queue, so the queue grows while one of its own callbacks is running; when the request is run
    // it records "Post(late)".
    WorkRequest_t request{vurdel::NewDelegate(GetScriptObjectImage().sendOrPostCallback, nullptr, ProbeMethod(GetScriptObjectImage().probe, "Post", 1)),
                          String("late")};
    vurdel::QueueEnqueue(context->m_AsyncWorkQueue, &request);
}

// ---- Game.Steps

bool Steps_MoveNext(Steps_t* self)
{
    // The function runs before the counter goes up, so it sees step 0 on the first MoveNext, 1 on
    // the second, and so on.
    const bool moved = Scenarios()[static_cast<size_t>(self->scenario)](self);
    ++self->step;
    return moved;
}
VurdelObject* Steps_get_Current(Steps_t* self) { return self->current; }
void Steps_Reset(Steps_t*) {}

// ---- recorded internal calls: the flags they were given, then the body

ScriptingObjectPtr RecordedGetComponentsInternal(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type, bool typed, bool recursive,
                                                 bool includeInactive, bool reverse, ScriptingObjectPtr resultList)
{
    // The flags print as 0 or 1 in parameter order, so a typed, non-recursive search that includes
    // inactive objects, is not reversed and fills a list reads "search 1 0 1 0 list".
    Record(Format("search %d %d %d %d %s", typed, recursive, includeInactive, reverse, resultList != nullptr ? "list" : "array").c_str());
    return GameObjectBindings::GetComponentsInternal(self, type, typed, recursive, includeInactive, reverse, resultList);
}

ScriptingObjectPtr RecordedStartCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value)
{
    Record("StartCoroutine(" + Text(methodName) + ", " + (value != nullptr ? "value" : "null") + ")");
    return VurdelBehaviourBindings::StartCoroutine(self, methodName, value);
}

ScriptObjectImage Build()
{
    // The player registers the families when it starts the runtime; the
    // test runtime is started without them. The recorders replace two
    // bodies before any wrapper binds them.
    RegisterInternalCallList();
    // Has to come after RegisterInternalCallList, which would otherwise put the ordinary bodies
    // back over the recorders. The cast drops the function's type, so the compiler cannot notice a
    // recorder whose parameters differ from those of the call it stands in for.
    RegisterInternalCall("KestuEngine.GameObject::GetComponentsInternal", reinterpret_cast<const void*>(&RecordedGetComponentsInternal));
    RegisterInternalCall("KestuEngine.VurdelBehaviour::StartCoroutine", reinterpret_cast<const void*>(&RecordedStartCoroutine));

    ScriptObjectImage built{};
    built.engine = OpenEngineScriptImage();
    vurdel::ImageBuilder builder("Assembly - ScriptObjects.dll", "KestuEngine");
    {
        // Each declaration is paired by hand with a C++ body: instance methods take the probe as
        // first parameter, static ones such as StaticPing and Post do not. A change to one side
        // must be made on the other too.
        auto c = builder.Class<Probe_t>("public class Game.Probe : VurdelBehaviour");
        VURDEL_FIELD("public int id", id);
        c.Method<&Probe_Ping>("public void Ping()");
        c.Method<&Probe_Plain>("public void Plain()");
        c.Method<&Probe_Hidden>("private void Hidden()");
        c.Method<&Probe_Count>("public void Count(int value)");
        c.Method<&Probe_Fraction>("public void Fraction(float value)");
        c.Method<&Probe_Text>("public void Text(string value)");
        c.Method<&Probe_Flag>("public void Flag(bool value)");
        c.Method<&Probe_TakeObject>("public void TakeObject(GameObject value)");
        c.Method<&Probe_Answer>("public object Answer(int value)");
        c.Method<&Probe_StaticPing>("public static void StaticPing()");
        c.Method<&Probe_Routine>("public IEnumerator Routine()");
        c.Method<&Probe_Post>("public static void Post(object state)");
        c.Method<&Probe_Fail>("public static void Fail(object state)");
        c.Method<&Probe_Requeue>("public static void Requeue(object state)");
        c.Method<&Probe_Grow>("public void Grow()");
        c.Method<&Probe_Shrink>("public void Shrink()");
        c.Method<&Probe_Take>("public void Take(object value)");
        c.Method<&Probe_Echo>("public void Echo(int value)");
    }
    // Declares no methods of its own, so whatever is looked up on it has to be found on Probe.
    builder.Class<ProbeChild_t>("public class Game.ProbeChild : Probe");
    builder.Class<Other_t>("public class Game.Other : VurdelBehaviour");
    {
        auto c = builder.Class<Steps_t>("public class Game.Steps : IEnumerator");
        VURDEL_FIELD("public int scenario", scenario);
        VURDEL_FIELD("public int step", step);
        VURDEL_FIELD("public object current", current);
        // These are virtual because the runtime lets only virtual methods implement an interface,
        // here IEnumerator.
        c.Method<&Steps_MoveNext>("public virtual bool MoveNext()");
        c.Method<&Steps_get_Current>("public virtual object get_Current()");
        c.Method<&Steps_Reset>("public virtual void Reset()");
    }
    built.image = BuildTestImageOrAbort(builder, "the script-object test image");
    // The lookups repeat the names declared above, split into namespace and class, so renaming a
    // class means changing both places.
    built.probe = vurdel_class_from_name(built.image, "Game", "Probe");
    built.probeChild = vurdel_class_from_name(built.image, "Game", "ProbeChild");
    built.other = vurdel_class_from_name(built.image, "Game", "Other");
    built.steps = vurdel_class_from_name(built.image, "Game", "Steps");
    built.sendOrPostCallback = vurdel_class_from_name(vurdel_get_corlib(), "System.Threading", "SendOrPostCallback");
    built.callback = vurdel_class_from_name(built.engine, "KestuEngine.Events", "KestuEventCallback");

    LoadTestScriptImages({built.engine, built.image});
    return built;
}

}

const ScriptObjectImage& GetScriptObjectImage()
{
    // Built on the first call and shared by all cases. Build must not reach this function, not
    // even by running a probe that uses it, because re-entering the initialisation of a local
    // static is undefined.
    static const ScriptObjectImage image = Build();
    return image;
}

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

const VurdelMethod* ProbeMethod(ScriptingClassPtr klass, const char* name, int32_t parameterCount)
{
    // Starts at the class itself and climbs through its bases, so the nearest declaration wins:
    // "Ping" asked of ProbeChild is found on Probe. The result is null when no class in the chain
    // has it.
    for (ScriptingClassPtr c = klass; c != nullptr; c = c->parent)
    {
        if (const VurdelMethod* method = vurdel::FindMethod(c, name, parameterCount))
            return method;
    }
    return nullptr;
}

VurdelReflectionMethod* ProbeMethodInfo(ScriptingClassPtr klass, const char* name, int32_t parameterCount)
{
    // Through reflection, as scripts reach methods: the method's one MethodInfo.
    const VurdelMethod* method = ProbeMethod(klass, name, parameterCount);
    static const VurdelMethod* getMethods = vurdel::FindMethod(vurdel::Corlib().type, "GetMethods", 1);
    int32_t flags = 60;  // Instance | Static | Public | NonPublic
    // A value-type argument is passed to the invoked method as a pointer to its value, hence the
    // address of flags.
    void* arguments[] = {&flags};
    VurdelArray* all = reinterpret_cast<VurdelArray*>(vurdel::Invoke(getMethods, vurdel_type_get_object(vurdel_class_get_type(klass)), arguments));
    for (uintptr_t i = 0; all != nullptr && i < all->maxLength; ++i)
    {
        auto info = vurdel::ArrayAt<VurdelReflectionMethod*>(all, static_cast<intptr_t>(i));
        // Compares the underlying method and not the name, so overloads cannot be mixed up. A
        // method that was not found matches no entry and the answer is null.
        if (info->method == method)
            return info;
    }
    return nullptr;
}

VurdelString* String(const char* text) { return vurdel::NewString(text); }

VurdelGCHandle& EventUnderTest()
{
    static VurdelGCHandle handle = 0;
    return handle;
}

VurdelGCHandle& ShrinkTarget()
{
    static VurdelGCHandle handle = 0;
    return handle;
}

// Zero stands for an empty handle. The old handle is freed before it is overwritten, since nothing
// else remembers it, and passing a null object just empties the handle.
void HoldIn(VurdelGCHandle& handle, VurdelObject* object)
{
    if (handle != 0)
        vurdel_gchandle_free(handle);
    handle = object != nullptr ? vurdel_gchandle_new(object, false) : 0;
}

VurdelObject* ProbeCallback(VurdelObject* target, const char* method)
{
    // Asks for exactly zero parameters, so an overload with arguments is not picked. The class
    // comes from the target, which therefore must not be null.
    return vurdel::NewDelegate(GetScriptObjectImage().callback, target, ProbeMethod(target->klass, method, 0));
}

VurdelObject* CurrentSynchronizationContext()
{
    VurdelClass* klass = vurdel_class_from_name(vurdel_get_corlib(), "System.Threading", "SynchronizationContext");
    return vurdel::Invoke(vurdel::FindMethod(klass, "get_Current", 0), nullptr, nullptr);
}
std::string Text(VurdelString* string) { return vurdel::ToUTF8(string); }

Steps_t* NewSteps(std::function<bool(Steps_t*)> step)
{
    Scenarios().push_back(std::move(step));
    auto* steps = static_cast<Steps_t*>(vurdel::NewObject(GetScriptObjectImage().steps));
    // The function was just appended, so its index is the size less one: the first enumerator gets
    // 0. The new object's other fields start zeroed, which gives step 0 and a null current.
    steps->scenario = static_cast<int32_t>(Scenarios().size() - 1);
    return steps;
}

// The comma expression makes the image get built and loaded before the base constructor runs,
// which a statement in the body would be too late for. The base receives only kImagesLoaded.
ScriptObjectTest::ScriptObjectTest() : ScriptedWorldTest((GetScriptObjectImage(), kImagesLoaded)), image(GetScriptObjectImage())
{
    Calls().clear();
}

void ScriptObjectTest::TearDown()
{
    ScriptedWorldTest::TearDown();
    // The managed Coroutine objects the cases dropped release their records
    // from their finalisers.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Finalisers must run first, as they release the records that the next call processes. The
        // second pass reaches objects that became unreachable only through the first.
        CollectAndFinalize();
        ProcessReleasedCoroutines();
    }
}

void ScriptObjectTest::Rendering() { Record("render"); }

GameObject_t* ScriptObjectTest::NewGameObject(const char* name)
{
    auto* gameObject = static_cast<GameObject_t*>(vurdel::NewObject(vurdel::ClassOf<GameObject_t>()));
    // Allocating the object does not run its constructor, so it is called explicitly. A null name
    // reaches it as a null string, not as an empty one.
    GameObject_ctor(gameObject, name != nullptr ? String(name) : nullptr);
    if (gameObject->m_NativePtr != nullptr)
        Keep(*static_cast<Object*>(gameObject->m_NativePtr));
    return gameObject;
}

Probe_t* ScriptObjectTest::AddProbe(GameObject& gameObject, int32_t id, ScriptingClassPtr klass)
{
    auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, klass != nullptr ? klass : image.probe));
    if (behaviour == nullptr)
    {
        // ADD_FAILURE only notes the failure and carries on, so the abort is what keeps the null
        // behaviour from being dereferenced below.
        ADD_FAILURE() << "the script was not added";
        std::abort();
    }
    // The cast holds only for Probe and classes derived from it, so klass must be one of those;
    // Other has no id to write to.
    auto* probe = static_cast<Probe_t*>(behaviour->GetInstance());
    probe->id = id;
    return probe;
}

Object_t* ScriptObjectTest::WrapObject(Object& object)
{
    return static_cast<Object_t*>(GetOrCreateScriptingWrapper(&object));
}
