/*
 * Drives a private memory manager through its life: requests before set-up, routing by label after
 * it, refusals and error reports, per-thread stacks, clean-up and a second set-up. A request goes
 * from its label to an allocator, while a release or reallocation can also find the owner by
 * address when the label does not match. Tests compare the owner's name and allocation counts to
 * prove which path was taken. Most need InitializeAsMainThread first, because until then requests
 * go to the fallback heap. The final test checks only how command-line options become an allocator
 * set-up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/CommandLine/CommandLine.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/DebugAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/PrivateMemoryManager.h"

namespace
{
// Google Test builds a new fixture for each test, so each one starts with a manager that has not
// been set up. The helpers go through the arrow operator to the manager itself.
class MemoryManagerTest : public ::testing::Test
{
protected:
    void* Allocate(size_t size, MemoryLabel label, size_t alignment = 16, uint32_t options = kAllocateOptionNone)
    {
        return m_Manager->Allocate(size, alignment, label, options, __FILE__, __LINE__);
    }
    void* Reallocate(void* ptr, size_t size, MemoryLabel label, size_t alignment = 16)
    {
        return m_Manager->Reallocate(ptr, size, alignment, label, kAllocateOptionNone, __FILE__, __LINE__);
    }
    std::string OwnerName(const void* ptr)
    {
        // Ownership is asked by address alone, so the answer does not depend on the label used for
        // the request.
        const BaseAllocator* owner = m_Manager->GetAllocatorContainingPtr(ptr);
        return owner != nullptr ? owner->GetName() : "none";
    }
    BaseAllocator* Named(const char* name)
    {
        // Only registered allocators are searched. The fallback heap is not among them, and after
        // the main thread's clean-up the list is empty. Callers use the result without a null
        // test, so they must pass a registered name after set-up.
        for (int i = 0; i < m_Manager->GetRegisteredAllocatorCount(); ++i)
        {
            if (std::string(m_Manager->GetRegisteredAllocator(i)->GetName()) == name)
                return m_Manager->GetRegisteredAllocator(i);
        }
        return nullptr;
    }

    PrivateMemoryManager m_Manager;
};

// Allocation costs nothing to the caller's thread in these tests; any thread
// not set up takes TempAlloc requests under TempOverflow.
void* AllocateTempOnOtherThread(MemoryManager& manager, size_t size)
{
    void* ptr = nullptr;
    // Joining at once makes the reference capture valid and the result visible to the caller. The
    // block outlives the thread that made it, and the caller has to release it.
    std::thread([&] { ptr = manager.Allocate(size, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__); }).join();
    return ptr;
}
}

TEST_F(MemoryManagerTest, BeforeTheSetUpEverythingComesFromTheFallbackHeapWhichIsFoundLater)
{
    EXPECT_FALSE(m_Manager->IsRoutingActive());
    void* early = Allocate(100, kMemTexture);
    EXPECT_EQ(OwnerName(early), "ALLOC_FALLBACK");
    m_Manager.InitializeAsMainThread();
    EXPECT_TRUE(m_Manager->IsRoutingActive());
    // The block is released under a label that now routes elsewhere. The manager must still
    // recognise the fallback heap as the owner, which its count of zero confirms.
    m_Manager->Deallocate(early, kMemDefault);
    EXPECT_EQ(m_Manager->GetFallbackAllocator()->GetAllocationCount(), 0);
}

TEST_F(MemoryManagerTest, TheDefaultSetUpRegistersItsAllocatorsInOrderInsideTheArena)
{
    m_Manager.InitializeAsMainThread();
    std::vector<std::string> names;
    for (int i = 0; i < m_Manager->GetRegisteredAllocatorCount(); ++i)
        names.push_back(m_Manager->GetRegisteredAllocator(i)->GetName());
    // The order matters because other results follow it, such as the lines of the out-of-memory
    // report. The fallback heap is absent from the list although it still serves requests.
    EXPECT_EQ(names, (std::vector<std::string>{"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX",
                                               "ALLOC_PROFILER", "ALLOC_TEMP_THREAD"}));
    EXPECT_LE(m_Manager->GetArenaBytesUsed(), kMemoryManagerAllocatorArenaSize);
    EXPECT_TRUE(m_Manager->GetThreadTempAllocator()->IsAvailableOnThread());
    EXPECT_EQ(m_Manager->GetThreadTempAllocator()->GetCurrentAllocator()->GetBlockSize(), kMainThreadTempAllocatorSize);
    // The main thread's stack overflows to TempJobAlloc, unlike stacks made for other threads,
    // which overflow to TempOverflow.
    EXPECT_EQ(m_Manager->GetThreadTempAllocator()->GetCurrentAllocator()->GetOverflowLabel(), kMemTempJobAlloc);
}

TEST_F(MemoryManagerTest, LabelsRouteToTheirAllocators)
{
    m_Manager.InitializeAsMainThread();
    struct Case
    {
        MemoryLabel label;
        const char* allocator;
    };
    // Several labels share one allocator, and kMemBootstrap stays with the fallback heap even
    // after set-up.
    const Case cases[] = {
        {kMemDefault, "ALLOC_DEFAULT"},      {kMemString, "ALLOC_DEFAULT"},       {kMemParticles, "ALLOC_DEFAULT"},
        {kMemBaseObject, "ALLOC_GAMEOBJECT"}, {kMemTexture, "ALLOC_GFX"},          {kMemVertexData, "ALLOC_GFX"},
        {kMemGeometry, "ALLOC_GFX"},         {kMemProfiler, "ALLOC_PROFILER"},    {kMemMemoryProfilerString, "ALLOC_PROFILER"},
        {kMemTempJobAlloc, "ALLOC_TEMP_JOB"}, {kMemNewDelete, "IOS new_delete"},   {kMemBootstrap, "ALLOC_FALLBACK"},
        {kMemTempAlloc, "ALLOC_TEMP_THREAD"}, {kMemTempOverflow, "ALLOC_DEFAULT"},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(m_Manager->GetAllocator(c.label)->GetName(), c.allocator) << GetMemoryLabelName(c.label);
        void* ptr = Allocate(64, c.label);
        ASSERT_NE(ptr, nullptr);
        // The name check above covers only the lookup. Asking that allocator whether it contains
        // the block proves that the allocation took the same route.
        EXPECT_TRUE(m_Manager->GetAllocator(c.label)->Contains(ptr)) << GetMemoryLabelName(c.label);
        m_Manager->Deallocate(ptr, c.label);
    }
    // TempAlloc is replaced by TempJobAlloc, while kMemDefault maps to itself. A value without an
    // allocator, here 200, comes back unchanged and has a null allocator.
    EXPECT_EQ(m_Manager->GetSubstituteLabel(kMemTempAlloc), kMemTempJobAlloc);
    EXPECT_EQ(m_Manager->GetSubstituteLabel(kMemDefault), kMemDefault);
    EXPECT_EQ(m_Manager->GetSubstituteLabel(static_cast<MemoryLabel>(200)), 200);
    EXPECT_EQ(m_Manager->GetAllocator(static_cast<MemoryLabel>(200)), nullptr);
}

TEST_F(MemoryManagerTest, SizesAndAlignmentsAreRaised)
{
    m_Manager.InitializeAsMainThread();
    void* empty = Allocate(0, kMemDefault, 1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(empty) % 16, 0u);
    // An empty request is raised to one byte, so it still yields a real block that has to be
    // released.
    EXPECT_EQ(m_Manager->GetAllocator(kMemDefault)->GetAllocationSize(empty), 1u);
    m_Manager->Deallocate(empty, kMemDefault);
    for (size_t alignment : {1, 4, 8, 16, 64, 256})
    {
        void* ptr = Allocate(24, kMemDefault, alignment);
        // Smaller alignments are raised to 16, so the expected boundary is the larger of the
        // request and 16.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % std::max<size_t>(alignment, 16), 0u) << alignment;
        m_Manager->Deallocate(ptr, kMemDefault);
    }
    EXPECT_EQ(MemoryManager::EffectiveAlignment(1), 16u);
    // An alignment that is not a power of two is raised to the next one, here from 24 to 32.
    EXPECT_EQ(MemoryManager::EffectiveAlignment(24), 32u);
}

TEST_F(MemoryManagerTest, AnOverflowingSizeIsRefusedAsAnErrorOrUnderMayFailAsAWarning)
{
    m_Manager.InitializeAsMainThread();
    CapturedLog log;
    // So close to the top of the range, adding room for a header or alignment would wrap to a
    // small number. The request must be refused before that sum reaches an allocator.
    EXPECT_EQ(Allocate(UINT64_MAX - 100, kMemDefault), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Overflow in memory allocator.");
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    // The option changes the severity but does not silence the message. A plain out-of-memory
    // failure under the same option logs nothing.
    EXPECT_EQ(Allocate(UINT64_MAX - 100, kMemDefault, 16, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[1].type, kLogTypeWarning);

    void* block = Allocate(32, kMemDefault);
    std::memset(block, 7, 32);
    // A refused reallocation leaves the old block alive with its contents, so the caller still
    // owns it and releases it below.
    EXPECT_EQ(Reallocate(block, UINT64_MAX - 100, kMemDefault), nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(block)[31], 7);
    m_Manager->Deallocate(block, kMemDefault);
}

TEST_F(MemoryManagerTest, ReallocationOfNullAllocatesAndToZeroReleases)
{
    m_Manager.InitializeAsMainThread();
    // Counts are compared with a starting value because the manager's own set-up can hold blocks
    // in this allocator.
    const int before = m_Manager->GetAllocator(kMemDefault)->GetAllocationCount();
    void* ptr = Reallocate(nullptr, 100, kMemDefault);
    ASSERT_NE(ptr, nullptr);
    EXPECT_EQ(m_Manager->GetAllocator(kMemDefault)->GetAllocationCount(), before + 1);
    EXPECT_EQ(Reallocate(ptr, 0, kMemDefault), nullptr);
    EXPECT_EQ(m_Manager->GetAllocator(kMemDefault)->GetAllocationCount(), before);
}

TEST_F(MemoryManagerTest, AReallocationUnderAnotherLabelMovesTheBlockAndKeepsItsBytes)
{
    m_Manager.InitializeAsMainThread();
    const int defaultBefore = Named("ALLOC_DEFAULT")->GetAllocationCount();
    uint8_t* block = static_cast<uint8_t*>(Allocate(100, kMemDefault));
    // Products past 255 wrap in a byte, for example 99 * 3 = 297 becomes 41. The comparison
    // applies the same cast, so the wrap does no harm.
    for (int i = 0; i < 100; ++i)
        block[i] = static_cast<uint8_t>(i * 3);
    // The new label belongs to another allocator, so the block has to move. Only the smaller of
    // the two sizes, 60 bytes, may be copied.
    uint8_t* moved = static_cast<uint8_t*>(Reallocate(block, 60, kMemBaseObject));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(OwnerName(moved), "ALLOC_GAMEOBJECT");
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(moved[i], static_cast<uint8_t>(i * 3));
    // The old allocator is back at its starting count, so the move released the original block
    // instead of leaving it behind.
    EXPECT_EQ(Named("ALLOC_DEFAULT")->GetAllocationCount(), defaultBefore);
    EXPECT_EQ(Named("ALLOC_GAMEOBJECT")->GetAllocationCount(), 1);

    // Growing under its own label stays with the owner.
    uint8_t* grown = static_cast<uint8_t*>(Reallocate(moved, 5000, kMemBaseObject));
    EXPECT_EQ(OwnerName(grown), "ALLOC_GAMEOBJECT");
    // Byte 59 is the last one that survived the shrink to 60, and its value is 177.
    EXPECT_EQ(grown[59], static_cast<uint8_t>(59 * 3));
    m_Manager->Deallocate(grown, kMemBaseObject);
}

TEST_F(MemoryManagerTest, AReleaseUnderTheWrongLabelFindsTheOwner)
{
    m_Manager.InitializeAsMainThread();
    void* texture = Allocate(256, kMemTexture);
    EXPECT_EQ(Named("ALLOC_GFX")->GetAllocationCount(), 1);
    // The default allocator does not own this block, so the release has to find the graphics
    // allocator by address. Its count falling to zero shows that the right heap took the block
    // back.
    m_Manager->Deallocate(texture, kMemDefault);
    EXPECT_EQ(Named("ALLOC_GFX")->GetAllocationCount(), 0);

    void* fromNew = Allocate(48, kMemNewDelete);
    EXPECT_EQ(OwnerName(fromNew), "IOS new_delete");
    m_Manager->Deallocate(fromNew, kMemBaseObject);
    EXPECT_FALSE(Named("IOS new_delete")->Contains(fromNew));
}

TEST_F(MemoryManagerTest, APointerNoAllocatorOwnsIsReportedAndNeverFreed)
{
    m_Manager.InitializeAsMainThread();
    // The pointers below are 16-aligned like real blocks and have zeroed array bytes in front of
    // them, so neither alignment nor an unreadable header gives them away.
    alignas(16) uint8_t local[64] = {};
    CapturedLog log;
    m_Manager->Deallocate(local + 16, kMemDefault);
    m_Manager->DeallocateBySearch(local + 32);
    EXPECT_EQ(Reallocate(local + 16, 100, kMemBaseObject), nullptr);
    // Each of the three calls, including the reallocation, reports once and leaves the array
    // alone.
    EXPECT_EQ(log.CountContaining("no allocator owns"), 3u);
}

TEST_F(MemoryManagerTest, TempAllocUsesTheThreadStackAndThreadsWithoutOneOverflow)
{
    m_Manager.InitializeAsMainThread();
    const int defaultBefore = Named("ALLOC_DEFAULT")->GetAllocationCount();
    StackAllocator* stack = m_Manager->GetThreadTempAllocator()->GetCurrentAllocator();
    void* temp = Allocate(128, kMemTempAlloc);
    EXPECT_TRUE(stack->InBlock(temp));
    m_Manager->Deallocate(temp, kMemTempAlloc);
    // A null top means the stack is empty again after its only block was released.
    EXPECT_EQ(stack->GetTop(), nullptr);

    // Larger than the stack: its overflow label (TempJobAlloc on the main thread).
    void* big = Allocate(2 * kMainThreadTempAllocatorSize, kMemTempAlloc);
    EXPECT_FALSE(stack->InBlock(big));
    // The job allocator takes the room under TempOverflow and owns the block.
    EXPECT_EQ(OwnerName(big), "ALLOC_TEMP_JOB");
    // The oversized request costs exactly one block in the default allocator: the job allocator
    // owns what the caller sees, but its room comes from there.
    EXPECT_EQ(Named("ALLOC_DEFAULT")->GetAllocationCount(), defaultBefore + 1);
    // The label still says TempAlloc although the stack never held the block. The release reaches
    // the job allocator, which gives its room back.
    m_Manager->Deallocate(big, kMemTempAlloc);
    EXPECT_EQ(Named("ALLOC_DEFAULT")->GetAllocationCount(), defaultBefore);

    // That thread has no stack of its own, so the request lands in the default allocator, and the
    // block can be released from this thread.
    void* other = AllocateTempOnOtherThread(*m_Manager, 64);
    EXPECT_EQ(OwnerName(other), "ALLOC_DEFAULT");
    m_Manager->Deallocate(other, kMemTempOverflow);
}

TEST_F(MemoryManagerTest, EngineThreadsGetTheirOwnStackOverflowingToTempOverflow)
{
    m_Manager.InitializeAsMainThread();
    const int defaultBefore = Named("ALLOC_DEFAULT")->GetAllocationCount();
    StackAllocator* threadStack = nullptr;
    bool fromStack = false;
    std::thread([&] {
        // The stack gets 0x4000 bytes, which is 16384, so the 100-byte request below fits easily.
        m_Manager->ThreadInitialize(0x4000);
        threadStack = m_Manager->GetThreadTempAllocator()->GetCurrentAllocator();
        void* ptr = m_Manager->Allocate(100, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        // The answer is worked out inside the thread, because the stack is gone after
        // ThreadCleanup. Only the flag is read after the join.
        fromStack = threadStack != nullptr && threadStack->InBlock(ptr);
        EXPECT_EQ(threadStack->GetOverflowLabel(), kMemTempOverflow);
        // The block goes back before the clean-up that takes the stack away.
        m_Manager->Deallocate(ptr, kMemTempAlloc);
        m_Manager->ThreadCleanup();
        EXPECT_FALSE(m_Manager->GetThreadTempAllocator()->IsAvailableOnThread());
    }).join();
    EXPECT_TRUE(fromStack);
    EXPECT_TRUE(m_Manager->IsRoutingActive()); // another thread's clean-up leaves the allocators
    EXPECT_EQ(Named("ALLOC_DEFAULT")->GetAllocationCount(), defaultBefore); // its stack object went back under Manager
}

TEST_F(MemoryManagerTest, TheMainThreadCleanUpFallsBackToTheFallbackHeap)
{
    m_Manager.InitializeAsMainThread();
    m_Manager->FrameMaintenance(true);
    // On the main thread the clean-up takes down the routing and all registered allocators, not
    // just this thread's stack.
    m_Manager->ThreadCleanup();
    EXPECT_FALSE(m_Manager->IsRoutingActive());
    EXPECT_EQ(m_Manager->GetRegisteredAllocatorCount(), 0);
    void* late = Allocate(100, kMemDefault);
    EXPECT_EQ(OwnerName(late), "ALLOC_FALLBACK");
    m_Manager->Deallocate(late, kMemDefault);

    // The set-up may run again on the room the old allocators left.
    m_Manager.InitializeAsMainThread();
    EXPECT_EQ(m_Manager->GetRegisteredAllocatorCount(), 7);
}

TEST_F(MemoryManagerTest, TheDebugAllocatorServesEveryLabelAndNoThreadGetsAStack)
{
    MemoryManager::AllocatorSetup setup;
    setup.useDebugAllocator = true;
    setup.debugProtectionMode = 1;
    // The chosen set-up must be in place before the main thread initialises, so that the debug
    // allocator is used instead of the default list.
    m_Manager->InitializeAllocators(setup);
    m_Manager.InitializeAsMainThread();
    ASSERT_EQ(m_Manager->GetRegisteredAllocatorCount(), 2);
    // The cast relies on the debug allocator being registered first. The name is compared right
    // after it.
    DebugAllocator* debug = static_cast<DebugAllocator*>(m_Manager->GetRegisteredAllocator(0));
    EXPECT_STREQ(debug->GetName(), "ALLOC_DEBUG");
    EXPECT_EQ(debug->GetProtectionMode(), 1);
    EXPECT_FALSE(m_Manager->GetThreadTempAllocator()->IsAvailableOnThread());
    // TempAlloc is included because, without a stack on this thread, even temporary requests have
    // to reach the debug allocator.
    for (MemoryLabel label : {kMemDefault, kMemBaseObject, kMemTexture, kMemNewDelete, kMemTempJobAlloc, kMemTempAlloc})
    {
        void* ptr = Allocate(40, label);
        EXPECT_EQ(OwnerName(ptr), "ALLOC_DEBUG") << GetMemoryLabelName(label);
        m_Manager->Deallocate(ptr, label);
    }
    EXPECT_EQ(debug->GetAllocationCount(), 0);
}

TEST_F(MemoryManagerTest, OutOfMemoryIsReportedWithOneLinePerAllocatorInRegistrationOrder)
{
    m_Manager.InitializeAsMainThread();
    CapturedLog log;
    // The request is 2^46 bytes, the 70368744177664 that the report prints. It is too large to be
    // met but does not overflow the size arithmetic, so it takes the out-of-memory path rather
    // than the overflow path.
    EXPECT_EQ(Allocate(uint64_t(1) << 46, kMemTexture), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    const std::string& report = log.Entries()[0].message;
    EXPECT_EQ(log.Entries()[0].mode, 0x8011u);
    // A position of zero requires the report to begin with this text, not merely to contain it.
    EXPECT_EQ(report.find("Could not allocate memory: System out of memory!\nTrying to allocate: 70368744177664B with 16 alignment. MemoryLabel: Texture\n"), 0u);
    const size_t overview = report.find("Memory overview\n\n");
    ASSERT_NE(overview, std::string::npos);
    size_t position = overview;
    // Each search starts where the previous name was found, so the loop fails if the names are
    // present but in another order.
    for (const char* name : {"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER", "ALLOC_TEMP_THREAD"})
    {
        const size_t line = report.find(std::string("[ ") + name + " ] used: ", position);
        ASSERT_NE(line, std::string::npos) << name;
        position = line;
    }
    EXPECT_NE(log.Console().find("Memory overview"), std::string::npos);

    log.Clear();
    EXPECT_EQ(Allocate(uint64_t(1) << 46, kMemTexture, 16, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
    // With this option a failed allocation is silent, and the null result is the only sign.
    EXPECT_TRUE(log.Entries().empty());

    // The report is called directly because no allocation is needed to see that a label outside
    // the known names is printed as Custom.
    m_Manager->ReportOutOfMemory(10, 16, static_cast<MemoryLabel>(300), 1, "file");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("MemoryLabel: Custom\n"), std::string::npos);
}

TEST(MemoryManagerSetup, TheDebugAllocatorOptionAndItsModeComeFromTheCommandLine)
{
    struct Case
    {
        std::vector<const char*> arguments;
        bool debug;
        int mode;
    };
    // The option is matched without regard to case. A missing value, an out-of-range value such as
    // 7, or a following switch such as -batchmode all give mode 2.
    const Case cases[] = {
        {{"player"}, false, 2},
        {{"player", "-debugallocator"}, true, 2},
        {{"player", "-DebugAllocator", "0"}, true, 0},
        {{"player", "-debugallocator", "1"}, true, 1},
        {{"player", "-debugallocator", "2"}, true, 2},
        {{"player", "-debugallocator", "7"}, true, 2},
        {{"player", "-debugallocator", "-batchmode"}, true, 2},
    };
    for (const Case& c : cases)
    {
        ParseCommandLine(static_cast<int>(c.arguments.size()), c.arguments.data());
        const MemoryManager::AllocatorSetup setup = MemoryManager::ReadAllocatorSetupFromCommandLine();
        EXPECT_EQ(setup.useDebugAllocator, c.debug) << c.arguments.size();
        // The mode is compared only when the debug allocator is on, so the mode in the first row
        // is never checked.
        if (c.debug)
        {
            EXPECT_EQ(setup.debugProtectionMode, c.mode) << c.arguments.back();
        }
    }
    // Parsed arguments are shared state that outlives this test. Parsing an empty line keeps the
    // last row's options from reaching later tests.
    ParseCommandLine(0, nullptr);
}
