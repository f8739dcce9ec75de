/*
 * Drives the engine's synchronization context, tracked references, delegate helpers and rule-name
 * attribute inside a running script domain. The context tests take the calling thread's context
 * from MainThreadContext, put work straight into its queue with Queue, and then call ExecuteTasks.
 * Probe methods write a text into Calls() as they run, and that log shows what ran and in which
 * order. The other tests build script objects by hand and compare what the functions return.
 */
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Attributes.h"
#include "Scripts/Engine/KestuSynchronizationContext.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/Objects/ScriptObjectTest.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;

namespace
{
using ContextAndUtilities = ScriptObjectTest;
using Strings = std::vector<std::string>;

// Installing is repeatable: a context already in place is kept, so a test may call this first
// without losing queued work. The cast is unchecked and holds only on a thread whose current
// context is the engine's own.
KestuSynchronizationContext_t* MainThreadContext()
{
    KestuSynchronizationContext_InitializeSynchronizationContext();
    return static_cast<KestuSynchronizationContext_t*>(CurrentSynchronizationContext());
}

// Appends to the work queue directly and without taking its monitor, so use it only while no other
// thread touches the context. The delegate gets no target, and the named probe method must take
// one argument. A null state stays a null reference and does not become an empty string.
void Queue(KestuSynchronizationContext_t* context, const char* method, const char* state)
{
    const ScriptObjectImage& image = GetScriptObjectImage();
    WorkRequest_t request{vurdel::NewDelegate(image.sendOrPostCallback, nullptr, ProbeMethod(image.probe, method, 1)),
                          state != nullptr ? String(state) : nullptr};
    vurdel::QueueEnqueue(context->m_AsyncWorkQueue, &request);
}

TEST_F(ContextAndUtilities, TheEngineInstallsItsContextOnceAndDrainsOnlyItsOwn)
{
    KestuSynchronizationContext_t* context = MainThreadContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->klass, vurdel::ClassOf<KestuSynchronizationContext_t>());
    KestuSynchronizationContext_InitializeSynchronizationContext();
    EXPECT_EQ(CurrentSynchronizationContext(), context);
    // This is the capacity of the backing array, not a count of requests: the queue is still empty
    // here.
    EXPECT_GE(context->m_AsyncWorkQueue->array->maxLength, 20u);
    // An empty queue: nothing runs.
    KestuSynchronizationContext_ExecuteTasks();
    EXPECT_TRUE(Calls().empty());

    // A thread with a context of its own keeps it, and nothing is drained.
    RunOnAttachedThread([] {
        VurdelClass* plainClass = vurdel_class_from_name(vurdel_get_corlib(), "System.Threading", "SynchronizationContext");
        VurdelObject* plain = vurdel::NewObject(plainClass);
        void* arguments[] = {plain};
        vurdel::Invoke(vurdel::FindMethod(plainClass, "SetSynchronizationContext", 1), nullptr, arguments);
        // The thread already has a current context, so this must not replace it. ExecuteTasks then
        // meets a context of another class and has to return quietly.
        KestuSynchronizationContext_InitializeSynchronizationContext();
        EXPECT_EQ(CurrentSynchronizationContext(), plain);
        EXPECT_FALSE(CatchScriptingException([] { KestuSynchronizationContext_ExecuteTasks(); }).Raised());
    });
}

TEST_F(ContextAndUtilities, QueuedWorkRunsInOrderWithWhatItQueuesAfter)
{
    KestuSynchronizationContext_t* context = MainThreadContext();
    Queue(context, "Post", "a");
    Queue(context, "Requeue", nullptr);
    Queue(context, "Post", "b");
    KestuSynchronizationContext_ExecuteTasks();
    // Requeue adds Post(late) while the queue is being drained. It lands behind b, and the same
    // ExecuteTasks call still runs it, which is why the size below is 0 and not 1.
    EXPECT_EQ(Calls(), (Strings{"Post(a)", "Requeue", "Post(b)", "Post(late)"}));
    EXPECT_EQ(context->m_AsyncWorkQueue->size, 0);
}

