/*
 * Works out, from a light's user-set parameters, the values that shaders and the GI runtime read,
 * and counts the references to the falloff tables that lights share. ComputeDerivedLightValues
 * depends on the order of its steps, since the GI light takes over the linear colour and the area
 * range found before it. The graphics flags are asked of an installed callback, both being off
 * without one. LightAttenuation gives the falloff curve and also fills the table meant for the GI
 * runtime.
 */
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/IEnlighten.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/Graphics/Textures/Texture.h"

namespace
{
LightGraphicsFlagsSource s_FlagsSource = nullptr;

// The distances of table entries 2 to 14.
constexpr float kFalloffTableDistances[13] = {0.68138516f, 0.53452247f, 0.44320264f, 0.37796447f, 0.32732683f, 0.2857143f, 0.25f,
                                              0.21821789f, 0.18898223f, 0.1611646f,  0.13363062f, 0.10482848f, 0.07142857f};
} // namespace

void GetLightTextureInfo(LightTextureInfo& info, const Texture* texture)
{
    // Cleared before the null test, so a reused record keeps nothing of an earlier texture.
    info = LightTextureInfo();
    if (texture == nullptr)
        return;
    info.textureID = texture->GetTextureID();
    info.width = texture->GetGPUWidth();
    info.height = texture->GetGPUHeight();
    info.dimension = texture->GetDimension();
    info.extraValue = texture->GetExtraPropertyValue();
    info.dataWidth = static_cast<float>(texture->GetDataWidth());
    info.dataHeight = static_cast<float>(texture->GetDataHeight());
    info.hdrDecode = GetTextureDecodeValues(texture->GetLightmapFormat(), texture->GetActiveTextureColorSpace());
}

LightFalloffTable::LightFalloffTable(MemoryLabel label, const float values[kLightFalloffTableSize]) : ThreadSharedObject(label)
{
    // The block is allocated under kMemGI whatever label the object has, and the destructor must
    // free it under the same one.
    m_Data = static_cast<float*>(KESTU_MALLOC(kMemGI, sizeof(float) * kLightFalloffTableSize));
    std::memcpy(m_Data, values, sizeof(float) * kLightFalloffTableSize);
}

LightFalloffTable::~LightFalloffTable()
{
    FreeWithLabel(m_Data, kMemGI);
    m_Data = nullptr;
}

LightFalloffTableRef::LightFalloffTableRef(const LightFalloffTableRef& other) : m_Table(other.m_Table)
{
    if (m_Table != nullptr)
        m_Table->Retain();
}

LightFalloffTableRef& LightFalloffTableRef::operator=(const LightFalloffTableRef& other)
{
    Set(other.m_Table);
    return *this;
}

// Retaining before releasing allows the same table to be set again: a count of 1 goes to 2 and
// back without reaching 0.
void LightFalloffTableRef::Set(LightFalloffTable* table)
{
    if (table != nullptr)
        table->Retain();
    LightFalloffTable* old = m_Table;
    m_Table = table;
    if (old != nullptr)
        old->Release();
}

void LightFalloffTableRef::Reset()
{
    // While the GI runtime exists the reference passes through its default
    // table first, which makes that table on the first release.
    if (m_Table != nullptr)
        if (IEnlighten* gi = GetIEnlighten())
            if (LightFalloffTable* fallback = gi->GetLightFalloffTable(); fallback != nullptr && fallback != m_Table)
                Set(fallback);
    // After the detour this drops the reference to the default table that Set just took; otherwise
    // it drops the original one.
    LightFalloffTable* old = m_Table;
    m_Table = nullptr;
    if (old != nullptr)
        old->Release();
}

void FillLightFalloffTable(float table[kLightFalloffTableSize], const float kitDefaults[kLightFalloffTableSize])
{
    std::memcpy(table, kitDefaults, sizeof(float) * kLightFalloffTableSize);
    table[0] = 0.0f;
    table[1] = 0.0f;
    // LightAttenuation takes a squared distance, hence the product. Entry 8 lies at 0.25, so x is
    // 0.0625 and the unfaded value is 1 / (1 + 25 * 0.0625), about 0.39.
    for (int i = 0; i < 13; ++i)
        table[2 + i] = LightAttenuation(kFalloffTableDistances[i] * kFalloffTableDistances[i]);
}

void SetLightGraphicsFlagsSource(LightGraphicsFlagsSource source) { s_FlagsSource = source; }

LightGraphicsFlags GetLightGraphicsFlags() { return s_FlagsSource != nullptr ? s_FlagsSource() : LightGraphicsFlags(); }

