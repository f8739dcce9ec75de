/*
 * Makes the engine's own small textures (flat colours, lookup tables, dither masks and one default
 * per supported dimension) and hands their IDs to the device. CreateBuiltinTextures drives it all:
 * the helpers create an object, write its pixels on the CPU and upload it, and the pointers are
 * kept in s_Builtins. The IDs then go into the default-per-dimension table and, as the last step,
 * into the device's built-in shader slots, so each texture must exist before its ID is read. An
 * absent texture stays null there and is passed on as ID 0. ForgetBuiltinTextures puts the shared
 * state back to its start values so that creation can run again.
 */
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/CubemapArray.h"
#include "Runtime/GfxDevice/DefaultTextures.h"
#include "Runtime/Graphics/Textures/Texture2DArray.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Dimensions run from 0 to 6 and index s_DefaultValues directly, so that array needs exactly this
// many initialisers.
constexpr int32_t kDimensionCount = 7;
// Built-in texture names 0 to 20 get a texture; the second spec cube and the
// probe volume none.
constexpr int32_t kBoundBuiltinNameCount = 21;
constexpr int32_t kDitherLayerCount = 16;
constexpr int32_t kDitherLayerPixels = 16;
constexpr float kTwoPi = 6.2831855f;

struct BuiltinTextureSet
{
    // Set before the first texture is made, so it means that creation was started, not that each
    // pointer below is filled. The 3D and array entries stay null on a device without that texture
    // kind.
    bool created = false;
    Texture2D* normalMap = nullptr;
    Texture2D* white = nullptr;
    Texture2D* black = nullptr;
    Texture2D* randomRotation = nullptr;
    Texture2D* red = nullptr;
    Texture2D* grey = nullptr;
    Texture2D* grayscaleRamp = nullptr;
    Texture2D* halo = nullptr;
    Texture2D* attenuation = nullptr;
    Cubemap* blackCube = nullptr;
    Texture2D* default2D = nullptr;
    Texture3D* default3D = nullptr;
    Texture2DArray* default2DArray = nullptr;
    CubemapArray* defaultCubeArray = nullptr;
    Cubemap* defaultCube = nullptr;
    Texture2D* ditherMask2D = nullptr;
    Texture3D* ditherMask3D = nullptr;
    Texture2D* nhxRoughness = nullptr;
};
BuiltinTextureSet s_Builtins;

// The value for "no default texture", with texture ID 0. It fills the table before creation and
// after ForgetBuiltinTextures, and answers requests for a dimension outside the table.
TexturePropertyValue MakeEmptyDefaultValue() { return TexturePropertyValue{0, kTexDimNone, kTexDimAny, 0, FastPropertyName(-1), -1, -1, -1}; }
TexturePropertyValue s_DefaultValues[kDimensionCount] = {MakeEmptyDefaultValue(), MakeEmptyDefaultValue(), MakeEmptyDefaultValue(),
                                                         MakeEmptyDefaultValue(), MakeEmptyDefaultValue(), MakeEmptyDefaultValue(),
                                                         MakeEmptyDefaultValue()};

// The random-rotation generator, in its process-start state; its 256 steps
// belong to the random-rotation texture alone.
uint32_t s_RandomState[4] = {0, 1, 1812433254u, 1900727103u};

