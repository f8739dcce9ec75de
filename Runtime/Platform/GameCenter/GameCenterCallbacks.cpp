/*
 * Runs static script methods for the game service, either at once on the calling thread or later
 * from a locked queue. Any thread may add a method call or a native action; the player loop step
 * installed by the module hooks takes out one entry per call, in order of arrival. Script objects
 * travel in strong handles whose ownership passes from the shared holder to the queue entry, which
 * releases them after the call.
 */
#include "Runtime/Platform/GameCenter/GameCenterCallbacks.h"

#include <atomic>
#include <deque>
#include <utility>
#include <vector>

#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Platform/GameCenter/GameCenterScriptingClasses.h"
#include "Runtime/Scripting/ModuleCallbackLists.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntimeServices.h"

namespace
{
// Holds either an action or a method call. A set action wins and the other fields are then
// ignored.
struct PendingGameCenterCallback
{
    const char* methodName = nullptr;
    bool passesCallback = false;
    ScriptingObjectHandle callback;
    std::vector<GameCenterValue> values;
    std::function<void()> action;
};

// Guards the queue only; no managed code runs while it is held.
Mutex s_QueueLock;
// A local static, so the queue is built on first use and does not depend on the order of static
// initialisation.
std::deque<PendingGameCenterCallback>& Queue()
{
    static std::deque<PendingGameCenterCallback> queue;
    return queue;
}

// Atomic because completion handlers read it from threads other than the one that sets it.
std::atomic<ScriptingDomainPtr> s_Domain{nullptr};

// Copies into a call that already has its target method, so callers can build their arguments
// without knowing the class.
void InvokeWithArguments(ScriptMethodCall& call, const ScriptMethodCall& arguments)
{
    ScriptMethodCall::CopyArguments(call, arguments);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

void Nothing() {}

void InstallFrameStep()
{
    GetPlayerLoopCallbacks()[kPlayerLoopGameServiceCallbacks] = &RunPendingGameCenterCallback;
}

const ModuleHookRegistration s_GameCenterModule(EngineModule::GameCenter, &RegisterGameCenterModuleHooks);
}

GameCenterCallbackObject::GameCenterCallbackObject(ScriptingObjectPtr callback)
{
    m_Handle.AcquireStrong(callback);
}

GameCenterCallbackObject::~GameCenterCallbackObject()
{
    m_Handle.Release();
}

// Leaves an empty handle behind, so the holder's destructor does not release the one handed over.
ScriptingObjectHandle GameCenterCallbackObject::Take()
{
    return std::exchange(m_Handle, ScriptingObjectHandle());
}

GameCenterCallback HoldGameCenterCallback(ScriptingObjectPtr callback)
{
    return std::make_shared<GameCenterCallbackObject>(callback);
}

GameCenterValue GameCenterValue::Int(int32_t value)
{
    GameCenterValue result;
    result.kind = kInt;
    result.number = value;
    return result;
}

GameCenterValue GameCenterValue::Text(const char* text)
{
    GameCenterValue result;
    // Null and empty text stay distinct: null reaches the script as a null string, an empty text
    // as an empty one.
    result.kind = text != nullptr ? kText : kNullText;
    if (text != nullptr)
        result.text = text;
    return result;
}

void SetGameCenterScriptingDomain(ScriptingDomainPtr domain)
{
    s_Domain = domain;
}

ScriptingDomainPtr GetGameCenterScriptingDomain()
{
    return s_Domain;
}

void InvokeGameCenterCallback(const char* methodName, const ScriptMethodCall& arguments)
{
    ScriptingAttachScope scope;
    AttachCurrentThreadToScripting(scope, s_Domain);
    ScriptMethodCall call;
    call.InitStaticInClass(GetGameCenterScriptingClasses().gameCenterPlatform, methodName);
    InvokeWithArguments(call, arguments);
    DetachCurrentThreadFromScripting(scope);
}

// Calls a method on an object, unlike the static calls above, and does not attach the thread: the
// caller must be attached already. A null target is ignored.
void InvokeGcLeaderboardMethod(ScriptingObjectPtr target, const char* methodName, const ScriptMethodCall& arguments, bool requireArgumentCount)
{
    if (target == nullptr)
        return;
    ScriptMethodCall call;
    call.InitByName(target, methodName);
    ScriptMethodCall::CopyArguments(call, arguments);
    ScriptingExceptionPtr exception = nullptr;
    if (requireArgumentCount)
        call.InvokeIfArgumentCountMatches(&exception);
    else
        call.Invoke(&exception);
}

void QueueGameCenterCallback(const char* methodName, const GameCenterCallback& callback, std::initializer_list<GameCenterValue> values)
{
    PendingGameCenterCallback record;
    record.methodName = methodName;
    // Records that a callback was given, so the method gets it as its first argument; without one
    // the values come first.
    record.passesCallback = callback != nullptr;
    if (callback != nullptr)
        record.callback = callback->Take();
    record.values.assign(values.begin(), values.end());
    // The entry is complete before the lock is taken, which keeps the locked part to a single
    // push.
    Mutex::AutoLock lock(s_QueueLock);
    Queue().push_back(std::move(record));
}

void QueueGameCenterAction(std::function<void()> action)
{
    PendingGameCenterCallback record;
    record.action = std::move(action);
    Mutex::AutoLock lock(s_QueueLock);
    Queue().push_back(std::move(record));
}

// Runs at most one entry per call, so three queued entries need three calls.
void RunPendingGameCenterCallback()
{
    PendingGameCenterCallback record;
    {
        Mutex::AutoLock lock(s_QueueLock);
        if (Queue().empty())
            return;
        // Moved out and unlocked before it runs, so a script or action can queue further entries
        // without meeting a held lock.
        record = std::move(Queue().front());
        Queue().pop_front();
    }
    if (record.action)
    {
        record.action();
        return;
    }
    ScriptMethodCall arguments;
    if (record.passesCallback)
        arguments.AddObject(record.callback.Resolve());
    for (const GameCenterValue& value : record.values)
    {
        switch (value.kind)
        {
            case GameCenterValue::kInt: arguments.AddInt(value.number); break;
            case GameCenterValue::kText: arguments.AddString(value.text.c_str()); break;
            case GameCenterValue::kNullText: arguments.AddScriptingString(nullptr); break;
        }
    }
    InvokeGameCenterCallback(record.methodName, arguments);
    // Released only after the invocation, because the handle keeps the object alive while the
    // script method uses it.
    record.callback.Release();
}

size_t GetPendingGameCenterCallbackCount()
{
    Mutex::AutoLock lock(s_QueueLock);
    return Queue().size();
}

void RegisterGameCenterModuleHooks(ModuleCallbackLists& lists)
{
    lists.unused.Register(&Nothing);
    lists.initialize.Register(&InstallFrameStep);
    lists.cleanup.Register(&Nothing);
}
