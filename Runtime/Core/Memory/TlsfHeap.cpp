/*
 * Serves allocations from one region by keeping free blocks in lists by size class, with two
 * levels of bitmaps that lead to a fitting list without a search. An allocation rounds the
 * request, takes a block off a list, splits off the surplus and marks the block used. A free marks
 * the block, merges it with free neighbours and lists the result. Blocks lie end to end, so
 * neighbours are reached through sizes and the back link. Between calls no two free blocks touch.
 * A block's list follows from its size, so it must leave the list before its size changes.
 */
#include "Runtime/Core/Memory/TlsfHeap.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
// Block header. prevPhysical is valid only while the previous block is free;
// nextFree/prevFree only while this block is free. The user's bytes start
// right after the size word, so a used block costs 8 bytes.
struct BlockHeader
{
    // Overlaps the last 8 bytes of the previous block's user memory. Read it only after testing
    // the previous-free bit, and write it only while that block is free, or the user's data is
    // overwritten.
    BlockHeader* prevPhysical;
    size_t size; // bit 0: this block is free; bit 1: the previous block is free
    BlockHeader* nextFree;
    BlockHeader* prevFree;
};

constexpr size_t kBlockFreeBit = 1;
constexpr size_t kPrevFreeBit = 2;
constexpr size_t kBlockStartOffset = offsetof(BlockHeader, size) + sizeof(size_t);
// A gap of 32 bytes in front of an aligned block becomes a block of 32 - 8 = 24 bytes, the
// smallest size allowed.
constexpr size_t kGapMinimum = sizeof(BlockHeader);

struct Control
{
    // Because list ends point here and not to null, unlinking and inserting write neighbour links
    // without a test. Those writes also change this block's own links, so their values mean
    // nothing later.
    BlockHeader nullBlock; // list terminator, points to itself
    uint32_t firstLevelBitmap;
    uint32_t secondLevelBitmap[kTlsfFirstLevelCount];
    BlockHeader* blocks[kTlsfFirstLevelCount][kTlsfSecondLevelCount];
};
// 32 bytes for the null block, 4 + 100 for the bitmaps and 25 * 32 * 8 = 6400 for the list heads
// give 6536. The first block is located from this constant, so a new field must change both.
static_assert(sizeof(Control) == kTlsfControlSize, "control structure layout");
static_assert(kBlockStartOffset == 16, "user memory starts 16 bytes after the block");

int FindFirstSet(uint32_t word) { return word != 0 ? __builtin_ctz(word) : -1; }
// Takes the full 64-bit word, unlike FindFirstSet. Zero is tested first because the builtin has no
// defined result for it.
int FindLastSet(size_t word) { return word != 0 ? 63 - __builtin_clzll(word) : -1; }

// Sizes are multiples of 8, so the low bits are free to carry the two flags. Code that needs the
// byte count must go through here, not through the raw size word.
size_t BlockSize(const BlockHeader* block) { return block->size & ~(kBlockFreeBit | kPrevFreeBit); }
void SetBlockSize(BlockHeader* block, size_t size) { block->size = size | (block->size & (kBlockFreeBit | kPrevFreeBit)); }
bool IsLast(const BlockHeader* block) { return BlockSize(block) == 0; }
bool IsFree(const BlockHeader* block) { return (block->size & kBlockFreeBit) != 0; }
void SetFree(BlockHeader* block) { block->size |= kBlockFreeBit; }
void SetUsed(BlockHeader* block) { block->size &= ~kBlockFreeBit; }
bool IsPrevFree(const BlockHeader* block) { return (block->size & kPrevFreeBit) != 0; }
void SetPrevFree(BlockHeader* block) { block->size |= kPrevFreeBit; }
void SetPrevUsed(BlockHeader* block) { block->size &= ~kPrevFreeBit; }

BlockHeader* BlockFromPointer(const void* ptr) { return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) - kBlockStartOffset); }
void* BlockToPointer(const BlockHeader* block) { return const_cast<char*>(reinterpret_cast<const char*>(block)) + kBlockStartOffset; }
BlockHeader* OffsetToBlock(const void* ptr, ptrdiff_t offset) { return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) + offset); }

