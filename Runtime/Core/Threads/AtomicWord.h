#pragma once
#include <cstdint>

// A 16-byte {pointer, tag} word always read and written as one unit by a
// 128-bit compare-and-swap. Changing the tag with every change of the
// pointer makes a swap fail whenever the word changed in between, even back
// to the same pointer. The operations live out of line, in the only files
// built for the 128-bit instruction.
struct alignas(16) AtomicWord
{
    void* pointer;
    uint64_t tag;
};
static_assert(sizeof(AtomicWord) == 16, "pointer in the low 8 bytes, tag in the high 8");

// A node of the lock-free containers: the next link, then three data words.
// Containers touch the fields only through the accessors (atomics), because a
// stalled thread may still read a node another thread reuses. A link
// publishes the node it points to: a stalled reader that follows a link of a
// reused node (one a thread is chaining for a batch, say) may reach a node
// just made, and must see it made.
struct AtomicNode
{
    AtomicNode* _next;
    void* data[3];

    AtomicNode* Next() const { return __atomic_load_n(&_next, __ATOMIC_ACQUIRE); }
    void SetNext(AtomicNode* next) { __atomic_store_n(&_next, next, __ATOMIC_RELEASE); }
    void* GetData(int index) const { return __atomic_load_n(&data[index], __ATOMIC_RELAXED); }
    void SetData(int index, void* value) { __atomic_store_n(&data[index], value, __ATOMIC_RELAXED); }
};
static_assert(sizeof(AtomicNode) == 32, "a node is 32 bytes");

// Stores (null, 0).
void AtomicWordClear(AtomicWord* word);
uint64_t AtomicWordLoadTag(const AtomicWord* word);
void* AtomicWordLoadPointer(const AtomicWord* word);
// Acquire load: the pointer, and the tag through the argument.
void* AtomicWordLoad(const AtomicWord* word, uint64_t* tag);
// While the tag equals expectedTag: stores the current pointer into
// *nodeNext, then swaps in (node, expectedTag). False as soon as the tag differs.
bool AtomicWordPushIfTag(AtomicWord* word, void* node, void** nodeNext, uint64_t expectedTag);
// Replaces the word by (null, newTag); answers the old pointer.
void* AtomicWordExchange(AtomicWord* word, uint64_t newTag);
void AtomicWordStore(AtomicWord* word, void* pointer, uint64_t tag);
// When the word still equals (pointer, tag), replaces it by (null, tag + 1)
// and answers pointer; otherwise null and nothing changes.
void* AtomicWordTakeIfUnchanged(AtomicWord* word, void* pointer, uint64_t tag);
// Swaps (expectedPointer, expectedTag) for (newPointer, newTag).
bool AtomicWordCompareAndSwap(AtomicWord* word, void* expectedPointer, uint64_t expectedTag, void* newPointer, uint64_t newTag);
// Hints for spin loops: one half read by a plain aligned load, which takes
// no ownership of the cache line (a full load is a locked swap). A decision
// taken on a hint is confirmed with a full load or a swap. The pointer is
// read with acquire, so that the node it points to may be read (as a hint).
inline void* AtomicWordPeekPointer(const AtomicWord* word) { return __atomic_load_n(&word->pointer, __ATOMIC_ACQUIRE); }
inline uint64_t AtomicWordPeekTag(const AtomicWord* word) { return __atomic_load_n(&word->tag, __ATOMIC_RELAXED); }
// Processor hint inside spin loops.
inline void AtomicPause() { __builtin_ia32_pause(); }
// Plain swap of a pointer field on a node the caller owns.
inline void* ExchangePointerField(void** field, void* value)
{
    void* old = *field;
    *field = value;
    return old;
}
