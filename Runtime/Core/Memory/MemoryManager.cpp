/*
 * Routes each allocation, release and reallocation by its label to an allocator placed in the
 * manager's arena, and searches for the owner by address when the label does not lead to it. One
 * flag, m_RoutingActive, divides the manager's life: while it is off the fallback heap takes every
 * request, and the main thread's set-up and tear-down switch it. Temporary requests try the
 * calling thread's stack first and then TempOverflow. The process-wide instance is made on first
 * use by whichever thread comes first, and publishes itself through an atomic pointer.
 */
#include "Runtime/Core/Memory/MemoryManager.h"

#include <atomic>
#include <cstring>
#include <new>
#include <utility>

#include "Runtime/Core/CommandLine/CommandLine.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/DebugAllocator.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/KestuDefaultAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Core/Threads/ThreadId.h"

namespace
{
// Constant-initialised, so it already reads as null when a static initialiser makes the first
// allocation.
constinit std::atomic<MemoryManager*> s_ProcessManager{nullptr};
using DefaultHeap = KestuDefaultAllocator<LowLevelAllocator>;
using FallbackHeap = DynamicHeapAllocator<LowLevelAllocator>;
using ThreadTempAllocator = TLSAllocator<StackAllocator>;

bool MayFail(uint32_t options) { return (options & kAllocateOptionReturnNullIfOutOfMemory) != 0; }

// Refuses sizes for which size + rounded alignment + 64 KiB would wrap.
bool SizeOverflows(size_t size, size_t alignment, uint32_t options)
{
    // Comparing with ~size, the room left above size, keeps the test itself from wrapping. With
    // alignment 16 the left side is 15 + 0x10001 = 0x10010, so a size within 0x10010 bytes of the
    // top of the range is refused.
    if (((alignment - 1) | (kMinimumAllocationAlignment - 1)) + kAllocationOverflowMargin <= ~size)
        return false;
    LogMessageWithLocation("Overflow in memory allocator.", 0, "", __LINE__, MayFail(options) ? kLogModeWarning : kLogModeError | kLogModeFatal);
    return true;
}

// Relies on the temporary labels being numbered in one run that ends at TempOverflow.
bool IsTemporaryLabel(MemoryLabel label) { return label >= kMemTempLabels && label <= kMemTempOverflow; }

constexpr int kGfxLabels[] = {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemTexture};
constexpr int kProfilerLabels[] = {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString};
}

MemoryManager::MemoryManager(void* arena, size_t arenaSize) : m_Arena(static_cast<uint8_t*>(arena)), m_ArenaSize(arenaSize)
{
    // Placed first, so that the mark taken next lets DestroyAllocators rewind the arena without
    // touching this heap.
    m_FallbackHeap = Place<FallbackHeap>(static_cast<uint32_t>(kFallbackHeapPoolSize), 0, true, nullptr, "ALLOC_FALLBACK");
    m_ArenaMarkAfterFallback = m_ArenaUsed;
    // Each free slot holds the index of the next one. The last holds 512, which is no valid index
    // but still counts as a link and not as an allocator.
    for (int i = 0; i < kMemCustomLabelCount; ++i)
        m_CustomSlots[i] = static_cast<uintptr_t>(i + 1);
    PointAllLabelsAt(m_FallbackHeap);
}

MemoryManager::~MemoryManager()
{
    // Must come before DestroyAllocators, which clears m_ThreadTemp and takes away the heap that
    // the stack object was allocated from.
    if (m_ThreadTemp != nullptr)
        static_cast<BaseAllocator*>(m_ThreadTemp)->DetachThreadAllocator();
    DestroyAllocators();
    m_FallbackHeap->~BaseAllocator();
}

// Builds an object at the next suitably aligned offset; with 100 bytes used and an alignment of 8
// it starts at 104. Only the offset is rounded, so the arena's base must itself be aligned for the
// strictest type placed.
template <typename T, typename... Args>
T* MemoryManager::Place(Args&&... args)
{
    const size_t offset = (m_ArenaUsed + alignof(T) - 1) & ~(alignof(T) - 1);
    // The set-up stays well inside the arena; running past it is a build fault.
    if (offset + sizeof(T) > m_ArenaSize)
        __builtin_trap();
    T* object = new (m_Arena + offset) T(std::forward<Args>(args)...);
    m_ArenaUsed = offset + sizeof(T);
    return object;
}

