#include "PlatformLayer/Vurdel/VurdelCollector.h"

#define GC_THREADS
#define GC_NO_THREAD_REDIRECTS
#include <gc/gc.h>
#include <gc/gc_gcj.h>
#include <gc/gc_mark.h>
#include <gc/gc_typed.h>
#include <gc/javaxfc.h>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "PlatformLayer/Foundation/PlatformLog.h"
#include "PlatformLayer/Foundation/ProcessorCount.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"

namespace vurdel::collector
{
namespace
{
std::once_flag s_InitOnce;
std::atomic<bool> s_Initialised{false};

bool IsProcessMainThread()
{
    return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}

void WarnProc(char* message, GC_word argument)
{
    // The collector's warnings (large allocations, repeated heap growth) are
    // worth seeing but not fatal.
    PlatformLog(message, static_cast<unsigned long>(argument));
}

void InitialiseOnce()
{
    if (!IsProcessMainThread())
    {
        PlatformLog("Vurdel: the collector must be started on the process's main thread");
        std::abort();
    }
    // Calls pass addresses inside objects (fields, array elements, boxed
    // values); those must keep their objects alive.
    GC_set_all_interior_pointers(1);
    // Only thread stacks and the collected heap are roots. Native memory,
    // the program's static data included, never keeps a managed object: such
    // references go through handles.
    GC_set_no_dls(1);
    // Finalisers run on their own thread, never inside an allocation.
    GC_set_finalize_on_demand(1);
    GC_set_warn_proc(&WarnProc);
    // The collector counts the machine's processors for its parallel markers,
    // which spin while they wait for work: a process held to fewer processors
    // gets as many markers as it may run. GC_MARKERS still decides when set.
    const int processors = AvailableProcessorCount();
    if (processors > 0 && std::getenv("GC_MARKERS") == nullptr && std::getenv("GC_NPROCS") == nullptr)
        GC_set_markers_count(static_cast<unsigned>(processors));
    GC_INIT();
    if (GC_get_heap_size() < kVurdelInitialHeapBytes)
        GC_expand_hp(kVurdelInitialHeapBytes - GC_get_heap_size());
    GC_clear_roots();
    GC_allow_register_threads();
    GC_init_gcj_malloc(0, nullptr);
    s_Initialised.store(true, std::memory_order_release);
    threads::OnCollectorStarted();
}

void* Zeroed(void* memory, size_t size)
{
    if (memory != nullptr)
        std::memset(memory, 0, size);
    return memory;
}

// ---- finaliser thread -------------------------------------------------------

struct FinalizerState
{
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable passDone;
    uint64_t requested = 0;  // passes asked for (by the collector or a waiter)
    uint64_t completed = 0;  // the request count that the last finished pass covered
    bool stop = false;
    bool running = false;
    std::thread thread;
};

FinalizerState& Finalizer()
{
    static FinalizerState* state = new FinalizerState();
    return *state;
}

thread_local bool t_IsFinalizerThread = false;
constexpr size_t kFinalizerStackClearBytes = 32 * 1024;

void NotifyFinalizerThread()
{
    FinalizerState& state = Finalizer();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        ++state.requested;
    }
    state.wake.notify_one();
}

// The stack below a finished pass still holds the addresses of the objects
// just finalised; their memory is reused soon, and the conservative scan
// would keep whatever lands there alive.
__attribute__((noinline)) void ClearUnusedStack()
{
    volatile char area[kFinalizerStackClearBytes];
    for (size_t i = 0; i < sizeof(area); i += sizeof(void*))
        area[i] = 0;
}

void FinalizerThreadMain()
{
    t_IsFinalizerThread = true;
    pthread_setname_np(pthread_self(), kVurdelFinalizerThreadName);
    threads::AttachCurrentThread();
    FinalizerState& state = Finalizer();
    std::unique_lock<std::mutex> lock(state.lock);
    for (;;)
    {
        state.wake.wait(lock, [&] { return state.stop || state.requested > state.completed; });
        if (state.stop)
            break;
        const uint64_t covered = state.requested;
        lock.unlock();
        while (GC_should_invoke_finalizers())
            GC_invoke_finalizers();
        ClearUnusedStack();
        lock.lock();
        state.completed = covered;
        state.passDone.notify_all();
    }
    state.completed = state.requested;
    state.passDone.notify_all();
    lock.unlock();
    threads::DetachCurrentThread();
}

// Called by the collector's own code: nothing may unwind out of it.
void RunFinalizer(void* object, void*)
{
    RunObjectFinalizer(static_cast<VurdelObject*>(object));
}
}

void EnsureInitialised()
{
    std::call_once(s_InitOnce, &InitialiseOnce);
}

