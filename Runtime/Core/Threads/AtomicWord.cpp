/*
 * Wraps the 128-bit load and swap for callers that cannot include the implementation header. The
 * unconditional operations retry until their swap lands, while the conditional ones report failure
 * when the word no longer matches.
 */
#include "Runtime/Core/Threads/AtomicWord.h"

#include "Runtime/Core/Threads/AtomicWordImpl.h"

using namespace atomicword;

void AtomicWordClear(AtomicWord* word)
{
    AtomicWordStore(word, nullptr, 0);
}

uint64_t AtomicWordLoadTag(const AtomicWord* word)
{
    return TagOf(Load(word));
}

void* AtomicWordLoadPointer(const AtomicWord* word)
{
    return PointerOf(Load(word));
}

void* AtomicWordLoad(const AtomicWord* word, uint64_t* tag)
{
    // Pointer and tag come from one load and so belong together; two separate calls could straddle
    // a change.
    const Bits bits = Load(word);
    *tag = TagOf(bits);
    return PointerOf(bits);
}

bool AtomicWordPushIfTag(AtomicWord* word, void* node, void** nodeNext, uint64_t expectedTag)
{
    Bits current = Load(word);
    while (TagOf(current) == expectedTag)
    {
        // The link is rewritten each round, because a failed swap leaves the word it found in
        // current.
        __atomic_store_n(nodeNext, PointerOf(current), __ATOMIC_RELAXED);
        if (CompareAndSwap(word, current, Pack(node, expectedTag)))
            return true;
    }
    return false;
}

void* AtomicWordExchange(AtomicWord* word, uint64_t newTag)
{
    Bits current = Load(word);
    // The body is empty because a failed swap already refreshes current for the next try.
    while (!CompareAndSwap(word, current, Pack(nullptr, newTag)))
    {
    }
    return PointerOf(current);
}

void AtomicWordStore(AtomicWord* word, void* pointer, uint64_t tag)
{
    Bits current = Load(word);
    while (!CompareAndSwap(word, current, Pack(pointer, tag)))
    {
    }
}

void* AtomicWordTakeIfUnchanged(AtomicWord* word, void* pointer, uint64_t tag)
{
    Bits expected = Pack(pointer, tag);
    return CompareAndSwap(word, expected, Pack(nullptr, tag + 1)) ? pointer : nullptr;
}

bool AtomicWordCompareAndSwap(AtomicWord* word, void* expectedPointer, uint64_t expectedTag, void* newPointer, uint64_t newTag)
{
    Bits expected = Pack(expectedPointer, expectedTag);
    return CompareAndSwap(word, expected, Pack(newPointer, newTag));
}