void MemoryManager::RegisterAllocator(BaseAllocator* allocator)
{
    // The normal set-up registers seven allocators and debug mode two, so the table has room to
    // spare.
    if (m_RegisteredCount < kMaxRegisteredAllocators)
        m_Registered[m_RegisteredCount++] = allocator;
}

void MemoryManager::PointAllLabelsAt(BaseAllocator* allocator)
{
    // A substitute of 0 means that the label has none, so this also drops substitutes set earlier.
    for (LabelEntry& entry : m_Labels)
        entry = LabelEntry{allocator, 0};
}

BaseAllocator* MemoryManager::GetAllocator(MemoryLabel label) const
{
    if (label >= 0 && label < kMemLabelCount)
        return m_DebugAllocatorMode ? m_Registered[0] : m_Labels[label].allocator;
    if (label >= kMemCustomLabelFirst && label < kMemTotalLabelCount)
    {
        // Slot values up to 512 are free-list links. Label 140 reads slot 3, which starts out as
        // 4, so the answer is null until an allocator's address is stored there.
        const uintptr_t slot = m_CustomSlots[label - kMemCustomLabelFirst];
        return slot > static_cast<uintptr_t>(kMemCustomLabelCount) ? reinterpret_cast<BaseAllocator*>(slot) : nullptr;
    }
    return nullptr;
}

MemoryLabel MemoryManager::GetSubstituteLabel(MemoryLabel label) const
{
    // After the set-up only TempAlloc has a substitute, TempJobAlloc; other labels come back
    // unchanged.
    if (label >= 0 && label < kMemLabelCount && m_Labels[label].substituteLabel != 0)
        return static_cast<MemoryLabel>(m_Labels[label].substituteLabel);
    return label;
}

// Expects a size already tested for overflow and an alignment already rounded, as Allocate and
// Reallocate pass them.
void* MemoryManager::AllocateInternal(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line)
{
    const int align = static_cast<int>(alignment);
    if (!m_RoutingActive)
        return m_FallbackHeap->Allocate(size, align);
    // When the thread's stack gives nothing, the request goes on as TempOverflow, and an
    // out-of-memory report then names that label too.
    if (label == kMemTempAlloc)
    {
        if (void* ptr = static_cast<BaseAllocator*>(m_ThreadTemp)->Allocate(size, align))
            return ptr;
        label = kMemTempOverflow;
    }
    BaseAllocator* allocator = GetAllocator(label);
    void* ptr = allocator != nullptr ? allocator->Allocate(size, align) : nullptr;
    if (ptr == nullptr && !MayFail(options))
        ReportOutOfMemory(size, alignment, label, line, file);
    return ptr;
}

void* MemoryManager::Allocate(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line)
{
    // An empty request still gets a block of its own, so null from here means failure.
    if (size == 0)
        size = 1;
    if (SizeOverflows(size, alignment, options))
        return nullptr;
    // Rounding turns an alignment of 8 into 16 and 20 into 32, and leaves 48 as it is.
    return AllocateInternal(size, EffectiveAlignment(alignment), label, options, file, line);
}

void MemoryManager::Deallocate(void* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    // The label table says nothing useful now, so the owner is found by address. A block whose
    // allocator is already destroyed finds none and is passed over without a message.
    if (!m_RoutingActive)
    {
        DeallocateBySearch(ptr);
        return;
    }
    // A block made before the set-up lies in the fallback heap although its label now names
    // another allocator; TryDeallocate then declines and the search finds the owner.
    if (!IsTemporaryLabel(label))
    {
        BaseAllocator* allocator = GetAllocator(label);
        if (allocator == nullptr || !allocator->TryDeallocate(ptr))
            DeallocateBySearch(ptr);
        return;
    }
    // A block that overflowed at allocation still carries TempAlloc, so the same two places are
    // tried in the same order as in AllocateInternal.
    if (label == kMemTempAlloc)
    {
        if (static_cast<BaseAllocator*>(m_ThreadTemp)->TryDeallocate(ptr))
            return;
        label = kMemTempOverflow;
    }
    // No ownership test or search here: a block under a temporary label must be released with the
    // label it was allocated with.
    if (BaseAllocator* allocator = GetAllocator(label))
        allocator->Deallocate(ptr);
}

