/*
 * Holds the font asset, its stored form and its glyph records. A glyph lookup turns character,
 * size, style and scale into a key through LookupKey and finds it by binary search in
 * m_CharacterCache, a sorted copy of the records in m_CharacterRects. Loading takes two steps:
 * Font::Transfer reads the fields and converts older layouts as far as the data alone allows, then
 * AwakeAfterLoad finishes what needs the texture or an open face and builds the cache. Code that
 * changes the records later has to keep the cache in step, as AddCharacterInfo does.
 */
#include "Runtime/TextRendering/Font.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/DynamicFont.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Runtime/Time/TimeManager.h"

namespace TextRendering
{
namespace
{
FontTextureRebuiltCallback s_TextureRebuilt = nullptr;

FastPropertyName MainTexName()
{
    static FastPropertyName name;
    if (!name.IsValid())
        name.Init("_MainTex");
    return name;
}

// Signed 16-bit division and remainder, as grid fonts lay their cells out.
int16_t Div16(int16_t a, int16_t b) { return static_cast<int16_t>(a / b); }
int16_t Mod16(int16_t a, int16_t b) { return static_cast<int16_t>(a % b); }

// A stored float size, truncated; values no int can hold become 0.
int32_t TruncatedFontSize(float value)
{
    // Written so that NaN fails the test as well. Converting a float outside the int range is
    // undefined, so the test comes before the cast; 13.9 becomes 13.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return 0;
    return static_cast<int32_t>(value);
}
} // namespace

// The order of the calls is the stored layout. Size, style, scale and the last used frame are not
// stored; BuildCharacterCache fills in a size of 0 from the font.
template <class TransferFunction>
void CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kCharacterInfoVersion);
    transfer.Transfer(index, "index");
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(advance, "advance");
    transfer.Transfer(flipped, "flipped");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        // Glyphs of other layouts advanced by their width.
        if (!transfer.StoredVersionIsCurrent())
            advance = vert.width;
    }
}

// ---- the glyph record ------------------------------------------------------

FontImpl::FontImpl(Font& owner, MemoryLabel label)
    : m_CharacterRects(label)
    , m_FontData(label)
    , m_FontNames(label)
    , m_FallbackFonts(label)
    , m_Packer(label)
    , m_Faces(CreateFontFaceMap(label))
    , m_Owner(owner)
    , m_CharacterCache(label)
{
    // The kerning array sits inside another object and gets no label in the initializer list, so
    // it is set here.
    m_KerningValues.entries.set_memory_label(label);
}

FontImpl::~FontImpl()
{
    // Runs before the members are destroyed, which matters because faces opened from m_FontData
    // read its bytes until they are closed.
    DestroyFontFaceMap(m_Faces);
}

// Gives the index that glyph records are stored under: the code after an optional case change,
// less m_AsciiStartOffset. With m_ConvertCase 2 and an offset of 32, 'A' (65) becomes 'a' (97) and
// then 65.
int32_t FontImpl::ConvertCharacterIndex(int32_t code) const
{
    int32_t converted = code;
    if (m_ConvertCase == 2 || m_ConvertCase == 1)
    {
        // A case change works on the low byte and drops the rest of the code. The byte is widened
        // as a signed one, so 0xE9 comes out as -23.
        int32_t low = code & 0xFF;
        if (m_ConvertCase == 2 && low >= 'A' && low <= 'Z')
            low += 32;
        else if (m_ConvertCase == 1 && low >= 'a' && low <= 'z')
            low -= 32;
        converted = static_cast<int8_t>(static_cast<uint8_t>(low));
    }
    // Subtracted as unsigned, where wrapping is defined, since the offset comes from stored data
    // and a signed subtraction could overflow.
    return static_cast<int32_t>(static_cast<uint32_t>(converted) - static_cast<uint32_t>(m_AsciiStartOffset));
}

// A dynamic font renders any size and style, so nothing changes for it. For a static font a
// foreign size becomes 0, meaning the font's own, and the style is dropped. The bits are added to
// the report, so one variable can collect them over a whole text; the report may be null.
void FontImpl::ResolveSizeAndStyle(int32_t& size, int32_t& style, uint32_t* report) const
{
    if (IsDynamic())
        return;
    uint32_t bits = 0;
    if (size != m_Owner.m_FontSize)
    {
        size = 0;
        bits |= kFontReportSizeOverride;
    }
    if (style != 0)
    {
        style = 0;
        bits |= kFontReportStyleOverride;
    }
    if (report != nullptr)
        *report |= bits;
}