// The step is the size less 8, because the next header begins inside this block's last 8 user
// bytes. The result is meaningless for the sentinel, whose size is 0.
BlockHeader* NextBlock(const BlockHeader* block)
{
    return OffsetToBlock(BlockToPointer(block), static_cast<ptrdiff_t>(BlockSize(block) - kTlsfBlockHeaderOverhead));
}

BlockHeader* LinkNext(BlockHeader* block)
{
    BlockHeader* next = NextBlock(block);
    next->prevPhysical = block;
    return next;
}

// Tells the next block in both ways, by back link and by flag, so that freeing that block later
// can find this one. The block's size must be final before the call.
void MarkAsFree(BlockHeader* block)
{
    BlockHeader* next = LinkNext(block);
    SetPrevFree(next);
    SetFree(block);
}

// Leaves the next block's back link alone: once the flag is cleared, that word belongs to this
// block's user.
void MarkAsUsed(BlockHeader* block)
{
    SetPrevUsed(NextBlock(block));
    SetUsed(block);
}

// The mask works only for alignments that are powers of two: 13 with 8 gives 20 & ~7 = 16.
size_t AlignUp(size_t value, size_t alignment) { return (value + (alignment - 1)) & ~(alignment - 1); }
uintptr_t AlignPointer(uintptr_t value, size_t alignment) { return (value + (alignment - 1)) & ~(uintptr_t(alignment) - 1); }

// Rounded to the alignment unit and raised to the smallest block; 0 when no
// block can hold it.
size_t AdjustRequestSize(size_t size, size_t alignment)
{
    if (size == 0 || size >= kTlsfBlockSizeMax)
        return 0;
    const size_t aligned = AlignUp(size, alignment);
    if (aligned >= kTlsfBlockSizeMax)
        return 0;
    return aligned < kTlsfBlockSizeMin ? kTlsfBlockSizeMin : aligned;
}

// Below 256 bytes the lists are 8 bytes apart, all in first level 0. Above, each power of two is
// cut into 32 equal ranges. For 460 the highest bit is 8, so the first level is 8 - 7 = 1, and 460
// >> 3 = 57 with its top bit removed gives list 25, which holds 456 to 463.
void MappingInsert(size_t size, int* firstLevel, int* secondLevel)
{
    if (size < kTlsfSmallBlockSize)
    {
        *firstLevel = 0;
        *secondLevel = static_cast<int>(size / (kTlsfSmallBlockSize / kTlsfSecondLevelCount));
    }
    else
    {
        const int last = FindLastSet(size);
        *secondLevel = static_cast<int>((size >> (last - kTlsfSecondLevelLog2)) ^ (size_t(1) << kTlsfSecondLevelLog2));
        *firstLevel = last - (kTlsfFirstLevelShift - 1);
    }
}

// Rounds up first, so that every block of the list found is large enough.
void MappingSearch(size_t size, int* firstLevel, int* secondLevel)
{
    // List 25 of level 1 may hold a block of 456 bytes, too small for a request of 460. Adding 7
    // gives 467, which maps to list 26, starting at 464. The rounding can carry into the next
    // level: 1016 + 15 = 1031 lands in level 3, list 0. Under 32 the shift count would be
    // negative, and the lists there need no rounding for multiples of 8.
    if (size >= 32)
        size += (size_t(1) << (FindLastSet(size) - kTlsfSecondLevelLog2)) - 1;
    MappingInsert(size, firstLevel, secondLevel);
}

BlockHeader* SearchSuitableBlock(Control* control, int* firstLevel, int* secondLevel)
{
    int fl = *firstLevel;
    int sl = *secondLevel;
    // A request just under the maximum can be rounded up to 2^32, which maps to level 25, one past
    // the last row.
    if (fl >= kTlsfFirstLevelCount)
        return nullptr;
    // Drops the lists below the wanted one. If nothing is left in this level, any list of a higher
    // level will do, and the lowest set bits give the smallest.
    uint32_t secondMap = control->secondLevelBitmap[fl] & (~0u << sl);
    if (secondMap == 0)
    {
        const uint32_t firstMap = fl + 1 < 32 ? control->firstLevelBitmap & (~0u << (fl + 1)) : 0;
        if (firstMap == 0)
            return nullptr;
        fl = FindFirstSet(firstMap);
        *firstLevel = fl;
        secondMap = control->secondLevelBitmap[fl];
    }
    sl = FindFirstSet(secondMap);
    *secondLevel = sl;
    return control->blocks[fl][sl];
}

