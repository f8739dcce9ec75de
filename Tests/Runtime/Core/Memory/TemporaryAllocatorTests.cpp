/*
 * Tests the allocators for short-lived memory: a stack allocator, its thread-local front and a
 * linear allocator that several threads may share. Each runs over a private memory manager that
 * must be initialised before anything is allocated, and requests that do not fit go to the
 * manager's TempOverflow allocator, yet are still released through the allocator first asked. The
 * stack tests follow the top, the used bytes and the peak through releases out of order and
 * reallocations, partly by hand and partly against a small model that is compared after every
 * step. The linear tests cover reuse of emptied blocks and the messages logged for old, leaked or
 * invalid pointers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Memory/ThreadsafeLinearAllocator.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/PrivateMemoryManager.h"

namespace
{
// Member order matters: the stack is built from the manager, so the manager must be declared first
// and is destroyed last. The stack is constructed before SetUp initialises the manager, and the
// tests allocate only afterwards.
class StackAllocatorTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Manager.InitializeAsMainThread(); }

    PrivateMemoryManager m_Manager;
    // Overflows to TempOverflow, which lands on ALLOC_DEFAULT.
    StackAllocator m_Stack{*m_Manager, 4096, kMemTempOverflow, "test stack"};
};
}

TEST_F(StackAllocatorTest, AnInnerReleaseWaitsForTheTopAndThenBothReturn)
{
    void* first = m_Stack.Allocate(100, 16);
    void* second = m_Stack.Allocate(200, 16);
    ASSERT_TRUE(m_Stack.InBlock(first));
    ASSERT_TRUE(m_Stack.InBlock(second));
    EXPECT_EQ(m_Stack.GetTop(), second);
    EXPECT_EQ(m_Stack.GetUsedBytes(), 300u);
    // A 16-byte header for each of the two live blocks.
    EXPECT_EQ(m_Stack.GetOverheadBytes(), 32u);

    // The first block lies below the top, so it is only marked: its 100 bytes leave the statistics
    // at once, while its space stays taken until the top goes.
    EXPECT_TRUE(m_Stack.TryDeallocate(first));
    EXPECT_EQ(m_Stack.GetTop(), second);
    EXPECT_EQ(m_Stack.GetUsedBytes(), 200u);
    EXPECT_EQ(m_Stack.GetAllocationCount(), 1);

    // Popping the top also drops the marked block beneath it, which leaves the stack empty.
    m_Stack.Deallocate(second);
    EXPECT_EQ(m_Stack.GetTop(), nullptr);
    EXPECT_EQ(m_Stack.GetUsedBytes(), 0u);
    EXPECT_EQ(m_Stack.GetAllocationCount(), 0);
    EXPECT_EQ(m_Stack.GetPeakUsedBytes(), 300u);
    // The space came back: the next allocation starts where the first did.
    EXPECT_EQ(m_Stack.Allocate(100, 16), first);
}

TEST_F(StackAllocatorTest, WhatDoesNotFitGoesToTheOverflowAllocatorAndComesBackThroughTheStack)
{
    BaseAllocator* overflow = m_Manager->GetAllocator(kMemTempOverflow);
    const int before = overflow->GetAllocationCount();
    // Twice the stack's 4096 bytes, so it can never fit.
    void* big = m_Stack.Allocate(8192, 8);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(m_Stack.InBlock(big));
    // Only 8 was asked for; the overflow path still gives 16-byte alignment.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(big) % 16, 0u);
    EXPECT_EQ(overflow->GetAllocationCount(), before + 1);
    // InBlock asks about the stack's own memory, whereas Contains also covers what was passed on
    // to the overflow allocator.
    EXPECT_TRUE(m_Stack.Contains(big));
    EXPECT_EQ(m_Stack.GetAllocationSize(big), 8192u);
    EXPECT_TRUE(m_Stack.TryDeallocate(big));
    EXPECT_EQ(overflow->GetAllocationCount(), before);
    EXPECT_EQ(m_Stack.GetTop(), nullptr);
}

TEST_F(StackAllocatorTest, ReallocationGrowsTheTopInPlaceAndMovesAnInnerBlock)
{
    uint8_t* inner = static_cast<uint8_t*>(m_Stack.Allocate(64, 16));
    std::memset(inner, 0x11, 64);
    uint8_t* top = static_cast<uint8_t*>(m_Stack.Allocate(64, 16));
    std::memset(top, 0x22, 64);

    // Nothing lies above the top, so it can grow where it is: two headers, 64 and 1000 bytes stay
    // well within 4096.
    EXPECT_EQ(m_Stack.Reallocate(top, 1000, 16), top);
    EXPECT_EQ(m_Stack.GetAllocationSize(top), 1000u);
    EXPECT_EQ(m_Stack.Reallocate(inner, 32, 16), inner); // shrinking stays

    // The inner block cannot grow into the top above it, so a new block is pushed, the 32 bytes
    // left after the shrink are copied and the old block is marked free.
    uint8_t* moved = static_cast<uint8_t*>(m_Stack.Reallocate(inner, 128, 16));
    EXPECT_NE(moved, inner);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(moved[i], 0x11);
    EXPECT_EQ(m_Stack.GetTop(), moved);
    m_Stack.Deallocate(moved);
    EXPECT_EQ(m_Stack.GetTop(), top); // the inner block was freed when it moved
    // This pop runs past the inner block, marked when it moved, and so empties the stack.
    m_Stack.Deallocate(top);
    EXPECT_EQ(m_Stack.GetTop(), nullptr);
    EXPECT_EQ(m_Stack.GetUsedBytes(), 0u);
    // Highest while the moved block and the block it left were both live:
    // 1000 + 32 + 128 bytes.
    EXPECT_EQ(m_Stack.GetPeakUsedBytes(), 1160u);
}

// The next block starts after the top's bytes as they are now: after the
// top grew or shrank in place, and after a pop down to a block that was
// resized while it was inside.
TEST_F(StackAllocatorTest, TheNextBlockStartsAfterTheTopsCurrentSize)
{
    uint8_t* bottom = static_cast<uint8_t*>(m_Stack.Allocate(100, 16));
    uint8_t* top = static_cast<uint8_t*>(m_Stack.Allocate(64, 16));
    ASSERT_EQ(m_Stack.Reallocate(top, 500, 16), top);
    uint8_t* above = static_cast<uint8_t*>(m_Stack.Allocate(16, 16));
    EXPECT_EQ(above, top + 512 + 16); // 500 rounded up to 16, then the header
    m_Stack.Deallocate(above);
    ASSERT_EQ(m_Stack.Reallocate(top, 20, 16), top);
    above = static_cast<uint8_t*>(m_Stack.Allocate(16, 16));
    // 20 rounds up to 32, then 16 for the header. The space given up by the shrink is used again.
    EXPECT_EQ(above, top + 32 + 16);
    m_Stack.Deallocate(above);

    ASSERT_EQ(m_Stack.Reallocate(bottom, 40, 16), bottom); // shrinks below the top
    m_Stack.Deallocate(top);
    EXPECT_EQ(m_Stack.GetTop(), bottom);
    // The pop must take the bottom's size as it is now: 40 rounds up to 48, where the original 100
    // would have given 112.
    EXPECT_EQ(m_Stack.Allocate(16, 16), bottom + 48 + 16);
    // The resized bottom and the new block: 40 + 16.
    EXPECT_EQ(m_Stack.GetUsedBytes(), 56u);
    EXPECT_EQ(m_Stack.GetAllocationCount(), 2);
    EXPECT_EQ(m_Stack.GetPeakUsedBytes(), 616u); // 100 + 500 + 16
}

namespace
{
// One step of a statistics case: a new block (into the next slot), a release
// of a slot's block, or a reallocation of a slot's block.
struct StackStep
{
    // A slot's number is the position of its allocation among the sequence's allocations. Slots
    // are emptied but never removed, so the numbers used in a case stay valid to its end.
    enum Kind
    {
        kAllocate,
        kFree,
        kReallocate,
    } kind;
    int slot;    // kFree, kReallocate
    size_t size; // kAllocate, kReallocate
};
StackStep Push(size_t size) { return {StackStep::kAllocate, -1, size}; }
StackStep Release(int slot) { return {StackStep::kFree, slot, 0}; }
StackStep Resize(int slot, size_t size) { return {StackStep::kReallocate, slot, size}; }

struct StackStatisticsCase
{
    const char* name;
    std::vector<StackStep> steps;
};

// What the stack should report: the live bytes and blocks inside its block,
// the highest live bytes so far, and the top (the live block highest up).
struct StackModel
{
    struct Block
    {
        uint8_t* ptr = nullptr;
        size_t size = 0;
        // False for a block that went to the overflow allocator; such a block counts towards none
        // of the expected figures.
        bool inStack = false;
    };
    std::vector<Block> slots;
    uint64_t used = 0;
    uint64_t peak = 0;

    // The peak can rise only here; Remove lowers the used bytes and leaves the peak alone. The
    // order in which a caller adds and removes therefore decides the expected peak.
    void Add(uint8_t* ptr, size_t size, bool inStack)
    {
        if (!inStack)
            return;
        used += size;
        peak = std::max(peak, used);
    }
    void Remove(const Block& block)
    {
        if (block.inStack)
            used -= block.size;
    }
    // A released slot has a null pointer and is skipped, so an inner block stops counting as soon
    // as it is released, even while the stack still holds its space.
    int32_t Count() const
    {
        int32_t count = 0;
        for (const Block& block : slots)
            count += block.ptr != nullptr && block.inStack ? 1 : 0;
        return count;
    }
    // The stack grows towards higher addresses, so the live block with the highest address is the
    // top, whatever the order of the slots.
    const void* Top() const
    {
        const uint8_t* top = nullptr;
        for (const Block& block : slots)
        {
            if (block.ptr != nullptr && block.inStack && block.ptr > top)
                top = block.ptr;
        }
        return top;
    }
};
}

// The used bytes, the live-block count, the overhead and the peak stay exact
// through pushes, pops, marked inner blocks, pops past them and reallocations
// in place or away, after every step.
TEST_F(StackAllocatorTest, StatisticsStayExactThroughEverySequence)
{
    // Each sequence must release every slot it fills, because the stack is expected to be empty at
    // its end. In the case about live bytes, releasing slot 1 leaves 400 bytes and the push of 250
    // makes 650; the later push of 700 onto the remaining 100 sets the peak of 800. Counting the
    // marked 200 bytes as well would give 850 at the push of 250, and a wrong peak.
    const StackStatisticsCase cases[] = {
        {"nested blocks released in reverse", {Push(64), Push(256), Push(1024), Release(2), Release(1), Release(0)}},
        {"blocks released in allocation order", {Push(100), Push(200), Push(300), Release(0), Release(1), Release(2), Push(50), Release(3)}},
        {"a pop past marked blocks; the peak counts live bytes only",
         {Push(100), Push(200), Push(300), Release(1), Push(250), Release(3), Release(2), Push(700), Release(0), Release(4)}},
        {"the top resizes in place and an inner block shrinks in place",
         {Push(100), Push(64), Resize(1, 500), Push(16), Resize(0, 40), Release(2), Resize(1, 20), Push(8), Release(3), Release(1), Release(0)}},
        {"the top shrinks above a marked block", {Push(300), Push(100), Push(200), Release(1), Resize(2, 50), Push(30), Release(0), Release(3), Release(2)}},
        {"an inner block that grows moves above the top", {Push(64), Push(64), Resize(0, 128), Release(1), Push(32), Release(0), Release(2)}},
        {"an inner block shrinks below a marked block", {Push(500), Push(100), Push(40), Release(1), Resize(0, 10), Release(2), Release(0)}},
        {"the top grows past the block into the overflow and back", {Push(64), Push(512), Resize(1, 8192), Push(32), Resize(1, 16), Release(2), Release(1), Release(0)}},
        {"an allocation too large for the block", {Push(100), Push(5000), Push(20), Release(1), Release(2), Release(0)}},
    };
    for (const StackStatisticsCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        // A new stack for each case, since the peak is never reset and would carry over into the
        // next one.
        StackAllocator stack{*m_Manager, 4096, kMemTempOverflow, "statistics stack"};
        StackModel model;
        int stepIndex = 0;
        for (const StackStep& step : testCase.steps)
        {
            // A failure then names the case and the zero-based step at which the figures first
            // went apart.
            SCOPED_TRACE(stepIndex++);
            if (step.kind == StackStep::kAllocate)
            {
                uint8_t* ptr = static_cast<uint8_t*>(stack.Allocate(step.size, 16));
                ASSERT_NE(ptr, nullptr);
                // The stack itself says where the block landed, so the table need not state which
                // requests overflow.
                model.slots.push_back({ptr, step.size, stack.InBlock(ptr)});
                model.Add(ptr, step.size, stack.InBlock(ptr));
            }
            else if (step.kind == StackStep::kFree)
            {
                StackModel::Block& block = model.slots[step.slot];
                stack.Deallocate(block.ptr);
                model.Remove(block);
                // Clears the slot but keeps it in the vector, so later slot numbers do not shift.
                block = {};
            }
            else
            {
                StackModel::Block& block = model.slots[step.slot];
                uint8_t* ptr = static_cast<uint8_t*>(stack.Reallocate(block.ptr, step.size, 16));
                ASSERT_NE(ptr, nullptr);
                // The two branches differ in order because of the peak. In place, the old size
                // goes first: 100 + 64 grown to 500 peaks at 600, not 664. After a move both
                // blocks were live for a moment: two blocks of 64, one moving to 128, peak at 256
                // although only 192 bytes remain.
                if (ptr == block.ptr)
                {
                    // In place: only the size changes.
                    model.Remove(block);
                    model.Add(ptr, step.size, block.inStack);
                }
                else
                {
                    // Moved: the new block is taken before the old one goes.
                    model.Add(ptr, step.size, stack.InBlock(ptr));
                    model.Remove(block);
                }
                block = {ptr, step.size, stack.InBlock(ptr)};
            }
            EXPECT_EQ(stack.GetUsedBytes(), model.used);
            EXPECT_EQ(stack.GetAllocationCount(), model.Count());
            // Marked blocks still occupy their headers in the stack but are not reported as
            // overhead.
            EXPECT_EQ(stack.GetOverheadBytes(), uint64_t(model.Count()) * 16);
            EXPECT_EQ(stack.GetPeakUsedBytes(), model.peak);
            EXPECT_EQ(stack.GetTop(), model.Top());
        }
        EXPECT_EQ(stack.GetTop(), nullptr);
    }
}

TEST_F(StackAllocatorTest, TheThreadLocalFrontAnswersForTheCallingThreadOnly)
{
    TLSAllocator<StackAllocator>* front = m_Manager->GetThreadTempAllocator();
    // The front has no stack of its own to show: it passes the call on to the stack registered for
    // the calling thread.
    void* ptr = static_cast<BaseAllocator*>(front)->Allocate(48, 16);
    EXPECT_TRUE(front->GetCurrentAllocator()->InBlock(ptr));
    EXPECT_TRUE(front->Contains(ptr));
    EXPECT_EQ(front->GetAllocationSize(ptr), 48u);
    EXPECT_EQ(front->GetUsedBytes(), 48u);
    EXPECT_EQ(front->GetReservedBytes(), kMainThreadTempAllocatorSize);

    // Both results start out as the wrong answer, so the checks below pass only if the thread
    // really ran and overwrote them.
    bool seenElsewhere = true;
    void* elsewhere = &seenElsewhere;
    // This thread was never given a temporary allocator, so the front owns nothing there and
    // allocation gives null. Joining at once keeps the captured locals alive and makes the results
    // visible here.
    std::thread([&] {
        seenElsewhere = front->Contains(ptr) || front->IsAvailableOnThread();
        elsewhere = static_cast<BaseAllocator*>(front)->Allocate(16, 16);
    }).join();
    EXPECT_FALSE(seenElsewhere);
    EXPECT_EQ(elsewhere, nullptr);
    // Released on the thread that allocated it, the only one whose stack knows the block.
    EXPECT_TRUE(front->TryDeallocate(ptr));
}

TEST(TLSAllocator, ASecondInstanceIsReported)
{
    PrivateMemoryManager manager;
    manager.InitializeAsMainThread();
    // Started after the manager is set up, so that only messages from the second instance are
    // counted.
    CapturedLog log;
    {
        // The manager already holds one instance of this type. The scope ends before the count, so
        // the single message covers both construction and destruction of the second.
        TLSAllocator<StackAllocator> second(*manager, "second");
    }
    EXPECT_EQ(log.CountContaining("Only one instance of the TLS allocator is allowed because of TLS implementation"), 1u);
}

namespace
{
// The linear allocator gets blocks of 4096 bytes and may have two of them. As with the stack, the
// manager comes first because the allocator is built on it.
class ThreadsafeLinearAllocatorTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Manager.InitializeAsMainThread(); }

    PrivateMemoryManager m_Manager;
    ThreadsafeLinearAllocator m_Linear{*m_Manager, 4096, 2, "test linear"};
};
}

TEST_F(ThreadsafeLinearAllocatorTest, BlocksAreBumpedReusedOnceEmptyAndOverflowWhenAllAreBusy)
{
    EXPECT_EQ(m_Linear.GetBlockCount(), 1);
    void* a = m_Linear.Allocate(1000, 16);
    void* b = m_Linear.Allocate(1000, 16);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_TRUE(m_Linear.Contains(a));
    EXPECT_EQ(m_Linear.GetAllocationSize(b), 1000u);
    // The first block already holds a and b, 2000 bytes, so 3000 more cannot fit in 4096 and a
    // second block is opened.
    void* c = m_Linear.Allocate(3000, 16);
    EXPECT_EQ(m_Linear.GetBlockCount(), 2);
    EXPECT_EQ(m_Linear.GetCurrentBlockIndex(), 1);
    EXPECT_EQ(m_Linear.GetReservedBytes(), 8192u);

    // Both blocks busy: the request goes to TempOverflow.
    BaseAllocator* overflow = m_Manager->GetAllocator(kMemTempOverflow);
    const int before = overflow->GetAllocationCount();
    // Less than 1100 bytes are left beside c, the first block still holds a and b, and no third
    // block is allowed.
    void* d = m_Linear.Allocate(2000, 16);
    EXPECT_EQ(overflow->GetAllocationCount(), before + 1);
    // No block is current while requests overflow.
    EXPECT_EQ(m_Linear.GetCurrentBlockIndex(), -1);
    EXPECT_TRUE(m_Linear.Contains(d));

    // The first block to empty becomes current again, from its start.
    m_Linear.Deallocate(a);
    // Releasing a alone is not enough; with b the first block's last allocation goes. The second
    // block still holds c.
    m_Linear.Deallocate(b);
    EXPECT_EQ(m_Linear.GetCurrentBlockIndex(), 0);
    EXPECT_EQ(m_Linear.Allocate(1000, 16), a);
    m_Linear.Deallocate(a);
    m_Linear.Deallocate(c);
    m_Linear.Deallocate(d);
    EXPECT_EQ(overflow->GetAllocationCount(), before);
    // The overflow allocator no longer has d, so the linear allocator stops answering for it too.
    EXPECT_FALSE(m_Linear.Contains(d));
    EXPECT_EQ(m_Linear.GetUsedBytes(), 0u);
}

TEST_F(ThreadsafeLinearAllocatorTest, ABlockAliveForFourFrameUpdatesIsReportedOnceWhenItsSlotComesRound)
{
    CapturedLog log;
    void* block = m_Linear.Allocate(64, 16);
    // Allocations are tracked in a round of four frame slots: three updates do not yet bring back
    // the slot the block was made in, the fourth does.
    for (int update = 1; update <= 3; ++update)
        m_Linear.FrameUpdate(false);
    EXPECT_EQ(log.Entries().size(), 0u);
    m_Linear.FrameUpdate(false);
    EXPECT_EQ(log.CountContaining("Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and likely a leak"), 1u);
    EXPECT_EQ(log.Entries()[0].type, kLogTypeWarning);
    // The block is still live here, but its slot has just been reported, so this update adds
    // nothing.
    m_Linear.FrameUpdate(false);
    m_Linear.Deallocate(block);
    // Two more full rounds after the release: a count left behind in the slot would have the
    // chance to be reported again.
    for (int update = 0; update < 8; ++update)
        m_Linear.FrameUpdate(false);
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(ThreadsafeLinearAllocatorTest, ASecondReleaseAndAForeignPointerAreReportedAndIgnored)
{
    CapturedLog log;
    void* block = m_Linear.Allocate(64, 16);
    m_Linear.Deallocate(block);
    EXPECT_EQ(log.Entries().size(), 0u);
    m_Linear.Deallocate(block);
    alignas(16) uint8_t foreign[64] = {};
    // Pointing 32 bytes into a zeroed array means that a header looked up just in front of the
    // pointer is read from memory this test owns.
    m_Linear.Deallocate(foreign + 32);
    // One message for the second release and one for the foreign pointer.
    EXPECT_EQ(log.CountContaining("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!"), 2u);
}

TEST_F(ThreadsafeLinearAllocatorTest, LiveBlocksAtShutDownAreReportedOnce)
{
    CapturedLog log;
    void* block = m_Linear.Allocate(64, 16);
    // True stands for shutting down: live blocks are reported at once, whatever their age, and the
    // second call does not repeat the message.
    m_Linear.FrameUpdate(true);
    m_Linear.FrameUpdate(true);
    EXPECT_EQ(log.CountContaining("Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance"), 1u);
    m_Linear.Deallocate(block);
}

TEST_F(ThreadsafeLinearAllocatorTest, ReallocationKeepsABlockThatIsLargeEnough)
{
    uint8_t* block = static_cast<uint8_t*>(m_Linear.Allocate(100, 16));
    std::memset(block, 9, 100);
    EXPECT_EQ(m_Linear.Reallocate(block, 50, 16), block);
    uint8_t* grown = static_cast<uint8_t*>(m_Linear.Reallocate(block, 200, 16));
    EXPECT_NE(grown, block);
    // The block was last asked to be 50 bytes, yet byte 99 survives: shrinking in place does not
    // cut what a later move copies.
    EXPECT_EQ(grown[99], 9);
    m_Linear.Deallocate(grown);
}