namespace
{
// The cache key of a lookup: the size defaults to the font's and is capped,
// a static font drops size and style overrides, and its glyphs have no
// rendering scale (every static entry has scale 1, whatever the pixel scale
// of the text).
CharacterKey LookupKey(const FontImpl& font, int32_t code, int32_t size, int32_t style, uint32_t* report, float scale)
{
    const int32_t fontSize = font.GetOwner().m_FontSize;
    if (size == 0)
        size = fontSize;
    size = std::min(size, kMaxFontPixelSize);
    font.ResolveSizeAndStyle(size, style, report);
    // Needed a second time because ResolveSizeAndStyle sets a foreign size to 0. A static font of
    // size 16 asked for 20 goes from 20 to 0 to 16, which finds its glyph.
    if (size == 0)
        size = fontSize;
    if (!font.IsDynamic())
        scale = 1.0f;
    return CharacterKey{static_cast<uint32_t>(font.ConvertCharacterIndex(code)), size, style, scale};
}
} // namespace

// Needs the cache sorted by CharacterKeyLess. The pointer leads into the array, so it holds only
// until the cache is next inserted into or rebuilt.
CharacterInfo* FontImpl::FindCachedCharacter(const CharacterKey& key)
{
    auto at = std::lower_bound(m_CharacterCache.begin(), m_CharacterCache.end(), key,
                               [](const CharacterInfo& info, const CharacterKey& k) { return CharacterKeyLess(KeyOf(info), k); });
    return at != m_CharacterCache.end() && CharacterKeyEquals(KeyOf(*at), key) ? at : nullptr;
}

const CharacterInfo* FontImpl::FindCachedCharacter(const CharacterKey& key) const
{
    // Casting const away is harmless here, as the search changes nothing and the result is const
    // again.
    return const_cast<FontImpl*>(this)->FindCachedCharacter(key);
}

// Without a record the outputs are zeroed, so the caller gets an empty quad and no leftover
// values. The glyph's last used frame is not touched, unlike in HasCharacterInfo.
bool FontImpl::GetCharacterInfo(int32_t code, int32_t size, int32_t style, Rectf& vert, Rectf& uv, bool& flipped, uint32_t* report,
                                float scale) const
{
    const CharacterInfo* info = FindCachedCharacter(LookupKey(*this, code, size, style, report, scale));
    if (info == nullptr)
    {
        vert = Rectf(0, 0, 0, 0);
        uv = Rectf(0, 0, 0, 0);
        flipped = false;
        return false;
    }
    vert = info->vert;
    uv = info->uv;
    flipped = info->flipped;
    return true;
}

bool FontImpl::HasCharacterInfo(int32_t code, int32_t size, int32_t style, uint32_t* report, float scale)
{
    CharacterInfo* info = FindCachedCharacter(LookupKey(*this, code, size, style, report, scale));
    if (info == nullptr)
        return false;
    // A successful check also counts as a use in this frame, which is why this method is not
    // const.
    info->lastUsedFrame = GetTextFrameCount();
    return true;
}

// A dynamic font answers by the code alone, before any face is searched, so true does not promise
// that the glyph will render. A static font must have the record.
bool FontImpl::HasCharacter(int32_t code, int32_t size, int32_t style)
{
    if (IsDynamic())
        return code >= kFirstRenderedCharacter;
    return HasCharacterInfo(code, size, style, nullptr, 1.0f);
}

float FontImpl::GetCharacterWidth(int32_t code, int32_t size, int32_t style, uint32_t* report, float scale) const
{
    const CharacterInfo* info = FindCachedCharacter(LookupKey(*this, code, size, style, report, scale));
    // Tracking scales the advance: 8 at a tracking of 1.5 gives 12. An unknown glyph takes no
    // width.
    return info != nullptr ? info->advance * m_Tracking : 0.0f;
}

// The table must be in KerningLess order, which ReadFaceKerning produces and Transfer restores
// after reading. When the pair is absent, the amount keeps the caller's value.
bool FontImpl::GetKerning(int32_t left, int32_t right, float& amount) const
{
    KerningPair key;
    key.first.first = static_cast<uint16_t>(left);
    key.first.second = static_cast<uint16_t>(right);
    const dynamic_array<KerningPair>& values = m_KerningValues.entries;
    const KerningPair* at = std::lower_bound(values.begin(), values.end(), key, KerningLess);
    if (at == values.end() || at->first.first != key.first.first || at->first.second != key.first.second)
        return false;
    amount = at->second;
    return true;
}

