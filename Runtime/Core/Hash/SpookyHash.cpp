/*
 * Produces a 128-bit hash in two 64-bit words that also supply the seeds. Inputs below the limit
 * go through a four-word state, fed 32 bytes at a time and closed by a switch over the last bytes.
 * Longer ones go through a twelve-word state, fed 96 bytes at a time and closed by a padded block.
 * The state lives on the stack, so concurrent calls share nothing unless they pass the same result
 * words.
 */
#include "Runtime/Core/Hash/SpookyHash.h"

#include <cstring>

#include "Runtime/Core/Hash/UnalignedLoad.h"

namespace
{
using u64 = uint64_t;

constexpr u64 kConstant = 0xdeadbeefdeadbeefull; // odd, irregular seed for the spare state
constexpr size_t kStateWords = 12;
constexpr size_t kBlockSize = kStateWords * 8;   // bytes consumed by one Mix

static_assert(SpookyHash::kShortLimit == 2 * kBlockSize, "the short form covers two blocks");

u64 Rot64(u64 x, int k) { return (x << k) | (x >> (64 - k)); }



struct LongState
{
    u64 h[kStateWords];
};

// The neighbour indices wrap modulo 12, and each step reads words the previous steps changed, so
// the steps can't be reordered or run independently.
void Mix(const u64* data, LongState& state)
{
    u64* s = state.h;
    // Each line: add a word, fold in a neighbour, rotate; the rotation amounts are part of the hash.
    static constexpr int kRotations[kStateWords] = {11, 32, 43, 31, 17, 28, 39, 57, 55, 54, 22, 46};
    for (size_t i = 0; i < kStateWords; ++i)
    {
        s[i] += data[i];
        s[(i + 2) % kStateWords] ^= s[(i + 10) % kStateWords];
        s[(i + 11) % kStateWords] ^= s[i];
        s[i] = Rot64(s[i], kRotations[i]);
        s[(i + 11) % kStateWords] += s[(i + 1) % kStateWords];
    }
}

// Takes no input; it only spreads what the state already holds, so that late words reach the two
// that are returned.
void EndPartial(LongState& state)
{
    u64* h = state.h;
    static constexpr int kRotations[kStateWords] = {44, 15, 34, 21, 38, 33, 10, 13, 38, 53, 42, 54};
    for (size_t i = 0; i < kStateWords; ++i)
    {
        h[(i + 11) % kStateWords] += h[(i + 1) % kStateWords];
        h[(i + 2) % kStateWords] ^= h[(i + 11) % kStateWords];
        h[(i + 1) % kStateWords] = Rot64(h[(i + 1) % kStateWords], kRotations[i]);
    }
}

// The last block is added to all twelve words at once, without Mix, and the three passes then do
// the mixing.
void End(const u64* data, LongState& state)
{
    for (size_t i = 0; i < kStateWords; ++i)
        state.h[i] += data[i];
    EndPartial(state);
    EndPartial(state);
    EndPartial(state);
}

void ShortMix(u64& h0, u64& h1, u64& h2, u64& h3)
{
    h2 = Rot64(h2, 50); h2 += h3; h0 ^= h2;
    h3 = Rot64(h3, 52); h3 += h0; h1 ^= h3;
    h0 = Rot64(h0, 30); h0 += h1; h2 ^= h0;
    h1 = Rot64(h1, 41); h1 += h2; h3 ^= h1;
    h2 = Rot64(h2, 54); h2 += h3; h0 ^= h2;
    h3 = Rot64(h3, 48); h3 += h0; h1 ^= h3;
    h0 = Rot64(h0, 38); h0 += h1; h2 ^= h0;
    h1 = Rot64(h1, 37); h1 += h2; h3 ^= h1;
    h2 = Rot64(h2, 62); h2 += h3; h0 ^= h2;
    h3 = Rot64(h3, 34); h3 += h0; h1 ^= h3;
    h0 = Rot64(h0, 5);  h0 += h1; h2 ^= h0;
    h1 = Rot64(h1, 36); h1 += h2; h3 ^= h1;
}

void ShortEnd(u64& h0, u64& h1, u64& h2, u64& h3)
{
    h3 ^= h2; h2 = Rot64(h2, 15); h3 += h2;
    h0 ^= h3; h3 = Rot64(h3, 52); h0 += h3;
    h1 ^= h0; h0 = Rot64(h0, 26); h1 += h0;
    h2 ^= h1; h1 = Rot64(h1, 51); h2 += h1;
    h3 ^= h2; h2 = Rot64(h2, 28); h3 += h2;
    h0 ^= h3; h3 = Rot64(h3, 9);  h0 += h3;
    h1 ^= h0; h0 = Rot64(h0, 47); h1 += h0;
    h2 ^= h1; h1 = Rot64(h1, 54); h2 += h1;
    h3 ^= h2; h2 = Rot64(h2, 32); h3 += h2;
    h0 ^= h3; h3 = Rot64(h3, 25); h0 += h3;
    h1 ^= h0; h0 = Rot64(h0, 63); h1 += h0;
}
}

