/*
 * Draws a texture into a GUI rect as one quad, or as nine when a border is set, through the
 * device's dynamic vertex buffer. A draw rounds the rect to pixels, fills and releases a buffer
 * chunk, sets the texture and rect properties on the caller's material or the shared default, then
 * draws the chunk once per chosen pass. The shorter overloads end in the full one. Two materials
 * are shared between draws and kept until the release function is called, so each draw writes its
 * properties afresh.
 */
#include "Runtime/IMGUI/Module/GUITexture.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/IMGUI/Module/GUIClip.h"
#include "Runtime/IMGUI/Module/GUIClipMaterials.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// Chunks are laid out with sizeof(GUIVertex) as their stride, so this channel set and that struct
// must change together.
StaticMeshVertexFormat s_GUIVertexFormat(kGUIVertexChannels);

// Kept by ID: the engine's clean-up may destroy every object before the module's.
InstanceID s_TextureMaterial = kInstanceIDNone;
InstanceID s_RoundedRectMaterial = kInstanceIDNone;

constexpr int32_t kTexture2D = 2;

// Nine quads over a 4 x 4 grid numbered row by row.
constexpr uint16_t kNineSliceIndices[54] = {0, 4,  1,  1,  4,  5,  1,  5,  2,  2,  5,  6,  2,  6,  3,  3,  6,  7,
                                            4, 8,  5,  5,  8,  9,  5,  9,  6,  6,  9,  10, 6,  10, 7,  7,  10, 11,
                                            8, 12, 9,  9,  12, 13, 9,  13, 10, 10, 13, 14, 10, 14, 11, 11, 14, 15};
// Same winding as the grid above: vertices 0 and 1 are the bottom edge, 2 and 3 the top, and both
// triangles share the diagonal 1-2.
constexpr uint16_t kQuadIndices[6] = {0, 2, 1, 1, 2, 3};

struct GUIPropertyNames
{
    FastPropertyName mainTex = FastPropertyName::FromName("_MainTex");
    FastPropertyName rect = FastPropertyName::FromName("_Rect");
    FastPropertyName borderWidth = FastPropertyName::FromName("_BorderWidth");
    FastPropertyName cornerRadius = FastPropertyName::FromName("_CornerRadius");
    FastPropertyName pixelScale = FastPropertyName::FromName("_PixelScale");
};
// A function-local static, so the names are looked up once, on first use, and not while the
// program's statics are being initialised.
const GUIPropertyNames& Names()
{
    static const GUIPropertyNames names;
    return names;
}

// Both are made on the first draw; the GUI texture material is answered.
Material* MakeMaterials()
{
    KeptGUIMaterial(s_RoundedRectMaterial, "Hidden/Internal-GUIRoundedRect");
    return KeptGUIMaterial(s_TextureMaterial, "Hidden/Internal-GUITexture");
}

// A power of two shares no bits with the number below it: 64 & 63 is 0, but 96 & 95 is 64. The
// test for a positive value is needed because 0 would otherwise pass.
bool IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

// The share of the GPU size that holds data, with both sizes halved shift times for skipped mip
// levels. Data 100 in 128 gives 0.78125, and with shift 1 it is 50 / 64, the same. A GPU size
// shifted down to 0 answers 1, which avoids a division by zero.
float ScaleOf(int32_t data, int32_t gpu, int32_t shift)
{
    const float divisor = static_cast<float>(gpu >> shift);
    return divisor < 1.0f ? 1.0f : static_cast<float>(data >> shift) / divisor;
}

void WriteVertex(GUIVertex& vertex, float x, float y, ColorRGBA32 color, float u, float v) { vertex = GUIVertex{x, y, 0.0f, color, u, v}; }
}

Vector2f PixelRoundPoint(const Vector2f& point) { return Vector2f(std::floor(point.x + 0.5f), std::floor(point.y + 0.5f)); }

Rectf PixelRoundRect(const Rectf& rect)
{
    const float x = std::floor(rect.x + 0.5f);
    const float y = std::floor(rect.y + 0.5f);
    return Rectf(x, y, std::floor(rect.x + rect.width + 0.5f) - x, std::floor(rect.y + rect.height + 0.5f) - y);
}

Material* GetGUITextureMaterial() { return MakeMaterials(); }

