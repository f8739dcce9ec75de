/*
 * Stores integers, floats and unit quaternions as a dense bit stream and reads them back. The
 * packing methods first set the item count and width, then size a zeroed byte array, and then add
 * values through WriteBits; unpacking walks the same positions through ReadBits. The order matters
 * because the array size comes from the width and WriteBits can set bits but not clear them.
 * Floats also need the stored start and range to be rebuilt, while quaternions use a fixed 32-bit
 * layout that both directions derive from the header.
 */
#include "Runtime/Graphics/Geometry/PackedBitVector.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Math/Quaternion.h"

namespace
{
// Width 32 is a case of its own because shifting a 32-bit value by 32 is undefined.
inline uint32_t Mask(int width) { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u; }

// The width bits at bitPos; bytes past size read as zero.
inline uint32_t ReadBits(const uint8_t* data, size_t size, uint64_t bitPos, int width)
{
    const size_t byte = static_cast<size_t>(bitPos >> 3);
    const int shift = static_cast<int>(bitPos & 7);
    uint64_t word = 0;
    // Eight bytes suffice, as a shift of 7 plus a width of 32 is 39 bits. memcpy permits unaligned
    // addresses, and a little-endian processor gets the same byte order as the loop below.
    if (byte + 8 <= size)
        std::memcpy(&word, data + byte, 8);
    else
    {
        // Rounds up to whole bytes: shift 5 and width 10 span 15 bits, so two bytes are read.
        const int needed = (shift + width + 7) >> 3;
        for (int i = 0; i < needed && byte + i < size; ++i)
            word |= static_cast<uint64_t>(data[byte + i]) << (8 * i);
    }
    return static_cast<uint32_t>(word >> shift) & Mask(width);
}

inline void WriteBits(uint8_t* data, uint64_t bitPos, int width, uint32_t value)
{
    value &= Mask(width);
    for (int bit = 0; bit < width;)
    {
        const size_t byte = static_cast<size_t>((bitPos + bit) >> 3);
        const int shift = static_cast<int>((bitPos + bit) & 7);
        // Takes what still fits in the current byte. Five bits at position 6 are written as two
        // bits in byte 0 and three in byte 1. The target bits must be zero beforehand, since
        // values are ORed in.
        const int take = std::min(8 - shift, width - bit);
        data[byte] = static_cast<uint8_t>(data[byte] | (((value >> bit) & ((1u << take) - 1u)) << shift));
        bit += take;
    }
}

// 0 gives 0, 5 gives 3 and 255 gives 8. A list of zeros therefore packs to no bytes.
int BitLength(uint32_t value)
{
    int width = 0;
    while (value != 0)
    {
        ++width;
        value >>= 1;
    }
    return width;
}

inline float Clamp01OrZero(float v)
{
    // Written as a negated comparison so that NaN also becomes 0; converting NaN to an integer
    // would be undefined.
    if (!(v > 0.0f))
        return 0.0f;
    return v < 1.0f ? v : 1.0f;
}
} // namespace

void PackedBitVector::Clear()
{
    m_NumItems = 0;
    m_Range = 0.0f;
    m_Start = 0.0f;
    m_BitSize = 0;
    m_Data.clear_dealloc();
}

bool PackedBitVector::IsValid(int widthOverride) const
{
    const int width = widthOverride >= 0 ? widthOverride : m_BitSize;
    if (width > 32)
        return false;
    // The 64-bit product cannot overflow for widths up to 32. Quaternion vectors keep a width of
    // 0, so without an override of 32 this check would ask for no bytes at all.
    const uint64_t bits = static_cast<uint64_t>(m_NumItems) * static_cast<uint64_t>(width);
    return m_Data.size() >= (bits + 7) / 8;
}

template <class T>
void PackedBitVector::PackIntsOf(const T* values, size_t count)
{
    // The largest value fixes the width for the whole vector: 3, 9 and 4 need 4 bits, so 12 bits
    // round up to two bytes, 0x93 and 0x04.
    uint32_t largest = 0;
    for (size_t i = 0; i < count; ++i)
        largest = std::max<uint32_t>(largest, values[i]);
    m_NumItems = static_cast<uint32_t>(count);
    m_BitSize = static_cast<uint8_t>(BitLength(largest));
    m_Range = 0.0f;
    m_Start = 0.0f;
    m_Data.clear();
    m_Data.resize_initialized((count * m_BitSize + 7) / 8, 0, true);
    for (size_t i = 0; i < count; ++i)
        WriteBits(m_Data.data(), static_cast<uint64_t>(i) * m_BitSize, m_BitSize, values[i]);
}