// The level and list must be those the block was inserted under. A wrong pair would unlink the
// block but leave a head or bitmap bit pointing at it.
void RemoveFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* prev = block->prevFree;
    BlockHeader* next = block->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    if (control->blocks[fl][sl] == block)
    {
        control->blocks[fl][sl] = next;
        if (next == &control->nullBlock)
        {
            // The bits must follow the lists exactly: a bit left set over an empty list would make
            // a search return the null block and fail although a larger block is free.
            control->secondLevelBitmap[fl] &= ~(1u << sl);
            if (control->secondLevelBitmap[fl] == 0)
                control->firstLevelBitmap &= ~(1u << fl);
        }
    }
}

// New blocks go to the head, so the most recently listed block of a class is the first handed out
// again.
void InsertFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* current = control->blocks[fl][sl];
    block->nextFree = current;
    block->prevFree = &control->nullBlock;
    current->prevFree = block;
    control->blocks[fl][sl] = block;
    control->firstLevelBitmap |= 1u << fl;
    control->secondLevelBitmap[fl] |= 1u << sl;
}

void BlockRemove(Control* control, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), &fl, &sl);
    RemoveFreeBlock(control, block, fl, sl);
}

void BlockInsert(Control* control, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), &fl, &sl);
    InsertFreeBlock(control, block, fl, sl);
}

// The remainder needs its 8-byte size word and at least 24 bytes, hence the 32 on top of size. A
// smaller surplus stays in the block, which is then larger than asked for.
bool CanSplit(const BlockHeader* block, size_t size) { return BlockSize(block) >= sizeof(BlockHeader) + size; }

// Keeps size bytes in block; the rest becomes a new free block (not yet listed).
BlockHeader* Split(BlockHeader* block, size_t size)
{
    // Splitting 200 bytes at 64 puts the new header 72 bytes after the old one and leaves 200 - 72
    // = 128 bytes. The remaining size is worked out before the block's own size is overwritten.
    BlockHeader* remaining = OffsetToBlock(BlockToPointer(block), static_cast<ptrdiff_t>(size - kTlsfBlockHeaderOverhead));
    const size_t remainingSize = BlockSize(block) - (size + kTlsfBlockHeaderOverhead);
    // Keeps whatever flag bits the old contents of this memory happen to hold. MarkAsFree settles
    // the free bit, but the caller must set or clear the previous-free bit.
    SetBlockSize(remaining, remainingSize);
    SetBlockSize(block, size);
    MarkAsFree(remaining);
    return remaining;
}

// Absorbs block into prev, which is the free block right before it.
BlockHeader* Absorb(BlockHeader* prev, BlockHeader* block)
{
    // Adding a multiple of 8 leaves the flags of prev intact. A 64-byte block absorbing one of 128
    // becomes 64 + 128 + 8 = 200, since the absorbed size word turns into user memory.
    prev->size += BlockSize(block) + kTlsfBlockHeaderOverhead;
    LinkNext(prev);
    return prev;
}

BlockHeader* MergePrevious(Control* control, BlockHeader* block)
{
    if (IsPrevFree(block))
    {
        BlockHeader* prev = block->prevPhysical;
        // Unlisted before it grows, because the list is found from the current size.
        BlockRemove(control, prev);
        block = Absorb(prev, block);
    }
    return block;
}

// The sentinel at the end of the pool is marked used, so merging stops there.
BlockHeader* MergeNext(Control* control, BlockHeader* block)
{
    BlockHeader* next = NextBlock(block);
    if (IsFree(next))
    {
        BlockRemove(control, next);
        block = Absorb(block, next);
    }
    return block;
}