// The registered allocators and the fallback heap are asked first, so a block of theirs is found
// without taking the custom-slot lock.
BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* ptr)
{
    for (int i = 0; i < m_RegisteredCount; ++i)
    {
        BaseAllocator* allocator = m_Registered[i];
        // Availability is tested before Contains, so an allocator that is not available on this
        // thread is not asked about the address.
        if (allocator->IsAvailableOnThread() && allocator->Contains(ptr))
            return allocator;
    }
    if (m_FallbackHeap->Contains(ptr))
        return m_FallbackHeap;
    {
        Mutex::AutoLock lock(m_CustomSlotMutex);
        for (uintptr_t slot : m_CustomSlots)
        {
            if (slot > static_cast<uintptr_t>(kMemCustomLabelCount) && reinterpret_cast<BaseAllocator*>(slot)->Contains(ptr))
                return reinterpret_cast<BaseAllocator*>(slot);
        }
    }
    BaseAllocator* threadTemp = static_cast<BaseAllocator*>(m_ThreadTemp);
    if (threadTemp != nullptr && threadTemp->Contains(ptr))
        return threadTemp;
    return nullptr;
}

void MemoryManager::ReportUnownedPointer(const void* ptr)
{
    // Handing it to the system heap would corrupt it unless the heap made it;
    // nothing here can tell, so it is left alone.
    ErrorString("Memory was released that no allocator owns; it is left alone.");
}

void MemoryManager::DeallocateBySearch(void* ptr)
{
    if (ptr == nullptr)
        return;
    if (BaseAllocator* owner = GetAllocatorContainingPtr(ptr))
    {
        owner->Deallocate(ptr);
        return;
    }
    // Silent while routing is off, since late releases of blocks from destroyed allocators are
    // expected then.
    if (m_RoutingActive)
        ReportUnownedPointer(ptr);
}

void* MemoryManager::ReallocateMovingIfForeign(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line)
{
    BaseAllocator* allocator = GetAllocator(label);
    // The label's own allocator may resize its block itself; a block owned elsewhere is copied
    // over below.
    if (allocator != nullptr && allocator->Contains(ptr))
    {
        void* result = allocator->Reallocate(ptr, size, static_cast<int>(alignment));
        if (result == nullptr && !MayFail(options))
            ReportOutOfMemory(size, alignment, label, line, file);
        return result;
    }
    BaseAllocator* owner = GetAllocatorContainingPtr(ptr);
    if (owner == nullptr)
    {
        // Without its owner the old size is unknown: nothing can be copied.
        ReportUnownedPointer(ptr);
        return nullptr;
    }
    // The new block is taken before the old one is released, so on failure the caller still holds
    // the old block with its contents.
    void* moved = AllocateInternal(size, alignment, label, options, file, line);
    if (moved == nullptr)
        return nullptr;
    // Copies the smaller of both sizes: 100 bytes shrunk to 40 copy 40, and 100 grown to 200 copy
    // 100.
    const size_t oldSize = owner->GetAllocationSize(ptr);
    std::memcpy(moved, ptr, oldSize < size ? oldSize : size);
    owner->Deallocate(ptr);
    return moved;
}

void* MemoryManager::Reallocate(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    if (SizeOverflows(size, alignment, options))
        return nullptr;
    const size_t align = EffectiveAlignment(alignment);
    // Only the fallback heap can resize a block while routing is off; any other pointer is
    // reported and left as it was.
    if (!m_RoutingActive)
    {
        if (!m_FallbackHeap->Contains(ptr))
        {
            ReportUnownedPointer(ptr);
            return nullptr;
        }
        return m_FallbackHeap->Reallocate(ptr, size, static_cast<int>(align));
    }
    // TempOverflow skips this attempt, because ReallocateMovingIfForeign begins with that label's
    // allocator anyway.
    if (IsTemporaryLabel(label) && label != kMemTempOverflow)
    {
        BaseAllocator* allocator = label == kMemTempAlloc ? static_cast<BaseAllocator*>(m_ThreadTemp) : GetAllocator(label);
        if (allocator != nullptr)
        {
            if (void* result = allocator->Reallocate(ptr, size, static_cast<int>(align)))
                return result;
        }
        // The whole reallocation again under TempOverflow; the block moves
        // when that label's allocator does not own it.
        label = kMemTempOverflow;
    }
    return ReallocateMovingIfForeign(ptr, size, align, label, options, file, line);
}

MemoryManager::AllocatorSetup MemoryManager::ReadAllocatorSetupFromCommandLine()
{
    AllocatorSetup setup;
    setup.useDebugAllocator = HasCommandLineArgument("debugallocator");
    if (setup.useDebugAllocator)
    {
        const core::string value = GetCommandLineValue("debugallocator");
        const char first = value.empty() ? '\0' : value[0];
        // Only the first character counts: "10" gives mode 1, while a missing value or any other
        // text gives 2.
        setup.debugProtectionMode = first == '0' ? 0 : first == '1' ? 1 : 2;
    }
    return setup;
}