// The font's own texture wins; without one the main texture of its default material is used. Null
// when neither is there.
Texture* FontImpl::GetTexturePointer() const
{
    if (Texture* texture = m_Owner.m_Texture.Get())
        return texture;
    if (Material* material = m_Owner.m_DefaultMaterial.Get())
        return material->GetTexture(MainTexName());
    return nullptr;
}

InstanceID FontImpl::GetTexture() const
{
    Texture* texture = GetTexturePointer();
    return texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
}

void FontImpl::BuildCharacterCache()
{
    m_CharacterCache.clear();
    m_CharacterCache.reserve(m_CharacterRects.size());
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        // A copy, so the values filled in below go into the cache and the stored record stays as
        // it was.
        CharacterInfo info = m_CharacterRects[i];
        // A record with this index takes its position as its index: the fifth one gets 4.
        if (info.index == 0xFFFFFFFFu)
            info.index = static_cast<uint32_t>(i);
        if (info.size == 0)
            info.size = m_Owner.m_FontSize;
        auto at = std::lower_bound(m_CharacterCache.begin(), m_CharacterCache.end(), KeyOf(info),
                                   [](const CharacterInfo& a, const CharacterKey& k) { return CharacterKeyLess(KeyOf(a), k); });
        // Of records with equal keys the first is kept, while AddCharacterInfo lets the latest
        // replace the one in the cache.
        if (at != m_CharacterCache.end() && CharacterKeyEquals(KeyOf(*at), KeyOf(info)))
            continue;
        m_CharacterCache.insert(at, info);
    }
}

void FontImpl::AddCharacterInfo(const Rectf& uv, const Rectf& vert, int32_t code, bool flipped, int32_t size, int32_t style, float advance,
                                float scale)
{
    CharacterInfo info;
    // The offset is taken off as in ConvertCharacterIndex, so with no case conversion set a lookup
    // of the same code arrives at this index.
    info.index = static_cast<uint32_t>(code) - static_cast<uint32_t>(m_AsciiStartOffset);
    info.uv = uv;
    info.vert = vert;
    info.advance = advance;
    info.size = size != 0 ? size : m_Owner.m_FontSize;
    info.style = style;
    info.scale = scale;
    info.lastUsedFrame = GetTextFrameCount();
    info.flipped = flipped;
    // The record goes into both the list and the cache, so it can be found at once without a
    // rebuild.
    m_CharacterRects.push_back(info);
    auto at = std::lower_bound(m_CharacterCache.begin(), m_CharacterCache.end(), KeyOf(info),
                               [](const CharacterInfo& a, const CharacterKey& k) { return CharacterKeyLess(KeyOf(a), k); });
    if (at != m_CharacterCache.end() && CharacterKeyEquals(KeyOf(*at), KeyOf(info)))
        *at = info;
    else
        m_CharacterCache.insert(at, info);
}

void FontImpl::AwakeAfterLoad(int mode)
{
    if (m_PixelScale < 0.0f)
    {
        // Legacy grid data stored minus the cell count across; the texture's
        // width turns it into the size of a cell. A texture without width
        // counts as no texture.
        Texture* texture = GetTexturePointer();
        // A stored -16 with a texture 256 wide gives 16 / 256 = 0.0625, and 1 / 0.0625 makes each
        // cell 16 pixels. The scale is positive afterwards, so another awake does not convert
        // again.
        float scale = 1.0f;
        if (texture != nullptr && texture->GetDataWidth() > 0)
            scale = -m_PixelScale / static_cast<float>(texture->GetDataWidth());
        // Both the scale and its reciprocal are used below, so a scale too small to have a finite
        // reciprocal is replaced by 1 too.
        if (!(scale > 0.0f) || !std::isfinite(1.0f / scale))
            scale = 1.0f;
        m_PixelScale = scale;
        for (CharacterInfo& info : m_CharacterRects)
        {
            info.vert = Rectf(0, 0, 1.0f / m_PixelScale, -1.0f / m_PixelScale);
            // Advances and line spacing were counted in cells; dividing turns an advance of 1 into
            // 16 at a scale of 0.0625.
            info.advance /= m_PixelScale;
        }
        m_Owner.m_LineSpacing /= m_PixelScale;
    }

    // Has to follow the conversion above, because the cache holds copies of the records.
    BuildCharacterCache();

    if (IsDynamic())
    {
        {
            // The names and the face's bytes came from the font's file, and
            // it awakes outside any load: an error about them is damaged
            // data, which the run reports.
            LoadedDataErrorScope damage;
            // The searches go through the names, so the list must hold one before the face is
            // loaded.
            if (m_FontNames.empty())
            {
                ErrorStringObject("Font does not contain font names!", m_Owner.GetInstanceID());
                m_FontNames.push_back(core::string("Arial", m_FontNames.get_memory_label()));
            }
            // Comes before the texture is rebuilt and the callback runs, so both find the face
            // open and the line metrics set.
            LoadFontFromMemory(*this);
        }
        m_Owner.RebuildDynamicTexture();
        // Together with the test at the end, mode 0 runs the callback and refreshes the text
        // meshes, mode 1 runs only the callback, and mode 2 only refreshes.
        if (mode == 0 || (mode & 1) != 0)
            InvokeFontTextureRebuilt(m_Owner);
    }

    if ((mode & 1) == 0)
        RefreshAllTextMeshes();
}

