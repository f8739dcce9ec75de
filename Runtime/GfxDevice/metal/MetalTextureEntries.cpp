/*
 * Keeps the Metal texture and sampling key behind each texture id. The id map stores a pointer to
 * an entry, and entries come from a pool of fixed blocks, so their addresses stay put while
 * registered. Registering takes an entry and a reference on the texture; unregistering undoes the
 * map record, the reference and the entry in that order. The pool is made by the runtime's
 * initialisation or on first use, and goes at cleanup.
 */
#include <cstring>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"

namespace
{
// With 255 entries the indices 0 to 254 and the count 255 all fit in a byte, and 255 is left over
// as the end of a free list.
constexpr uint8_t kEntriesPerBlock = 255;

// Entries come in blocks of 255; a free entry's first byte holds the index
// of the next free entry of its block.
struct EntryBlock
{
    MetalTextureEntry entries[kEntriesPerBlock];
    EntryBlock* next;
    uint8_t firstFree;
    uint8_t freeCount;
};
// With 8-byte pointers: 255 entries of 24 bytes make 6,120, the next pointer adds 8, the two byte
// counters 2 and padding 6.
static_assert(sizeof(EntryBlock) == 6136, "entry blocks are 6,136 bytes");

class MetalTextureEntryPool
{
public:
    ~MetalTextureEntryPool()
    {
        for (EntryBlock* block = m_First; block != nullptr;)
        {
            // Read before the free, since the link lives inside the block.
            EntryBlock* next = block->next;
            KESTU_FREE(kMemGfxDevice, block);
            block = next;
        }
    }

    // Tries the block used last, then searches from the first, and adds a block only when all are
    // full. In a new block the first call returns entry 0, reads 1 from its first byte as the new
    // head and leaves 254 free.
    MetalTextureEntry* Take()
    {
        EntryBlock* block = m_LastTaken != nullptr && m_LastTaken->freeCount != 0 ? m_LastTaken : nullptr;
        for (EntryBlock* candidate = m_First; block == nullptr && candidate != nullptr; candidate = candidate->next)
            if (candidate->freeCount != 0)
                block = candidate;
        if (block == nullptr)
            block = AddBlock();
        m_LastTaken = block;
        MetalTextureEntry* entry = &block->entries[block->firstFree];
        block->firstFree = *reinterpret_cast<uint8_t*>(entry);
        --block->freeCount;
        ++m_Taken;
        // Wipes the free-list link too, so the caller gets an entry with a null texture and a zero
        // key.
        std::memset(entry, 0, sizeof(*entry));
        return entry;
    }

    // Finds the owning block by address; a pointer from no block is ignored. The entry becomes the
    // head of its block's list: giving back entry 5 when the head is 9 stores 9 in entry 5, and
    // the next Take from that block returns 5.
    void Give(MetalTextureEntry* entry)
    {
        EntryBlock* block = Contains(m_LastGiven, entry) ? m_LastGiven : nullptr;
        for (EntryBlock* candidate = m_First; block == nullptr && candidate != nullptr; candidate = candidate->next)
            if (Contains(candidate, entry))
                block = candidate;
        if (block == nullptr)
            return;
        m_LastGiven = block;
        const uint8_t index = static_cast<uint8_t>(entry - block->entries);
        // Must come before the link is written, as the link occupies the entry's first byte.
        std::memset(entry, 0, sizeof(*entry));
        *reinterpret_cast<uint8_t*>(entry) = block->firstFree;
        block->firstFree = index;
        ++block->freeCount;
        --m_Taken;
    }

    uint32_t TakenCount() const { return m_Taken; }

private:
    static bool Contains(const EntryBlock* block, const MetalTextureEntry* entry)
    {
        return block != nullptr && entry >= block->entries && entry < block->entries + kEntriesPerBlock;
    }

