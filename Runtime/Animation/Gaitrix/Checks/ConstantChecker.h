#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Memory/OffsetPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

namespace gaitrix
{
// The address ranges an asset's constant blob occupies (one for a packed
// block, one per chunk for a chained allocator's blocks).
class BlobExtent
{
public:
    BlobExtent() : m_Ranges(kMemAnimation) {}
    BlobExtent(const void* begin, size_t size) : BlobExtent() { AddRange(begin, size); }

    void AddRange(const void* begin, size_t size);
    // Whether size bytes from begin lie within one range.
    bool Contains(const void* begin, uint64_t size) const;

private:
    struct Range
    {
        uintptr_t begin;
        uintptr_t end;
    };
    dynamic_array<Range> m_Ranges;
};

// The checks a constant read from an asset passes before the unchecked math
// may touch it: every pointer inside the blob and aligned, every array's
// elements inside the blob, every index within its table. The first failure
// is kept as the error, naming the field.
class ConstantChecker
{
public:
    explicit ConstantChecker(const BlobExtent& extent) : m_Extent(extent) {}

    // The record itself.
    template <class T>
    bool Record(const T* record, const char* field)
    {
        return Place(record, sizeof(T), alignof(T), field);
    }
    // The pointer's target, or null when it is null or fails.
    template <class T>
    const T* Target(const OffsetPtr<T>& pointer, const char* field)
    {
        if (pointer.IsNull() || !Place(AddressOf(pointer), sizeof(T), alignof(T), field))
            return nullptr;
        return pointer.Get();
    }
    // As Target, but null fails.
    template <class T>
    const T* Required(const OffsetPtr<T>& pointer, const char* field)
    {
        if (pointer.IsNull())
        {
            Fail(field, "is missing");
            return nullptr;
        }
        return Target(pointer, field);
    }
    // count elements; an empty array may be null, a non-empty one may not.
    template <class T>
    const T* Array(uint32_t count, const OffsetPtr<T>& pointer, const char* field)
    {
        if (count == 0)
            return nullptr;
        if (pointer.IsNull())
        {
            Fail(field, "has elements but no storage");
            return nullptr;
        }
        if (!Place(AddressOf(pointer), uint64_t(count) * sizeof(T), alignof(T), field))
            return nullptr;
        return pointer.Get();
    }
    // An index into a table of count entries; -1 allowed when optional.
    bool Index(int32_t index, uint32_t count, const char* field, bool optional = true);
    bool Count(uint32_t count, uint32_t expected, const char* field);
    bool Fail(const char* field, const char* problem);

    bool Failed() const { return !m_Error.empty(); }
    const core::string& GetError() const { return m_Error; }

private:
    template <class T>
    static const void* AddressOf(const OffsetPtr<T>& pointer)
    {
        // The target's address, computed without forming an out-of-range pointer.
        return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(&pointer) + static_cast<uintptr_t>(pointer.GetOffset()));
    }
    bool Place(const void* address, uint64_t size, size_t alignment, const char* field);

    BlobExtent m_Extent;
    core::string m_Error;
};
} // namespace gaitrix