void MemoryManager::InitializeAllocators(const AllocatorSetup& setup)
{
    // An explicit set-up made earlier therefore wins over the one ThreadInitialize would read from
    // the command line.
    if (m_MainThreadSetupDone)
        return;
    if (setup.useDebugAllocator)
    {
        DebugAllocator* debug = Place<DebugAllocator>("ALLOC_DEBUG");
        debug->SetProtectionMode(setup.debugProtectionMode);
        // Must be the first registration, because GetAllocator answers entry 0 for every fixed
        // label in debug mode.
        RegisterAllocator(debug);
        PointAllLabelsAt(debug);
        m_DebugAllocatorMode = true;
    }
    else
    {
        KeepLowLevelHeapTop();
        DefaultHeap* defaultHeap = Place<DefaultHeap>("ALLOC_DEFAULT");
        defaultHeap->EnableThreadCaches();
        RegisterAllocator(defaultHeap);
        // Every label gets the default heap first and the special cases follow; calling this later
        // would wipe them.
        PointAllLabelsAt(defaultHeap);

        // At most 64 blocks of 256 KiB, 16 MiB in all.
        auto* tempJob = Place<ThreadsafeLinearAllocator>(*this, static_cast<int>(kTempJobBlockSize), kTempJobMaxBlocks, "ALLOC_TEMP_JOB");
        RegisterAllocator(tempJob);
        m_Labels[kMemTempJobAlloc].allocator = tempJob;

        auto* newDelete = Place<IphoneNewLabelAllocator>("IOS new_delete");
        RegisterAllocator(newDelete);
        m_Labels[kMemNewDelete].allocator = newDelete;

        DefaultHeap* gameObjects = Place<DefaultHeap>("ALLOC_GAMEOBJECT");
        gameObjects->EnableThreadCaches();
        RegisterAllocator(gameObjects);
        DefaultHeap* gfx = Place<DefaultHeap>("ALLOC_GFX");
        gfx->EnableThreadCaches();
        RegisterAllocator(gfx);
        DefaultHeap* profiler = Place<DefaultHeap>("ALLOC_PROFILER");
        profiler->EnableThreadCaches();
        RegisterAllocator(profiler);

        for (int label : kGfxLabels)
            m_Labels[label].allocator = gfx;
        m_Labels[kMemBaseObject].allocator = gameObjects;
        for (int label : kProfilerLabels)
            m_Labels[label].allocator = profiler;
        // The fallback heap outlives DestroyAllocators, so blocks under this label do too.
        m_Labels[kMemBootstrap].allocator = m_FallbackHeap;
    }

    // Made in debug mode as well, because AllocateInternal uses m_ThreadTemp without a null test
    // once routing is active.
    m_ThreadTemp = Place<ThreadTempAllocator>(*this, "ALLOC_TEMP_THREAD");
    m_Labels[kMemTempAlloc] = LabelEntry{m_ThreadTemp, kMemTempJobAlloc};
    RegisterAllocator(m_ThreadTemp);

    // The flags change only when every label is in place; until then, anything the constructors
    // allocate through this manager comes from the fallback heap.
    m_MainThreadSetupDone = true;
    m_RoutingActive = true;
    PublishInlineTempStacks();
}

// Must run after each change of the flags it reads. A private instance leaves the shared flag
// alone, and debug mode keeps it closed so that temporary requests reach the debug allocator.
void MemoryManager::PublishInlineTempStacks() const
{
    // The inline bump of the labelled entry points follows the process-wide
    // manager's routing, as their full path does.
    if (this == s_ProcessManager.load(std::memory_order_acquire))
        g_InlineTempStacksOpen = m_RoutingActive && !m_DebugAllocatorMode;
}

