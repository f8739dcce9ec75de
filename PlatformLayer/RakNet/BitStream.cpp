/*
 * Packs values into a byte vector at bit granularity and takes them out again. Typed values become
 * big-endian byte arrays first and then go through WriteBits and ReadBits, which copy whole bytes
 * when the position is on a byte boundary and otherwise fall back to WriteBit and ReadBit. Writing
 * and reading keep separate positions over the same storage, so a stream can be read while it is
 * still being filled. The vector may be longer than the written part; m_BitsUsed alone says where
 * the content ends.
 */
#include "PlatformLayer/RakNet/BitStream.h"

#include <cstring>

namespace RakNet
{
// The bit count is kept in 32 bits, so byteCount has to stay below 2^29.
BitStream::BitStream(const uint8_t* data, size_t byteCount)
    : m_Data(data, data + byteCount), m_BitsUsed(static_cast<uint32_t>(byteCount * 8))
{
}

void BitStream::EnsureBits(uint32_t extraBits)
{
    // Rounds up to whole bytes: with 9 bits used and 8 more wanted, (9 + 8 + 7) / 8 gives 3 bytes.
    // Growth at least doubles the size, which keeps a long run of single-bit writes from
    // reallocating each time.
    const size_t bytes = (static_cast<size_t>(m_BitsUsed) + extraBits + 7) / 8;
    if (m_Data.size() < bytes)
        m_Data.resize(bytes < 2 * m_Data.size() ? 2 * m_Data.size() : bytes, 0);
}

void BitStream::WriteBit(bool bit)
{
    EnsureBits(1);
    uint8_t& byte = m_Data[m_BitsUsed >> 3];
    // Bit 0 of a byte is its top bit: at position 10 the byte is 1 and the mask 0x80 >> 2 = 0x20.
    const uint8_t mask = static_cast<uint8_t>(0x80u >> (m_BitsUsed & 7));
    // Bytes past the write position may hold bits of an earlier, rewound write.
    byte = bit ? (byte | mask) : (byte & ~mask);
    ++m_BitsUsed;
}

bool BitStream::ReadBit(bool& bit)
{
    if (!Has(1))
        return false;
    bit = (m_Data[m_ReadOffset >> 3] & (0x80u >> (m_ReadOffset & 7))) != 0;
    ++m_ReadOffset;
    return true;
}

void BitStream::WriteBits(const uint8_t* input, uint32_t numberOfBits, bool rightAlignedBits)
{
    // Room for all the bits must exist before the memcpy below, which writes straight into the
    // vector.
    EnsureBits(numberOfBits);
    const uint32_t fullBytes = numberOfBits / 8;
    const uint32_t tailBits = numberOfBits % 8;
    if ((m_BitsUsed & 7) == 0)
    {
        std::memcpy(&m_Data[m_BitsUsed >> 3], input, fullBytes);
        m_BitsUsed += fullBytes * 8;
    }
    else
    {
        for (uint32_t i = 0; i < fullBytes; ++i)
            for (int b = 7; b >= 0; --b)
                WriteBit((input[i] >> b) & 1);
    }
    if (tailBits == 0)
        return;
    const uint8_t last = input[fullBytes];
    // Picks the first bit of the partial byte to send. For 3 tail bits, right-aligned input starts
    // at bit 2 and sends bits 2, 1, 0; left-aligned input starts at bit 7 and sends 7, 6, 5.
    const int top = rightAlignedBits ? static_cast<int>(tailBits) - 1 : 7;
    for (uint32_t k = 0; k < tailBits; ++k)
        WriteBit((last >> (top - static_cast<int>(k))) & 1);
}

bool BitStream::ReadBits(uint8_t* output, uint32_t numberOfBits, bool alignBitsToRight)
{
    // One check for the whole length up front means a short stream moves nothing and leaves output
    // untouched, and the ReadBit calls below cannot fail.
    if (!Has(numberOfBits))
        return false;
    const uint32_t fullBytes = numberOfBits / 8;
    const uint32_t tailBits = numberOfBits % 8;
    bool bit = false;
    if ((m_ReadOffset & 7) == 0)
    {
        std::memcpy(output, &m_Data[m_ReadOffset >> 3], fullBytes);
        m_ReadOffset += fullBytes * 8;
    }
    else
    {
        for (uint32_t i = 0; i < fullBytes; ++i)
        {
            uint8_t byte = 0;
            for (int b = 0; b < 8; ++b)
            {
                ReadBit(bit);
                byte = static_cast<uint8_t>((byte << 1) | (bit ? 1 : 0));
            }
            output[i] = byte;
        }
    }
    if (tailBits == 0)
        return true;
    uint8_t last = 0;
    for (uint32_t k = 0; k < tailBits; ++k)
    {
        ReadBit(bit);
        last = static_cast<uint8_t>((last << 1) | (bit ? 1 : 0));
    }
    // The tail was gathered at the low end. Three bits 101 give 0x05, which stays as it is when
    // right-aligned and becomes 0x05 << 5 = 0xA0 otherwise.
    output[fullBytes] = alignBitsToRight ? last : static_cast<uint8_t>(last << (8 - tailBits));
    return true;
}

void BitStream::Write(const char* input, size_t byteCount)
{
    WriteBits(reinterpret_cast<const uint8_t*>(input), static_cast<uint32_t>(byteCount * 8));
}

bool BitStream::Read(char* output, size_t byteCount)
{
    return ReadBits(reinterpret_cast<uint8_t*>(output), static_cast<uint32_t>(byteCount * 8));
}

// Copies from the first bit of other, wherever its read position stands. The last partial byte of
// a stream is filled from the top, hence left-aligned; right-aligned would pick up its unused low
// bits.
void BitStream::Write(const BitStream& other)
{
    if (other.m_BitsUsed > 0)
        WriteBits(other.m_Data.data(), other.m_BitsUsed, false);
}

namespace
{
template <typename T>
void WriteBytesBigEndian(BitStream& stream, T value)
{
    uint8_t bytes[sizeof(T)];
    // Shifting instead of copying memory makes the result independent of the host's byte order:
    // 0x1234 yields 0x12 (shift 8), then 0x34 (shift 0).
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * (sizeof(T) - 1 - i)));
    stream.WriteBits(bytes, sizeof(T) * 8);
}

