// The glyph atlas of dynamic fonts: glyphs rendered on demand and packed
// block by block into the font's Alpha8 texture, which grows and is rebuilt
// when the text of a request does not fit.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/TextRendering/DynamicFont.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/RichText.h"
#include "Runtime/TextRendering/TextMeshCache.h"

namespace TextRendering
{
namespace
{
// The graphics format sub-image uploads of the atlas name (8-bit alpha).
constexpr uint32_t kAtlasUploadFormat = 61;

// Rounds up to a power of two: 192 gives 256, and 256 stays 256. The clamp turns zero and negative
// values into 1 and keeps the result inside a positive int32_t.
int32_t NextPowerOfTwo(int64_t value)
{
    return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(std::clamp<int64_t>(value, 1, int64_t(1) << 30))));
}

Texture2D* AtlasTexture(const FontImpl& font)
{
    Texture* texture = font.GetTexturePointer();
    return CheckedObjectCast<Texture2D>(texture);
}

// Chooses between two ways to fill the atlas: glyphs written to the texture's pixels in memory and
// sent together by Apply, or each glyph uploaded on its own. WriteGlyph, RebuildDynamicTexture and
// CacheFontForText must all follow the same answer.
bool UsesCPUImage()
{
    return GetGraphicsCaps().glyphAtlasUsesCPUImage;
}

// The atlas texture's pixels, made the texture's own; null when it has none
// of the atlas size.
uint8_t* AtlasImage(Texture2D& texture, const FontImpl& font)
{
    texture.UnshareTextureData();
    TextureData* data = texture.GetTextureData();
    // Callers work out offsets and byte counts from m_TexWidth and m_TexHeight, so an image of
    // another size would be written at the wrong rows or past its end.
    if (data == nullptr || data->GetData() == nullptr || data->GetWidth() != font.m_TexWidth || data->GetHeight() != font.m_TexHeight)
        return nullptr;
    return data->GetImageData(0);
}

// Copies the stored image, w x h, to rows destPitch bytes apart: the
// rendered rows, or with a quarter turn stored pixel (x, y) from rendered
// pixel (width-1-y, rows-1-x).
void CopyStoredImage(const GlyphBitmap& glyph, bool turned, int32_t w, int32_t h, uint8_t* destination, size_t destPitch)
{
    for (int32_t row = 0; row < h; ++row)
    {
        uint8_t* out = destination + static_cast<size_t>(row) * destPitch;
        if (!turned)
        {
            std::memcpy(out, glyph.pixels + static_cast<size_t>(row) * glyph.pitch, static_cast<size_t>(w));
            continue;
        }
        // Starts at the rendered bottom row and walks up one pitch per stored column. For a glyph
        // 5 wide and 3 high, stored as 3 x 5, stored pixel (0, 0) comes from rendered (4, 2) and
        // stored (2, 4) from rendered (0, 0). The index is signed because it runs backwards.
        const uint8_t* source = glyph.pixels + static_cast<size_t>(glyph.rows - 1) * glyph.pitch + (glyph.width - 1 - row);
        for (int32_t column = 0; column < w; ++column)
            out[column] = source[-static_cast<ptrdiff_t>(column) * glyph.pitch];
    }
}

// Writes the stored image, w x h, into the atlas at (x, y): into the
// texture's image, or as one sub-image upload of w x h bytes.
void WriteGlyph(Texture2D& texture, const FontImpl& font, const GlyphBitmap& glyph, bool turned, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // A glyph without pixels draws nothing, but its caller still reserves the padding and records
    // the character.
    if (w <= 0 || h <= 0 || glyph.pixels == nullptr)
        return;
    if (UsesCPUImage())
    {
        if (uint8_t* image = AtlasImage(texture, font))
            CopyStoredImage(glyph, turned, w, h, image + static_cast<size_t>(y) * font.m_TexWidth + x, static_cast<size_t>(font.m_TexWidth));
        return;
    }
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    stored.resize_uninitialized(static_cast<size_t>(w) * h);
    CopyStoredImage(glyph, turned, w, h, stored.data(), static_cast<size_t>(w));
    device->UploadTextureSubData2D(texture.GetTextureID(), stored.data(), static_cast<uint32_t>(w * h), 0, x, y, w, h, kAtlasUploadFormat);
}