// Expects a free block already taken off its list. The block counts as free until PrepareUsed
// marks it, so the remainder is flagged accordingly here and corrected there. No merge is needed,
// as the block after a free one is in use.
void TrimFree(Control* control, BlockHeader* block, size_t size)
{
    if (CanSplit(block, size))
    {
        BlockHeader* remaining = Split(block, size);
        LinkNext(block);
        SetPrevFree(remaining);
        BlockInsert(control, remaining);
    }
}

// The block stays in use, so its next neighbour may be free. The cut-off tail has to be merged
// with it, or two free blocks would lie side by side.
void TrimUsed(Control* control, BlockHeader* block, size_t size)
{
    if (CanSplit(block, size))
    {
        BlockHeader* remaining = Split(block, size);
        SetPrevUsed(remaining);
        remaining = MergeNext(control, remaining);
        BlockInsert(control, remaining);
    }
}

// The leading gap becomes a free block of its own; answers the block after it.
BlockHeader* TrimFreeLeading(Control* control, BlockHeader* block, size_t size)
{
    BlockHeader* remaining = block;
    if (CanSplit(block, size))
    {
        // The size word of the second block comes out of the gap: a gap of 48 leaves a 40-byte
        // block in front, and the second block's user memory starts exactly 48 bytes after the
        // first's.
        remaining = Split(block, size - kTlsfBlockHeaderOverhead);
        SetPrevFree(remaining);
        LinkNext(block);
        BlockInsert(control, block);
    }
    return remaining;
}

BlockHeader* LocateFree(Control* control, size_t size)
{
    if (size == 0)
        return nullptr;
    int fl = 0, sl = 0;
    MappingSearch(size, &fl, &sl);
    BlockHeader* block = SearchSuitableBlock(control, &fl, &sl);
    if (block == nullptr || block == &control->nullBlock)
        return nullptr;
    RemoveFreeBlock(control, block, fl, sl);
    return block;
}

void* PrepareUsed(Control* control, BlockHeader* block, size_t size)
{
    if (block == nullptr)
        return nullptr;
    // Trimming comes first: MarkAsUsed then clears the flag on whichever block follows, be it the
    // new remainder or the old neighbour.
    TrimFree(control, block, size);
    MarkAsUsed(block);
    return BlockToPointer(block);
}

Control* ControlOf(tlsf_t tlsf) { return static_cast<Control*>(tlsf); }

BlockHeader* FirstBlock(tlsf_t tlsf)
{
    return OffsetToBlock(tlsf, static_cast<ptrdiff_t>(kTlsfControlSize - kTlsfBlockHeaderOverhead));
}

void PrintBlock(void* ptr, size_t size, int used, void*)
{
    // Block sizes stay below 2^32, so the cast loses nothing.
    std::printf("\t%p %s size: %x (%p)\n", ptr, used ? "used" : "free", static_cast<unsigned>(size), static_cast<void*>(BlockFromPointer(ptr)));
}

struct IntegrityState
{
    int prevStatus;
    int status;
};

// Compares the previous-free flag with the free bit of the block visited just before, so it
// depends on address order. The state starts at 0 because nothing precedes the first block.
void IntegrityWalker(void* ptr, size_t size, int used, void* user)
{
    IntegrityState* state = static_cast<IntegrityState*>(user);
    const BlockHeader* block = BlockFromPointer(ptr);
    const int thisPrevStatus = IsPrevFree(block) ? 1 : 0;
    const int thisStatus = IsFree(block) ? 1 : 0;
    if (thisPrevStatus != state->prevStatus)
        --state->status;
    if (size != BlockSize(block))
        --state->status;
    (void)used;
    state->prevStatus = thisStatus;
}
}