Material* GetGUIRoundedRectMaterial()
{
    // The answer here is the texture material and is dropped; the call is made so that the rounded
    // rect ID is filled in before it is looked up.
    MakeMaterials();
    return PPtr<Material>(s_RoundedRectMaterial).Get();
}

void ReleaseGUITextureMaterials()
{
    for (InstanceID* id : {&s_TextureMaterial, &s_RoundedRectMaterial})
        DestroyGUIResource(*id);
}

void SetGUITextureProperties(Material& material, Texture& texture)
{
    material.SetTexture(Names().mainTex, &texture);
    Vector2f scale(1.0f, 1.0f);
    const int32_t width = texture.GetDataWidth();
    const int32_t height = texture.GetDataHeight();
    // A texture stored padded to a power of two shows only its data part.
    if (texture.GetDimension() == kTexture2D && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) && !texture.CanUseNonPowerOfTwo())
    {
        // Skipped mip levels count only for a texture that has a mip chain.
        const int32_t shift = texture.GetMipmapCount() > 1 ? Texture::GetMasterTextureLimit() : 0;
        scale = Vector2f(ScaleOf(width, texture.GetGPUWidth(), shift), ScaleOf(height, texture.GetGPUHeight(), shift));
    }
    // Set even when the scale is 1, or a shared material would keep the scale of the texture drawn
    // before.
    material.SetTextureScaleAndOffset(Names().mainTex, scale, Vector2f(0.0f, 0.0f));
}

void SetGUIRectProperties(Material& material, const Rectf& rect, float borderWidth, float cornerRadius)
{
    material.SetVector(Names().rect, Vector4f(rect.x, rect.y, rect.width, rect.height));
    material.SetFloat(Names().borderWidth, std::max(borderWidth, 0.0f));
    // The radius loses its fraction and is held to half of each side, rounded. A radius of 8.7 on
    // a 5 x 20 rect is the least of 8, 3 and 10, so 3.
    const float radius = std::min({std::trunc(cornerRadius), std::floor(rect.width * 0.5f + 0.5f), std::floor(rect.height * 0.5f + 0.5f)});
    material.SetFloat(Names().cornerRadius, radius);
    material.SetFloat(Names().pixelScale, GetGUIPixelScale());
}

