#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

#include "Runtime/Core/Containers/LabelledAllocator.h"
#include "Runtime/Core/Memory/Allocation.h"

// An ordered map from names to int32 ids that owns zero-terminated copies of
// its names (each of length + 1 bytes, alignment 16, under the map's label).
// Less orders two C strings. It holds no lock: the name registries (property
// names, shader tags, shader keywords) wrap it in their ReadWriteSpinLock and
// copy a new name with CopyName before they take the writer side.
template <typename Less>
class InternedNameMap
{
public:
    explicit InternedNameMap(MemoryLabel label) : m_Label(label), m_Map(Less(), Allocator(label)) {}
    ~InternedNameMap()
    {
        for (auto& entry : m_Map)
            FreeWithLabel(const_cast<char*>(entry.first), m_Label);
    }
    InternedNameMap(const InternedNameMap&) = delete;
    InternedNameMap& operator=(const InternedNameMap&) = delete;

    // A copy of the name for Insert (or FreeName) of a map of that label.
    static char* CopyName(const char* name, MemoryLabel label)
    {
        const size_t size = std::strlen(name) + 1;
        char* copy = static_cast<char*>(AllocateWithLabel(size, 16, label, kAllocateOptionNone, __FILE__, __LINE__));
        std::memcpy(copy, name, size);
        return copy;
    }
    char* CopyName(const char* name) const { return CopyName(name, m_Label); }
    void FreeName(char* copy) const { FreeWithLabel(copy, m_Label); }

    // True with the stored id when the name is known.
    bool Find(const char* name, int32_t& id) const
    {
        const auto found = m_Map.find(name);
        if (found == m_Map.end())
            return false;
        id = found->second;
        return true;
    }

    // Takes the copy with the id. When the name is known already the copy is
    // freed, id becomes the stored one and the answer is false.
    bool Insert(char* copy, int32_t& id)
    {
        const auto result = m_Map.emplace(copy, id);
        if (result.second)
            return true;
        FreeName(copy);
        id = result.first->second;
        return false;
    }

    // The first name in map order stored under the id, or null.
    const char* FindNameOf(int32_t id) const
    {
        for (const auto& entry : m_Map)
        {
            if (entry.second == id)
                return entry.first;
        }
        return nullptr;
    }

    // Calls visit(name, id) for every entry in map order.
    template <typename Visit>
    void ForEach(Visit&& visit) const
    {
        for (const auto& entry : m_Map)
            visit(entry.first, entry.second);
    }

    size_t Size() const { return m_Map.size(); }

private:
    using Allocator = LabelledAllocator<std::pair<const char* const, int32_t>>;

    MemoryLabel m_Label;
    std::map<const char*, int32_t, Less, Allocator> m_Map;
};

// Byte-wise order (strcmp).
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