template <class T>
void PackedBitVector::UnpackIntsOf(T* out) const
{
    const int width = m_BitSize;
    for (size_t i = 0; i < m_NumItems; ++i)
        out[i] = width == 0 ? T(0) : static_cast<T>(ReadBits(m_Data.data(), m_Data.size(), static_cast<uint64_t>(i) * width, width));
}

void PackedBitVector::PackInts(const uint32_t* values, size_t count) { PackIntsOf(values, count); }
void PackedBitVector::PackInts(const uint16_t* values, size_t count) { PackIntsOf(values, count); }
void PackedBitVector::UnpackInts(uint32_t* out) const { UnpackIntsOf(out); }
void PackedBitVector::UnpackInts(uint16_t* out) const { UnpackIntsOf(out); }

void UnpackIntsBitByBit(const PackedBitVector& vector, uint32_t* out)
{
    const int width = vector.m_BitSize;
    for (size_t i = 0; i < vector.m_NumItems; ++i)
    {
        uint32_t value = 0;
        for (int bit = 0; bit < width; ++bit)
        {
            // For width 5, bit 3 of item 1 is stream bit 8, the lowest bit of byte 1. The bytes
            // are indexed directly here, so they must hold every item.
            const uint64_t k = static_cast<uint64_t>(i) * width + bit;
            value |= static_cast<uint32_t>((vector.m_Data[static_cast<size_t>(k / 8)] >> (k % 8)) & 1u) << bit;
        }
        out[i] = value;
    }
}

void PackedBitVector::PackFloats(const float* values, int components, size_t strideBytes, size_t itemCount, int width, bool adjustWidthToRange)
{
    const uint8_t* base = reinterpret_cast<const uint8_t*>(values);
    auto at = [&](size_t item, int component) {
        float v;
        std::memcpy(&v, base + item * strideBytes + static_cast<size_t>(component) * sizeof(float), sizeof(float));
        return v;
    };
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < itemCount; ++i)
        for (int c = 0; c < components; ++c)
        {
            const float v = at(i, c);
            // Both comparisons are false for NaN, so it does not widen the range; it is later
            // stored as 0 and comes back as the start value.
            if (v < minimum)
                minimum = v;
            if (v > maximum)
                maximum = v;
        }
    // Still inverted when there were no items or just NaN; the range then becomes zero.
    if (minimum > maximum)
        minimum = maximum = 0.0f;
    const float range = maximum - minimum;
    // Keeps the step size roughly independent of the range. Width 10 grows to 13 for a range of 6,
    // as log2 is about 2.58, and shrinks to 8 for a range of 0.25.
    if (range > 0.0f && adjustWidthToRange)
        width += static_cast<int>(std::ceil(std::log2(range)));
    // A width adjusted below 1 still packs: one bit.
    if (width < 1)
        width = 1;
    m_Range = range;
    m_Start = minimum;
    m_NumItems = static_cast<uint32_t>(static_cast<size_t>(components) * itemCount);
    // Equal values need no bits, since the start alone restores them. The early return below then
    // also avoids dividing by a zero range.
    m_BitSize = static_cast<uint8_t>(minimum == maximum ? 0 : std::min(width, 24));
    m_Data.clear();
    m_Data.resize_initialized((static_cast<size_t>(m_NumItems) * m_BitSize + 7) / 8, 0, true);
    if (m_BitSize == 0)
        return;
    const uint32_t maxq = Mask(m_BitSize);
    const float reciprocal = 1.0f / range;
    uint64_t bitPos = 0;
    for (size_t i = 0; i < itemCount; ++i)
        for (int c = 0; c < components; ++c)
        {
            const float v = at(i, c);
            uint32_t q = static_cast<uint32_t>(static_cast<float>(maxq) * Clamp01OrZero((v - m_Start) * reciprocal) + 0.5f);
            // At 24 bits, 16777215 plus 0.5 rounds to 16777216 in float, one past the mask;
            // without this limit the largest value would be written as 0.
            q = std::min(q, maxq);
            WriteBits(m_Data.data(), bitPos, m_BitSize, q);
            bitPos += m_BitSize;
        }
}

