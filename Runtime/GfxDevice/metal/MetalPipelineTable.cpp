/*
 * Keeps render pipeline states in an open-addressing hash table and allocates the Metal vertex
 * declarations. Keys and states lie in two parallel arrays whose size is a power of two, so a mask
 * picks the slot. Insert grows the table through Rehash, and RemoveIf ends in ShrinkIfSparse,
 * which rehashes too; either can invalidate a pointer returned by Find.
 */
#include "Runtime/Core/Hash/CityHash.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/metal/MetalPipelineKeys.h"

namespace
{
constexpr size_t kMinimumCapacity = 32;

// Reliable only because the key type has no padding bytes. A key wholly of zero or of 0xFF bytes
// cannot be stored, since it would read as an empty or a removed slot.
bool AllBytes(const MetalPipelineKey& key, uint8_t value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&key);
    for (size_t i = 0; i < sizeof(key); ++i)
        if (bytes[i] != value)
            return false;
    return true;
}
} // namespace

MetalPipelineTable::MetalPipelineTable() : m_Keys(kMinimumCapacity, MakeEmptyPipelineKey()), m_States(kMinimumCapacity) {}

bool MetalPipelineTable::IsEmpty(const MetalPipelineKey& key) { return AllBytes(key, 0); }
bool MetalPipelineTable::IsDeleted(const MetalPipelineKey& key) { return AllBytes(key, 0xFF); }

const MTLRef<MTLRenderPipelineState>* MetalPipelineTable::Find(const MetalPipelineKey& key) const
{
    const size_t mask = m_Keys.size() - 1;
    size_t position = CityHash64(&key, sizeof(key)) & mask;
    for (size_t step = 1; step <= m_Keys.size(); ++step)
    {
        const MetalPipelineKey& slot = m_Keys[position];
        if (IsEmpty(slot))
            return nullptr;
        if (std::memcmp(&slot, &key, sizeof(key)) == 0)
            return &m_States[position];
        // The step grows each time, so the offsets from the first slot are 1, 3, 6, 10 and so on;
        // with a power-of-two size this reaches every slot. Removed slots match neither test above
        // and are stepped over.
        position = (position + step) & mask;
    }
    return nullptr;
}

// The key must not be in the table yet: keys are not compared here, and with two copies Find would
// return whichever comes first on the probe path. At capacity 32 the 17th entry, 17 * 2 = 34 > 32,
// doubles the table to 64.
void MetalPipelineTable::Insert(const MetalPipelineKey& key, MTLRef<MTLRenderPipelineState> state)
{
    // Removed slots count as used until a rehash drops them, so that probing always ends.
    if ((m_Count + m_Deleted + 1) * 2 > m_Keys.size())
        Rehash(m_Count + 1 > m_Keys.size() / 4 ? m_Keys.size() * 2 : m_Keys.size());
    const size_t mask = m_Keys.size() - 1;
    size_t position = CityHash64(&key, sizeof(key)) & mask;
    for (size_t step = 1; !IsEmpty(m_Keys[position]); ++step)
        position = (position + step) & mask;
    m_Keys[position] = key;
    m_States[position] = std::move(state);
    ++m_Count;
}

void MetalPipelineTable::Rehash(size_t capacity)
{
    std::vector<MetalPipelineKey> keys(capacity, MakeEmptyPipelineKey());
    std::vector<MTLRef<MTLRenderPipelineState>> states(capacity);
    keys.swap(m_Keys);
    states.swap(m_States);
    m_Count = 0;
    m_Deleted = 0;
    for (size_t i = 0; i < keys.size(); ++i)
        if (IsUsed(keys[i]))
        {
            const size_t mask = m_Keys.size() - 1;
            size_t position = CityHash64(&keys[i], sizeof(MetalPipelineKey)) & mask;
            for (size_t step = 1; !IsEmpty(m_Keys[position]); ++step)
                position = (position + step) & mask;
            m_Keys[position] = keys[i];
            m_States[position] = std::move(states[i]);
            ++m_Count;
        }
}

void MetalPipelineTable::ShrinkIfSparse()
{
    size_t capacity = m_Keys.size();
    while (capacity > kMinimumCapacity && m_Count * 5 < capacity)
        capacity /= 2;
    // Runs even when the capacity stays the same, because RemoveIf leaves 0xFF markers that a
    // rehash drops. With 10 entries, 128 slots become 64 and then 32, as 50 < 128 and 50 < 64.
    Rehash(capacity);
}

VertexDeclarationCacheMetal::~VertexDeclarationCacheMetal() = default;

VertexDeclaration* VertexDeclarationCacheMetal::CreateVertexDeclaration(const VertexChannelsInfo& channels)
{
    void* memory = NewWithLabel(sizeof(VertexDeclarationMetal), kMemGfxDevice, 16, __FILE__, __LINE__);
    return new (memory) VertexDeclarationMetal(channels);
}

void VertexDeclarationCacheMetal::DestroyVertexDeclaration(VertexDeclaration* declaration) { KESTU_DELETE(declaration, kMemGfxDevice); }
