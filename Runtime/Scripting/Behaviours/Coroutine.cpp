/*
 * Runs script enumerators as coroutines: Create builds a record and takes its first step, Run
 * calls MoveNext, and ProcessYield turns the yielded value into whatever will resume the record.
 * That is a delayed call, a link from another coroutine or an operation's callback, each holding a
 * counted reference. Delayed calls and operations come back through Continue, while a coroutine
 * that ends runs its waiter directly. The stop functions cancel matching delayed calls before Stop
 * breaks the remaining links. Finalisers hand records to the main thread through a locked queue.
 */
#include "Runtime/Scripting/Behaviours/Coroutine.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include "Runtime/Core/GameObjects/DelayedCallManager.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Scripting/Behaviours/BehaviourLimits.h"
#include "Runtime/Scripting/Behaviours/ScriptMessages.h"
#include "Runtime/Scripting/Behaviours/ScriptMethodMap.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Runtime/Scripting/ScriptingObjects.h"

namespace
{
// Records whose managed Coroutine was finalised, waiting for the main
// thread: the finaliser must not touch a record the main thread may be using.
std::mutex s_ReleaseLock;
// Lets the main thread skip the lock when nothing is queued. It is written under s_ReleaseLock,
// together with the queue.
std::atomic<bool> s_ReleasesQueued{false};

// Guarded by s_ReleaseLock.
dynamic_array<Coroutine*>& ReleaseQueue()
{
    static dynamic_array<Coroutine*> queue(kMemVurdel);
    return queue;
}

void LogCoroutineError(const core::string& message, InstanceID instanceID)
{
    LogMessageWithLocation(message, 0, "", 0, kLogModeError, instanceID);
}

InstanceID BehaviourID(const Coroutine* coroutine)
{
    // Stop clears the behaviour, so a stopped record logs under the none ID.
    return coroutine->behaviour != nullptr ? coroutine->behaviour->GetInstanceID() : kInstanceIDNone;
}

uint8_t FlagOf(ScriptingMethodPtr method) { return ScriptingMethodIsVirtual(method) ? 1 : 0; }

// Discards Continue's result to fit the operation's callback. The reference is dropped by
// ReleaseCallback, which is registered beside it.
void ContinueFromOperation(Object* behaviour, void* coroutine) { Coroutine::Continue(behaviour, coroutine); }

// The record's operation is waiting to resume this very record.
bool WaitsForOperation(const Coroutine* coroutine)
{
    // The field stays set after the wait is over, so the pointer alone proves nothing; the
    // operation's user data must name this record too.
    const AsyncOperation* operation = coroutine->asyncOperation;
    return operation != nullptr && operation->HasCoroutineCallback() && operation->GetCoroutineUserData() == coroutine;
}

// Every continuation queued adds one reference; the clean-up drops it.
void QueueContinuation(Coroutine* coroutine, int32_t mode, float time)
{
    // Counted before the call is handed over, so the manager does not hold a record without a
    // reference on it.
    ++coroutine->referenceCount;
    ScheduleDelayedCall(&Coroutine::Continue, BehaviourID(coroutine), coroutine, &Coroutine::ReleaseCallback, mode, time);
}

void ProcessYield(Coroutine* coroutine, ScriptingObjectPtr value);

// Reads Current and arranges the next step from it. After an exception, or when the behaviour is
// gone, nothing is queued, so the record gets no further step and ends when its remaining
// references go.
void ProcessCurrentValue(Coroutine* coroutine)
{
    ScriptingObjectPtr enumerator = coroutine->enumerator.Resolve();
    ScriptMethodCall call;
    call.InitWithTarget(enumerator, coroutine->getCurrent);
    call.m_ContextInstanceID = BehaviourID(coroutine);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr value = call.Invoke(&exception);
    // Current may have stopped the coroutine or destroyed its behaviour.
    if (exception != nullptr || coroutine->behaviour == nullptr)
        return;
    if (value == nullptr)
        QueueContinuation(coroutine, kCoroutineNextFrameMode, 0.0f);
    else
        ProcessYield(coroutine, value);
}

// The nested enumerator takes its first step inside Create, in the same frame. It has then failed,
// already ended, or still runs; just the last case links the two records.
void YieldNestedEnumerator(Coroutine* coroutine, ScriptingObjectPtr value)
{
    // The reference the nested coroutine holds as long as this one waits for it.
    ++coroutine->referenceCount;
    Coroutine* nested = nullptr;
    if (!Coroutine::Create(*coroutine->behaviour, value, nullptr, 0, &nested))
    {
        // With neither a link nor a continuation the outer coroutine is not resumed, so an
        // exception in the nested first step ends both.
        Coroutine::Release(coroutine);
        return;
    }
    if (nested == nullptr)
    {
        // Create succeeded without giving a record, so the nested coroutine has already ended. The
        // continuation's reference is added before the wait's is dropped, which keeps the count
        // from dipping in between.
        QueueContinuation(coroutine, kCoroutineNextFrameMode, 0.0f);
        Coroutine::Release(coroutine);
        return;
    }
    // The flag and the waiter link together let the stop functions find the inner continuation
    // when the outer coroutine is the one to stop.
    nested->nested = 1;
    nested->waiter = coroutine;
    coroutine->nested = 1;
    coroutine->waitingFor = nested;
}

void YieldCoroutine(Coroutine* coroutine, Coroutine* other)
{
    // A finished record can still be yielded while its managed Coroutine refers to it. The
    // yielding coroutine then takes its next step at once, in the same frame.
    if (other->finished != 0)
    {
        Coroutine::Continue(coroutine->behaviour, coroutine);
        return;
    }
    if (other->waiter != nullptr)
    {
        // A record has room for one waiter. Nothing is queued here, so the coroutine that came
        // second is left without a resumption.
        LogCoroutineError("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for another coroutine!",
                          BehaviourID(coroutine));
        return;
    }
    // This reference belongs to the link. It is given back by Run or Release of the other record,
    // or by Stop of this one.
    ++coroutine->referenceCount;
    other->waiter = coroutine;
    coroutine->waitingFor = other;
}

void YieldOperation(Coroutine* coroutine, AsyncOperation* operation)
{
    // This reference goes with the continuation, whichever runs it.
    ++coroutine->referenceCount;
    const InstanceID behaviourID = BehaviourID(coroutine);
    if (operation->IsDone())
    {
        // Scheduled directly, because the reference is already taken; QueueContinuation would add
        // a second one that no clean-up drops.
        ScheduleDelayedCall(&Coroutine::Continue, behaviourID, coroutine, &Coroutine::ReleaseCallback, kCoroutineNextFrameMode, 0.0f);
        return;
    }
    if (operation->HasCoroutineCallback())
    {
        LogCoroutineError("This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can only be "
                          "yielded once.",
                          behaviourID);
        // After the error the coroutine goes on in the next frame, without waiting for the
        // operation to complete.
        ScheduleDelayedCall(&Coroutine::Continue, behaviourID, coroutine, &Coroutine::ReleaseCallback, kCoroutineNextFrameMode, 0.0f);
        return;
    }
    operation->SetCoroutineCallback(&ContinueFromOperation, coroutine->behaviour, coroutine, &Coroutine::ReleaseCallback);
    // The record may still hold an earlier operation whose wait is over; the new one takes its
    // place.
    if (coroutine->asyncOperation != nullptr)
        coroutine->asyncOperation->Release();
    coroutine->asyncOperation = operation;
    operation->Retain();
}

// The first matching test decides, so an object that passes the enumerator test runs as a nested
// coroutine even if a later test would accept it too. Subclasses are treated like their base
// class.
void ProcessYield(Coroutine* coroutine, ScriptingObjectPtr value)
{
    const CoreModuleScriptingClasses& core = GetCoreModuleScriptingClasses();
    ScriptingClassPtr klass = ScriptingObjectGetClass(value);
    auto is = [klass](ScriptingClassPtr candidate) { return candidate != nullptr && ScriptingClassIsSubclassOf(klass, candidate); };
    if (is(core.waitForSeconds))
    {
        // The wait's seconds are its first field.
        float seconds = 0.0f;
        // For a wait of 2 seconds the float 2.0 sits right behind the object header and becomes
        // the delayed call's time. Copying the bytes avoids reading the object through an
        // unrelated pointer type.
        std::memcpy(&seconds, reinterpret_cast<const char*>(value) + kVurdelObjectHeaderSize, sizeof(seconds));
        if (std::isnan(seconds))
        {
            LogCoroutineError("float.NaN has been passed into WaitForSeconds which will result in an infinite wait time.", BehaviourID(coroutine));
            // NaN compares false with any number, so it cannot be ordered against a clock;
            // infinity can, and gives the endless wait the message announces.
            seconds = std::numeric_limits<float>::infinity();
        }
        QueueContinuation(coroutine, kCoroutineNextFrameMode, seconds);
    }
    else if (is(core.waitForFixedUpdate))
    {
        QueueContinuation(coroutine, kCoroutineFixedUpdateMode, 0.0f);
    }
    else if (is(core.waitForEndOfFrame))
    {
        QueueContinuation(coroutine, kCoroutineEndOfFrameMode, kCoroutineEndOfFrameTime);
    }
    else if (is(GetCommonScriptingClasses().iEnumerator))
    {
        YieldNestedEnumerator(coroutine, value);
    }
    else if (is(core.coroutine) && CoroutineFromScripting(value) != nullptr)
    {
        YieldCoroutine(coroutine, CoroutineFromScripting(value));
    }
    else if (is(core.asyncOperation) && ScriptingObjectGetCachedPtr(value) != nullptr)
    {
        YieldOperation(coroutine, static_cast<AsyncOperation*>(ScriptingObjectGetCachedPtr(value)));
    }
    else
    {
        // Other values wait one frame, and so does a managed Coroutine or operation whose native
        // pointer is null.
        QueueContinuation(coroutine, kCoroutineNextFrameMode, 0.0f);
    }
}

// MoveNext through the scripting API's SetupCoroutine.InvokeMoveNext, which
// writes the answer into the byte; straight to the implementation without it.
bool StepEnumerator(Coroutine* coroutine, bool* threw)
{
    ScriptingObjectPtr enumerator = coroutine->enumerator.Resolve();
    ScriptingMethodPtr invokeMoveNext = GetCoreModuleScriptingClasses().setupCoroutine_InvokeMoveNext;
    ScriptMethodCall call;
    ScriptingExceptionPtr exception = nullptr;
    call.m_ContextInstanceID = BehaviourID(coroutine);
    if (invokeMoveNext != nullptr)
    {
        // The script method gets this byte's address. It starts at 0, so a call that throws before
        // writing reads as not moved; an exception also overrides whatever was written.
        uint8_t moved = 0;
        call.InitStatic(invokeMoveNext);
        call.m_ContextInstanceID = BehaviourID(coroutine);
        call.AddObject(enumerator);
        call.AddIntPtr(&moved);
        call.Invoke(&exception);
        *threw = exception != nullptr;
        return moved != 0 && !*threw;
    }
    call.InitWithTarget(enumerator, coroutine->moveNext);
    call.m_ContextInstanceID = BehaviourID(coroutine);
    const bool moved = call.InvokeReturningBool(&exception);
    *threw = exception != nullptr;
    return moved && !*threw;
}

template <class Matches>
void CancelContinuations(VurdelBehaviour& behaviour, Matches matches)
{
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (calls == nullptr)
        return;
    // The captureless lambda turns the typed predicate into the plain function and void pointer
    // the manager takes, so matches has to outlive the call.
    calls->CancelDelayedCalls(
        behaviour.GetInstanceID(), &Coroutine::Continue,
        [](void* userData, void* matchData) -> int32_t { return (*static_cast<Matches*>(matchData))(static_cast<Coroutine*>(userData)) ? 1 : 0; },
        &matches);
}

Coroutine* OldestCoroutine(VurdelBehaviour& behaviour)
{
    // Create adds at the front, so the back is the oldest.
    ListNode<Coroutine>* node = behaviour.GetActiveCoroutines().back();
    return node != nullptr ? node->GetData() : nullptr;
}

template <class Matches>
Coroutine* OldestMatching(VurdelBehaviour& behaviour, Matches matches)
{
    const CoroutineList& list = behaviour.GetActiveCoroutines();
    for (const ListNode<Coroutine>* node = list.back(); node != nullptr && node != list.head(); node = node->m_Prev)
    {
        if (matches(node->GetData()))
            return node->GetData();
    }
    return nullptr;
}

// A plain counter for main thread use: raised in Create and lowered at both places that delete a
// record.
size_t s_LiveRecords = 0;
}

