#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Core/Hash/Hash128.h"

// The lights the GI kit holds: (signature, instance ID) entries sorted by
// signature, the signature doubling as the light's kit identifier. The
// content signature over the sorted signatures is computed on demand, so an
// unchanged scene compares two sets with one hash pass each.
struct GILightEntry
{
    Hash128 signature;
    int32_t instanceID = 0;
};

class GILightSet
{
public:
    // Appends without sorting; the next read sorts and drops repeated signatures.
    void Add(const GILightEntry& entry);
    // Removes the entries at the positions (any order), from the back.
    void RemoveAt(std::vector<size_t> positions);
    void Clear();

    const std::vector<GILightEntry>& Entries() const;
    bool Empty() const { return m_Entries.empty(); }
    size_t Size() const { return Entries().size(); }
    // SpookyHash chained over the sorted signatures; (0, 0) when empty.
    const Hash128& GetContentSignature() const;

private:
    void Sort() const;

    mutable std::vector<GILightEntry> m_Entries;
    mutable Hash128 m_Signature;
    mutable bool m_Unsorted = false;
    mutable bool m_SignatureStale = false;
};