bool KeyLess(const CharacterKey& a, const CharacterKey& b) { return CharacterKeyLess(a, b); }

// Adds the key once; answers whether it was new.
bool InsertKey(dynamic_array<CharacterKey>& keys, const CharacterKey& key)
{
    // The keys stay sorted, so an equal key can only be at the lower bound. This keeps repeated
    // characters from counting twice in the area estimate.
    CharacterKey* at = std::lower_bound(keys.begin(), keys.end(), key, KeyLess);
    if (at != keys.end() && CharacterKeyEquals(*at, key))
        return false;
    keys.insert(at, key);
    return true;
}

// Depth of text mesh refreshes now running, shared by all fonts; CacheFontForText notifies only
// when it is back at 0.
int32_t s_RefreshNesting = 0;
} // namespace

void FontImpl::ResetPacker()
{
    m_Packer.Reset();
}

// Blocks are numbered left to right, then row by row. With 128-pixel blocks in an atlas 512 wide,
// block 5 has offset 640, which gives x = 128 and y = 128. The product is 64-bit so that it cannot
// overflow.
void FontImpl::GetBlockOrigin(int32_t block, int32_t& x, int32_t& y) const
{
    const int64_t offset = static_cast<int64_t>(block) * m_BlockSize;
    x = static_cast<int32_t>(offset % m_TexWidth);
    y = static_cast<int32_t>(m_BlockSize * (offset / m_TexWidth));
}

// Renders one glyph, finds it a place in the current or a later block, writes its pixels and
// records it in the character table. False means that there is no usable texture or that no
// remaining block has room; CacheFontForText answers that by rebuilding the atlas.
bool FontImpl::AddCharacterToTexture(int32_t code, int32_t size, int32_t style, float scale)
{
    Texture2D* texture = AtlasTexture(*this);
    if (texture == nullptr || m_BlockSize <= 0)
        return false;
    GlyphBitmap glyph;
    // The default style affects only the rendering. The glyph is recorded below under the style
    // that was asked for, because that is the key later lookups use.
    RenderGlyphBitmap(*this, code, size, style | static_cast<int32_t>(m_DefaultStyle), scale, glyph);

    // Wide glyphs are stored a quarter turn round, so that rows stay short.
    int32_t storedWidth = 0, storedHeight = 0;
    bool flipped = false;
    if (glyph.pixels != nullptr)
    {
        // A glyph 20 wide and 12 high is stored as 12 x 20; a square one is not turned. Only the
        // stored size changes: vert keeps the upright shape, and the flag recorded with the glyph
        // tells the two cases apart.
        flipped = glyph.rows < glyph.width;
        storedWidth = flipped ? glyph.rows : glyph.width;
        storedHeight = flipped ? glyph.width : glyph.rows;
    }

    const int32_t padding = m_CharacterPadding;
    // Padding is counted in atlas pixels and vert in unscaled units, so padding 1 at scale 2
    // widens the quad by 0.5 on each side. The quad must grow with the uv rectangle below, or the
    // glyph would be drawn shrunken. The height is reduced because it runs from y as a negative
    // number.
    const float paddingUnits = static_cast<float>(padding) / scale;
    Rectf vert = glyph.vert;
    vert.x -= paddingUnits;
    vert.y += paddingUnits;
    vert.width += 2.0f * paddingUnits;
    vert.height -= 2.0f * paddingUnits;

    // Spacing is added once, after the padded glyph, and stays outside uv. A 12 x 20 glyph with
    // padding 1 and spacing 2 reserves 16 x 24, while uv covers 14 x 22.
    const int32_t width = m_CharacterSpacing + storedWidth + 2 * padding;
    const int32_t height = m_CharacterSpacing + storedHeight + 2 * padding;
    int32_t placedX = 0, placedY = 0;
    // A failed Place has tried only the free positions from the scan onward. The scan is therefore
    // restarted once, and only a failure from the beginning proves the block full.
    for (;;)
    {
        if (m_Packer.Place(width, height, m_BlockSize, placedX, placedY))
            break;
        if (m_Packer.ScanStartsAtBeginning())
        {
            // An atlas 512 wide and 1024 high with 256-pixel blocks has 4 * 2 = 8 blocks, with
            // indices 0 to 7.
            const int64_t blocks = static_cast<int64_t>(m_TexHeight / m_BlockSize) * (m_TexWidth / m_BlockSize);
            if (m_BlockIndex + 1 >= blocks)
                return false;
            // The packer knows one block at a time, so resetting it gives up whatever room the
            // previous block had left until the atlas is rebuilt.
            ++m_BlockIndex;
            m_Packer.Reset();
        }
        else
        {
            m_Packer.RestartScan();
        }
    }

    int32_t blockX = 0, blockY = 0;
    GetBlockOrigin(m_BlockIndex, blockX, blockY);
    const int32_t x = blockX + placedX;
    const int32_t y = blockY + placedY;
    WriteGlyph(*texture, *this, glyph, flipped, x + padding, y + padding, storedWidth, storedHeight);

    const float atlasWidth = static_cast<float>(m_TexWidth), atlasHeight = static_cast<float>(m_TexHeight);
    // The rectangle starts at the far row and has a negative height: at y = 0, with 22 padded rows
    // in an atlas 256 high, it starts at 22/256 and its height is -22/256. These are fractions of
    // the present atlas size, so a resize makes them stale.
    const Rectf uv(static_cast<float>(x) / atlasWidth, static_cast<float>(y + storedHeight + 2 * padding) / atlasHeight,
                   static_cast<float>(storedWidth + 2 * padding) / atlasWidth, -static_cast<float>(storedHeight + 2 * padding) / atlasHeight);
    AddCharacterInfo(uv, vert, code, flipped, size, style, glyph.advance, scale);
    return true;
}

