/*
 * Tests the TLSF heap, which manages a caller's memory as one pool of blocks found through
 * size-class lists. A small wrapper supplies the memory at a chosen alignment, and a walk over the
 * pool turns its blocks into a vector, so the tests can see how blocks are split, rounded and
 * merged. Most tests end with the heap's own consistency check, where zero means no error. The
 * last one runs thousands of mixed operations and checks the content of the blocks as well.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Core/Memory/TlsfHeap.h"

namespace
{
struct WalkedBlock
{
    uintptr_t ptr;
    size_t size;
    bool used;
};

// The heap reports each block through a C-style callback; the lambda captures nothing, so it
// converts to a function pointer, and the vector travels through the user argument.
std::vector<WalkedBlock> Walk(tlsf_t pool)
{
    std::vector<WalkedBlock> blocks;
    tlsf_walk_pool(pool, [](void* ptr, size_t size, int used, void* user) {
        static_cast<std::vector<WalkedBlock>*>(user)->push_back({reinterpret_cast<uintptr_t>(ptr), size, used != 0});
    }, &blocks);
    return blocks;
}

// A pool over memory that starts at a chosen offset from a 64-byte boundary.
class TlsfPool
{
public:
    // std::aligned_alloc wants a size that is a multiple of the alignment, so the sum is rounded
    // up: 65536 + 32 becomes 65600. The pool itself is told only the size asked for.
    explicit TlsfPool(size_t bytes, size_t offsetFrom64 = 0)
        : m_Memory(static_cast<uint8_t*>(std::aligned_alloc(64, (bytes + offsetFrom64 + 63) & ~size_t(63))))
    {
        m_Pool = tlsf_create(m_Memory + offsetFrom64, bytes);
    }
    // The heap keeps its bookkeeping inside this memory, so freeing it ends the pool as well,
    // including one that was refused.
    ~TlsfPool() { std::free(m_Memory); }
    tlsf_t operator*() const { return m_Pool; }

private:
    uint8_t* m_Memory;
    tlsf_t m_Pool;
};
}

TEST(TlsfHeap, APoolBelowTheMinimumIsRefusedWithItsMessage)
{
    // The message is printed while the pool is being created, so capturing has to start first.
    testing::internal::CaptureStdout();
    TlsfPool tooSmall(kTlsfMinimumPoolSize - 1);
    EXPECT_EQ(*tooSmall, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "tlsf_create: Pool size must be at least 6576 bytes.\n");

    TlsfPool smallest(kTlsfMinimumPoolSize);
    ASSERT_NE(*smallest, nullptr);
    const std::vector<WalkedBlock> blocks = Walk(*smallest);
    ASSERT_EQ(blocks.size(), 1u);
    // At the minimum size, what remains after the bookkeeping is a single free block of the
    // smallest size.
    EXPECT_EQ(blocks[0].size, 24u);
    EXPECT_FALSE(blocks[0].used);
    EXPECT_EQ(tlsf_check(*smallest), 0);
}

TEST(TlsfHeap, RequestsAreRoundedToEightAndAtLeastTheSmallestBlock)
{
    TlsfPool pool(64 * 1024);
    void* one = tlsf_memalign(*pool, 8, 1);
    // 1 rounds up to 8 and is then raised to the minimum of 24; 100 rounds up to 104.
    EXPECT_EQ(tlsf_block_size(one), 24u);
    void* hundred = tlsf_memalign(*pool, 8, 100);
    EXPECT_EQ(tlsf_block_size(hundred), 104u);
    EXPECT_EQ(tlsf_block_size(nullptr), 0u);
    EXPECT_EQ(tlsf_memalign(*pool, 8, 0), nullptr);
    // The limit itself is already refused; a request has to stay below it.
    EXPECT_EQ(tlsf_memalign(*pool, 8, kTlsfBlockSizeMax), nullptr);
    EXPECT_EQ(tlsf_check(*pool), 0);
}

TEST(TlsfHeap, ASearchNeverTakesAListOfSmallerBlocks)
{
    // 100 bytes are adjusted to 104 and searched from the list of 104: a free
    // 96-byte block stays where it is.
    TlsfPool pool(64 * 1024);
    void* small = tlsf_memalign(*pool, 8, 96);
    // Keeps the freed 96-byte block from merging with the free rest of the pool, which would make
    // it large enough for the request.
    void* fence = tlsf_memalign(*pool, 8, 8);
    tlsf_free(*pool, small);
    void* request = tlsf_memalign(*pool, 8, 100);
    EXPECT_NE(request, small);
    EXPECT_GE(tlsf_block_size(request), 100u);
    int firstLevel = -1, secondLevel = -1;
    // Sizes below 256 share first level 0 in steps of 8: 104 / 8 = 13. From there each first level
    // covers one power of two in 32 steps: 1000 lies in 512 to 1023 with steps of 16, and (1000 -
    // 512) / 16 gives 30.
    tlsf_mapping(104, &firstLevel, &secondLevel);
    EXPECT_EQ(firstLevel, 0);
    EXPECT_EQ(secondLevel, 13);
    tlsf_mapping(1000, &firstLevel, &secondLevel);
    EXPECT_EQ(firstLevel, 2);
    EXPECT_EQ(secondLevel, 30);
    tlsf_free(*pool, fence);
    tlsf_free(*pool, request);
    EXPECT_EQ(tlsf_check(*pool), 0);
}

TEST(TlsfHeap, ATooSmallAlignmentGapMovesToTheNextBoundaryAndFreesTheGap)
{
    // Memory 32 bytes past a 64-byte boundary puts the first user pointer 16
    // bytes short of one: too small a gap for a free block.
    TlsfPool pool(64 * 1024, 32);
    const uintptr_t first = Walk(*pool)[0].ptr;
    ASSERT_EQ(first % 64, 48u);
    void* aligned = tlsf_memalign(*pool, 64, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
    // 16 bytes to the boundary plus another 64, since the 16 alone cannot hold a free block.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) - first, 80u);
    const std::vector<WalkedBlock> blocks = Walk(*pool);
    ASSERT_GE(blocks.size(), 2u);
    EXPECT_FALSE(blocks[0].used);
    // The 80-byte gap less the 8 bytes of the next block's header.
    EXPECT_EQ(blocks[0].size, 72u);
    EXPECT_TRUE(blocks[1].used);
    EXPECT_EQ(tlsf_check(*pool), 0);
}

TEST(TlsfHeap, ReallocationGrowsInPlaceUnlessTheAlignmentIsNotMet)
{
    TlsfPool pool(64 * 1024);
    uint8_t* block = static_cast<uint8_t*>(tlsf_memalign(*pool, 8, 40));
    std::memset(block, 0x5C, 40);
    uint8_t* grown = static_cast<uint8_t*>(tlsf_realloc(*pool, block, 8, 400));
    // The free rest of the pool follows directly, so the block can absorb part of it.
    EXPECT_EQ(grown, block);
    EXPECT_GE(tlsf_block_size(grown), 400u);

    const bool misaligned = reinterpret_cast<uintptr_t>(grown) % 64 != 0;
    // The size is unchanged, so only the stricter alignment can force a move.
    uint8_t* moved = static_cast<uint8_t*>(tlsf_realloc(*pool, grown, 64, 400));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % 64, 0u);
    if (misaligned)
    {
        EXPECT_NE(moved, grown);
    }
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(moved[i], 0x5C);

    // A failed reallocation returns null and leaves the old block live and unchanged. Size zero
    // below returns null too, but there the block has been released.
    EXPECT_EQ(tlsf_realloc(*pool, moved, 8, kTlsfBlockSizeMax), nullptr);
    EXPECT_EQ(moved[0], 0x5C);
    EXPECT_EQ(tlsf_realloc(*pool, moved, 8, 0), nullptr);
    EXPECT_EQ(tlsf_check(*pool), 0);
    EXPECT_EQ(Walk(*pool).size(), 1u);
}

TEST(TlsfHeap, FreedNeighboursMergeIntoOneBlockInAnyOrder)
{
    TlsfPool pool(64 * 1024);
    void* first = tlsf_memalign(*pool, 8, 64);
    void* second = tlsf_memalign(*pool, 8, 64);
    void* third = tlsf_memalign(*pool, 8, 64);
    // Three used blocks and the free rest.
    EXPECT_EQ(Walk(*pool).size(), 4u);
    tlsf_free(*pool, first);
    tlsf_free(*pool, third);
    EXPECT_EQ(tlsf_check(*pool), 0);
    // The third block has already merged with the rest, so releasing the middle one joins free
    // space on both sides.
    tlsf_free(*pool, second);
    const std::vector<WalkedBlock> blocks = Walk(*pool);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_FALSE(blocks[0].used);
    EXPECT_EQ(tlsf_check(*pool), 0);
}

TEST(TlsfHeap, StaysConsistentThroughASeededRandomRun)
{
    TlsfPool pool(1024 * 1024);
    // The fixed seed repeats the same sequence in every run of a build, so a failing step can be
    // reached again.
    std::mt19937 random(20240611);
    struct Live
    {
        uint8_t* ptr;
        size_t size;
        uint8_t fill;
    };
    std::vector<Live> live;
    for (int step = 0; step < 4000; ++step)
    {
        // 0 to 4 allocates, 5 and 6 reallocate, 7 to 9 release; with nothing live it always
        // allocates.
        const int action = static_cast<int>(random() % 10);
        if (action < 5 || live.empty())
        {
            // About one request in four may be as large as 8192 bytes, the others stay within 256.
            // The alignment is 8, 16, 32 or 64.
            const size_t size = 1 + random() % (random() % 4 == 0 ? 8192 : 256);
            const size_t alignment = size_t(8) << (random() % 4);
            uint8_t* ptr = static_cast<uint8_t*>(tlsf_memalign(*pool, alignment, size));
            // A full pool is a valid outcome, not a failure.
            if (ptr == nullptr)
                continue;
            ASSERT_EQ(reinterpret_cast<uintptr_t>(ptr) % alignment, 0u);
            const uint8_t fill = static_cast<uint8_t>(random());
            std::memset(ptr, fill, size);
            live.push_back({ptr, size, fill});
        }
        else
        {
            const size_t index = random() % live.size();
            Live& entry = live[index];
            // Each block is filled with its own byte, so a neighbour or the heap writing into it
            // shows up here, before it is resized or released.
            for (size_t i = 0; i < entry.size; ++i)
                ASSERT_EQ(entry.ptr[i], entry.fill) << "block overwritten at step " << step;
            if (action < 7)
            {
                const size_t size = 1 + random() % 2048;
                uint8_t* moved = static_cast<uint8_t*>(tlsf_realloc(*pool, entry.ptr, 16, size));
                // On null the old block is still live, so its entry stays as it is.
                if (moved != nullptr)
                {
                    ASSERT_EQ(reinterpret_cast<uintptr_t>(moved) % 16, 0u);
                    for (size_t i = 0; i < std::min(size, entry.size); ++i)
                        ASSERT_EQ(moved[i], entry.fill);
                    // Refills the whole new size, since the next check compares every byte of it.
                    std::memset(moved, entry.fill, size);
                    entry.ptr = moved;
                    entry.size = size;
                }
                continue;
            }
            tlsf_free(*pool, entry.ptr);
            // The last entry takes the freed one's place; the order of the live blocks does not
            // matter.
            live[index] = live.back();
            live.pop_back();
        }
        if (step % 97 == 0)
        {
            ASSERT_EQ(tlsf_check(*pool), 0) << "at step " << step;
        }
    }
    EXPECT_EQ(tlsf_check(*pool), 0);
    for (const Live& entry : live)
        tlsf_free(*pool, entry.ptr);
    // With everything released, all neighbours must have merged back into one block.
    EXPECT_EQ(Walk(*pool).size(), 1u);
    EXPECT_EQ(tlsf_check(*pool), 0);
}