// A xorshift generator with 128 bits of state. The mix of the oldest word must be taken before the
// words move down one place, as x is overwritten by the next line. The state must not become all
// zero, or each later result would be zero too.
uint32_t NextRandom()
{
    uint32_t& x = s_RandomState[0];
    uint32_t& y = s_RandomState[1];
    uint32_t& z = s_RandomState[2];
    uint32_t& w = s_RandomState[3];
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

float BuiltinClamp01(float value) { return std::min(std::max(value, 0.0f), 1.0f); }
// Adding 0.5 before the cut-off rounds to the nearest step: 0.5 gives 128 and 1.0 gives 255. The
// value must already lie in 0 to 1, since converting a float outside the target's range is
// undefined; callers clamp where their formula can leave it.
uint8_t ToUnorm8(float value) { return static_cast<uint8_t>(value * 255.0f + 0.5f); }
uint16_t ToUnorm16(float value) { return static_cast<uint16_t>(value * 65535.0f + 0.5f); }

// A value in the texture's single channel, 16-bit for Alpha16.
void StoreAlpha(Texture2D& texture, uint8_t* texel, float value)
{
    if (texture.GetTextureFormat() == kTexFormatAlpha16)
    {
        // Copied as bytes because the texel pointer is a plain byte pointer. This writes two
        // bytes, which is why CreateBuiltinTexture2D walks Alpha16 textures with ForEachTexel16
        // instead of ForEachTexel.
        const uint16_t unit = ToUnorm16(value);
        std::memcpy(texel, &unit, sizeof(unit));
    }
    else
    {
        *texel = ToUnorm8(value);
    }
}

// The colour is a template argument because the texel callback has no parameter to carry one; each
// colour becomes its own function. It writes four bytes, so it suits four-byte formats such as
// RGBA32.
template <uint8_t R, uint8_t G, uint8_t B, uint8_t A>
void FillConstant(Texture2D&, uint8_t* texel, int32_t, int32_t, int32_t, int32_t)
{
    texel[0] = R;
    texel[1] = G;
    texel[2] = B;
    texel[3] = A;
}

// Stores a 2 x 2 rotation matrix per texel, as cosine, minus sine, sine, cosine, moved from the
// range -1 to 1 into 0 to 1. An angle of 0 gives the bytes 255, 128, 128, 255. Each call draws one
// random number, so the result depends on the order in which the texels are visited.
void FillRandomRotation(Texture2D&, uint8_t* texel, int32_t, int32_t, int32_t, int32_t)
{
    // These bits are the float just above 2 to the power -23. Multiplied by the low 23 random
    // bits, it spreads them over 0 to 1, with the largest, 8388607, rounding to 1.0, so the angle
    // covers a full turn.
    uint32_t epsilonBits = 0x34000001u;
    float epsilon;
    std::memcpy(&epsilon, &epsilonBits, sizeof(epsilon));
    const float angle = static_cast<float>(NextRandom() & 0x7FFFFFu) * epsilon * kTwoPi;
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    texel[0] = texel[3] = ToUnorm8(BuiltinClamp01(cosine * 0.5f + 0.5f));
    texel[1] = ToUnorm8(BuiltinClamp01(0.5f - sine * 0.5f));
    texel[2] = ToUnorm8(BuiltinClamp01(sine * 0.5f + 0.5f));
}

// The column number is the grey level, which fits the 256-pixel width exactly: column 0 is 0 and
// column 255 is 255. In a wider texture the byte would wrap round to 0.
void FillGrayscaleRamp(Texture2D&, uint8_t* texel, int32_t x, int32_t, int32_t, int32_t)
{
    texel[0] = texel[1] = texel[2] = texel[3] = static_cast<uint8_t>(x);
}

// Falls off with the squared distance from the centre, measured at pixel centres. At width 64,
// column 0 has u = -31.5 / 32 = -0.984 and column 32 has u = 0.016. The four middle pixels come
// out as 255. The limit of 1 keeps the corners, where the sum reaches about 1.94, at 0 instead of
// negative.
void FillHalo(Texture2D&, uint8_t* texel, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int32_t halfWidth = width / 2;
    const int32_t halfHeight = height / 2;
    const float u = (static_cast<float>(x - halfWidth) + 0.5f) / static_cast<float>(halfWidth);
    const float v = (static_cast<float>(y - halfHeight) + 0.5f) / static_cast<float>(halfHeight);
    *texel = ToUnorm8(1.0f - std::min(u * u + v * v, 1.0f));
}

// The lighting code's light attenuation over the normalised distance.
float LightAttenuation(float t)
{
    // From here on a linear factor pulls the curve down to zero at t = 1, where the plain formula
    // would still give 1/26. At t = 0.82 the factor is 0.5, so 1 / 21.5 = 0.0465 becomes about
    // 0.0233.
    constexpr float kFadeStart = 0.64000005f;
    if (t > 1.0f)
        return 0.0f;
    float attenuation = 1.0f / (1.0f + 25.0f * t);
    if (t >= kFadeStart)
        attenuation *= (t - kFadeStart) / -0.35999995f + 1.0f;
    return attenuation;
}

// The last texel is forced to zero because its own distance stays short of 1: at width 1024 it is
// 1023/1024, which would store 7 in 16 bits. With clamped sampling, lookups past the end then read
// zero.
void FillAttenuation(Texture2D& texture, uint8_t* texel, int32_t x, int32_t, int32_t width, int32_t)
{
    StoreAlpha(texture, texel, x < width - 1 ? LightAttenuation(static_cast<float>(x) / static_cast<float>(width)) : 0.0f);
}

// A table of a normalised specular power: x sets the base n, y sets the exponent s through the
// roughness r, and the clamped result is stored with the sRGB curve applied. Widths must be above
// 1 because of the division by width - 1.
void FillNHxRoughness(Texture2D& texture, uint8_t* texel, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const float n = std::pow(static_cast<float>(x) / static_cast<float>(width - 1), 0.25f);
    // Dividing by the height less one half keeps r below 1: row 63 of 64 gives 63 / 63.5 = 0.992.
    const float r = static_cast<float>(y) / (static_cast<float>(height) - 0.5f);
    // The argument stays between 0.03 and 0.998, so the logarithm is negative and never zero, and
    // the division below is defined. Row 0 gives an exponent near 3 million, the last row about
    // 1.1.
    const float p = std::log2((1.0f - r) * 0.968f + 0.03f);
    const float q = 10.0f / p;
    const float s = q * q * 0.25f;
    // The clamp matters in the last column, where n is 1 and the large exponents of the first rows
    // push the value far above 1; ToUnorm8 and ToUnorm16 need it in range.
    const float v = BuiltinClamp01(std::pow(n, s) * (s + 2.0f) / kTwoPi / 445.72195f);
    float result;
    if (v <= 0.0031308f)
        result = v * 12.92f;
    else if (v < 1.0f)
        result = 1.055f * std::pow(v, 0.4166667f) - 0.055f;
    else
        result = 1.0f;
    // Fades the peak of the last column in over the first rows, so that it starts at zero: with 64
    // rows, row 0 is multiplied by 0, row 3 by about 0.94, and row 4 (r = 0.063) is left alone.
    if (x >= width - 1 && r <= 0.05f)
        result *= r / 0.05f;
    StoreAlpha(texture, texel, result);
}

void ApplyWrapClamp(Texture& texture)
{
    GLTextureSettings& settings = texture.GetSettings();
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = kTexWrapClamp;
    texture.ApplySettings();
}

void ApplyPointFiltering(Texture& texture)
{
    GLTextureSettings& settings = texture.GetSettings();
    settings.m_FilterMode = kTexFilterPoint;
    settings.m_Aniso = 0;
    texture.ApplySettings();
}

// Creates, fills and uploads one 2D texture, or returns null if the object can't be made. The fill
// callback must write as many bytes per texel as the format has. The pixels and the colour-space
// flag are set before the upload at the end, so the uploaded image already has them.
Texture2D* CreateBuiltinTexture2D(const char* name, int32_t width, int32_t height, TextureFormat format, TexelCallback fill, bool sRGB,
                                  bool mipChain)
{
    Texture2D* texture = CreateTexture2DObject(kMemTexture, kCreatedFromCodeAwakeMode);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kBuiltinTexture2DHideFlags);
    texture->InitTexture(width, height, format, mipChain ? kTextureInitMipmap : 0, 1, -1);
    texture->SetStoredColorSpaceNoApply(sRGB ? 1 : 0);
    texture->SetName(name);
    texture->GetSettings().m_Aniso = 0;
    if (format == kTexFormatAlpha16)
        ForEachTexel16(*texture, fill);
    else
        ForEachTexel(*texture, fill);
    // Fill callbacks run before this choice, so a mip chain is built by Apply from finished
    // pixels; without one there is nothing to rebuild.
    if (mipChain)
        texture->Apply();
    else
        texture->UploadWithoutMipRebuild();
    return texture;
}