bool Coroutine::Create(VurdelBehaviour& behaviour, ScriptingObjectPtr enumerator, ScriptingMethodPtr method, uint8_t methodFlag, Coroutine** out)
{
    *out = nullptr;
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    // The interface methods are resolved once to the object's own implementations and kept for
    // later steps. A null enumerator gives two nulls and takes the same failure path.
    ScriptingMethodPtr moveNext = enumerator != nullptr ? ScriptingObjectGetVirtualMethod(enumerator, common.iEnumerator_MoveNext) : nullptr;
    ScriptingMethodPtr getCurrent = enumerator != nullptr ? ScriptingObjectGetVirtualMethod(enumerator, common.iEnumerator_get_Current) : nullptr;
    if (moveNext == nullptr || getCurrent == nullptr)
    {
        if (method != nullptr)
            LogCoroutineError(Format("Coroutine '%s' couldn't be started!", ScriptingMethodGetName(method)), behaviour.GetInstanceID());
        else
            LogCoroutineError("Coroutine couldn't be started!", behaviour.GetInstanceID());
        return false;
    }
    Coroutine* coroutine = new Coroutine();
    ++s_LiveRecords;
    coroutine->enumerator.AcquireStrong(enumerator);
    coroutine->method = method;
    coroutine->methodFlag = methodFlag;
    coroutine->moveNext = moveNext;
    coroutine->moveNextFlag = FlagOf(moveNext);
    coroutine->getCurrent = getCurrent;
    coroutine->getCurrentFlag = FlagOf(getCurrent);
    coroutine->behaviour = &behaviour;
    // Listed before the first step, so that script code running in that step can already find the
    // coroutine and stop it.
    behaviour.GetActiveCoroutines().push_front(coroutine->listNode);

    bool threw = false;
    Run(coroutine, &threw);
    // Read before the release, which may delete the record. A first step that yields null raises
    // the creator's count of 1 to 2; the release leaves 1 and the record is returned. A step that
    // ends the enumerator leaves 1, the release brings 0, and out stays null.
    const int32_t remembered = coroutine->referenceCount;
    Release(coroutine);
    if (remembered > 1)
    {
        *out = coroutine;
        return true;
    }
    return !threw;
}