void SpookyHash::Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    // Length 50 runs the loop once for 32 bytes, takes 16 more in the step after it, and leaves 2
    // for the switch.
    const unsigned char* p = static_cast<const unsigned char*>(message);
    size_t remainder = length % 32;
    u64 a = *hash1;
    u64 b = *hash2;
    u64 c = kConstant;
    u64 d = kConstant;

    if (length > 15)
    {
        const unsigned char* end = p + (length / 32) * 32;
        for (; p < end; p += 32)
        {
            c += LoadUnaligned64(p);
            d += LoadUnaligned64(p + 8);
            ShortMix(a, b, c, d);
            a += LoadUnaligned64(p + 16);
            b += LoadUnaligned64(p + 24);
        }
        // Only c and d take input here; a and b get theirs in full 32-byte rounds.
        if (remainder >= 16)
        {
            c += LoadUnaligned64(p);
            d += LoadUnaligned64(p + 8);
            ShortMix(a, b, c, d);
            p += 16;
            remainder -= 16;
        }
    }

    // The last 0..15 bytes and the length; the cases fall through on purpose.
    d += static_cast<u64>(length) << 56;
    // The length went into the top byte of d, which the tail bytes can't overlap since case 15
    // shifts by at most 48. Only its low 8 bits survive there: 191 fits, while 300 leaves 44.
    switch (remainder)
    {
    case 15: d += static_cast<u64>(p[14]) << 48; [[fallthrough]];
    case 14: d += static_cast<u64>(p[13]) << 40; [[fallthrough]];
    case 13: d += static_cast<u64>(p[12]) << 32; [[fallthrough]];
    // Two loads take all 12 bytes, hence the break; falling on would add bytes 8 to 10 to d again.
    case 12: d += LoadUnaligned32(p + 8); c += LoadUnaligned64(p); break;
    case 11: d += static_cast<u64>(p[10]) << 16; [[fallthrough]];
    case 10: d += static_cast<u64>(p[9]) << 8; [[fallthrough]];
    case 9: d += static_cast<u64>(p[8]); [[fallthrough]];
    case 8: c += LoadUnaligned64(p); break;
    case 7: c += static_cast<u64>(p[6]) << 48; [[fallthrough]];
    case 6: c += static_cast<u64>(p[5]) << 40; [[fallthrough]];
    case 5: c += static_cast<u64>(p[4]) << 32; [[fallthrough]];
    case 4: c += LoadUnaligned32(p); break;
    case 3: c += static_cast<u64>(p[2]) << 16; [[fallthrough]];
    case 2: c += static_cast<u64>(p[1]) << 8; [[fallthrough]];
    case 1: c += static_cast<u64>(p[0]); break;
    // Reached for empty input and multiples of 16; no byte is read, so the constants stand in for
    // the tail.
    case 0:
        c += kConstant;
        d += kConstant;
        break;
    }
    ShortEnd(a, b, c, d);
    *hash1 = a;
    *hash2 = b;
}

void SpookyHash::Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    if (length < kShortLimit)
    {
        Short(message, length, hash1, hash2);
        return;
    }

    // The two seeds and the constant repeat four times across the twelve words.
    LongState state;
    for (size_t i = 0; i < kStateWords; i += 3)
    {
        state.h[i] = *hash1;
        state.h[i + 1] = *hash2;
        state.h[i + 2] = kConstant;
    }

    const unsigned char* p = static_cast<const unsigned char*>(message);
    const size_t wholeBlocks = length / kBlockSize;
    u64 block[kStateWords];
    for (size_t i = 0; i < wholeBlocks; ++i, p += kBlockSize)
    {
        // Copied to an aligned buffer, since the message may start at any address.
        std::memcpy(block, p, kBlockSize);
        Mix(block, state);
    }

    // The last partial block, zero-padded, with its length in the final byte.
    const size_t remainder = length - wholeBlocks * kBlockSize;
    // The remainder is at most 95, so the final byte is free for it. Length 200 gives two whole
    // blocks and 8 left over: bytes 0..7 hold data and byte 95 holds 8. Length 192 still ends with
    // a block, all zero.
    unsigned char last[kBlockSize] = {};
    std::memcpy(last, p, remainder);
    last[kBlockSize - 1] = static_cast<unsigned char>(remainder);
    std::memcpy(block, last, kBlockSize);
    End(block, state);
    *hash1 = state.h[0];
    *hash2 = state.h[1];
}