// A 1 x 1 cube with the same colour on its six faces, so sampling in any direction gives that
// colour. A face whose image can't be reached is skipped, not treated as a failure.
Cubemap* CreateBuiltinCubemap(const char* name, ColorRGBA32 color)
{
    Cubemap* texture = Cubemap::CreateObjectFromCode(kCreatedFromCodeAwakeMode, kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kBuiltinTextureHideFlags);
    texture->InitTexture(1, 1, kTexFormatRGBA32, 0, 6, -1);
    texture->SetStoredColorSpaceNoApply(1);
    texture->SetName(name);
    for (int32_t face = 0; face < 6; ++face)
    {
        ImageReference pixels;
        if (texture->GetImageReference(pixels, face, 0))
            pixels.ClearImage(color, kClearImageAll);
    }
    texture->UploadWithoutMipRebuild();
    ApplyWrapClamp(*texture);
    return texture;
}

// The defaults use 128, one step above the 127 of the grey built-in texture; the two are separate
// textures and their values are not interchangeable.
const ColorRGBA32 kDefaultGrey(128, 128, 128, 128);

// Treats the four bytes at the pointer as a 1 x 1 RGBA32 image with a four-byte row, so the caller
// must own at least that much memory.
void ClearOnePixel(uint8_t* pixel)
{
    ImageReference(1, 1, 4, kTexFormatRGBA32, pixel).ClearImage(kDefaultGrey, kClearImageAll);
}

