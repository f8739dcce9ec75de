/*
 * Hashes a byte range to 64 bits, choosing one of four routes by length: up to 16 bytes, up to 32,
 * up to 64, or a loop over 64-byte chunks. The short routes cover their range with loads from both
 * ends that may overlap, so they need no byte-wise tail loop. The long route seeds its state from
 * the last 64 bytes and then runs forward from the start. No state outlives a call, and changing a
 * constant, shift or load offset changes the results.
 */
#include "Runtime/Core/Hash/CityHash.h"

#include <utility>

#include "Runtime/Core/Hash/UnalignedLoad.h"

namespace
{
using u64 = uint64_t;
using u32 = uint32_t;

constexpr u64 k0 = 0xc3a5c85c97cb3127ull;
constexpr u64 k1 = 0xb492b66fbe98f273ull;
constexpr u64 k2 = 0x9ae16a3b2f90404full;

// The published values assume little-endian loads; this engine only runs there.



u64 Rotate(u64 value, int shift) { return shift == 0 ? value : ((value >> shift) | (value << (64 - shift))); }
u64 ShiftMix(u64 value) { return value ^ (value >> 47); }

// Each multiply carries bits upwards only; the shifts by 47 bring the high bits back down, so the
// next multiply can spread them again.
u64 HashLen16(u64 u, u64 v, u64 mul)
{
    u64 a = (u ^ v) * mul;
    a ^= (a >> 47);
    u64 b = (v ^ a) * mul;
    b ^= (b >> 47);
    return b * mul;
}

u64 HashLen16(u64 u, u64 v) { return HashLen16(u, v, 0x9ddfea08eb382d69ull); }

// Zero length returns k2 without touching the pointer, so s may be null in that case.
u64 HashLen0to16(const unsigned char* s, size_t len)
{
    if (len >= 8)
    {
        // k2 is odd, so adding twice the length keeps the multiplier odd and multiplying by it
        // modulo 2^64 loses nothing.
        const u64 mul = k2 + len * 2;
        const u64 a = LoadUnaligned64(s) + k2;
        // Overlaps the first load below 16 bytes: at length 11 the two cover bytes 0..7 and 3..10.
        const u64 b = LoadUnaligned64(s + len - 8);
        const u64 c = Rotate(b, 37) * mul + a;
        const u64 d = (Rotate(a, 25) + b) * mul;
        return HashLen16(c, d, mul);
    }
    if (len >= 4)
    {
        const u64 mul = k2 + len * 2;
        // Widened to 64 bits first, so the shift by 3 below drops no bits.
        const u64 a = LoadUnaligned32(s);
        return HashLen16(len + (a << 3), LoadUnaligned32(s + len - 4), mul);
    }
    if (len > 0)
    {
        // Length 1 reads s[0] three times, length 2 reads s[0], s[1], s[1], and length 3 reads
        // each byte once.
        const unsigned char a = s[0];
        const unsigned char b = s[len >> 1];
        const unsigned char c = s[len - 1];
        const u32 y = static_cast<u32>(a) + (static_cast<u32>(b) << 8);
        const u32 z = static_cast<u32>(len) + (static_cast<u32>(c) << 2);
        return ShiftMix(y * k2 ^ z * k0) * k2;
    }
    return k2;
}

u64 HashLen17to32(const unsigned char* s, size_t len)
{
    const u64 mul = k2 + len * 2;
    // At length 17 the four loads start at bytes 0, 8, 9 and 1, so they stay inside the input.
    const u64 a = LoadUnaligned64(s) * k1;
    const u64 b = LoadUnaligned64(s + 8);
    const u64 c = LoadUnaligned64(s + len - 8) * mul;
    const u64 d = LoadUnaligned64(s + len - 16) * k2;
    return HashLen16(Rotate(a + b, 43) + Rotate(c, 30) + d, a + Rotate(b + k2, 18) + c, mul);
}

std::pair<u64, u64> WeakHashLen32WithSeeds(u64 w, u64 x, u64 y, u64 z, u64 a, u64 b)
{
    a += w;
    b = Rotate(b + a + z, 21);
    const u64 c = a;
    a += x;
    a += y;
    b += Rotate(a, 44);
    return {a + z, b + c};
}

std::pair<u64, u64> WeakHashLen32WithSeeds(const unsigned char* s, u64 a, u64 b)
{
    return WeakHashLen32WithSeeds(LoadUnaligned64(s), LoadUnaligned64(s + 8), LoadUnaligned64(s + 16), LoadUnaligned64(s + 24), a, b);
}

u64 HashLen33to64(const unsigned char* s, size_t len)
{
    const u64 mul = k2 + len * 2;
    // Four loads cover the first 32 bytes and four the last 32; at length 33 the second group
    // starts at byte 1.
    u64 a = LoadUnaligned64(s) * k2;
    u64 b = LoadUnaligned64(s + 8);
    const u64 c = LoadUnaligned64(s + len - 24);
    const u64 d = LoadUnaligned64(s + len - 32);
    const u64 e = LoadUnaligned64(s + 16) * k2;
    const u64 f = LoadUnaligned64(s + 24) * 9;
    const u64 g = LoadUnaligned64(s + len - 8);
    const u64 h = LoadUnaligned64(s + len - 16) * mul;
    const u64 u = Rotate(a + g, 43) + (Rotate(b, 30) + c) * 9;
    const u64 v = ((a + g) ^ d) + f + 1;
    const u64 w = __builtin_bswap64((u + v) * mul) + h;
    const u64 x = Rotate(e + f, 42) + c;
    const u64 y = (__builtin_bswap64((v + w) * mul) + g) * mul;
    const u64 z = e + f + c;
    a = __builtin_bswap64((x + z) * mul + y) + b;
    b = ShiftMix((z + a) * mul + d + h) * mul;
    return b + x;
}
}