// Doubles the shorter side, or the height when both are equal: 256 x 256 becomes 256 x 512, then
// 512 x 512. Only the numbers change here; RebuildDynamicTexture must follow before anything is
// placed.
void FontImpl::GrowTexture(int32_t sizeHint)
{
    if (m_TexWidth < m_TexHeight)
        m_TexWidth *= 2;
    else
        m_TexHeight *= 2;
    // Blocks never get wider than the atlas. A hint of 50 asks for 200, rounded up to 256.
    m_BlockSize = std::min(m_TexWidth, std::max(m_BlockSize, NextPowerOfTwo(static_cast<int64_t>(sizeHint) * 4)));
}

bool Font::RebuildDynamicTexture()
{
    FontImpl& impl = *m_Impl;
    if (!impl.IsDynamic())
        return true;
    const int32_t limit = std::min(GetGraphicsCaps().maxTextureSize, kMaxGlyphAtlasSize);
    if (impl.m_TexWidth > limit || impl.m_TexHeight > limit)
    {
        ErrorStringObject(Format("Failed to update dynamic font (%s) texture; all the needed characters do not fit onto a single texture (max "
                                 "size %i). Try using less text or a smaller font size.",
                                 GetName(), limit),
                          GetInstanceID());
        // Both sides go back to the limit, so the next rebuild passes this test and works at the
        // largest size.
        impl.m_TexWidth = limit;
        impl.m_TexHeight = limit;
        return false;
    }
    // Every recorded uv belongs to the old layout, so the table is emptied and the lookup cache is
    // built again from it. Callers must then add again each glyph they need.
    impl.m_CharacterRects.clear();
    impl.BuildCharacterCache();

    Texture2D* texture = AtlasTexture(impl);
    if (texture == nullptr)
        return false;
    const bool cpuImage = UsesCPUImage();
    if (cpuImage)
        texture->SetIsReadable(true);

    const GfxDevice* device = GetGfxDevicePtr();
    const int32_t renderer = device != nullptr ? device->GetRenderer() : kGfxRendererNull;
    // On these renderers the texture is made anew at each rebuild, even when its size already
    // matches.
    const bool remake = renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererMetal ||
                        renderer == kGfxRendererOpenGLCore;
    if (texture->GetDataWidth() != impl.m_TexWidth || texture->GetDataHeight() != impl.m_TexHeight || !texture->IsUploaded() || remake)
    {
        if (!texture->InitTexture(impl.m_TexWidth, impl.m_TexHeight, kTexFormatAlpha8, 0, 1, -1))
            return false;
        texture->Apply();
    }

    // The whole atlas starts empty.
    const size_t bytes = static_cast<size_t>(impl.m_TexWidth) * impl.m_TexHeight;
    if (cpuImage)
    {
        if (uint8_t* image = AtlasImage(*texture, impl))
            std::memset(image, 0, bytes);
        texture->Apply();
    }
    else if (GfxDevice* target = GetGfxDevicePtr())
    {
        uint8_t onStack[kAtlasClearStackBytes];
        uint8_t* zeros = onStack;
        // Small atlases are cleared from the stack buffer. From its full size upward the zeros
        // come from the heap, and only then are they freed.
        if (bytes >= sizeof(onStack))
            zeros = static_cast<uint8_t*>(KESTU_MALLOC(kMemTempAlloc, bytes));
        std::memset(zeros, 0, bytes);
        target->UploadTextureSubData2D(texture->GetTextureID(), zeros, static_cast<uint32_t>(bytes), 0, 0, 0, impl.m_TexWidth,
                                       impl.m_TexHeight, kAtlasUploadFormat);
        if (zeros != onStack)
            KESTU_FREE(kMemTempAlloc, zeros);
    }

    // Packer, block index and block size describe one layout and are reset together. A font size
    // of 16 asks for 128-pixel blocks; a larger block size chosen by GrowTexture is kept, up to
    // the atlas width.
    impl.ResetPacker();
    impl.m_BlockIndex = 0;
    impl.m_BlockSize = std::min(impl.m_TexWidth, std::max(impl.m_BlockSize, NextPowerOfTwo(static_cast<int64_t>(m_FontSize) * 8)));
    return true;
}