// ---- the asset -------------------------------------------------------------

Font::Font(MemoryLabel label) : NamedObject(label), m_Impl(KESTU_NEW(FontImpl, label)(*this, label)) {}

Font::~Font()
{
    KESTU_DELETE(m_Impl, GetMemoryLabel());
}

void Font::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_Impl->AwakeAfterLoad(mode);
}

void Font::Reset()
{
    Super::Reset();
    // A tracking of 1 leaves the advances as they are, since GetCharacterWidth multiplies by it.
    m_Impl->m_Tracking = 1.0f;
    m_Impl->m_AsciiStartOffset = 0;
    m_Impl->m_ConvertCase = 0;
    m_LineSpacing = 0.1f;
}

Material* Font::GetMaterial() const
{
    return m_DefaultMaterial.Get();
}

namespace
{
// Appends the glyphs a legacy grid font describes by its cell counts.
void AddGridGlyphs(Font& font, int32_t countX, int32_t countY, const dynamic_array<PerCharacterKerning>& advances)
{
    FontImpl& impl = font.GetImpl();
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
    const int64_t cells = static_cast<int64_t>(countX) * countY;
    if (countX < 1 || countY < 1 || cells > kMaxGridFontCells)
    {
        ErrorStringObject(Format("Font '%s' has a grid of %d x %d cells, which cannot be laid out; it gets no grid glyphs.", font.GetName(),
                                 countX, countY),
                          font.GetInstanceID());
        return;
    }
    const int16_t cx = static_cast<int16_t>(countX);
    const int16_t cy = static_cast<int16_t>(countY);
    for (int32_t i = 0; i < static_cast<int32_t>(cells); ++i)
    {
        const int16_t cell = static_cast<int16_t>(i);
        CharacterInfo info;
        info.index = static_cast<uint32_t>(i);
        info.uv.x = static_cast<float>(Mod16(cell, cx)) / static_cast<float>(cx);
        // Rows count from the top while v runs upward. In a 16 x 16 grid cell 17 is column 1 of
        // row 1, so x is 1/16 and y is 1 - 1/16 - 1/16 = 0.875, the lower edge of the cell.
        info.uv.y = 1.0f - static_cast<float>(Div16(cell, cx)) / static_cast<float>(cy) - 1.0f / static_cast<float>(cy);
        info.uv.width = 1.0f / static_cast<float>(cx);
        info.uv.height = 1.0f / static_cast<float>(cy);
        // One cell wide and high for now; AwakeAfterLoad turns this into pixels once the texture's
        // width is known.
        info.vert = Rectf(0, 0, 1, -1);
        info.advance = 1.0f;
        for (const PerCharacterKerning& k : advances)
        {
            // The list goes by character code: with an offset of 32, code 65 sets the advance of
            // cell 33. If a code occurs twice, the last entry counts.
            if (static_cast<int32_t>(static_cast<uint32_t>(k.first) - static_cast<uint32_t>(impl.m_AsciiStartOffset)) == i)
                info.advance = k.second;
        }
        impl.m_CharacterRects.push_back(info);
    }
}
} // namespace

