#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"

class Object;

// Something the engine does in the background that scripts can poll or wait
// on in a coroutine. Reference-counted: every holder (creator, queue, waiting
// coroutine, script-side object) owns one reference; create with
// KESTU_NEW(T, label)(label, ...). Retain and Release on any thread; the
// continuation is stored and invoked on the main thread only.
class AsyncOperation : public ThreadSharedObject<AsyncOperation>
{
public:
    using CoroutineCallback = void (*)(Object* behaviour, void* userData);
    using CoroutineCleanup = void (*)(void* userData);

    explicit AsyncOperation(MemoryLabel label) : ThreadSharedObject<AsyncOperation>(label) {}
    virtual ~AsyncOperation();

    // Slots 2 to 7.
    virtual bool IsDone() const = 0;
    virtual float GetProgress() const = 0;
    virtual int GetPriority() const { return 0; }
    virtual void SetPriority(int) {}
    virtual bool GetAllowSceneActivation() const { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    // The behaviour is kept as its instance ID (0 for null).
    void SetCoroutineCallback(CoroutineCallback callback, Object* behaviour, void* userData, CoroutineCleanup cleanup);
    // Calls the callback when the behaviour still exists (the live object or
    // one loaded from its file), then the clean-up; clears the continuation.
    void InvokeCoroutine();
    // Runs only the clean-up and clears the continuation.
    void CleanCoroutine();
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }
    // The continuation's user data (a waiting coroutine tells its own by it); null without one.
    void* GetCoroutineUserData() const { return m_CoroutineUserData; }

private:
    CoroutineCallback m_CoroutineCallback = nullptr;
    CoroutineCleanup m_CoroutineCleanup = nullptr;
    void* m_CoroutineUserData = nullptr;
    InstanceID m_CoroutineBehaviour = kInstanceIDNone;
};

// The native bodies of KestuEngine.AsyncOperation's calls.
void AsyncOperation_InternalDestroy(AsyncOperation* operation);
bool AsyncOperation_get_isDone(const AsyncOperation& operation);
float AsyncOperation_get_progress(const AsyncOperation& operation);
int AsyncOperation_get_priority(const AsyncOperation& operation);
// A negative priority reports "Priority can't be set to negative value" and sets 0.
void AsyncOperation_set_priority(AsyncOperation& operation, int priority);
bool AsyncOperation_get_allowSceneActivation(const AsyncOperation& operation);
void AsyncOperation_set_allowSceneActivation(AsyncOperation& operation, bool allow);