Texture3D* CreateDefault3D()
{
    Texture3D* texture = static_cast<Texture3D*>(CreateTextureObjectFromCode(&NativeType::Texture3D, kMemTexture, kCreatedFromCodeAwakeMode));
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kBuiltinTextureHideFlags);
    texture->InitTexture(1, 1, 1, kTexFormatRGBA32, false);
    texture->SetStoredColorSpaceNoApply(1);
    texture->SetName("KestuDefault3D");
    if (texture->GetImageData() != nullptr)
        ClearOnePixel(texture->GetImageData());
    texture->Apply(false);
    return texture;
}

Texture2DArray* CreateDefault2DArray()
{
    Texture2DArray* texture =
        static_cast<Texture2DArray*>(CreateTextureObjectFromCode(&NativeType::Texture2DArray, kMemTexture, kCreatedFromCodeAwakeMode));
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kBuiltinTextureHideFlags);
    texture->InitTexture(1, 1, 1, kTexFormatRGBA32, false);
    texture->SetStoredColorSpaceNoApply(1);
    texture->SetName("KestuDefault2DArray");
    if (texture->GetImageData() != nullptr)
        ClearOnePixel(texture->GetImageData());
    texture->Apply(false);
    return texture;
}

CubemapArray* CreateDefaultCubeArray()
{
    CubemapArray* texture = CubemapArray::CreateObjectFromCode(kCreatedFromCodeAwakeMode, kMemTexture);
    texture->SetHideFlags(kBuiltinTextureHideFlags);
    texture->InitTexture(1, 1, 1, kTexFormatRGBA32, false);
    texture->SetStoredColorSpaceNoApply(1);
    texture->SetName("KestuDefaultCubeArray");
    if (texture->GetImageData() != nullptr)
    {
        // The faces lie one after another, one face size apart. A 1 x 1 RGBA32 face has four
        // bytes, so face 5 starts at byte 20.
        for (int32_t face = 0; face < 6; ++face)
            ClearOnePixel(texture->GetImageData() + texture->GetFaceSize() * static_cast<uint32_t>(face));
    }
    texture->Apply(false);
    return texture;
}

