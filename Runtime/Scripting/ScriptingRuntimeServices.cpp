#include "Runtime/Scripting/ScriptingRuntimeServices.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/Threads/ThreadId.h"

namespace
{
constinit thread_local void* t_LoadingState = nullptr;
}

ScriptingDomainPtr ScriptingGetDomain() { return vurdel_domain_get(); }
void ScriptingGCCollect(int32_t generation) { vurdel_gc_collect(generation); }
ScriptingThreadPtr ScriptingThreadCurrent() { return vurdel_thread_current(); }
bool ScriptingThreadIsAttached() { return vurdel_thread_current() != nullptr; }
ScriptingThreadPtr ScriptingThreadAttach(ScriptingDomainPtr domain) { return vurdel_thread_attach(domain); }
void ScriptingThreadDetach(ScriptingThreadPtr thread) { vurdel_thread_detach(thread); }

void AttachCurrentThreadToScripting(ScriptingAttachScope& scope, ScriptingDomainPtr domain)
{
    scope.attached = nullptr;
    if (CurrentThreadIsMainThread() || ScriptingThreadIsAttached())
        return;
    scope.attached = ScriptingThreadAttach(domain);
}

void DetachCurrentThreadFromScripting(ScriptingAttachScope&)
{
}

void* ScriptingLivenessBegin(ScriptingClassPtr filterClass, int32_t maxObjects, ScriptingLivenessReportCallback report, void* userData,
                             ScriptingLivenessWorldCallback beforeWalk, ScriptingLivenessWorldCallback afterWalk)
{
    return vurdel_liveness_calculation_begin(filterClass, maxObjects, report, userData, beforeWalk, afterWalk);
}

void ScriptingLivenessFromStatics(void* state) { vurdel_liveness_calculation_from_statics(state); }
void ScriptingLivenessFromRoot(ScriptingObjectPtr root, void* state) { vurdel_liveness_calculation_from_root(root, state); }
void ScriptingLivenessEnd(void* state) { vurdel_liveness_calculation_end(state); }

void* GetThreadLocalLoadingState() { return t_LoadingState; }
void SetThreadLocalLoadingState(void* state) { t_LoadingState = state; }