int32_t Coroutine::Run(Coroutine* coroutine, bool* threw)
{
    // Held across the script call, which may stop this coroutine and drop its other references.
    ++coroutine->referenceCount;
    const bool moved = StepEnumerator(coroutine, threw);
    // Also read before the release: 1 means the step's own reference was the last, so the record
    // must not be touched after it.
    const int32_t remembered = coroutine->referenceCount;
    Release(coroutine);
    if (remembered == 1)
        return 0;
    // A waiter is not resumed after an exception. Release drops the waiter's reference once this
    // record's count reaches zero.
    if (*threw)
        return 1;
    if (moved)
    {
        if (coroutine->behaviour != nullptr)
            ProcessCurrentValue(coroutine);
        return 1;
    }
    if (Coroutine* waiter = coroutine->waiter)
    {
        // Both ends of the link are cleared before the waiter runs, because its step may yield
        // again and set new links.
        waiter->waitingFor = nullptr;
        coroutine->waiter = nullptr;
        if (waiter->behaviour != nullptr)
        {
            // Set before the waiter's step, so that yielding this same coroutine again continues
            // at once instead of waiting for an end that has passed.
            coroutine->finished = 1;
            bool waiterThrew = false;
            Run(waiter, &waiterThrew);
        }
        // The link's reference is kept until here, so the waiter's record outlasts its own step.
        Release(waiter);
    }
    return 1;
}

