/*
 * Keeps a set of lights ordered by signature and puts the sorting off until it is needed. Changes
 * only set flags, and the next read of the entries, size or content signature sorts, drops repeats
 * and rehashes as required. Those reads are const but rewrite mutable members, so threads sharing
 * a set need a lock even for reading.
 */
#include "Runtime/GI/Enlighten/GILightSet.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

void GILightSet::Add(const GILightEntry& entry)
{
    m_Entries.push_back(entry);
    m_Unsorted = true;
    m_SignatureStale = true;
}

void GILightSet::RemoveAt(std::vector<size_t> positions)
{
    // Positions refer to the sorted order that Entries shows.
    Sort();
    std::sort(positions.begin(), positions.end());
    // A repeated position would remove a second, unrelated entry.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // Last position first, each filled from the back of the vector.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
    {
        if (*it >= m_Entries.size())
            continue;
        m_Entries[*it] = m_Entries.back();
        m_Entries.pop_back();
    }
    // Filling from the back breaks the order: removing position 1 from A B C D leaves A D C.
    m_Unsorted = !positions.empty();
    m_SignatureStale = true;
}

void GILightSet::Clear()
{
    m_Entries.clear();
    m_Unsorted = false;
    m_SignatureStale = true;
}

void GILightSet::Sort() const
{
    if (!m_Unsorted)
        return;
    Hash128Less less;
    std::sort(m_Entries.begin(), m_Entries.end(), [&](const GILightEntry& a, const GILightEntry& b) { return less(a.signature, b.signature); });
    m_Entries.erase(std::unique(m_Entries.begin(), m_Entries.end(), [](const GILightEntry& a, const GILightEntry& b) { return a.signature == b.signature; }),
                    m_Entries.end());
    m_Unsorted = false;
}

const std::vector<GILightEntry>& GILightSet::Entries() const
{
    Sort();
    return m_Entries;
}

const Hash128& GILightSet::GetContentSignature() const
{
    Sort();
    if (m_SignatureStale)
    {
        uint64_t h1 = 0, h2 = 0;
        for (const GILightEntry& entry : m_Entries)
            SpookyHash::Hash128(entry.signature.bytes, 16, &h1, &h2);
        std::memcpy(m_Signature.bytes, &h1, 8);
        std::memcpy(m_Signature.bytes + 8, &h2, 8);
        m_SignatureStale = false;
    }
    return m_Signature;
}
