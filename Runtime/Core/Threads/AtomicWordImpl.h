#pragma once
// The 128-bit operations themselves. Only files built with -mcx16 include
// this: the compiler then emits the instruction inline (and instruments it
// under ThreadSanitizer), so no atomic library is needed.
#include <cstdint>

#include "Runtime/Core/Threads/AtomicWord.h"

namespace atomicword
{
using Bits = unsigned __int128;

inline Bits Pack(const void* pointer, uint64_t tag)
{
    return static_cast<Bits>(reinterpret_cast<uintptr_t>(pointer)) | (static_cast<Bits>(tag) << 64);
}
inline void* PointerOf(Bits bits) { return reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint64_t>(bits))); }
inline uint64_t TagOf(Bits bits) { return static_cast<uint64_t>(bits >> 64); }
inline Bits* BitsOf(const AtomicWord* word) { return reinterpret_cast<Bits*>(const_cast<AtomicWord*>(word)); }

// A full-barrier swap; the word is always read with one too, so that it is
// never seen half written.
inline Bits Load(const AtomicWord* word) { return __sync_val_compare_and_swap(BitsOf(word), Bits(0), Bits(0)); }
inline bool CompareAndSwap(AtomicWord* word, Bits& expected, Bits desired)
{
    const Bits found = __sync_val_compare_and_swap(BitsOf(word), expected, desired);
    if (found == expected)
        return true;
    expected = found;
    return false;
}
}