// Works in three steps: it collects the distinct glyph keys of the text, places those not yet
// cached, and finally sends the pixels and refreshes the text meshes if the layout changed. Static
// fonts have nothing to render and succeed at once.
bool FontImpl::CacheFontForText(const uint16_t* text, int32_t length, int32_t size, int32_t style, const dynamic_array<FormatChange>* changes,
                                float scale)
{
    if (!IsDynamic())
        return true;
    if (GetTexturePointer() == nullptr && !m_Owner.RebuildDynamicTexture())
        return false;

    // Every glyph the text asks for, in key order.
    dynamic_array<CharacterKey> keys(kMemTempAlloc);
    // The sum of squared sizes stands in for the area the glyphs need; it is compared below with
    // the same sum over the cached glyphs.
    int64_t sizeSquares = 0;
    int32_t largest = 0;
    auto addKey = [&](const CharacterKey& key) {
        if (!InsertKey(keys, key))
            return;
        sizeSquares += static_cast<int64_t>(key.size) * key.size;
        largest = std::max(largest, key.size);
    };
    FormatStack formats(style, ColorRGBA32(255, 255, 255, 255), size, kMemTempAlloc);
    size_t next = 0;
    const size_t changeCount = changes != nullptr ? changes->size() : 0;
    for (int32_t i = 0; i < length;)
    {
        if (next < changeCount && (*changes)[next].position <= i)
        {
            const FormatChange& change = (*changes)[next++];
            formats.Apply(change);
            // Jumps over the tag's own characters, which need no glyphs. The maximum keeps the
            // position from moving backwards.
            i = std::max(i, change.position + change.length);
            continue;
        }
        const FormatStackEntry& top = formats.Top();
        int32_t keySize = top.size != 0 ? top.size : m_Owner.m_FontSize;
        keySize = std::min(keySize, kMaxFontPixelSize);
        addKey(CharacterKey{static_cast<uint32_t>(ConvertCharacterIndex(text[i])), keySize, top.style, scale});
        ++i;
    }

    const int32_t frame = GetTextFrameCount();
    bool textureChanged = false;
    bool rebuilt = false;
    bool estimated = false;
    for (size_t k = 0; k < keys.size();)
    {
        // Copied, because addKey below may insert into keys and move its elements.
        const CharacterKey key = keys[k];
        const int32_t code = static_cast<int32_t>(static_cast<uint16_t>(key.index + static_cast<uint32_t>(m_AsciiStartOffset)));
        if (code < kFirstRenderedCharacter)
        {
            ++k;
            continue;
        }
        if (CharacterInfo* cached = FindCachedCharacter(key))
        {
            // Dating the glyph lets a later rebuild in this frame see that it is in use.
            cached->lastUsedFrame = frame;
            ++k;
            continue;
        }
        if (AddCharacterToTexture(code, key.size, key.style, key.scale))
        {
            textureChanged = true;
            ++k;
            continue;
        }

        // The atlas is full: grow it until the text should fit, rebuild it
        // and place everything again.
        const int32_t hint = static_cast<int32_t>(std::floor(static_cast<float>(largest) * scale + 0.5f));
        if (!estimated)
        {
            estimated = true;
            double density = 2.0;
            if (!m_CharacterCache.empty())
            {
                int64_t cachedSquares = 0;
                for (const CharacterInfo& info : m_CharacterCache)
                {
                    cachedSquares += static_cast<int64_t>(info.size) * info.size;
                    // A rebuild drops all glyphs, so those already used in this frame, perhaps by
                    // other text, join the keys and are placed again.
                    if (info.lastUsedFrame == frame)
                        addKey(KeyOf(info));
                }
                // Squared sizes held per atlas pixel. With 131072 cached in 512 x 512 the density
                // is 0.5; keys summing to 200000 then need 440000 pixels including the extra
                // tenth, and one doubling to 524288 is enough.
                density = cachedSquares != 0 ? static_cast<double>(cachedSquares) / (static_cast<double>(m_TexWidth) * m_TexHeight) : 2.0;
            }
            const double needed = std::floor(static_cast<double>(sizeSquares) / density * 1.1 + 0.5);
            // May not grow at all: if the estimate says the text fits, the rebuild at the same
            // size just drops glyphs no longer in use. Later failures grow one step each time,
            // until the rebuild refuses the size and ends the loop.
            while (static_cast<double>(m_TexWidth) * m_TexHeight < needed && m_TexWidth <= kMaxGlyphAtlasSize && m_TexHeight <= kMaxGlyphAtlasSize)
                GrowTexture(hint);
        }
        else
        {
            GrowTexture(hint);
        }
        if (!m_Owner.RebuildDynamicTexture())
            return false;
        rebuilt = true;
        textureChanged = true;
        // The rebuilt atlas is empty, so placing starts over from the first key, including those
        // already done.
        k = 0;
    }

    if (textureChanged && UsesCPUImage())
    {
        if (Texture2D* texture = AtlasTexture(*this))
            texture->Apply();
    }
    if (rebuilt)
    {
        // Glyphs have moved, so existing text meshes hold old uv rectangles. If a refresh leads
        // back here and rebuilds again, the inner call sees a non-zero depth and leaves the
        // notification to the outermost one.
        ++s_RefreshNesting;
        RefreshAllTextMeshes();
        --s_RefreshNesting;
        if (s_RefreshNesting == 0)
            InvokeFontTextureRebuilt(m_Owner);
    }
    return true;
}
} // namespace TextRendering
