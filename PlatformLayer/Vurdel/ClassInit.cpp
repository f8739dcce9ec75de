/*
 * Runs a class's static constructor at most once across threads and remembers the outcome in the
 * class itself. ClassInit tests the state without a lock and hands anything not yet done to
 * ClassInitSlow, which initialises the parent, then claims the class, waits for the thread running
 * it, or raises the stored failure. One mutex guards the owner, the waiting map and the state
 * changes, but is released while a constructor runs. The extern "C" entry turns a raised managed
 * exception into a false result and an out parameter.
 */
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <unordered_map>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace vurdel
{
namespace
{
// One lock for every class: static constructors are rare and short-lived
// compared with what waits on them.
struct InitState
{
    std::mutex lock;
    // Shared by all classes, so a wake-up says only that some class finished; each waiter has to
    // read its own class's state again.
    std::condition_variable changed;
    // Thread token -> the class it waits for, to see waits that would close a cycle.
    std::unordered_map<const void*, VurdelClass*> waiting;
};

InitState& ClassInitGlobals()
{
    // Never deleted, so the lock stays usable by threads still running while static objects are
    // destroyed at exit.
    static InitState* state = new InitState();
    return *state;
}

// True when waiting for the class would wait, through a chain of threads
// each running one static constructor and waiting for another, on this
// thread: then the class is used as it stands, uninitialised.
bool WaitWouldDeadlock(InitState& state, const VurdelClass* klass, const void* self)
{
    const void* owner = klass->initThread;
    // Example: A runs X's constructor and needs Y, while B runs Y's and waits for X. From Y the
    // owner is B, B waits for X, and X's owner is A, so the answer is true. The step limit ends
    // the walk even if the map holds a cycle without this thread.
    for (size_t steps = 0; owner != nullptr && steps <= state.waiting.size(); ++steps)
    {
        if (owner == self)
            return true;
        auto entry = state.waiting.find(owner);
        if (entry == state.waiting.end())
            return false;
        owner = entry->second->initThread;
    }
    return false;
}

[[noreturn]] void RaiseTypeInitialization(VurdelClass* klass, VurdelException* inner)
{
    const std::string message = "The type initializer for '" + GetClassFullName(klass) + "' threw an exception.";
    VurdelException* exception = NewException(Corlib().typeInitializationException, message.c_str());
    exception->innerException = inner;
    Raise(exception);
}

void ClassInitSlow(VurdelClass* klass)
{
    // Done before locking, because the call may take the same non-recursive mutex. If the parent
    // fails, the exception leaves from here and this class's state stays unchanged.
    if (klass->parent != nullptr)
        ClassInit(klass->parent);
    InitState& state = ClassInitGlobals();
    const void* self = threads::CurrentToken();
    std::unique_lock<std::mutex> lock(state.lock);
    for (;;)
    {
        switch (std::atomic_ref<uint8_t>(klass->initState).load(std::memory_order_acquire))
        {
            case kVurdelClassInitDone:
                return;
            case kVurdelClassInitFailed:
            {
                VurdelException* inner = reinterpret_cast<VurdelException*>(vurdel_gchandle_get_target(klass->initException));
                lock.unlock();
                RaiseTypeInitialization(klass, inner);
            }
            case kVurdelClassInitRunning:
                if (klass->initThread == self || WaitWouldDeadlock(state, klass, self))
                    return;
                state.waiting[self] = klass;
                state.changed.wait(lock);
                state.waiting.erase(self);
                continue;
            default:
                break;
        }

        // The owner is set before the lock is released, so whoever sees the running state can tell
        // re-entry from a wait.
        klass->initThread = self;
        std::atomic_ref<uint8_t>(klass->initState).store(kVurdelClassInitRunning, std::memory_order_release);
        // The constructor may touch other classes, or this one again, and those calls need the
        // lock.
        lock.unlock();
        VurdelException* failure = nullptr;
        if (const VurdelMethod* constructor = klass->staticConstructor; constructor != nullptr)
        {
            try
            {
                constructor->invoker(constructor->body, constructor, nullptr, nullptr);
            }
            catch (const VurdelManagedException& exception)
            {
                failure = exception.GetException();
            }
        }
        lock.lock();
        // Stored before the failed state is published, since later callers read the handle to
        // raise a new exception around the same inner one.
        if (failure != nullptr)
            klass->initException = vurdel_gchandle_new(failure, false);
        klass->initThread = nullptr;
        std::atomic_ref<uint8_t>(klass->initState).store(failure != nullptr ? kVurdelClassInitFailed : kVurdelClassInitDone, std::memory_order_release);
        state.changed.notify_all();
        lock.unlock();
        if (failure != nullptr)
            RaiseTypeInitialization(klass, failure);
        return;
    }
}
}

void ClassInit(VurdelClass* klass)
{
    // The acquire load pairs with the release store of the done state, so a thread that skips the
    // slow path sees the constructor's writes. A failed class goes the slow way and raises on
    // every call.
    if (klass != nullptr && std::atomic_ref<uint8_t>(klass->initState).load(std::memory_order_acquire) != kVurdelClassInitDone)
        ClassInitSlow(klass);
}
}

extern "C" bool vurdel_runtime_class_init(VurdelClass* klass, VurdelException** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    try
    {
        vurdel::ClassInit(klass);
        return true;
    }
    catch (const VurdelManagedException& caught)
    {
        if (exception != nullptr)
            *exception = caught.GetException();
        return false;
    }
}