    EntryBlock* AddBlock()
    {
        EntryBlock* block = static_cast<EntryBlock*>(KESTU_MALLOC(kMemGfxDevice, sizeof(EntryBlock)));
        std::memset(block, 0, sizeof(*block));
        // Entry 0 links to 1 and so on; the last, 254, gets 255. That end mark is never followed,
        // because Take checks freeCount first.
        for (uint8_t i = 0; i < kEntriesPerBlock; ++i)
            *reinterpret_cast<uint8_t*>(&block->entries[i]) = static_cast<uint8_t>(i + 1);
        block->freeCount = kEntriesPerBlock;
        EntryBlock** tail = &m_First;
        while (*tail != nullptr)
            tail = &(*tail)->next;
        *tail = block;
        return block;
    }

    EntryBlock* m_First = nullptr;
    EntryBlock* m_LastTaken = nullptr;
    EntryBlock* m_LastGiven = nullptr;
    uint32_t m_Taken = 0;
};

MetalTextureEntryPool* s_Pool = nullptr;

void CreatePool(void*)
{
    if (s_Pool == nullptr)
        s_Pool = KESTU_NEW(MetalTextureEntryPool, kMemGfxDevice)();
}

void DestroyPool(void*)
{
    KESTU_DELETE(s_Pool, kMemGfxDevice);
    // Null lets a later Pool call make a new pool, and makes the entry count read 0.
    s_Pool = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_PoolRegistration(&CreatePool, &DestroyPool);

MetalTextureEntryPool& Pool()
{
    // Also made on first use: the initialisation list may not have run (tests).
    CreatePool(nullptr);
    return *s_Pool;
}
}

MetalTextureEntry* GetMetalTextureEntry(TextureID id)
{
    return static_cast<MetalTextureEntry*>(TextureIdMap::QueryNativeTexture(id));
}

void RegisterMetalTexture(TextureID id, MTLTexture* texture)
{
    // The new reference is taken before the old one is released. Registering the same texture
    // again could otherwise drop its last reference before it is stored.
    if (texture != nullptr)
        texture->Retain();
    if (MetalTextureEntry* existing = GetMetalTextureEntry(id))
    {
        if (existing->texture != nullptr)
            existing->texture->Release();
        // The entry stays in place, so the map needs no update and the sampling key set earlier
        // survives the change of texture.
        existing->texture = texture;
        return;
    }
    MetalTextureEntry* entry = Pool().Take();
    entry->texture = texture;
    TextureIdMap::UpdateTexture(id, entry);
}

void UnregisterMetalTexture(TextureID id)
{
    MetalTextureEntry* entry = GetMetalTextureEntry(id);
    if (entry == nullptr)
        return;
    // Out of the map first, so that no reader finds the entry being freed.
    TextureIdMap::RemoveTexture(id);
    if (entry->texture != nullptr)
        entry->texture->Release();
    Pool().Give(entry);
}

// Null means either an unregistered id or an entry registered with a null texture.
MTLTexture* GetMetalTexture(TextureID id)
{
    const MetalTextureEntry* entry = GetMetalTextureEntry(id);
    return entry != nullptr ? entry->texture : nullptr;
}

uint32_t GetMetalTextureEntryCount()
{
    return s_Pool != nullptr ? s_Pool->TakenCount() : 0;
}

// Has an effect only after the id is registered, as the values live in its entry. Each one is
// narrowed to a byte.
void SetMetalTextureParams(TextureID id, const GfxTextureSamplingParams& params)
{
    MetalTextureEntry* entry = GetMetalTextureEntry(id);
    if (entry == nullptr)
        return;
    entry->key.filter = static_cast<uint8_t>(params.filter);
    entry->key.wrapU = static_cast<uint8_t>(params.wrapU);
    entry->key.wrapV = static_cast<uint8_t>(params.wrapV);
    entry->key.wrapW = static_cast<uint8_t>(params.wrapW);
    entry->key.aniso = static_cast<uint8_t>(params.anisoLevel);
    entry->key.flags = params.hasMips ? 1 : 0;
}