TEST_F(ContextAndUtilities, AThrowingCallbackLeavesTheRestQueuedAndTheLockFree)
{
    KestuSynchronizationContext_t* context = MainThreadContext();
    Queue(context, "Post", "a");
    Queue(context, "Fail", nullptr);
    Queue(context, "Post", "b");
    const CaughtScriptingException caught = CatchScriptingException([] { KestuSynchronizationContext_ExecuteTasks(); });
    EXPECT_EQ(caught.className, "System.InvalidOperationException");
    EXPECT_EQ(Calls(), Strings{"Post(a)"});
    // Of three requests, a ran and Fail was taken off before it raised, so 3 - 2 leaves only b.
    // The failed request is not tried again by the next drain.
    EXPECT_EQ(context->m_AsyncWorkQueue->size, 1);
    // A monitor lets its owning thread enter again, so trying it from this thread would succeed
    // even if the lock were still held. Only another thread, here with a zero timeout, can tell.
    bool lockedElsewhere = false;
    RunOnAttachedThread([&] {
        lockedElsewhere = vurdel_monitor_try_enter(context->m_AsyncWorkQueue, 0);
        if (lockedElsewhere)
            vurdel_monitor_exit(context->m_AsyncWorkQueue);
    });
    EXPECT_TRUE(lockedElsewhere);
    KestuSynchronizationContext_ExecuteTasks();
    // The log was not cleared in between, so Post(a) is still the entry from the first drain.
    EXPECT_EQ(Calls(), (Strings{"Post(a)", "Post(b)"}));
}

TEST_F(ContextAndUtilities, TrackedReferencesCompareByTheirPointers)
{
    // The pointers are plain numbers that are compared and hashed here and must not be
    // dereferenced.
    auto make = [](uintptr_t pointer) {
        auto* reference = static_cast<TrackedReference_t*>(vurdel::NewObject(vurdel::ClassOf<TrackedReference_t>()));
        reference->m_NativePtr = reinterpret_cast<void*>(pointer);
        return reference;
    };
    TrackedReference_t* zero = make(0);
    TrackedReference_t* otherZero = make(0);
    TrackedReference_t* sixteen = make(0x10);
    TrackedReference_t* sameSixteen = make(0x10);
    TrackedReference_t* thirtyTwo = make(0x20);
    struct Case
    {
        TrackedReference_t* x;
        TrackedReference_t* y;
        bool equal;
    };
    // A reference holding a zero pointer equals null on either side of the operator. Two separate
    // objects are equal when their pointers match, as with 0x10 and 0x10, but not 0x10 and 0x20.
    const Case cases[] = {
        {nullptr, nullptr, true},   {zero, nullptr, true},      {nullptr, zero, true},        {sixteen, nullptr, false},
        {nullptr, sixteen, false},  {sixteen, sameSixteen, true}, {sixteen, thirtyTwo, false}, {zero, otherZero, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrackedReference_op_Equality(c.x, c.y), c.equal) << c.x << " " << c.y;
    EXPECT_TRUE(TrackedReference_Equals(sixteen, sameSixteen));
    EXPECT_FALSE(TrackedReference_Equals(sixteen, thirtyTwo));
    // Another type counts as null.
    EXPECT_TRUE(TrackedReference_Equals(zero, String("text")));
    EXPECT_FALSE(TrackedReference_Equals(sixteen, String("text")));
    EXPECT_EQ(TrackedReference_GetHashCode(sixteen), 0x10);
}

TEST_F(ContextAndUtilities, DelegateUtilitiesAndTheRuleNameOfAnEnumValue)
{
    Probe_t* probe = AddProbe(MakeGameObject("Target"), 1);
    VurdelReflectionMethod* ping = ProbeMethodInfo(image.probe, "Ping", 0);
    VurdelReflectionType* callbackType = vurdel_type_get_object(vurdel_class_get_type(image.callback));
    // The two creators take their arguments in different orders: this one the method first, the
    // static one the callback type first.
    VurdelObject* bound = DelegateUtility_CreateDelegate(ping, callbackType, probe);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->klass, image.callback);
    EXPECT_EQ(DelegateUtility_GetMethodInfo(bound), ping);
    VurdelObject* staticBound = DelegateUtility_CreateStaticDelegate(callbackType, ProbeMethodInfo(image.probe, "StaticPing", 0));
    vurdel::InvokeDelegate(staticBound, nullptr);
    EXPECT_EQ(Calls(), Strings{"StaticPing"});
    EXPECT_EQ(CatchScriptingException([] { DelegateUtility_GetMethodInfo(nullptr); }).className, "System.NullReferenceException");

    VurdelClass* ruleName = vurdel_class_from_name(image.engine, "KestuEngine", "RuleNameAttribute");
    VurdelClass* hideFlags = vurdel_class_from_name(image.engine, "KestuEngine", "HideFlags");
    VurdelObject* attribute = vurdel::NewObject(ruleName);
    const int32_t hideInInspector = 2;
    // The value is boxed as HideFlags because the attribute's text comes from the enum type: 2
    // reads as HideInInspector. A boxed plain integer would carry no such name.
    void* arguments[] = {vurdel::Box(hideFlags, &hideInInspector)};
    vurdel::Invoke(LibraryMethod(ruleName, ".ctor", 1, 0, "Enum"), attribute, arguments);
    EXPECT_EQ(Text(vurdel::ObjectToString(attribute)), "HideInInspector");
}
}