// 16 layers of 4 x 4 pixels: layer i has i pixels set for i below 8, and
// layer 15 - i the rest of the pattern, so no layer has exactly 8.
void MakeDitherLayers(uint8_t (&bytes)[kDitherLayerCount * kDitherLayerPixels])
{
    // The numbers 0 to 7 give the order in which eight checkerboard pixels turn on; the 9s are
    // never below i, so they stay off in layers 0 to 7 and on in layers 8 to 15. For i = 3, layer
    // 3 sets the pixels holding 0, 1 and 2, and layer 12 sets the other 13.
    constexpr uint8_t kPattern[kDitherLayerPixels] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    for (int32_t i = 0; i < 8; ++i)
    {
        for (int32_t j = 0; j < kDitherLayerPixels; ++j)
        {
            bytes[i * kDitherLayerPixels + j] = kPattern[j] < i ? 255 : 0;
            bytes[(15 - i) * kDitherLayerPixels + j] = kPattern[j] >= i ? 255 : 0;
        }
    }
}

// Puts the same 256 bytes into a 2D and a 3D texture. The 2D form stacks the layers downwards, so
// layer i starts at row 4 * i of 64; the 3D form holds one layer per slice. Both copies rely on a
// one-byte format and no mip levels, which makes the image exactly as large as the array.
void CreateDitherMaskTextures(bool has3DTextures)
{
    uint8_t bytes[kDitherLayerCount * kDitherLayerPixels];
    MakeDitherLayers(bytes);

    Texture2D* mask2D = CreateTexture2DObject(kMemTexture, kCreatedFromCodeAwakeMode);
    if (mask2D != nullptr)
    {
        mask2D->SetHideFlags(kBuiltinTextureHideFlags);
        mask2D->SetName("KestuDitherMask2D");
        mask2D->InitTexture(4, 4 * kDitherLayerCount, kTexFormatAlpha8, 0, 1, -1);
        // Point filtering keeps neighbouring pixels from blending; in the 2D form the last row of
        // one layer touches the first row of the next.
        ApplyPointFiltering(*mask2D);
        mask2D->UnshareTextureData();
        if (TextureData* data = mask2D->GetTextureData(); data != nullptr && data->GetData() != nullptr)
            std::memcpy(data->GetData(), bytes, sizeof(bytes));
        mask2D->Apply();
        s_Builtins.ditherMask2D = mask2D;
    }
    if (!has3DTextures)
        return;
    Texture3D* mask3D = static_cast<Texture3D*>(CreateTextureObjectFromCode(&NativeType::Texture3D, kMemTexture, kCreatedFromCodeAwakeMode));
    if (mask3D == nullptr)
        return;
    mask3D->SetHideFlags(kBuiltinTextureHideFlags);
    mask3D->SetName("KestuDitherMask3D");
    mask3D->InitTexture(4, 4, kDitherLayerCount, kTexFormatAlpha8, false);
    ApplyPointFiltering(*mask3D);
    if (mask3D->GetImageData() != nullptr)
        std::memcpy(mask3D->GetImageData(), bytes, sizeof(bytes));
    mask3D->Apply(false);
    s_Builtins.ditherMask3D = mask3D;
}

TextureID IDOf(const Texture* texture) { return texture != nullptr ? texture->GetTextureID() : TextureID(0); }

