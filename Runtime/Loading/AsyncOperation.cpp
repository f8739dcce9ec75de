/*
 * Keeps at most one coroutine continuation per operation and forwards the script calls to the
 * virtual methods. SetCoroutineCallback stores the continuation, then InvokeCoroutine or
 * CleanCoroutine uses it up. A null callback means nothing is stored, so a repeated call returns
 * at once.
 */
#include "Runtime/Loading/AsyncOperation.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/Object.h"

AsyncOperation::~AsyncOperation() = default;

void AsyncOperation::SetCoroutineCallback(CoroutineCallback callback, Object* behaviour, void* userData, CoroutineCleanup cleanup)
{
    m_CoroutineCallback = callback;
    m_CoroutineBehaviour = behaviour != nullptr ? behaviour->GetInstanceID() : kInstanceIDNone;
    m_CoroutineUserData = userData;
    m_CoroutineCleanup = cleanup;
}

void AsyncOperation::InvokeCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    // Cleared first: the callback may wait on this operation again.
    const CoroutineCallback callback = m_CoroutineCallback;
    const CoroutineCleanup cleanup = m_CoroutineCleanup;
    void* const userData = m_CoroutineUserData;
    const InstanceID behaviourID = m_CoroutineBehaviour;
    m_CoroutineCallback = nullptr;
    m_CoroutineCleanup = nullptr;
    m_CoroutineUserData = nullptr;
    m_CoroutineBehaviour = kInstanceIDNone;
    // The ID is resolved only now, not when the wait began; if no object comes back, the callback
    // is skipped.
    if (Object* behaviour = ResolveInstanceID(behaviourID))
        callback(behaviour, userData);
    // Works from the local copies, since the callback may have stored a new continuation in the
    // members. Runs even when the callback was skipped, so the user data still gets its clean-up.
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::CleanCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    if (m_CoroutineCleanup != nullptr)
        m_CoroutineCleanup(m_CoroutineUserData);
    m_CoroutineCallback = nullptr;
    m_CoroutineCleanup = nullptr;
    m_CoroutineUserData = nullptr;
    m_CoroutineBehaviour = kInstanceIDNone;
}

void AsyncOperation_InternalDestroy(AsyncOperation* operation)
{
    // Gives up one reference; the operation lives on while others hold it. Null is accepted.
    if (operation != nullptr)
        operation->Release();
}

bool AsyncOperation_get_isDone(const AsyncOperation& operation) { return operation.IsDone(); }
float AsyncOperation_get_progress(const AsyncOperation& operation) { return operation.GetProgress(); }
int AsyncOperation_get_priority(const AsyncOperation& operation) { return operation.GetPriority(); }

void AsyncOperation_set_priority(AsyncOperation& operation, int priority)
{
    // The clamp sits here, not in SetPriority: -3 arrives there as 0, but a direct caller's value
    // is not checked.
    if (priority < 0)
    {
        ErrorString("Priority can't be set to negative value");
        priority = 0;
    }
    operation.SetPriority(priority);
}

bool AsyncOperation_get_allowSceneActivation(const AsyncOperation& operation) { return operation.GetAllowSceneActivation(); }
void AsyncOperation_set_allowSceneActivation(AsyncOperation& operation, bool allow) { operation.SetAllowSceneActivation(allow); }