// Does not cancel delayed calls; callers do that first. Clearing the behaviour makes Continue
// refuse the record if a call still reaches it. A coroutine this one waited for is not stopped
// here, it just loses its waiter.
void Coroutine::Stop(Coroutine* coroutine)
{
    coroutine->listNode.RemoveFromList();
    coroutine->behaviour = nullptr;
    if (Coroutine* waitedFor = coroutine->waitingFor)
    {
        waitedFor->waiter = nullptr;
        coroutine->waitingFor = nullptr;
        // Comes last, since it may delete the record.
        Release(coroutine);
    }
    else if (WaitsForOperation(coroutine))
    {
        // Its clean-up drops the reference the operation held.
        coroutine->asyncOperation->CleanCoroutine();
    }
}

int32_t Coroutine::Continue(Object* behaviour, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    // A stopped record has a null behaviour and fails this test, as does a call that arrives with
    // no behaviour. The reference is left to the clean-up here too.
    if (behaviour == nullptr || coroutine->behaviour != behaviour)
    {
        LogCoroutineError("Coroutine continue failure", behaviour != nullptr ? behaviour->GetInstanceID() : kInstanceIDNone);
        return 1;
    }
    bool threw = false;
    return Run(coroutine, &threw);
}

int32_t Coroutine::Release(Coroutine* coroutine)
{
    if (--coroutine->referenceCount > 0)
        return 1;
    coroutine->finished = 1;
    if (Coroutine* waiter = coroutine->waiter)
    {
        // Cleared first, because the waiter's release may reach zero in turn and come back along
        // its waitingFor link.
        coroutine->waiter = nullptr;
        Release(waiter);
    }
    if (Coroutine* waitedFor = coroutine->waitingFor)
    {
        // The link's reference is already gone, so just the pointers are cleared. This happens
        // when the waited-for record is itself being released: it cleared its own side and then
        // dropped this record.
        waitedFor->waiter = nullptr;
        coroutine->waitingFor = nullptr;
    }
    coroutine->listNode.RemoveFromList();
    if (AsyncOperation* operation = coroutine->asyncOperation)
    {
        // A callback that another coroutine set on the operation is left alone.
        if (WaitsForOperation(coroutine))
            operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        coroutine->asyncOperation = nullptr;
        operation->Release();
    }
    // Let go even when the record stays for its managed Coroutine, so a finished coroutine does
    // not keep script objects alive.
    coroutine->enumerator.Release();
    // The record now stays with a count of zero until ReleaseManagedReference deletes it.
    if (coroutine->managedReference != 0)
        return 1;
    delete coroutine;
    --s_LiveRecords;
    return 0;
}