void SetBuiltinTextureProperties()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const BuiltinTextureSet& b = s_Builtins;
    struct Binding
    {
        BuiltinShaderTexEnvParam name;
        const Texture* texture;
    };
    // The array size is fixed, so a missing entry would still compile: it would be
    // zero-initialised and clear the slot of name 0. Change the list and kBoundBuiltinNameCount
    // together.
    const Binding bindings[kBoundBuiltinNameCount] = {
        {kShaderTexEnvWhite, b.white},
        {kShaderTexEnvBlack, b.black},
        {kShaderTexEnvRed, b.red},
        {kShaderTexEnvGray, b.grey},
        {kShaderTexEnvGrey, b.grey},
        {kShaderTexEnvGrayscaleRamp, b.grayscaleRamp},
        {kShaderTexEnvGreyscaleRamp, b.grayscaleRamp},
        {kShaderTexEnvBump, b.normalMap},
        {kShaderTexEnvBlackCube, b.blackCube},
        {kShaderTexEnvLegacyLightmap, b.black},
        {kShaderTexEnvLightmap, b.black},
        {kShaderTexEnvLightmapInd, b.black},
        {kShaderTexEnvShadowMask, b.white},
        {kShaderTexEnvDynamicLightmap, b.black},
        {kShaderTexEnvDynamicDirectionality, b.black},
        {kShaderTexEnvDynamicNormal, b.black},
        {kShaderTexEnvDitherMaskLOD, b.ditherMask3D},
        {kShaderTexEnvDitherMaskLOD2D, b.ditherMask2D},
        {kShaderTexEnvRandomRotation16, b.randomRotation},
        {kShaderTexEnvNHxRoughness, b.nhxRoughness},
        {kShaderTexEnvSpecCube0, b.blackCube},
    };
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    for (const Binding& binding : bindings)
    {
        values.dirty = true;
        // The slot's first word is the texture, the second its dimension.
        BuiltinTexEnv& slot = values.texEnvs[binding.name];
        slot.textureID = IDOf(binding.texture);
        // A null texture leaves both ID and dimension at 0, as happens to the 3D dither mask on a
        // device without 3D textures.
        slot.word1 = binding.texture != nullptr ? static_cast<uint32_t>(binding.texture->GetDimension()) : 0u;
        slot.word3 = 0;
    }
}
} // namespace