void MemoryManager::ThreadInitialize(size_t blockSize)
{
    const bool mainThread = CurrentThreadIsMainThread();
    if (mainThread && !m_MainThreadSetupDone)
        InitializeAllocators(ReadAllocatorSetupFromCommandLine());
    // Debug mode gives no thread a stack: TempAlloc falls to the debug allocator.
    // Before the set-up there is nothing to attach to.
    if (m_DebugAllocatorMode || m_ThreadTemp == nullptr || m_ThreadTemp->IsAvailableOnThread())
        return;
    void* memory = Allocate(sizeof(StackAllocator), 16, kMemManager, kAllocateOptionNone, __FILE__, __LINE__);
    // The thread then goes on without a stack, and its temporary requests fall to TempOverflow.
    if (memory == nullptr)
        return;
    // The main thread's stack gets the same label that the table holds as TempAlloc's substitute;
    // other threads get TempOverflow.
    StackAllocator* stack = new (memory) StackAllocator(*this, blockSize, mainThread ? kMemTempJobAlloc : kMemTempOverflow, "ALLOC_TEMP_THREAD");
    static_cast<BaseAllocator*>(m_ThreadTemp)->AttachThreadAllocator(stack);
}

void MemoryManager::DestroyAllocators()
{
    // Routing goes off before the first destructor runs, so an allocation made during the
    // tear-down comes from the fallback heap.
    m_ThreadTemp = nullptr;
    m_RoutingActive = false;
    // Reverse order of registration: the thread-temporary allocator goes first and the default or
    // debug allocator last.
    for (int i = m_RegisteredCount - 1; i >= 0; --i)
    {
        m_Registered[i]->~BaseAllocator();
        m_Registered[i] = nullptr;
    }
    m_RegisteredCount = 0;
    PointAllLabelsAt(m_FallbackHeap);
    // Entry 0 is null by now, and GetAllocator would keep answering it if this flag stayed set.
    m_DebugAllocatorMode = false;
    m_MainThreadSetupDone = false;
    PublishInlineTempStacks();
    // The destroyed allocators' room may serve a later set-up.
    m_ArenaUsed = m_ArenaMarkAfterFallback;
}

void MemoryManager::ThreadCleanup()
{
    // Each allocator lets go of the calling thread while it still exists; for a worker thread that
    // is the whole clean-up.
    for (int i = 0; i < m_RegisteredCount; ++i)
        m_Registered[i]->DetachThreadAllocator();
    if (!CurrentThreadIsMainThread())
        return;
    DestroyAllocators();
}

void MemoryManager::FrameMaintenance(bool cleanup)
{
    for (int i = 0; i < m_RegisteredCount; ++i)
        m_Registered[i]->FrameUpdate(cleanup);
}

void MemoryManager::ThreadTempFrameMaintenance()
{
    // Null before the set-up and after the tear-down, when there is no stack to maintain.
    if (m_ThreadTemp != nullptr)
        static_cast<BaseAllocator*>(m_ThreadTemp)->FrameUpdate(false);
}

namespace
{
// The 64-byte alignment matches the rounding of the manager's footprint, so the allocator arena
// behind it starts on a 64-byte boundary, as Place needs.
alignas(64) constinit unsigned char s_ProcessArena[kMemoryManagerArenaSize] = {};
constinit std::atomic<int> s_ProcessManagerState{0}; // 0 none, 1 being made, 2 made


MemoryManager& CreateProcessManager()
{
    int expected = 0;
    // Exactly one thread moves the state from 0 to 1 and builds the manager. The constructor must
    // not call GetMemoryManager, or this thread would wait for itself below.
    if (s_ProcessManagerState.compare_exchange_strong(expected, 1))
    {
        MemoryManager* manager = new (s_ProcessArena) MemoryManager(s_ProcessArena + kMemoryManagerFootprint, kMemoryManagerAllocatorArenaSize);
        // Stored before the state becomes 2, so a waiting thread that sees 2 also sees the pointer
        // and a finished manager.
        s_ProcessManager.store(manager, std::memory_order_release);
        s_ProcessManagerState.store(2, std::memory_order_release);
    }
    while (s_ProcessManagerState.load(std::memory_order_acquire) != 2)
    {
    }
    return *s_ProcessManager.load(std::memory_order_acquire);
}
}

MemoryManager& GetMemoryManager()
{
    // Pairs with the release store in CreateProcessManager; after the first use this load is the
    // whole cost.
    MemoryManager* manager = s_ProcessManager.load(std::memory_order_acquire);
    if (__builtin_expect(manager != nullptr, 1))
        return *manager;
    return CreateProcessManager();
}

void InitializeMainThreadMemory()
{
    MemoryManager& manager = GetMemoryManager();
    if (!manager.IsMainThreadSetupDone())
        manager.ThreadInitialize(kMainThreadTempAllocatorSize);
}

void CleanupMainThreadMemory()
{
    // The manager and its fallback heap remain, so static destructors can still allocate and
    // release.
    GetMemoryManager().ThreadCleanup();
}