void Coroutine::ReleaseCallback(void* coroutine)
{
    Release(static_cast<Coroutine*>(coroutine));
}

void Coroutine::ReleaseCoroutine(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    std::lock_guard<std::mutex> guard(s_ReleaseLock);
    ReleaseQueue().push_back(coroutine);
    s_ReleasesQueued.store(true, std::memory_order_release);
}

void Coroutine::ReleaseManagedReference(Coroutine* coroutine)
{
    if (coroutine->managedReference == 0)
        return;
    if (coroutine->referenceCount != 0)
    {
        // The last release deletes it.
        coroutine->managedReference = 0;
        return;
    }
    // Release unlinks a record when its count reaches zero, so one that is still listed here
    // breaks that rule.
    if (coroutine->IsInList())
    {
        LogCoroutineError("coroutine->IsInList()", kInstanceIDNone);
        coroutine->listNode.RemoveFromList();
    }
    delete coroutine;
    --s_LiveRecords;
}

void ProcessReleasedCoroutines()
{
    // A push that this unlocked look misses is picked up by a later call, since the flag stays
    // set.
    if (!s_ReleasesQueued.load(std::memory_order_acquire))
        return;
    dynamic_array<Coroutine*> released(kMemVurdel);
    {
        std::lock_guard<std::mutex> guard(s_ReleaseLock);
        // Taking the whole queue at once lets the deletions run without the lock, so finalisers
        // are not held up by them.
        released.swap(ReleaseQueue());
        s_ReleasesQueued.store(false, std::memory_order_relaxed);
    }
    for (Coroutine* coroutine : released)
        Coroutine::ReleaseManagedReference(coroutine);
}

size_t GetQueuedCoroutineReleaseCount()
{
    std::lock_guard<std::mutex> guard(s_ReleaseLock);
    return ReleaseQueue().size();
}

size_t GetLiveCoroutineRecordCount() { return s_LiveRecords; }

ScriptingObjectPtr WrapCoroutine(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return nullptr;
    ScriptingObjectPtr managed = ScriptingObjectNew(GetCoreModuleScriptingClasses().coroutine);
    if (managed == nullptr)
        return nullptr;
    // Set after the allocation has succeeded; otherwise the record would wait for a finaliser that
    // no object has.
    coroutine->managedReference = 1;
    ScriptingObjectSetCachedPtr(managed, coroutine);
    return managed;
}

Coroutine* CoroutineFromScripting(ScriptingObjectPtr managed)
{
    return static_cast<Coroutine*>(ScriptingObjectGetCachedPtr(managed));
}

// ---- Starting and stopping

ScriptingObjectPtr StartCoroutineWithEnumerator(VurdelBehaviour& behaviour, ScriptingObjectPtr enumerator)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
    {
        LogCoroutineError(Format("Coroutine couldn't be started because the the game object '%s' is inactive!", behaviour.GetName()),
                          behaviour.GetInstanceID());
        return nullptr;
    }
    Coroutine* coroutine = nullptr;
    // The result is not needed: out stays null both for a failed start and for an enumerator that
    // ended in its first step, and the script gets null for either.
    Coroutine::Create(behaviour, enumerator, nullptr, 0, &coroutine);
    return WrapCoroutine(coroutine);
}