tlsf_t tlsf_create(void* memory, size_t bytes)
{
    // The overhead is the control structure plus one size word each for the first block and the
    // sentinel. A region of 6576 bytes leaves exactly 24. Testing first keeps the unsigned
    // subtraction from wrapping.
    const size_t usable = bytes >= kTlsfPoolOverhead ? ((bytes - kTlsfPoolOverhead) & ~(kTlsfAlignSize - 1)) : 0;
    if (usable < kTlsfBlockSizeMin || usable >= kTlsfBlockSizeMax)
    {
        std::printf("tlsf_create: Pool size must be at least %d bytes.\n", static_cast<int>(kTlsfMinimumPoolSize));
        std::fflush(stdout);
        return nullptr;
    }
    Control* control = static_cast<Control*>(memory);
    control->nullBlock.nextFree = &control->nullBlock;
    control->nullBlock.prevFree = &control->nullBlock;
    control->firstLevelBitmap = 0;
    for (int i = 0; i < kTlsfFirstLevelCount; ++i)
    {
        control->secondLevelBitmap[i] = 0;
        for (int j = 0; j < kTlsfSecondLevelCount; ++j)
            control->blocks[i][j] = &control->nullBlock;
    }

    // The first block's unused previous-block word overlaps the control structure.
    BlockHeader* block = FirstBlock(control);
    block->size = usable;
    SetFree(block);
    // Keeps MergePrevious from taking the last list head of the control structure for a back link.
    SetPrevUsed(block);
    BlockInsert(control, block);

    // The sentinel's size word is the last 8 bytes used in the region, and its list links would
    // lie beyond the end. It is therefore never listed: size 0 ends a walk, and the used state
    // stops merging.
    BlockHeader* sentinel = LinkNext(block);
    sentinel->size = 0;
    SetUsed(sentinel);
    SetPrevFree(sentinel);
    return control;
}

void tlsf_destroy(tlsf_t)
{
}

void* tlsf_malloc(tlsf_t tlsf, size_t size)
{
    Control* control = ControlOf(tlsf);
    const size_t adjust = AdjustRequestSize(size, kTlsfAlignSize);
    return PrepareUsed(control, LocateFree(control, adjust), adjust);
}

void* tlsf_memalign(tlsf_t tlsf, size_t alignment, size_t size)
{
    if (alignment <= kTlsfAlignSize)
        return tlsf_malloc(tlsf, size);
    Control* control = ControlOf(tlsf);
    const size_t adjust = AdjustRequestSize(size, kTlsfAlignSize);
    if (adjust == 0)
        return nullptr;
    // Room for the alignment and for a leading gap that can hold a free block.
    const size_t withGap = AdjustRequestSize(adjust + alignment + kGapMinimum, alignment);
    BlockHeader* block = LocateFree(control, withGap);
    if (block == nullptr)
        return nullptr;

    const uintptr_t ptr = reinterpret_cast<uintptr_t>(BlockToPointer(block));
    uintptr_t aligned = AlignPointer(ptr, alignment);
    size_t gap = aligned - ptr;
    // A gap under 32 bytes cannot hold a block, so the address moves on to a later boundary. With
    // alignment 16 and a gap of 8, remain is 24, the aligned address plus 24 rounds up by 32, and
    // the gap becomes 40. The padding in withGap covers this.
    if (gap != 0 && gap < kGapMinimum)
    {
        const size_t remain = kGapMinimum - gap;
        const size_t offset = remain > alignment ? remain : alignment;
        aligned = AlignPointer(aligned + offset, alignment);
        gap = aligned - ptr;
    }
    if (gap != 0)
        block = TrimFreeLeading(control, block, gap);
    return PrepareUsed(control, block, adjust);
}

void tlsf_free(tlsf_t tlsf, void* ptr)
{
    if (ptr == nullptr)
        return;
    Control* control = ControlOf(tlsf);
    BlockHeader* block = BlockFromPointer(ptr);
    // The size word has to be intact, as it locates the next block. Marking comes before merging,
    // so the block after is already flagged and the merges only need to correct its back link.
    MarkAsFree(block);
    block = MergePrevious(control, block);
    block = MergeNext(control, block);
    BlockInsert(control, block);
}

