#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Memory/MemoryLimits.h"
#include "Runtime/Core/Threads/Mutex.h"

class BaseAllocator;
class StackAllocator;
template <typename Stack> class TLSAllocator;

// Routes every labelled allocation to its allocator. Until the main-thread
// set-up (and again after its clean-up) everything goes to the fallback heap.
// The manager places its allocators in an arena it is given and never frees
// them; the process-wide manager lives in a static arena (GetMemoryManager),
// and tests may construct private instances over arenas of their own.
// Any thread may allocate and release; the set-up and the clean-up run on
// the main thread while no other engine thread exists.
class MemoryManager
{
public:
    struct AllocatorSetup
    {
        bool useDebugAllocator = false;
        int debugProtectionMode = 2;
    };

    MemoryManager(void* arena, size_t arenaSize);
    // Private instances only: destroys the allocators in the arena.
    ~MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    void* Allocate(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line);
    // A null pointer allocates, a size of 0 releases. A block that its label's
    // allocator does not own moves to it, keeping its bytes.
    void* Reallocate(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line);
    // A label above TempOverflow whose allocator does not own the block is
    // still correct: the owner is searched.
    void Deallocate(void* ptr, MemoryLabel label);

    // The allocator that serves the label (the debug allocator for every
    // label in debug mode); null for a free custom slot or an invalid label.
    BaseAllocator* GetAllocator(MemoryLabel label) const;
    BaseAllocator* GetAllocatorContainingPtr(const void* ptr);
    // Frees a pointer whose label does not lead to its owner. A pointer that
    // no allocator owns is never handed to the system heap.
    void DeallocateBySearch(void* ptr);
    MemoryLabel GetSubstituteLabel(MemoryLabel label) const;

    // Gives the calling thread its own temporary stack; on the main thread
    // the first call installs the allocators (as the command line asks).
    void ThreadInitialize(size_t blockSize);
    // Releases the calling thread's stack; on the main thread also tears the
    // allocators down, after which the fallback heap serves everything.
    void ThreadCleanup();
    // The main-thread set-up with explicit options; ThreadInitialize then
    // skips it. Main thread, once.
    void InitializeAllocators(const AllocatorSetup& setup);
    static AllocatorSetup ReadAllocatorSetupFromCommandLine();

    // Every registered allocator's frame update, in registration order.
    void FrameMaintenance(bool cleanup);
    // The calling thread's temporary stack only.
    void ThreadTempFrameMaintenance();
    void ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file);

    static void OnReachabilityWalkBegin() {}
    static void OnReachabilityWalkEnd() {}

    bool IsRoutingActive() const { return m_RoutingActive; }
    bool IsMainThreadSetupDone() const { return m_MainThreadSetupDone; }
    bool IsDebugAllocatorMode() const { return m_DebugAllocatorMode; }
    int GetRegisteredAllocatorCount() const { return m_RegisteredCount; }
    BaseAllocator* GetRegisteredAllocator(int index) const { return index >= 0 && index < m_RegisteredCount ? m_Registered[index] : nullptr; }
    BaseAllocator* GetFallbackAllocator() const { return m_FallbackHeap; }
    TLSAllocator<StackAllocator>* GetThreadTempAllocator() const { return m_ThreadTemp; }
    size_t GetArenaBytesUsed() const { return m_ArenaUsed; }

    // Every alignment is raised to a multiple of 16 and to at least 16.
    static size_t EffectiveAlignment(size_t alignment) { return ((alignment - 1) | (kMinimumAllocationAlignment - 1)) + 1; }

private:
    struct LabelEntry
    {
        BaseAllocator* allocator;
        int32_t substituteLabel;
    };

    template <typename T, typename... Args>
    T* Place(Args&&... args);
    void RegisterAllocator(BaseAllocator* allocator);
    void PointAllLabelsAt(BaseAllocator* allocator);
    void* AllocateInternal(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line);
    void* ReallocateMovingIfForeign(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line);
    void DestroyAllocators();
    void PublishInlineTempStacks() const;
    void ReportUnownedPointer(const void* ptr);

    bool m_MainThreadSetupDone = false;
    bool m_RoutingActive = false;
    bool m_DebugAllocatorMode = false;
    TLSAllocator<StackAllocator>* m_ThreadTemp = nullptr;
    BaseAllocator* m_FallbackHeap = nullptr;
    BaseAllocator* m_Registered[kMaxRegisteredAllocators] = {};
    int32_t m_RegisteredCount = 0;
    Mutex m_CustomSlotMutex;
    // A value of kMemCustomLabelCount or less links the free list; above it, an allocator.
    uintptr_t m_CustomSlots[kMemCustomLabelCount];
    int32_t m_CustomSlotFreeHead = 0;
    LabelEntry m_Labels[kMemLabelCount];

    uint8_t* m_Arena;
    size_t m_ArenaSize;
    size_t m_ArenaUsed = 0;
    size_t m_ArenaMarkAfterFallback = 0;
};

// The process-wide manager sits at the start of its arena; the rest holds its allocators.
constexpr size_t kMemoryManagerFootprint = (sizeof(MemoryManager) + 63) & ~size_t(63);
constexpr size_t kMemoryManagerAllocatorArenaSize = kMemoryManagerArenaSize - kMemoryManagerFootprint;
static_assert(kMemoryManagerFootprint < kMemoryManagerArenaSize, "the manager and its allocators share one arena");

// The process-wide manager, created in its static arena on first use (from
// any static initialiser) and never destroyed.
MemoryManager& GetMemoryManager();

// Start-up: after the main thread's identifier is recorded, installs the
// allocators and the main thread's 1 MiB stack. Shut-down: the reverse.
void InitializeMainThreadMemory();
void CleanupMainThreadMemory();
