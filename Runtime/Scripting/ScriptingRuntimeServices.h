#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// Domain, collector, threads and the reachability walk.

// Created by the runtime on first use.
ScriptingDomainPtr ScriptingGetDomain();

inline int32_t ScriptingGCMaxGeneration() { return 0; }
// A full collection.
void ScriptingGCCollect(int32_t generation);

// Null when the calling thread is not attached. Any thread.
ScriptingThreadPtr ScriptingThreadCurrent();
bool ScriptingThreadIsAttached();
ScriptingThreadPtr ScriptingThreadAttach(ScriptingDomainPtr domain);
void ScriptingThreadDetach(ScriptingThreadPtr thread);

// Brackets managed work on a thread other than the main thread (audio
// sample readers, platform completion handlers). Attaching does nothing on
// the main thread or on a thread already attached; detaching does nothing:
// an attached thread stays attached until it ends.
struct ScriptingAttachScope
{
    ScriptingThreadPtr attached = nullptr;  // set when this scope attached the thread
};
void AttachCurrentThreadToScripting(ScriptingAttachScope& scope, ScriptingDomainPtr domain);
void DetachCurrentThreadFromScripting(ScriptingAttachScope& scope);

// Reachability walk: reports every reachable object of the filter class (the
// managed class of the native Object) in batches; the collector waits
// until it ends. Main thread.
using ScriptingLivenessReportCallback = void (*)(ScriptingObjectPtr* objects, int32_t count, void* userData);
using ScriptingLivenessWorldCallback = void (*)();
void* ScriptingLivenessBegin(ScriptingClassPtr filterClass, int32_t maxObjects, ScriptingLivenessReportCallback report, void* userData,
                             ScriptingLivenessWorldCallback beforeWalk, ScriptingLivenessWorldCallback afterWalk);
void ScriptingLivenessFromStatics(void* state);
void ScriptingLivenessFromRoot(ScriptingObjectPtr root, void* state);
void ScriptingLivenessEnd(void* state);

// The persistent manager's per-thread loading state.
void* GetThreadLocalLoadingState();
void SetThreadLocalLoadingState(void* state);
