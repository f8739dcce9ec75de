#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace RakNet
{
// A growable stream of bits, written and read front to back. Bits fill each
// byte from its most significant bit down. Whole typed values go out
// big-endian; a bit field taken from a wider value goes out right-aligned:
// the value's bytes from the least significant upward, each most significant
// bit first, and of the last, partial byte only its low bits.
// Every read answers false, and leaves the read position where it was, when
// fewer bits are left than it needs.
class BitStream
{
public:
    BitStream() = default;
    // Copies the bytes in; the stream then holds byteCount * 8 unread bits.
    BitStream(const uint8_t* data, size_t byteCount);

    // ---- bits ----
    void Write0() { WriteBit(false); }
    void Write1() { WriteBit(true); }
    void WriteBit(bool bit);
    bool ReadBit(bool& bit);

    // Writes numberOfBits bits of input. Right-aligned: see the class comment;
    // otherwise the bits are taken from the front of input, each byte most
    // significant bit first.
    void WriteBits(const uint8_t* input, uint32_t numberOfBits, bool rightAlignedBits = true);
    // Reverses WriteBits; output receives (numberOfBits + 7) / 8 bytes, the
    // unused bits of the last byte zero.
    bool ReadBits(uint8_t* output, uint32_t numberOfBits, bool alignBitsToRight = true);

    // ---- bytes, as they are (no length) ----
    // Byte-aligned copy when the position is on a byte boundary, bit by bit
    // otherwise.
    void Write(const char* input, size_t byteCount);
    bool Read(char* output, size_t byteCount);
    void Write(const BitStream& other); // all of other's written bits

    // ---- typed values, big-endian ----
    void WriteBigEndian(uint8_t value) { WriteBits(&value, 8); }
    void WriteBigEndian(uint16_t value);
    void WriteBigEndian(uint32_t value);
    void WriteBigEndian(uint64_t value);
    void WriteBigEndian(int16_t value) { WriteBigEndian(static_cast<uint16_t>(value)); }
    void WriteBigEndian(int32_t value) { WriteBigEndian(static_cast<uint32_t>(value)); }
    void WriteBigEndian(int64_t value) { WriteBigEndian(static_cast<uint64_t>(value)); }
    void WriteBigEndian(float value);
    bool ReadBigEndian(uint8_t& value) { return ReadBits(&value, 8); }
    bool ReadBigEndian(uint16_t& value);
    bool ReadBigEndian(uint32_t& value);
    bool ReadBigEndian(uint64_t& value);
    bool ReadBigEndian(int16_t& value);
    bool ReadBigEndian(int32_t& value);
    bool ReadBigEndian(int64_t& value);
    bool ReadBigEndian(float& value);

    // ---- positions ----
    uint32_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
    uint32_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) / 8; }
    uint32_t GetReadOffset() const { return m_ReadOffset; }
    uint32_t GetNumberOfUnreadBits() const { return m_BitsUsed - m_ReadOffset; }
    void SetReadOffset(uint32_t bitOffset) { m_ReadOffset = bitOffset <= m_BitsUsed ? bitOffset : m_BitsUsed; }
    void ResetReadPointer() { m_ReadOffset = 0; }
    void ResetWritePointer() { m_BitsUsed = 0; }
    void Reset();
    bool IgnoreBits(uint32_t count);
    bool IgnoreBytes(uint32_t count) { return IgnoreBits(count * 8); }
    void AlignWriteToByteBoundary() { m_BitsUsed = (m_BitsUsed + 7) & ~7u; EnsureBits(0); }
    void AlignReadToByteBoundary() { SetReadOffset((m_ReadOffset + 7) & ~7u); }

    const uint8_t* GetData() const { return m_Data.data(); }
    uint8_t* GetData() { return m_Data.data(); }

private:
    void EnsureBits(uint32_t extraBits);
    bool Has(uint32_t bits) const { return GetNumberOfUnreadBits() >= bits; }

    std::vector<uint8_t> m_Data;
    uint32_t m_BitsUsed = 0;
    uint32_t m_ReadOffset = 0;
};
} // namespace RakNet