// Assigns value only after all its bytes were read, so the caller's variable keeps its old content
// on failure.
template <typename T>
bool ReadBytesBigEndian(BitStream& stream, T& value)
{
    uint8_t bytes[sizeof(T)];
    if (!stream.ReadBits(bytes, sizeof(T) * 8))
        return false;
    T result = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        result = static_cast<T>((result << 8) | bytes[i]);
    value = result;
    return true;
}

// Assembles the bytes unsigned, so the shifts never touch a sign bit, and converts at the end: raw
// 0xFFFE becomes -2 as int16_t.
template <typename Signed, typename Unsigned>
bool ReadSigned(BitStream& stream, Signed& value)
{
    Unsigned raw = 0;
    if (!ReadBytesBigEndian(stream, raw))
        return false;
    value = static_cast<Signed>(raw);
    return true;
}
} // namespace

void BitStream::WriteBigEndian(uint16_t value) { WriteBytesBigEndian(*this, value); }
void BitStream::WriteBigEndian(uint32_t value) { WriteBytesBigEndian(*this, value); }
void BitStream::WriteBigEndian(uint64_t value) { WriteBytesBigEndian(*this, value); }
void BitStream::WriteBigEndian(float value)
{
    // Carries the float's bit pattern, not its numeric value, so every float comes back bit for
    // bit; memcpy avoids the aliasing rules a pointer cast would break.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteBytesBigEndian(*this, bits);
}

bool BitStream::ReadBigEndian(uint16_t& value) { return ReadBytesBigEndian(*this, value); }
bool BitStream::ReadBigEndian(uint32_t& value) { return ReadBytesBigEndian(*this, value); }
bool BitStream::ReadBigEndian(uint64_t& value) { return ReadBytesBigEndian(*this, value); }
bool BitStream::ReadBigEndian(int16_t& value) { return ReadSigned<int16_t, uint16_t>(*this, value); }
bool BitStream::ReadBigEndian(int32_t& value) { return ReadSigned<int32_t, uint32_t>(*this, value); }
bool BitStream::ReadBigEndian(int64_t& value) { return ReadSigned<int64_t, uint64_t>(*this, value); }
bool BitStream::ReadBigEndian(float& value)
{
    uint32_t bits = 0;
    if (!ReadBytesBigEndian(*this, bits))
        return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

// Rewinds both positions but keeps the storage and its old bytes, so a reused stream need not
// allocate again.
void BitStream::Reset()
{
    m_BitsUsed = 0;
    m_ReadOffset = 0;
}

// Refuses to skip past the written end, whereas SetReadOffset clamps to it.
bool BitStream::IgnoreBits(uint32_t count)
{
    if (!Has(count))
        return false;
    m_ReadOffset += count;
    return true;
}
} // namespace RakNet