void ComputeDerivedLightValues(LightDataFields& data, const LightGraphicsFlags& flags, bool linearColorSpace)
{
    // 1. Linear colour.
    if (flags.linearIntensity)
    {
        // White leaves the colour as it is unless both the graphics flag and the light ask for a
        // temperature.
        ColorRGBAf temperature(1.0f, 1.0f, 1.0f, 1.0f);
        if (flags.colorTemperature && data.useColorTemperature)
            temperature = ColorTemperatureToRGB(data.colorTemperature);
        for (int c = 0; c < 3; ++c)
            data.linearColor[c] = GammaToLinearSpace(data.color[c]) * temperature[c] * data.intensity;
        data.linearColor.a = data.color.a * temperature.a * data.intensity;
    }
    else
    {
        // Intensity is applied before the conversion here, so it acts non-linearly: white at
        // intensity 0.5 gives about 0.21, where the branch above gives 0.5. Alpha is scaled but
        // not converted in either branch.
        for (int c = 0; c < 3; ++c)
            data.linearColor[c] = GammaToLinearSpace(data.color[c] * data.intensity);
        data.linearColor.a = data.intensity * data.color.a;
    }

    // 2. Spot values from half the cone angle.
    const float halfAngle = data.spotAngle / 360.0f * 2.0f * 3.1415927f * 0.5f;
    // A 30 degree cone has a half angle of 15 degrees, which gives a cotangent of about 3.73 and
    // an inverse cosine of about 1.035.
    data.spotCotangent = std::cos(halfAngle) / std::sin(halfAngle);
    data.spotInverseCosine = 1.0f / std::cos(halfAngle);

    // 3. Area range, before the GI light, which takes an area light's range
    // from it; a light too faint to reach the cut-off has none (not NaN).
    data.areaRange = std::sqrt(std::max(0.0f, data.intensity / kAreaLightCutoff - 1.0f)) * std::max(data.areaSize.x, data.areaSize.y) * 0.5f;

    // 4. The GI input light.
    GILightInput& gi = data.giLight;
    ColorRGBAf color = data.linearColor;
    // linearColor itself stays linear; only the GI copy goes back to gamma.
    if (!linearColorSpace)
    {
        for (int c = 0; c < 3; ++c)
            color[c] = LinearToGammaSpace(color[c]);
    }
    gi.color = color;
    gi.type = data.type;
    const Vector3f position = data.GetPosition();
    const Vector3f forward = data.GetForward();
    switch (data.type)
    {
    case kLightSpot:
        gi.position = Vector4f(position, 1.0f);
        gi.direction = Vector4f(forward, 0.0f);
        gi.range = data.range;
        // With the squared range divided out, a reader multiplies by the plain squared distance:
        // range 10 gives 25 / 100 = 0.25.
        gi.falloff = kLightFalloffFactor / (data.range * data.range);
        gi.spotAngle = data.spotAngle;
        break;
    case kLightPoint:
        gi.position = Vector4f(position, 1.0f);
        gi.direction = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        gi.range = data.range;
        gi.falloff = kLightFalloffFactor / (data.range * data.range);
        gi.spotAngle = -1.0f;
        break;
    case kLightDirectional:
        gi.position = Vector4f(forward, 0.0f);
        gi.direction = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        gi.range = data.range;
        gi.falloff = 0.0f;
        gi.spotAngle = -1.0f;
        break;
    // Only the range is written in this case; position, direction, falloff and spot angle keep
    // their previous values.
    case kLightArea:
        gi.range = data.areaRange;
        break;
    default:
        ErrorStringObject("Unsupported light type", data.ownerInstanceID);
        gi.range = data.range;
        break;
    }
}

int32_t GetEffectiveLightmappingFlags(int32_t type, int32_t lightmappingFlags)
{
    if (type == kLightArea)
        return kLightmappingFlagsArea;
    return lightmappingFlags == 0 ? kLightmappingFlagsDefault : lightmappingFlags;
}

int32_t GetLightmappingMode(int32_t type, int32_t lightmappingFlags)
{
    const int32_t flags = GetEffectiveLightmappingFlags(type, lightmappingFlags);
    // The order of the tests is the precedence when several mode bits are set: real-time, then
    // baked, then mixed. Flags with none of them count as real-time.
    if ((flags & kLightmappingFlagRealtime) != 0)
        return kLightmappingRealtime;
    if ((flags & kLightmappingFlagBaked) != 0)
        return kLightmappingBaked;
    if ((flags & kLightmappingFlagMixed) != 0)
        return kLightmappingMixed;
    return kLightmappingRealtime;
}

float LightAttenuation(float x)
{
    const float a = 1.0f / (1.0f + kLightFalloffFactor * x);
    if (x < kLightFadeStart)
        return a;
    // The fade factor is 1 at kLightFadeStart, so the curve has no step there. Beyond x = 1, the
    // edge of the range, the light gives nothing.
    if (x <= 1.0f)
        return a * ((x - kLightFadeStart) / kLightFadeSpan + 1.0f);
    return 0.0f;
}