// One function serves reading and writing, and the order of the calls is the stored layout. The
// conversions of older versions run on reading only, each after the fields it depends on.
template <class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kFontClassVersion);
    FontImpl& impl = *m_Impl;

    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.StoredVersionEquals(1))
            m_LineSpacing += 1.0f;
    }
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    // The size is stored as a float but kept as an integer, so it passes through a local in both
    // directions.
    float fontSize = static_cast<float>(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize");
    if constexpr (TransferFunction::IsReading())
        m_FontSize = TruncatedFontSize(fontSize);
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Align();
    transfer.Transfer(impl.m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(impl.m_Tracking, "m_Tracking");
    transfer.Transfer(impl.m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(impl.m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(impl.m_ConvertCase, "m_ConvertCase");
    if (impl.IsDynamic())
    {
        // Packed glyphs never persist.
        dynamic_array<CharacterInfo> none(kMemTempAlloc);
        // The field keeps its place in the layout with an empty list; on reading, glyphs stored
        // there are dropped with the local.
        transfer.Transfer(none, "m_CharacterRects");
    }
    else
    {
        transfer.Transfer(impl.m_CharacterRects, "m_CharacterRects");
    }
    transfer.Align();
    transfer.Transfer(impl.m_KerningValues, "m_KerningValues");
    if constexpr (TransferFunction::IsReading())
    {
        // Lookups search the table; data need not keep its order.
        dynamic_array<KerningPair>& values = impl.m_KerningValues.entries;
        // The sort is stable, so among entries for the same pair the one stored first stays first,
        // and that is the one GetKerning finds.
        if (!std::is_sorted(values.begin(), values.end(), KerningLess))
            std::stable_sort(values.begin(), values.end(), KerningLess);
    }
    transfer.Transfer(impl.m_PixelScale, "m_PixelScale");
    transfer.Align();
    transfer.Transfer(impl.m_FontData, "m_FontData");
    transfer.Align();
    transfer.Transfer(impl.m_Ascent, "m_Ascent");
    transfer.Transfer(impl.m_Descent, "m_Descent");
    if constexpr (TransferFunction::IsReading())
    {
        // Derived from the two values read above: an ascent of 14.5 and a line spacing of 18 give
        // -3.5, below the baseline.
        if (transfer.StoredVersionAtMost(4))
            impl.m_Descent = impl.m_Ascent - m_LineSpacing;
    }
    transfer.Transfer(impl.m_DefaultStyle, "m_DefaultStyle");
    transfer.Transfer(impl.m_FontNames, "m_FontNames");
    transfer.Align();
    transfer.Transfer(impl.m_FallbackFonts, "m_FallbackFonts");
    transfer.Align();
    transfer.Transfer(impl.m_FontRenderingMode, "m_FontRenderingMode");

    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.StoredVersionAtMost(3))
        {
            bool gridFont = false;
            transfer.Transfer(gridFont, "m_GridFont");
            if (gridFont)
            {
                int32_t countX = 0, countY = 0;
                transfer.Transfer(countX, "m_FontCountX");
                transfer.Transfer(countY, "m_FontCountY");
                // The negative count replaces the scale read above and tells AwakeAfterLoad that
                // the grid still has to be converted: 16 columns are kept as -16.
                impl.m_PixelScale = -static_cast<float>(countX);
                dynamic_array<PerCharacterKerning> advances(kMemTempAlloc);
                transfer.Transfer(advances, "m_PerCharacterKerning");
                // Uses m_AsciiStartOffset, which has been read by now, and adds its glyphs behind
                // those read from m_CharacterRects.
                AddGridGlyphs(*this, countX, countY, advances);
            }
        }
    }
}

KESTU_IMPLEMENT_TRANSFER(Font)

void SetFontTextureRebuiltCallback(FontTextureRebuiltCallback callback)
{
    s_TextureRebuilt = callback;
}

void InvokeFontTextureRebuilt(Font& font)
{
    // The callback runs only for a font whose scripting object exists.
    if (s_TextureRebuilt != nullptr && font.GetScriptingObjectHandle().Resolve() != nullptr)
        s_TextureRebuilt(font);
}

int32_t GetTextFrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the frame count is 0, so glyphs can be added and looked up before
    // there is one.
    return time != nullptr ? time->GetFrameCount() : 0;
}
} // namespace TextRendering

KESTU_REGISTER_NATIVE_CLASS_AS(TextRendering::Font, Font,
                               {.initCallback = &TextRendering::InitializeFreeType, .cleanupCallback = &TextRendering::CleanupFreeType});