bool IsInitialised()
{
    return s_Initialised.load(std::memory_order_acquire);
}

// Collected allocations made by each thread: what "allocates nothing" is
// measured by, without a shared counter on the allocation path.
thread_local uint64_t t_CollectedAllocations = 0;

uint64_t CollectedAllocationsOnThisThread()
{
    return t_CollectedAllocations;
}

VurdelObject* AllocateObject(VurdelClass* klass, size_t size)
{
    threads::EnsureCurrentThreadAttached();
    ++t_CollectedAllocations;
    VurdelObject* object;
    if (klass->hasReferences)
    {
        // Typed objects: the collector reads the mark descriptor from word 1
        // of the class record that word 0 of the object points at.
        object = static_cast<VurdelObject*>(GC_gcj_malloc(size, klass));
    }
    else
    {
        object = static_cast<VurdelObject*>(Zeroed(GC_MALLOC_ATOMIC(size), size));
        if (object != nullptr)
            object->klass = klass;
    }
    return object;
}

void* AllocateAtomic(size_t size)
{
    threads::EnsureCurrentThreadAttached();
    ++t_CollectedAllocations;
    return Zeroed(GC_MALLOC_ATOMIC(size), size);
}

void* AllocateConservative(size_t size)
{
    threads::EnsureCurrentThreadAttached();
    ++t_CollectedAllocations;
    return GC_MALLOC(size);
}

void* AllocateUncollectable(size_t size)
{
    EnsureInitialised();
    return GC_MALLOC_UNCOLLECTABLE(size);
}

uintptr_t MakeDescriptor(const uint32_t* referenceOffsets, uint32_t referenceCount, uint32_t instanceSize)
{
    EnsureInitialised();
    const size_t words = (instanceSize + sizeof(GC_word) - 1) / sizeof(GC_word);
    std::vector<GC_word> bitmap((words + GC_WORDSZ - 1) / GC_WORDSZ + 1, 0);
    for (uint32_t i = 0; i < referenceCount; ++i)
    {
        const size_t word = referenceOffsets[i] / sizeof(GC_word);
        bitmap[word / GC_WORDSZ] |= GC_word(1) << (word % GC_WORDSZ);
    }
    return static_cast<uintptr_t>(GC_make_descriptor(bitmap.data(), words));
}

void RegisterFinalizer(VurdelObject* object)
{
    GC_register_finalizer_no_order(object, &RunFinalizer, nullptr, nullptr, nullptr);
}

bool IsObjectStart(const void* address)
{
    return address != nullptr && IsInitialised() && GC_base(const_cast<void*>(address)) == address;
}

void Collect()
{
    EnsureInitialised();
    threads::EnsureCurrentThreadAttached();
    GC_gcollect();
}

int64_t GetHeapSize()
{
    return IsInitialised() ? static_cast<int64_t>(GC_get_heap_size()) : 0;
}

void Disable()
{
    EnsureInitialised();
    GC_disable();
}

void Enable()
{
    GC_enable();
}

bool RegisterCurrentThread()
{
    EnsureInitialised();
    GC_stack_base base;
    if (GC_get_stack_base(&base) != GC_SUCCESS)
        return false;
    const int result = GC_register_my_thread(&base);
    return result == GC_SUCCESS || result == GC_DUPLICATE;
}

void UnregisterCurrentThread()
{
    GC_unregister_my_thread();
}

void StartFinalizerThread()
{
    EnsureInitialised();
    FinalizerState& state = Finalizer();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.running)
        return;
    state.stop = false;
    state.running = true;
    GC_set_finalizer_notifier(&NotifyFinalizerThread);
    state.thread = std::thread(&FinalizerThreadMain);
}

void StopFinalizerThread()
{
    FinalizerState& state = Finalizer();
    std::thread thread;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (!state.running)
            return;
        state.stop = true;
        state.running = false;
        thread = std::move(state.thread);
    }
    state.wake.notify_one();
    thread.join();
}

void FinalizeAll()
{
    if (!IsInitialised())
        return;
    threads::EnsureCurrentThreadAttached();
    GC_finalize_all();
}

bool IsFinalizerThread()
{
    return t_IsFinalizerThread;
}

bool IsFinalizerThreadRunning()
{
    FinalizerState& state = Finalizer();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.running;
}

void WaitForPendingFinalizers()
{
    if (t_IsFinalizerThread)
        return;
    FinalizerState& state = Finalizer();
    std::unique_lock<std::mutex> lock(state.lock);
    if (!state.running)
        return;
    const uint64_t target = ++state.requested;
    state.wake.notify_one();
    state.passDone.wait(lock, [&] { return state.completed >= target || !state.running; });
}
}
