/*
 * Installs a synchronization context on the calling thread and runs the work queued in it.
 * InitializeSynchronizationContext creates one when none is current, and ExecuteTasks later finds
 * it again through SynchronizationContext.Current and drains its queue. Each queue entry pairs a
 * callback with its state, and WorkRequest_Invoke calls the one with the other.
 */
#include "Scripts/Engine/KestuSynchronizationContext.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace KestuEngine
{
namespace
{
// The queue's first capacity.
constexpr int32_t kAsyncWorkQueueCapacity = 20;

VurdelClass* SynchronizationContextClass()
{
    static VurdelClass* klass = vurdel_class_from_name(vurdel_get_corlib(), "System.Threading", "SynchronizationContext");
    return klass;
}

VurdelObject* CurrentContext()
{
    static const VurdelMethod* getCurrent = vurdel::FindMethod(SynchronizationContextClass(), "get_Current", 0);
    // get_Current is a static property getter without parameters, so both the instance and the
    // argument list are null. The method itself is looked up once and kept.
    return vurdel::Invoke(getCurrent, nullptr, nullptr);
}

void SetCurrentContext(VurdelObject* context)
{
    static const VurdelMethod* set = vurdel::FindMethod(SynchronizationContextClass(), "SetSynchronizationContext", 1);
    void* arguments[] = {context};
    vurdel::Invoke(set, nullptr, arguments);
}

// lock (queue) { ... }: the monitor is left on every way out.
struct MonitorScope
{
    // The scope keeps its own reference to the object it entered, so the destructor exits that
    // same monitor even if the field it came from changes. Copying is deleted because a copy would
    // exit a monitor that was entered once a second time.
    explicit MonitorScope(VurdelObject* object) : locked(object) { vurdel_monitor_enter(locked); }
    ~MonitorScope() { vurdel_monitor_exit(locked); }
    MonitorScope(const MonitorScope&) = delete;
    MonitorScope& operator=(const MonitorScope&) = delete;
    vurdel::Ref<VurdelObject> locked;
};

void WorkRequest_ctor(WorkRequest_t* self, VurdelObject* callback, VurdelObject* state)
{
    self->m_DelagateCallback = callback;
    self->m_DelagateState = state;
}
}

void WorkRequest_Invoke(WorkRequest_t* self)
{
    VURDEL_METHOD_FRAME(WorkRequest_Invoke);
    void* arguments[] = {self->m_DelagateState};
    // A null callback stops at the check before the delegate call, while a null state is passed on
    // as an ordinary argument.
    vurdel::InvokeDelegate(vurdel::CheckNotNull(self->m_DelagateCallback), arguments);
}

void KestuSynchronizationContext_ctor(KestuSynchronizationContext_t* self)
{
    // Exec locks this queue and reads its size, so the constructor has to run before the context
    // is drained.
    self->m_AsyncWorkQueue = vurdel::NewQueue(vurdel::ClassOf<WorkRequest_t>(), kAsyncWorkQueueCapacity);
}

// Requests that a callback adds run in the same call, after the ones queued
// before; one that throws leaves the rest for the next call.
void KestuSynchronizationContext_Exec(KestuSynchronizationContext_t* self)
{
    VURDEL_METHOD_FRAME(KestuSynchronizationContext_Exec);
    // The lock covers the callbacks too, so another thread that wants this monitor waits for the
    // whole drain. A callback on this thread can enter it again, since .NET monitors are
    // re-entrant.
    MonitorScope lock(self->m_AsyncWorkQueue);
    while (self->m_AsyncWorkQueue->size > 0)
    {
        WorkRequest_t request;
        // The entry is copied out and removed before it runs, so a callback that throws is not
        // repeated by the next call. With A and B queued and A adding C, the order is A, B, C and
        // the loop ends when the size reaches 0.
        vurdel::QueueDequeue(self->m_AsyncWorkQueue, &request);
        WorkRequest_Invoke(&request);
    }
}

void KestuSynchronizationContext_InitializeSynchronizationContext()
{
    VURDEL_METHOD_FRAME(KestuSynchronizationContext_InitializeSynchronizationContext);
    // A context that is already current is kept whatever its class, which also makes a second call
    // on the same thread do nothing.
    if (CurrentContext() != nullptr)
        return;
    auto* context = static_cast<KestuSynchronizationContext_t*>(vurdel::NewObject(vurdel::ClassOf<KestuSynchronizationContext_t>()));
    KestuSynchronizationContext_ctor(context);
    // Installing comes last, so the context has its queue by the time CurrentContext can return
    // it.
    SetCurrentContext(context);
}

void KestuSynchronizationContext_ExecuteTasks()
{
    VURDEL_METHOD_FRAME(KestuSynchronizationContext_ExecuteTasks);
    VurdelObject* current = CurrentContext();
    // Exactly this class: a subclass or another context is not ours to drain.
    if (current != nullptr && current->klass == vurdel::ClassOf<KestuSynchronizationContext_t>())
        KestuSynchronizationContext_Exec(static_cast<KestuSynchronizationContext_t*>(current));
}

VURDEL_CLASS(WorkRequest_t, "KestuEngine.dll", "private struct KestuEngine.KestuSynchronizationContext/WorkRequest")
{
    VURDEL_FIELD("private SendOrPostCallback m_DelagateCallback", m_DelagateCallback);
    VURDEL_FIELD("private object m_DelagateState", m_DelagateState);
    VURDEL_METHOD("public .ctor(SendOrPostCallback callback, object state)", WorkRequest_ctor);
    VURDEL_METHOD("public void Invoke()", WorkRequest_Invoke);
}

VURDEL_CLASS(KestuSynchronizationContext_t, "KestuEngine.dll",
             "internal sealed class KestuEngine.KestuSynchronizationContext : System.Threading.SynchronizationContext")
{
    VURDEL_FIELD("private readonly Queue<KestuSynchronizationContext/WorkRequest> m_AsyncWorkQueue", m_AsyncWorkQueue);
    VURDEL_METHOD("public .ctor()", KestuSynchronizationContext_ctor);
    VURDEL_METHOD("private void Exec()", KestuSynchronizationContext_Exec);
    VURDEL_METHOD("private static void InitializeSynchronizationContext()", KestuSynchronizationContext_InitializeSynchronizationContext);
    VURDEL_METHOD("private static void ExecuteTasks()", KestuSynchronizationContext_ExecuteTasks);
}
}