ScriptingObjectPtr StartCoroutineByName(VurdelBehaviour& behaviour, const char* name, ScriptingObjectPtr argument)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
    {
        LogCoroutineError(Format("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!", name, behaviour.GetName()),
                          behaviour.GetInstanceID());
        return nullptr;
    }
    const ScriptCacheMethod method = FindMethodCached(behaviour.GetScriptClass(), name);
    if (method.method == nullptr)
    {
        LogCoroutineError(Format("Coroutine '%s' couldn't be started!", name), behaviour.GetInstanceID());
        return nullptr;
    }
    return WrapCoroutine(InvokeMethodOrCoroutine(behaviour, method, argument));
}

Coroutine* StartCoroutineFromEnumerator(VurdelBehaviour& behaviour, ScriptingMethodPtr method, uint8_t methodFlag, ScriptingObjectPtr returned)
{
    ScriptingTypePtr returnType = ScriptingMethodGetReturnType(method);
    ScriptingClassPtr enumeratorClass = GetCommonScriptingClasses().iEnumerator;
    // The method's declared return type decides, not the class of the returned object. A method
    // declared to return object starts nothing, even if it returns an enumerator.
    if (returnType == nullptr || enumeratorClass == nullptr || ScriptingClassFromType(returnType) != enumeratorClass)
        return nullptr;
    Coroutine* coroutine = nullptr;
    Coroutine::Create(behaviour, returned, method, methodFlag, &coroutine);
    return coroutine;
}

// The coroutine to stop is the oldest match when the call comes. It is
// chosen before the continuations are cancelled: their releases unlink the
// coroutines they held, after which the walk would stop the next match too.
// It is held meanwhile, since the cancellation may drop its last reference.
template <class Cancels, class Matches>
void StopOldestAfterCancelling(VurdelBehaviour& behaviour, Cancels cancels, Matches matches)
{
    Coroutine* oldest = OldestMatching(behaviour, matches);
    if (oldest != nullptr)
        ++oldest->referenceCount;
    // The cancellation can end more than the chosen coroutine. With two coroutines of one name,
    // both queued, both lose their continuation and with it their last counted reference, though
    // just the older goes through Stop. A younger match that waits for an operation keeps running.
    CancelContinuations(behaviour, cancels);
    if (oldest == nullptr)
        return;
    Coroutine::Stop(oldest);
    Coroutine::Release(oldest);
}

void StopCoroutineByName(VurdelBehaviour& behaviour, const char* name)
{
    auto named = [name](const Coroutine* coroutine) {
        // Coroutines started from an enumerator, nested ones included, have no method and cannot
        // be stopped by name.
        return coroutine->method != nullptr && std::strcmp(ScriptingMethodGetName(coroutine->method), name) == 0;
    };
    StopOldestAfterCancelling(behaviour, named, named);
}

void StopCoroutineByEnumerator(VurdelBehaviour& behaviour, ScriptingObjectPtr enumerator)
{
    if (enumerator == nullptr)
        return;
    StopOldestAfterCancelling(
        behaviour,
        [enumerator](const Coroutine* coroutine) {
            // Also takes the continuation of a nested coroutine whose waiter runs this enumerator,
            // since the waiter itself has none queued while it waits.
            return coroutine->enumerator.Resolve() == enumerator ||
                   (coroutine->nested != 0 && coroutine->waiter != nullptr && coroutine->waiter->enumerator.Resolve() == enumerator);
        },
        [enumerator](const Coroutine* coroutine) { return coroutine->enumerator.Resolve() == enumerator; });
}

void StopCoroutineByRecord(VurdelBehaviour& behaviour, Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    // If the record waits for a nested coroutine, cancelling the nested continuation releases that
    // one, whose release drops the record's link reference. No extra reference is taken here, so
    // something else, such as the managed Coroutine, must keep the record for the Stop below.
    CancelContinuations(behaviour, [coroutine](const Coroutine* pending) {
        return pending == coroutine || (pending->nested != 0 && pending->waiter == coroutine);
    });
    Coroutine::Stop(coroutine);
}

void StopAllCoroutines(VurdelBehaviour& behaviour)
{
    if (behaviour.GetActiveCoroutines().empty())
        return;
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelDelayedCalls(behaviour.GetInstanceID(), &Coroutine::Continue, nullptr, nullptr);
    // The back is read afresh each time, because a Stop may release and unlink other records. Stop
    // unlinks its own record even if that survives, so the loop ends.
    while (Coroutine* oldest = OldestCoroutine(behaviour))
        Coroutine::Stop(oldest);
}
