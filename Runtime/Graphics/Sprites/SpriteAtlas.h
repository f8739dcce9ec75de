#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Graphics/Sprites/Sprite.h"

class Texture2D;

// Where one sprite lies packed in an atlas: the render-data fields a bound
// sprite copies into its own.
struct SpriteAtlasData
{
    DECLARE_SERIALIZE(SpriteAtlasData)

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f textureRectOffset{0.0f, 0.0f};
    Vector4f uvTransform{1.0f, 0.0f, 1.0f, 0.0f};
    float downscaleMultiplier = 1.0f;
    uint32_t settingsRaw = 0;
};

// One entry of the stored table.
struct SpriteAtlasEntry
{
    DECLARE_SERIALIZE(SpriteAtlasEntry)

    SpriteRenderDataKey first;
    SpriteAtlasData second;
};

// A sprite atlas as the atlas manager reads it: its tag and the packed
// render data of its sprites, keyed by the sprites' render-data keys. The
// entries are stored in order; the lookup table over them is rebuilt after
// every read. Main thread.
class SpriteAtlas : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(SpriteAtlas, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    explicit SpriteAtlas(MemoryLabel label);
    ~SpriteAtlas() override;

    const core::string& GetTag() const { return m_Tag; }
    void SetTag(const core::string& tag) { m_Tag = tag; }
    // Replaces an entry of the same key.
    void AddRenderData(const SpriteRenderDataKey& key, const SpriteAtlasData& data);
    // The packed data of the sprite's render-data key, or null.
    const SpriteAtlasData* FindRenderData(const Sprite& sprite) const { return FindRenderData(sprite.m_RenderDataKey); }
    const SpriteAtlasData* FindRenderData(const SpriteRenderDataKey& key) const;
    size_t GetEntryCount() const { return m_Entries.size(); }

private:
    void RebuildTable();

    core::string m_Tag;
    dynamic_array<SpriteAtlasEntry> m_Entries;
    // Open addressing over a power of two of slots: entry index + 1, 0 empty.
    dynamic_array<uint32_t> m_Slots;
};

// The 32-bit hash of a render-data key: SpookyHash V2 (seeds 0) of its 24
// bytes, the four words of the 128 bits folded by exclusive or.
uint32_t HashSpriteRenderDataKey(const SpriteRenderDataKey& key);
