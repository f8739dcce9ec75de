#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/Scripting/ScriptingObjectHandle.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

class AsyncOperation;
class Object;
class VurdelBehaviour;

// One running script coroutine: it keeps the enumerator alive, belongs to
// one behaviour (listed there, newest first) and lives while a count that
// every pending resumption holds (a queued continuation, a waiter link, an
// operation's callback; a running step holds one more). Main thread only,
// except ReleaseCoroutine, which the managed Coroutine's finaliser calls.
struct Coroutine
{
    ListNode<Coroutine> listNode{this};
    ScriptingObjectHandle enumerator;  // strong
    ScriptingMethodPtr method = nullptr;  // what made the enumerator; null when started from one
    uint8_t methodFlag = 0;
    ScriptingMethodPtr moveNext = nullptr;
    uint8_t moveNextFlag = 0;
    ScriptingMethodPtr getCurrent = nullptr;
    uint8_t getCurrentFlag = 0;
    VurdelBehaviour* behaviour = nullptr;  // null once stopped
    int32_t referenceCount = 1;
    uint32_t managedReference = 0;  // 1 while a managed Coroutine refers to the record
    uint8_t finished = 0;
    Coroutine* waiter = nullptr;       // resumed when this one ends; holds a reference on it
    Coroutine* waitingFor = nullptr;
    AsyncOperation* asyncOperation = nullptr;  // holds a reference on it
    uint8_t nested = 0;  // started by another coroutine yielding its enumerator

    bool IsInList() const { return listNode.IsInList(); }

    // Starts the enumerator on the behaviour and runs its first step. False
    // when it could not start (or its first step threw); `out` is the record
    // when the coroutine still runs, else null.
    static bool Create(VurdelBehaviour& behaviour, ScriptingObjectPtr enumerator, ScriptingMethodPtr method, uint8_t methodFlag, Coroutine** out);
    // One step; `threw` tells whether MoveNext or Current threw. 0 when the
    // record died during the step, else 1.
    static int32_t Run(Coroutine* coroutine, bool* threw);
    static void Stop(Coroutine* coroutine);
    // The continuation the delayed-call manager and operations run.
    static int32_t Continue(Object* behaviour, void* coroutine);
    // Drops one reference; at zero the record is unlinked, its links and
    // handle released, and deleted unless a managed Coroutine still refers
    // to it. 1 while it lives on, else 0.
    static int32_t Release(Coroutine* coroutine);
    static void ReleaseCallback(void* coroutine);
    // The managed Coroutine's finaliser: only queues the record; the main
    // thread releases it (ProcessReleasedCoroutines). Any thread.
    static void ReleaseCoroutine(Coroutine* coroutine);
    // The managed release on the main thread: clears the managed reference
    // (the last release deletes) or deletes a record whose count is zero.
    static void ReleaseManagedReference(Coroutine* coroutine);
};

// A new managed Coroutine holding the record (null stays null); the record's
// managed reference is set.
ScriptingObjectPtr WrapCoroutine(Coroutine* coroutine);
// The record a managed Coroutine holds, or null.
Coroutine* CoroutineFromScripting(ScriptingObjectPtr managed);

// The bodies of the behaviour's coroutine calls.
ScriptingObjectPtr StartCoroutineWithEnumerator(VurdelBehaviour& behaviour, ScriptingObjectPtr enumerator);
ScriptingObjectPtr StartCoroutineByName(VurdelBehaviour& behaviour, const char* name, ScriptingObjectPtr argument);
// The record when the method returned exactly an IEnumerator that started.
Coroutine* StartCoroutineFromEnumerator(VurdelBehaviour& behaviour, ScriptingMethodPtr method, uint8_t methodFlag, ScriptingObjectPtr returned);
void StopCoroutineByName(VurdelBehaviour& behaviour, const char* name);
void StopCoroutineByEnumerator(VurdelBehaviour& behaviour, ScriptingObjectPtr enumerator);
void StopCoroutineByRecord(VurdelBehaviour& behaviour, Coroutine* coroutine);
void StopAllCoroutines(VurdelBehaviour& behaviour);

// Releases the records finalised managed Coroutines queued. The frame's
// delayed-call pass and the shut-down call it; main thread.
void ProcessReleasedCoroutines();
// Records queued and not yet released, and records alive, for tests.
size_t GetQueuedCoroutineReleaseCount();
size_t GetLiveCoroutineRecordCount();