uint64_t CityHash64(const void* data, size_t len)
{
    const unsigned char* s = static_cast<const unsigned char*>(data);
    if (len <= 16)
        return HashLen0to16(s, len);
    if (len <= 32)
        return HashLen17to32(s, len);
    if (len <= 64)
        return HashLen33to64(s, len);

    // Longer input: the tail is hashed first, then 64-byte chunks from the
    // start with 56 bytes of state (v, w, x, y, z).
    u64 x = LoadUnaligned64(s + len - 40);
    u64 y = LoadUnaligned64(s + len - 16) + LoadUnaligned64(s + len - 56);
    u64 z = HashLen16(LoadUnaligned64(s + len - 48) + len, LoadUnaligned64(s + len - 24));
    std::pair<u64, u64> v = WeakHashLen32WithSeeds(s + len - 64, len, z);
    std::pair<u64, u64> w = WeakHashLen32WithSeeds(s + len - 32, y + k1, x);
    x = x * k1 + LoadUnaligned64(s);

    // Whole chunks only: the last partial chunk was covered by the tail.
    len = (len - 1) & ~static_cast<size_t>(63);
    // The rounded length is at least 64 here, so testing at the bottom is enough. Lengths 65 and
    // 128 both round to 64 and run once; 129 rounds to 128 and runs twice. At 128 the second half
    // enters through the tail alone.
    do
    {
        x = Rotate(x + y + v.first + LoadUnaligned64(s + 8), 37) * k1;
        y = Rotate(y + v.second + LoadUnaligned64(s + 48), 42) * k1;
        x ^= w.second;
        y += v.first + LoadUnaligned64(s + 40);
        z = Rotate(z + w.first, 33) * k1;
        v = WeakHashLen32WithSeeds(s, v.second * k1, x + w.first);
        w = WeakHashLen32WithSeeds(s + 32, z + w.second, y + LoadUnaligned64(s + 16));
        std::swap(z, x);
        s += 64;
        len -= 64;
    } while (len != 0);
    return HashLen16(HashLen16(v.first, w.first) + ShiftMix(y) * k1 + z, HashLen16(v.second, w.second) + x);
}
