/*
 * Ties each attached thread's record to its registration with the collector. Attaching registers
 * the thread, stores the record in t_Current and puts it under a pthread key, whose destructor
 * undoes the attachment when the thread ends. The main thread's record comes from
 * OnCollectorStarted instead, and both detach paths leave it alone.
 */
#include <pthread.h>

#include <mutex>

#include "PlatformLayer/Foundation/PlatformLog.h"
#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelCollector.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"

struct VurdelThread
{
    pthread_t thread;
    bool isMain;
};

namespace vurdel::threads
{
// Null means the calling thread is not attached.
constinit thread_local VurdelThread* t_Current = nullptr;

namespace
{
// Only the address matters: it differs between live threads and exists even without a record.
constinit thread_local char t_Token = 0;

pthread_key_t s_ExitKey;
std::once_flag s_ExitKeyOnce;

// Runs when an attached thread ends: the collector must stop scanning a
// stack that is about to go away.
void DetachAtExit(void* record)
{
    VurdelThread* thread = static_cast<VurdelThread*>(record);
    if (thread == nullptr || thread->isMain)
        return;
    if (t_Current == thread)
    {
        collector::UnregisterCurrentThread();
        t_Current = nullptr;
    }
    delete thread;
}

void CreateExitKey()
{
    // pthread calls the destructor only for threads whose value under the key is non-null.
    pthread_key_create(&s_ExitKey, &DetachAtExit);
}
}

void OnCollectorStarted()
{
    std::call_once(s_ExitKeyOnce, &CreateExitKey);
    // Not stored under the exit key, so DetachAtExit doesn't run for this record.
    t_Current = new VurdelThread{pthread_self(), true};
}

VurdelThread* Current()
{
    return t_Current;
}

const void* CurrentToken()
{
    return &t_Token;
}

VurdelThread* AttachCurrentThread()
{
    if (t_Current != nullptr)
        return t_Current;
    collector::EnsureInitialised();
    if (t_Current != nullptr)
        return t_Current;  // the main thread, recorded as the collector started
    std::call_once(s_ExitKeyOnce, &CreateExitKey);
    // On failure no record exists yet, so a later call simply tries again.
    if (!collector::RegisterCurrentThread())
    {
        PlatformLog("Vurdel: could not attach a thread to the collector");
        return nullptr;
    }
    VurdelThread* thread = new VurdelThread{pthread_self(), false};
    t_Current = thread;
    pthread_setspecific(s_ExitKey, thread);
    return thread;
}

void DetachCurrentThread()
{
    VurdelThread* thread = t_Current;
    if (thread == nullptr || thread->isMain)
        return;
    // Cleared before the delete, or the destructor would get a freed record at thread exit.
    pthread_setspecific(s_ExitKey, nullptr);
    collector::UnregisterCurrentThread();
    t_Current = nullptr;
    delete thread;
}

void AttachUnannounced()
{
    // Initialising can itself attach the caller as the main thread, which the check below then
    // accepts without a log line.
    if (!collector::IsInitialised())
        collector::EnsureInitialised();
    if (t_Current != nullptr)
        return;
    PlatformLog("Vurdel: a thread used the runtime without attaching; it is attached now");
    AttachCurrentThread();
}
}

extern "C" {

VurdelThread* vurdel_thread_current()
{
    return vurdel::threads::Current();
}

VurdelThread* vurdel_thread_attach(VurdelDomain*)
{
    return vurdel::threads::AttachCurrentThread();
}

void vurdel_thread_detach(VurdelThread* thread)
{
    if (thread == nullptr)
        return;
    if (thread != vurdel::threads::Current())
    {
        PlatformLog("Vurdel: a thread can only detach itself");
        return;
    }
    vurdel::threads::DetachCurrentThread();
}

} // extern "C"
