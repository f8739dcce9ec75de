/*
 * Stores the packed render data of an atlas's sprites and finds an entry by its 24-byte key.
 * m_Entries holds the data in stored order, while m_Slots is a hash index over it that is derived
 * and not serialized. Adding a new key or reading the atlas from a file therefore rebuilds the
 * index, and lookups rely on it matching the entries.
 */
#include "Runtime/Graphics/Sprites/SpriteAtlas.h"

#include <cstring>

#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Sprites/SpriteRenderDataKeyTransfer.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

namespace
{
void KeyBytes(const SpriteRenderDataKey& key, uint8_t bytes[24])
{
    // The two fields are copied one by one into a packed buffer, so the hash depends on their
    // bytes alone and not on the layout of the struct.
    std::memcpy(bytes, key.first.data, 16);
    std::memcpy(bytes + 16, &key.second, 8);
}

bool SameKey(const SpriteRenderDataKey& a, const SpriteRenderDataKey& b) { return a.first == b.first && a.second == b.second; }
} // namespace

uint32_t HashSpriteRenderDataKey(const SpriteRenderDataKey& key)
{
    uint8_t bytes[24];
    KeyBytes(key, bytes);
    uint64_t hash1 = 0, hash2 = 0;
    SpookyHash::Hash128(bytes, sizeof(bytes), &hash1, &hash2);
    return static_cast<uint32_t>(hash1) ^ static_cast<uint32_t>(hash1 >> 32) ^ static_cast<uint32_t>(hash2) ^ static_cast<uint32_t>(hash2 >> 32);
}

SpriteAtlas::SpriteAtlas(MemoryLabel label) : NamedObject(label), m_Entries(label), m_Slots(label) {}

SpriteAtlas::~SpriteAtlas() = default;

void SpriteAtlas::AddRenderData(const SpriteRenderDataKey& key, const SpriteAtlasData& data)
{
    for (SpriteAtlasEntry& entry : m_Entries)
    {
        if (SameKey(entry.first, key))
        {
            // Replacing in place leaves the entry's index and key unchanged, so the slots stay
            // valid without a rebuild.
            entry.second = data;
            return;
        }
    }
    // Growing the array may move the entries, so a pointer obtained earlier from FindRenderData
    // must not be kept across this call.
    m_Entries.push_back(SpriteAtlasEntry{key, data});
    RebuildTable();
}

void SpriteAtlas::RebuildTable()
{
    // At most half the slots in use, 32 at least.
    size_t slots = 32;
    // 16 entries fit the 32 slots exactly at half load; 17 need 34 and double the table to 64. The
    // free half guarantees an empty slot, which is what ends the probing here and in
    // FindRenderData.
    while (slots < m_Entries.size() * 2)
        slots *= 2;
    m_Slots.clear();
    m_Slots.resize_initialized(slots, 0);
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        size_t slot = HashSpriteRenderDataKey(m_Entries[i].first) & (slots - 1);
        bool duplicate = false;
        while (m_Slots[slot] != 0 && !duplicate)
        {
            // A stored table may repeat a key: the first entry wins.
            duplicate = SameKey(m_Entries[m_Slots[slot] - 1].first, m_Entries[i].first);
            slot = (slot + 1) & (slots - 1);
        }
        // A skipped duplicate stays in m_Entries, and is still counted and stored, but no lookup
        // reaches it.
        if (!duplicate)
            m_Slots[slot] = static_cast<uint32_t>(i + 1);
    }
}

const SpriteAtlasData* SpriteAtlas::FindRenderData(const SpriteRenderDataKey& key) const
{
    // Before the first rebuild there are no slots, and the mask below would wrap around.
    if (m_Slots.empty())
        return nullptr;
    const size_t mask = m_Slots.size() - 1;
    for (size_t slot = HashSpriteRenderDataKey(key) & mask; m_Slots[slot] != 0; slot = (slot + 1) & mask)
    {
        const SpriteAtlasEntry& entry = m_Entries[m_Slots[slot] - 1];
        if (SameKey(entry.first, key))
            return &entry.second;
    }
    return nullptr;
}

template <class TransferFunction>
void SpriteAtlasData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(uvTransform, "uvTransform");
    transfer.Transfer(downscaleMultiplier, "downscaleMultiplier");
    transfer.Transfer(settingsRaw, "settingsRaw");
}

template <class TransferFunction>
void SpriteAtlasEntry::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

template <class TransferFunction>
void SpriteAtlas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Align();
    transfer.Transfer(m_Entries, "m_RenderDataMap");
    transfer.Align();
    // The slots are not part of the stored data, so they must be built from the entries just read
    // before a lookup can succeed.
    if constexpr (TransferFunction::IsReading())
        RebuildTable();
}

KESTU_IMPLEMENT_TRANSFER(SpriteAtlas)
KESTU_REGISTER_NATIVE_CLASS(SpriteAtlas);
