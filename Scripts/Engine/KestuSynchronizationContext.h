#pragma once
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"

// The synchronisation context the engine installs on the main thread and
// drains once per fixed step, both by name. Its queue is also its lock.
namespace KestuEngine
{
struct WorkRequest_t
{
    vurdel::Ref<VurdelObject> m_DelagateCallback;  // SendOrPostCallback
    vurdel::Ref<VurdelObject> m_DelagateState;
};

struct KestuSynchronizationContext_t : VurdelObject
{
    vurdel::Ref<VurdelQueue> m_AsyncWorkQueue;  // Queue<WorkRequest>
};

void WorkRequest_Invoke(WorkRequest_t* self);
void KestuSynchronizationContext_ctor(KestuSynchronizationContext_t* self);
void KestuSynchronizationContext_Exec(KestuSynchronizationContext_t* self);
void KestuSynchronizationContext_InitializeSynchronizationContext();
void KestuSynchronizationContext_ExecuteTasks();
}
