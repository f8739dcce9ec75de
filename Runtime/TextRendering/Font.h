#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Serialize/StoredPairMap.h"
#include "Runtime/TextRendering/CharacterInfo.h"
#include "Runtime/TextRendering/GlyphPacker.h"
#include "Runtime/TextRendering/TextLimits.h"

class Material;
class Texture;
class Texture2D;

namespace TextRendering
{
class Font;
struct FontFaceMap;
struct FormatChange;

// A legacy grid font's per-character advance.
struct PerCharacterKerning
{
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(pair)
    int32_t first = 0; // character code
    float second = 0.0f;
};

template <class TransferFunction>
void PerCharacterKerning::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

// The font's private record: the glyph table and the character cache every
// lookup goes through, the kerning table, the dynamic font's data, names,
// fallbacks, open faces and glyph-atlas packer. Main thread.
class FontImpl
{
public:
    FontImpl(Font& owner, MemoryLabel label);
    ~FontImpl();
    FontImpl(const FontImpl&) = delete;
    FontImpl& operator=(const FontImpl&) = delete;

    Font& GetOwner() const { return m_Owner; }
    bool IsDynamic() const { return m_ConvertCase == kDynamicFontConvertCase; }

    // ---- glyph lookups; codes are 16-bit values widened to int
    int32_t ConvertCharacterIndex(int32_t code) const;
    // Static fonts only: a size other than the font's becomes 0 (report bit
    // 1), a non-zero style 0 (report bit 2).
    void ResolveSizeAndStyle(int32_t& size, int32_t& style, uint32_t* report) const;
    // Absent glyphs give zero rectangles, not flipped, and false.
    bool GetCharacterInfo(int32_t code, int32_t size, int32_t style, Rectf& vert, Rectf& uv, bool& flipped, uint32_t* report,
                          float scale) const;
    // Marks a present glyph used this frame.
    bool HasCharacterInfo(int32_t code, int32_t size, int32_t style, uint32_t* report, float scale);
    bool HasCharacter(int32_t code, int32_t size, int32_t style);
    // The advance times the tracking; 0 when absent.
    float GetCharacterWidth(int32_t code, int32_t size, int32_t style, uint32_t* report, float scale) const;
    bool HasKerning() const { return !m_KerningValues.entries.empty(); }
    bool GetKerning(int32_t left, int32_t right, float& amount) const;
    // The texture's instance ID, else the default material's "_MainTex", else 0.
    InstanceID GetTexture() const;
    Texture* GetTexturePointer() const;

    void BuildCharacterCache();
    void AddCharacterInfo(const Rectf& uv, const Rectf& vert, int32_t code, bool flipped, int32_t size, int32_t style, float advance,
                          float scale);
    // The cache entry of the key, or null.
    CharacterInfo* FindCachedCharacter(const CharacterKey& key);
    const CharacterInfo* FindCachedCharacter(const CharacterKey& key) const;
    const dynamic_array<CharacterInfo>& GetCharacterCache() const { return m_CharacterCache; }

    void AwakeAfterLoad(int mode);

    // ---- the glyph atlas (dynamic fonts)
    bool AddCharacterToTexture(int32_t code, int32_t size, int32_t style, float scale);
    void GrowTexture(int32_t sizeHint);
    // Renders what the text needs; false when the atlas cannot hold it.
    // The changes are the text's rich-text tags (null for none).
    bool CacheFontForText(const uint16_t* text, int32_t length, int32_t size, int32_t style, const dynamic_array<FormatChange>* changes,
                          float scale);
    // Empties the packer and sets the first block.
    void ResetPacker();
    // Origin of block k in the atlas.
    void GetBlockOrigin(int32_t block, int32_t& x, int32_t& y) const;

    // ---- stored and run-time state
    StoredPairMap<KerningPair> m_KerningValues; // sorted by (left, right)
    float m_Tracking = 1.0f;
    int32_t m_CharacterSpacing = 0;
    int32_t m_CharacterPadding = 1;
    int32_t m_AsciiStartOffset = 0;
    int32_t m_ConvertCase = 0;
    float m_PixelScale = 0.1f; // negative: legacy grid data
    dynamic_array<CharacterInfo> m_CharacterRects;
    dynamic_array<char> m_FontData;
    dynamic_array<core::string> m_FontNames;
    dynamic_array<PPtr<Font>> m_FallbackFonts;
    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    float m_Descent = 0.0f;
    int32_t m_FontRenderingMode = 0;

    GlyphPacker m_Packer;
    int32_t m_TexWidth = kInitialGlyphAtlasSize;
    int32_t m_TexHeight = kInitialGlyphAtlasSize;
    int32_t m_BlockIndex = 0;
    int32_t m_BlockSize = 1;

    FontFaceMap* m_Faces; // open faces by (family, style)

private:
    Font& m_Owner;
    dynamic_array<CharacterInfo> m_CharacterCache; // in key order
};

// The serialized font asset: static (a fixed texture with a glyph table) or
// dynamic (glyphs rendered at run time into its texture, the glyph atlas).
class Font : public NamedObject
{
    KESTU_DECLARE_OBJECT_CLASS(Font, NamedObject, &::NativeType::Font)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Font(MemoryLabel label);
    ~Font() override;

    void AwakeAfterLoad(int mode) override;
    void Reset() override;

    // Empties and re-creates the glyph atlas; false on failure. Static fonts: true.
    bool RebuildDynamicTexture();

    FontImpl& GetImpl() const { return *m_Impl; }
    bool IsDynamic() const { return m_Impl->IsDynamic(); }
    int32_t GetFontSize() const { return m_FontSize; }
    float GetLineSpacing() const { return m_LineSpacing; }
    Material* GetMaterial() const;
    // What scripts ask: HasCharacter with size 0 and style 0.
    bool HasCharacter(int32_t code) { return m_Impl->HasCharacter(code, 0, 0); }

    float m_LineSpacing = 0.1f;
    int32_t m_FontSize = 0;
    PPtr<Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;

private:
    FontImpl* m_Impl;
};

// The managed counterpart's texture-rebuilt notification, installed by the
// scripting bindings; null calls nothing. Called only for fonts that have a
// managed object.
using FontTextureRebuiltCallback = void (*)(Font& font);
void SetFontTextureRebuiltCallback(FontTextureRebuiltCallback callback);
void InvokeFontTextureRebuilt(Font& font);

// The frame number glyph and text-mesh use is dated with (0 without a time manager).
int32_t GetTextFrameCount();
} // namespace TextRendering