void PackedBitVector::UnpackFloats(float* out, int components, size_t strideBytes, size_t first, int64_t itemCount) const
{
    const int width = m_BitSize;
    // Width 0 has an empty mask, which must not become the divisor.
    const double scale = width == 0 ? static_cast<double>(m_Range) : static_cast<double>(m_Range) / static_cast<double>(Mask(width));
    const size_t items = itemCount < 0 ? m_NumItems / static_cast<size_t>(components) : static_cast<size_t>(itemCount);
    uint8_t* target = reinterpret_cast<uint8_t*>(out);
    // The start counts single components: with three per item, item 2 begins at 6.
    uint64_t bitPos = static_cast<uint64_t>(first) * width;
    for (size_t i = 0; i < items; ++i)
        for (int c = 0; c < components; ++c)
        {
            const uint32_t q = width == 0 ? 0u : ReadBits(m_Data.data(), m_Data.size(), bitPos, width);
            bitPos += width;
            // With start -1, range 2 and width 8, the value 0 is packed as 128 and returns as
            // about 0.0039.
            const float value = static_cast<float>(scale * q + m_Start);
            std::memcpy(target + i * strideBytes + static_cast<size_t>(c) * sizeof(float), &value, sizeof(float));
        }
}

namespace
{
// The component after the largest, wrapping from 3 to 0, gets 9 bits, so 3 + 9 + 10 + 10 makes 32.
// Packing and unpacking must agree on this.
inline int ComponentBits(int index, int largest) { return index == (largest + 1) % 4 ? 9 : 10; }
} // namespace

void PackedBitVector::PackQuaternions(const Quaternionf* values, size_t count)
{
    m_NumItems = static_cast<uint32_t>(count);
    m_BitSize = 0;
    m_Range = 0.0f;
    m_Start = 0.0f;
    m_Data.clear();
    m_Data.resize_initialized(count * 4, 0, true);
    uint64_t bitPos = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const float q[4] = {values[i].x, values[i].y, values[i].z, values[i].w};
        int largest = 0;
        for (int c = 1; c < 4; ++c)
            if (std::fabs(q[c]) > std::fabs(q[largest]))
                largest = c;
        // The low two bits hold the index and bit 2 the sign: a negative largest component 2 gives
        // 6.
        const uint32_t header = static_cast<uint32_t>(largest) + (q[largest] < 0.0f ? 4u : 0u);
        WriteBits(m_Data.data(), bitPos, 3, header);
        bitPos += 3;
        for (int c = 0; c < 4; ++c)
        {
            if (c == largest)
                continue;
            const int bits = ComponentBits(c, largest);
            const float maxq = static_cast<float>(Mask(bits));
            // Maps -1 to 1 onto the full range and truncates: 0 in 10 bits becomes 511 and unpacks
            // to about -0.001.
            const uint32_t value = static_cast<uint32_t>(maxq * Clamp01OrZero((q[c] + 1.0f) * 0.5f));
            WriteBits(m_Data.data(), bitPos, bits, value);
            bitPos += bits;
        }
    }
}

void PackedBitVector::UnpackQuaternions(Quaternionf* out) const
{
    uint64_t bitPos = 0;
    for (size_t i = 0; i < m_NumItems; ++i)
    {
        const uint32_t header = ReadBits(m_Data.data(), m_Data.size(), bitPos, 3);
        bitPos += 3;
        const int largest = static_cast<int>(header & 3u);
        float q[4];
        float sum = 0.0f;
        for (int c = 0; c < 4; ++c)
        {
            if (c == largest)
                continue;
            const int bits = ComponentBits(c, largest);
            const uint32_t value = ReadBits(m_Data.data(), m_Data.size(), bitPos, bits);
            bitPos += bits;
            q[c] = static_cast<float>(value / (static_cast<double>(Mask(bits)) * 0.5) - 1.0);
            sum += q[c] * q[c];
        }
        // The dropped component follows from unit length, so the input must be normalised.
        // Rounding can push the sum above 1, and the clamp keeps the square root from giving NaN.
        const float rest = 1.0f - sum;
        q[largest] = std::sqrt(rest > 0.0f ? rest : 0.0f);
        if ((header & 4u) != 0)
            q[largest] = -q[largest];
        out[i] = Quaternionf(q[0], q[1], q[2], q[3]);
    }
}