void CreateBuiltinTextures()
{
    BuiltinTextureSet& b = s_Builtins;
    if (b.created)
        return;
    b.created = true;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Without Alpha16 support the two lookup tables fall back to 8 bits; StoreAlpha checks the
    // texture's format, so the fill functions serve both.
    const TextureFormat sixteenBit = caps.supportsTextureFormat[kTexFormatAlpha16] ? kTexFormatAlpha16 : kTexFormatAlpha8;

    b.normalMap = CreateBuiltinTexture2D("KestuNormalMap", 4, 4, kTexFormatRGBA32, &FillConstant<127, 127, 255, 127>, false, false);
    b.white = CreateBuiltinTexture2D("KestuWhite", 4, 4, kTexFormatRGBA32, &FillConstant<255, 255, 255, 255>, true, false);
    b.black = CreateBuiltinTexture2D("KestuBlack", 4, 4, kTexFormatRGBA32, &FillConstant<0, 0, 0, 0>, true, false);
    b.randomRotation = CreateBuiltinTexture2D("KestuRandomRotation", 16, 16, kTexFormatRGBA32, &FillRandomRotation, false, false);
    b.red = CreateBuiltinTexture2D("KestuRed", 4, 4, kTexFormatRGBA32, &FillConstant<255, 0, 0, 0>, true, true);
    b.grey = CreateBuiltinTexture2D("KestuGrey", 4, 4, kTexFormatRGBA32, &FillConstant<127, 127, 127, 127>, true, false);
    b.grayscaleRamp = CreateBuiltinTexture2D("KestuGrayscaleRamp", 256, 2, kTexFormatRGBA32, &FillGrayscaleRamp, false, false);
    ApplyWrapClamp(*b.grayscaleRamp);
    b.halo = CreateBuiltinTexture2D("KestuHalo", 64, 64, kTexFormatAlpha8, &FillHalo, false, false);
    ApplyWrapClamp(*b.halo);
    b.attenuation = CreateBuiltinTexture2D("KestuAttenuation", 1024, 1, sixteenBit, &FillAttenuation, false, false);
    ApplyWrapClamp(*b.attenuation);
    b.blackCube = CreateBuiltinCubemap("KestuBlackCube", ColorRGBA32(0, 0, 0, 0));
    b.default2D = CreateBuiltinTexture2D("KestuDefault2D", 16, 16, kTexFormatRGBA32, &FillConstant<128, 128, 128, 128>, true, false);
    if (caps.has3DTexture)
        b.default3D = CreateDefault3D();
    if (caps.has2DArrayTexture)
        b.default2DArray = CreateDefault2DArray();
    if (caps.hasCubemapArrayTexture)
        b.defaultCubeArray = CreateDefaultCubeArray();
    b.defaultCube = CreateBuiltinCubemap("KestuDefaultCube", kDefaultGrey);

    // Kinds the device lacks were not created and register ID 0. These calls must come before the
    // loop below, which reads the IDs back to build the property values.
    SetDefaultTextureIDForDimension(kTexDim2D, IDOf(b.default2D));
    SetDefaultTextureIDForDimension(kTexDim3D, IDOf(b.default3D));
    SetDefaultTextureIDForDimension(kTexDimCube, IDOf(b.defaultCube));
    SetDefaultTextureIDForDimension(kTexDim2DArray, IDOf(b.default2DArray));
    SetDefaultTextureIDForDimension(kTexDimCubeArray, IDOf(b.defaultCubeArray));
    FastPropertyName name;
    name.Init("default TexEnvs");
    for (int32_t dimension = 0; dimension < kDimensionCount; ++dimension)
        AssignTextureProperty(s_DefaultValues[dimension], GetDefaultTextureIDForDimension(dimension), dimension, 0, name);

    CreateDitherMaskTextures(caps.has3DTexture);
    b.nhxRoughness = CreateBuiltinTexture2D("KestuNHxRoughness", 256, 64, sixteenBit, &FillNHxRoughness, false, false);
    ApplyWrapClamp(*b.nhxRoughness);
    // Any dimension takes the 2D default; its property value keeps id 0.
    SetDefaultTextureIDForDimension(kTexDimAny, GetDefaultTextureIDForDimension(kTexDim2D));
    // Runs last because it copies the IDs of textures made up to this point, the dither masks and
    // the roughness table included.
    SetBuiltinTextureProperties();
}

// Resets pointers, property values, default IDs and the created flag without destroying a texture.
// Without the flag reset, the next CreateBuiltinTextures call would return at once.
void ForgetBuiltinTextures()
{
    s_Builtins = BuiltinTextureSet();
    for (TexturePropertyValue& value : s_DefaultValues)
        value = MakeEmptyDefaultValue();
    for (int32_t dimension = 0; dimension < kDimensionCount; ++dimension)
        SetDefaultTextureIDForDimension(dimension, 0);
    // Must match the initial value of s_RandomState, so that a second creation draws the same
    // numbers and produces the same random-rotation texture.
    const uint32_t start[4] = {0, 1, 1812433254u, 1900727103u};
    std::copy(start, start + 4, s_RandomState);
}

Texture2D* GetWhiteTexture() { return s_Builtins.white; }
Texture2D* GetBlackTexture() { return s_Builtins.black; }
Texture2D* GetAttenuationTexture() { return s_Builtins.attenuation; }
Texture2D* GetHaloTexture() { return s_Builtins.halo; }
Cubemap* GetBlackCubeTexture() { return s_Builtins.blackCube; }
TextureID GetBlackTextureID() { return IDOf(s_Builtins.black); }
TextureID GetBlackCubeTextureID() { return IDOf(s_Builtins.blackCube); }

// Returns a reference into the shared table, so what the caller sees through it changes when the
// textures are created or forgotten.
const TexturePropertyValue& GetDefaultTextureValueForDimension(int32_t dimension)
{
    static const TexturePropertyValue empty = MakeEmptyDefaultValue();
    return dimension >= 0 && dimension < kDimensionCount ? s_DefaultValues[dimension] : empty;
}
