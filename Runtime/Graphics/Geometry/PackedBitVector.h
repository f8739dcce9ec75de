#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializeTraits.h"

struct Quaternionf;

// A sequence of unsigned integers of one bit width, packed least significant
// bit first: item j takes stream bits j * width to (j + 1) * width - 1, and
// stream bit k is bit k % 8 of byte k / 8. Floats are quantised over
// [start, start + range]; unit quaternions take 32 bits each (a 3-bit
// header and three components of 9 or 10 bits).
//
// Unpacking reads only items that the bytes hold: callers check IsValid or
// HoldsItems first for data from files.
class PackedBitVector
{
public:
    PackedBitVector() : m_NumItems(0), m_Range(0.0f), m_Start(0.0f), m_BitSize(0), m_Data(kMemVertexData) {}

    // Width: the bit length of the largest value.
    void PackInts(const uint32_t* values, size_t count);
    void PackInts(const uint16_t* values, size_t count);
    void UnpackInts(uint32_t* out) const;
    void UnpackInts(uint16_t* out) const;

    // components floats per item, items strideBytes apart; width adjusted by
    // ceil(log2(range)) when asked, at most 24 bits.
    void PackFloats(const float* values, int components, size_t strideBytes, size_t itemCount, int width, bool adjustWidthToRange);
    // itemCount -1: all (m_NumItems / components). Starts at component index first.
    void UnpackFloats(float* out, int components, size_t strideBytes, size_t first = 0, int64_t itemCount = -1) const;

    void PackQuaternions(const Quaternionf* values, size_t count);
    void UnpackQuaternions(Quaternionf* out) const;

    // Width at most 32 and the bytes hold every item (widthOverride for the
    // quaternion form, whose items are 32 bits).
    bool IsValid(int widthOverride = -1) const;
    // Items first to first + count exist.
    bool HoldsItems(size_t first, size_t count) const { return first <= m_NumItems && count <= m_NumItems - first; }

    size_t GetItemCount() const { return m_NumItems; }
    int GetBitSize() const { return m_BitSize; }
    bool IsEmpty() const { return m_NumItems == 0; }
    void Clear();

    uint32_t m_NumItems;
    float m_Range;
    float m_Start;
    uint8_t m_BitSize;
    dynamic_array<uint8_t> m_Data;

protected:
    template <class T>
    void PackIntsOf(const T* values, size_t count);
    template <class T>
    void UnpackIntsOf(T* out) const;
};

// The three stored forms, each typed "PackedBitVector".
struct PackedIntVector : PackedBitVector
{
    DECLARE_SERIALIZE(PackedBitVector)
};
struct PackedFloatVector : PackedBitVector
{
    DECLARE_SERIALIZE(PackedBitVector)
};
struct PackedQuatVector : PackedBitVector
{
    DECLARE_SERIALIZE(PackedBitVector)
};

template <class TransferFunction>
void PackedIntVector::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

template <class TransferFunction>
void PackedFloatVector::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

template <class TransferFunction>
void PackedQuatVector::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
}

// The plain bit-by-bit reading of the same items, for comparison.
void UnpackIntsBitByBit(const PackedBitVector& vector, uint32_t* out);