void* tlsf_realloc(tlsf_t tlsf, void* ptr, size_t alignment, size_t size)
{
    if (ptr != nullptr && size == 0)
    {
        tlsf_free(tlsf, ptr);
        return nullptr;
    }
    if (ptr == nullptr)
        return tlsf_memalign(tlsf, alignment, size);

    Control* control = ControlOf(tlsf);
    BlockHeader* block = BlockFromPointer(ptr);
    BlockHeader* next = NextBlock(block);
    const size_t currentSize = BlockSize(block);
    // What the block would hold after absorbing its neighbour. It counts only if that neighbour is
    // free, which is tested below.
    const size_t combined = currentSize + BlockSize(next) + kTlsfBlockHeaderOverhead;
    const size_t adjust = AdjustRequestSize(size, kTlsfAlignSize);
    // Too large for any block: the old block stays.
    if (adjust == 0)
        return nullptr;

    const bool aligned = (reinterpret_cast<uintptr_t>(ptr) & (alignment - 1)) == 0;
    const bool fitsInPlace = adjust <= currentSize || (IsFree(next) && adjust <= combined);
    if (aligned && fitsInPlace)
    {
        if (adjust > currentSize)
        {
            // Growing 64 bytes to 128 beside a free block of 128 gives 200. MarkAsUsed then clears
            // the flag the following block still carries, and TrimUsed returns a free block of 200
            // - 136 = 64.
            MergeNext(control, block);
            MarkAsUsed(block);
        }
        TrimUsed(control, block, adjust);
        return ptr;
    }

    // Also reached when the block is large enough but its address misses the requested alignment.
    // The old block is freed only after the copy, so a failed allocation leaves it untouched.
    void* moved = tlsf_memalign(tlsf, alignment, size);
    if (moved == nullptr)
        return nullptr;
    // The smaller of the two sizes, so neither block is overrun when growing or shrinking.
    std::memcpy(moved, ptr, currentSize < size ? currentSize : size);
    tlsf_free(tlsf, ptr);
    return moved;
}

size_t tlsf_block_size(const void* ptr)
{
    return ptr != nullptr ? BlockSize(BlockFromPointer(ptr)) : 0;
}

// The next block is found only after the callback returns, so the callback must not free or resize
// the block it is given. The sentinel is not reported.
void tlsf_walk_pool(tlsf_t tlsf, tlsf_walker walker, void* user)
{
    if (walker == nullptr)
        walker = &PrintBlock;
    BlockHeader* block = FirstBlock(tlsf);
    while (block != nullptr && !IsLast(block))
    {
        walker(BlockToPointer(block), BlockSize(block), !IsFree(block), user);
        block = NextBlock(block);
    }
}

// Checks the pool twice: once along the blocks in address order, then along the free lists against
// the bitmaps. The cost grows with the number of blocks, unlike an allocation.
int tlsf_check(tlsf_t tlsf)
{
    Control* control = ControlOf(tlsf);
    IntegrityState walk{0, 0};
    tlsf_walk_pool(tlsf, &IntegrityWalker, &walk);
    int status = walk.status;

    for (int i = 0; i < kTlsfFirstLevelCount; ++i)
    {
        for (int j = 0; j < kTlsfSecondLevelCount; ++j)
        {
            const bool firstBit = (control->firstLevelBitmap & (1u << i)) != 0;
            const bool secondBit = (control->secondLevelBitmap[i] & (1u << j)) != 0;
            BlockHeader* block = control->blocks[i][j];
            if (!firstBit && secondBit)
                --status;
            if (!secondBit)
            {
                if (block != &control->nullBlock)
                    --status;
                continue;
            }
            if (block == &control->nullBlock)
                --status;
            for (; block != &control->nullBlock; block = block->nextFree)
            {
                if (!IsFree(block))
                    --status;
                // A free neighbour on either side means a merge was missed.
                if (IsPrevFree(block))
                    --status;
                if (IsFree(NextBlock(block)))
                    --status;
                // Without this flag, freeing the next block would not merge with this one.
                if (!IsPrevFree(NextBlock(block)))
                    --status;
                if (BlockSize(block) < kTlsfBlockSizeMin)
                    --status;
                int fl = 0, sl = 0;
                MappingInsert(BlockSize(block), &fl, &sl);
                if (fl != i || sl != j)
                    --status;
            }
        }
    }
    return status;
}

void tlsf_mapping(size_t size, int* firstLevel, int* secondLevel)
{
    MappingInsert(size, firstLevel, secondLevel);
}