// A negative pass draws every pass of the material. Without a material the plain texture one is
// used, whatever the corner radius, so a caller that wants the rounded rect material must pass it.
// A material passed in keeps the properties written here.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int32_t leftBorder, int32_t rightBorder, int32_t topBorder,
                    int32_t bottomBorder, ColorRGBA32 color, float borderScale, float borderWidth, float cornerRadius, Material* material,
                    int32_t pass)
{
    Material* defaultMaterial = MakeMaterials();
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    GfxDevice* device = GetGfxDevicePtr();
    DynamicVBO* vbo = device != nullptr ? device->GetDynamicVBO() : nullptr;
    if (vbo == nullptr)
        return;

    const float texelX = texture->GetTexelSizeX();
    const float texelY = texture->GetTexelSizeY();
    const float uScale = texelX * static_cast<float>(texture->GetDataWidth());
    const float vScale = texelY * static_cast<float>(texture->GetDataHeight());
    const Rectf rounded = PixelRoundRect(screenRect);
    const float x = rounded.x, y = rounded.y;
    const float right = rounded.x + rounded.width, bottom = rounded.y + rounded.height;
    // The source rect is in fractions of the texture's data, so 1 maps to texel size times data
    // size.
    const float u0 = uScale * sourceRect.x, u1 = uScale * (sourceRect.x + sourceRect.width);
    const float vLow = vScale * sourceRect.y, vHigh = vScale * (sourceRect.y + sourceRect.height);

    const bool nineSlice = leftBorder != 0 || rightBorder != 0 || topBorder != 0 || bottomBorder != 0;
    const uint32_t vertexCount = nineSlice ? 16 : 4;
    const uint32_t indexCount = nineSlice ? 54 : 6;
    DynamicVBOChunkHandle chunk;
    if (!vbo->GetChunk(sizeof(GUIVertex), vertexCount, indexCount, kPrimitiveTriangles, chunk))
        return;
    GUIVertex* vertices = static_cast<GUIVertex*>(chunk.vertexPointer);
    uint16_t* indices = static_cast<uint16_t*>(chunk.indexPointer);
    if (!nineSlice)
    {
        // The texture's v grows upwards while GUI y grows downwards.
        WriteVertex(vertices[0], x, bottom, color, u0, vLow);
        WriteVertex(vertices[1], right, bottom, color, u1, vLow);
        WriteVertex(vertices[2], x, y, color, u0, vHigh);
        WriteVertex(vertices[3], right, y, color, u1, vHigh);
        std::copy(std::begin(kQuadIndices), std::end(kQuadIndices), indices);
    }
    else
    {
        // Screen borders are whole units taken inwards from each edge; bottom is subtracted
        // because y grows downwards. With x 10, width 100, left 4 and right 6 the columns are 10,
        // 14, 104 and 110.
        const Vector2f innerLow = PixelRoundPoint(Vector2f(x + static_cast<float>(leftBorder), bottom - static_cast<float>(bottomBorder)));
        const Vector2f innerHigh = PixelRoundPoint(Vector2f(right - static_cast<float>(rightBorder), y + static_cast<float>(topBorder)));
        const float columns[4] = {x, innerLow.x, innerHigh.x, right};
        const float rows[4] = {bottom, innerLow.y, innerHigh.y, y};
        // The border scale changes only how many texels a border covers, not its screen size. A
        // left border of 4 at texel size 1/64 reaches 0.0625 into the texture at scale 1, and
        // 0.125 at scale 2.
        const float us[4] = {u0, u0 + static_cast<float>(leftBorder) * texelX * borderScale, u1 - static_cast<float>(rightBorder) * texelX * borderScale, u1};
        const float vs[4] = {vLow, vLow + static_cast<float>(bottomBorder) * texelY * borderScale, vHigh - static_cast<float>(topBorder) * texelY * borderScale,
                             vHigh};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                WriteVertex(vertices[row * 4 + column], columns[column], rows[row], color, us[column], vs[row]);
        std::copy(std::begin(kNineSliceIndices), std::end(kNineSliceIndices), indices);
    }
    // The chunk is handed back before the checks below, so that an early return does not leave it
    // open, and before it is drawn.
    vbo->ReleaseChunk(chunk, vertexCount, indexCount);

    if (material == nullptr && defaultMaterial == nullptr)
        return;
    Material& drawn = material != nullptr ? *material : *defaultMaterial;
    // Both property calls must come before SetPass, which applies the material for the draw.
    SetGUITextureProperties(drawn, *texture);
    SetGUIRectProperties(drawn, rounded, borderWidth, cornerRadius);
    const int32_t passCount = drawn.GetPassCount();
    // Only reported: the loop below then matches no pass and nothing is drawn.
    if (pass >= passCount)
        ErrorString(Format("Invalid pass number (%d) for Graphics.DrawTexture. Material=%s, npasses=%d", pass, drawn.GetName(), passCount).c_str());
    ShaderPassContext* context = GetGlobalPassContextPtr();
    MeshVertexFormat* format = s_GUIVertexFormat.GetVertexFormat();
    if (context == nullptr || format == nullptr)
        return;
    Shader* shader = drawn.GetShader();
    const int32_t subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    for (int32_t i = 0; i < passCount; ++i)
    {
        if (pass >= 0 && pass != i)
            continue;
        const uint32_t channels = drawn.SetPass(i, *context, subShader);
        if (channels == kApplyPassNothingToDraw)
            continue;
        vbo->DrawChunk(chunk, channels, format->GetChannelMask(), format->GetVertexDeclaration(channels, nullptr, 0), nullptr, 0);
    }
}

// The whole texture as a single quad. Border width and radius go in as 0, which also clears values
// an earlier draw left on the material.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material, int32_t pass)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, color, 1.0f, 0.0f, 0.0f, material, pass);
}

// The whole texture with borders; if all four are 0 this too becomes a single quad and the border
// scale has no effect.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int32_t leftBorder, int32_t rightBorder, int32_t topBorder, int32_t bottomBorder,
                    ColorRGBA32 color, Material* material, float borderScale, int32_t pass)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), leftBorder, rightBorder, topBorder, bottomBorder, color, borderScale, 0.0f, 0.0f, material,
                   pass);
}
