/*
 * Caches vertex declarations by channel layout in two maps. A lookup first probes the read map
 * without a lock, then takes the mutex and searches the write map, creating and storing a
 * declaration on a miss. MergeWriteMap folds the write map into the sorted read array and rebuilds
 * the hash index over it; until then a new layout is found only under the mutex. Clear merges
 * first, so that a single pass over the read array does the destroying.
 */
#include "Runtime/GfxDevice/Programs/VertexDeclarationCache.h"

#include <cstring>
#include <map>

#include "Runtime/Core/Containers/LabelledAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"

namespace
{
// Layouts order as memcmp orders their 32 bytes: four big-endian words.
struct LayoutKey
{
    uint64_t words[4];

    explicit LayoutKey(const VertexChannelsInfo& channels)
    {
        std::memcpy(words, &channels, sizeof(words));
        // On a little-endian machine a word's first byte loads as its least significant; swapping
        // makes it the most significant, so integer order follows byte order. Leading bytes 00 FF
        // then sort before 01 00, though they load as 0xFF00 and 0x0001.
        for (uint64_t& word : words)
            word = __builtin_bswap64(word);
    }
    friend bool operator<(const LayoutKey& a, const LayoutKey& b)
    {
        for (int i = 0; i < 4; ++i)
            if (a.words[i] != b.words[i])
                return a.words[i] < b.words[i];
        return false;
    }
    friend bool operator==(const LayoutKey& a, const LayoutKey& b) { return std::memcmp(a.words, b.words, sizeof(a.words)) == 0; }
};
static_assert(sizeof(LayoutKey) == sizeof(VertexChannelsInfo), "a key is the layout's 32 bytes");

using LayoutEntry = std::pair<LayoutKey, VertexDeclaration*>;
using WriteMap = std::map<LayoutKey, VertexDeclaration*, std::less<LayoutKey>, LabelledAllocator<std::pair<const LayoutKey, VertexDeclaration*>>>;

constexpr uint32_t kNoSlot = 0xFFFFFFFFu;

uint64_t HashLayoutKey(const LayoutKey& key)
{
    // A different multiplier for each word makes the hash depend on which position a value stands
    // in.
    uint64_t hash = key.words[0] * 0x9E3779B97F4A7C15ull;
    hash ^= key.words[1] * 0xC2B2AE3D27D4EB4Full;
    hash ^= key.words[2] * 0x165667B19E3779F9ull;
    hash ^= key.words[3] * 0xD6E8FEB86659FD93ull;
    // The index mask keeps only low bits, so high bits are folded into them.
    return hash ^ (hash >> 29);
}
} // namespace

// The read map is an array sorted by key with an open-addressed hash index
// over it: it changes only at merges, so lookups need neither a lock nor
// pointer chasing, and the entries stay in key order for Clear.
struct VertexDeclarationCache::DeclarationMap
{
    dynamic_array<LayoutEntry> read{kMemVertexData};
    dynamic_array<uint32_t> index{kMemVertexData}; // positions in read; kNoSlot for free slots
    uint64_t indexMask = 0;
    WriteMap write{std::less<LayoutKey>(), LabelledAllocator<std::pair<const LayoutKey, VertexDeclaration*>>(kMemVertexData)};

    VertexDeclaration* FindRead(const LayoutKey& key) const
    {
        // Before the first merge and after Clear there are no slots to probe.
        if (index.empty())
            return nullptr;
        // Linear probing, wrapped by the mask. It ends because RebuildIndex leaves at least half
        // the slots free, and a free slot proves the key absent.
        for (uint64_t slot = HashLayoutKey(key) & indexMask;; slot = (slot + 1) & indexMask)
        {
            const uint32_t position = index[slot];
            if (position == kNoSlot)
                return nullptr;
            if (read[position].first == key)
                return read[position].second;
        }
    }
    void RebuildIndex()
    {
        // A power of two lets size - 1 serve as the mask. With 24 entries the loop needs at least
        // 48 slots and stops at 64.
        size_t size = 16;
        while (size < read.size() * 2)
            size *= 2;
        index.clear();
        index.resize_initialized(size, kNoSlot);
        indexMask = size - 1;
        for (uint32_t position = 0; position < read.size(); ++position)
        {
            uint64_t slot = HashLayoutKey(read[position].first) & indexMask;
            while (index[slot] != kNoSlot)
                slot = (slot + 1) & indexMask;
            index[slot] = position;
        }
    }
};

VertexDeclarationCache::VertexDeclarationCache() : m_Maps(KESTU_NEW(DeclarationMap, kMemVertexData)())
{
}

VertexDeclarationCache::~VertexDeclarationCache()
{
    KESTU_DELETE(m_Maps, kMemVertexData);
}

VertexDeclaration* VertexDeclarationCache::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    const LayoutKey key(channels);
    if (VertexDeclaration* found = m_Maps->FindRead(key))
        return found;
    Mutex::AutoLock lock(m_Mutex);
    // Another thread may have added this layout since the unlocked probe missed, so the write map
    // is searched before creating.
    const auto written = m_Maps->write.find(key);
    if (written != m_Maps->write.end())
        return written->second;
    VertexDeclaration* declaration = CreateVertexDeclaration(channels);
    m_Maps->write.emplace(key, declaration);
    return declaration;
}

void VertexDeclarationCache::MergeWriteMap()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Maps->write.empty())
        return;
    // Both sides are sorted; a key already read keeps its entry.
    dynamic_array<LayoutEntry> merged(kMemVertexData);
    merged.reserve(m_Maps->read.size() + m_Maps->write.size());
    const LayoutEntry* read = m_Maps->read.begin();
    const LayoutEntry* readEnd = m_Maps->read.end();
    for (const auto& entry : m_Maps->write)
    {
        // Smaller read keys go first to keep the result sorted: read A, C and write B, C give A,
        // B, C.
        while (read != readEnd && read->first < entry.first)
            merged.push_back(*read++);
        if (read != readEnd && read->first == entry.first)
            continue;
        merged.push_back(LayoutEntry(entry.first, entry.second));
    }
    while (read != readEnd)
        merged.push_back(*read++);
    m_Maps->read = std::move(merged);
    // Slots hold positions in the read array, which the merge has shifted.
    m_Maps->RebuildIndex();
    m_Maps->write.clear();
}

void VertexDeclarationCache::Clear()
{
    MergeWriteMap();
    for (LayoutEntry& entry : m_Maps->read)
        DestroyVertexDeclaration(entry.second);
    m_Maps->read.clear_dealloc();
    // The index goes with the array, since its slots would otherwise name entries that are gone.
    m_Maps->index.clear_dealloc();
}

size_t VertexDeclarationCache::GetReadMapSize() const
{
    return m_Maps->read.size();
}

size_t VertexDeclarationCache::GetWriteMapSize() const
{
    return m_Maps->write.size();
}
