#pragma once
#include <cstdint>

#include "Runtime/Camera/CommandBuffers/CommandBufferEventLists.h"
#include "Runtime/Camera/Lighting/LightingLimits.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture;

// What the lighting code reads of a texture used as cookie or falloff: its
// identifier, the two sizes and two further words it reports, its data size
// and its HDR decode values. Copied unchanged into every active light.
struct LightTextureInfo
{
    TextureID textureID = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t dimension = 0;
    int32_t extraValue = 0;
    float dataWidth = 0.0f;
    float dataHeight = 0.0f;
    Vector4f hdrDecode = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
};
// From the texture; all zeros without one.
void GetLightTextureInfo(LightTextureInfo& info, const Texture* texture);

// The light as the GI runtime and the shaders see it. Spot and point: the
// position with w 1; directional: the forward direction with w 0. The colour
// is in the active colour space.
struct GILightInput
{
    Vector4f position = Vector4f(0.0f, 0.0f, 0.0f, 1.0f);
    Vector4f direction = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
    ColorRGBAf color = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    float range = 0.0f;
    float falloff = 0.0f;     // 25 / range² for local lights
    float spotAngle = -1.0f;  // degrees, -1 but for spot lights
    int32_t type = kLightPoint;
};

// The GI runtime's falloff table: 16 floats under the GI label, shared by
// the lights that hold it. Any thread may release it.
class LightFalloffTable : public ThreadSharedObject<LightFalloffTable>
{
public:
    // Copies the 16 values into a block of its own.
    LightFalloffTable(MemoryLabel label, const float values[kLightFalloffTableSize]);
    ~LightFalloffTable();
    LightFalloffTable(const LightFalloffTable&) = delete;
    LightFalloffTable& operator=(const LightFalloffTable&) = delete;

    const float* GetData() const { return m_Data; }

private:
    float* m_Data;
};

// A counted reference to a falloff table, null for none. Assigning takes
// the new table before releasing the old one.
class LightFalloffTableRef
{
public:
    LightFalloffTableRef() = default;
    LightFalloffTableRef(const LightFalloffTableRef& other);
    LightFalloffTableRef& operator=(const LightFalloffTableRef& other);
    ~LightFalloffTableRef() { Reset(); }

    void Set(LightFalloffTable* table);
    void Reset();
    LightFalloffTable* Get() const { return m_Table; }
    // The referenced table's 16 floats; null without a table.
    const float* GetTableData() const { return m_Table != nullptr ? m_Table->GetData() : nullptr; }

private:
    LightFalloffTable* m_Table = nullptr;
};

// Fills the 16 entries the GI runtime hands its kit: the kit's defaults with
// entries 0 and 1 at 0 and entries 2 to 14 the light falloff at the table's
// distances; entry 15 keeps the default.
void FillLightFalloffTable(float table[kLightFalloffTableSize], const float kitDefaults[kLightFalloffTableSize]);

// A light's parameters, as the user set them, and what follows from them.
// Kept apart from the counted record so that a copy is one assignment.
struct LightDataFields
{
    InstanceID ownerInstanceID = kInstanceIDNone;  // the context of its reports
    ColorRGBAf color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);  // sRGB-encoded
    uint32_t cullingMask = 0xFFFFFFFFu;
    int32_t type = kLightPoint;
    float intensity = 1.0f;
    float range = 10.0f;
    Vector2f areaSize = Vector2f(1.0f, 1.0f);
    float spotAngle = 30.0f;  // full cone, degrees
    float cookieSize = 10.0f;
    float spotCotangent = 0.0f;      // derived
    float spotInverseCosine = 0.0f;  // derived
    int32_t renderMode = kLightRenderModeAuto;
    int32_t bakedOcclusionChannel = -1;
    int32_t bakedOcclusionCompanion = 0;
    int32_t lightmappingFlags = kLightmappingFlagRealtime;
    bool hasCookie = false;
    bool drawHalo = false;
    InstanceID cookie = kInstanceIDNone;
    LightTextureInfo cookieInfo;
    float colorTemperature = 6570.0f;
    bool useColorTemperature = false;
    int32_t shadowType = 0;  // 0 none, 1 hard, 2 soft
    int32_t shadowResolution = -1;
    int32_t shadowCustomResolution = -1;
    float shadowStrength = 1.0f;
    float shadowBias = 0.05f;
    float shadowNormalBias = 0.4f;
    float shadowNearPlane = 0.2f;
    float indirectMultiplier = 1.0f;  // the share of the light the GI bounce takes
    GILightInput giLight;          // derived
    ColorRGBAf linearColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);  // derived
    float areaRange = 0.0f;        // derived
    Matrix4x4f lightToWorld = Matrix4x4f::identity;  // scale included; column 2 forward, column 3 position
    Matrix4x4f worldToLight = Matrix4x4f::identity;  // position and rotation only
    LightFalloffTableRef falloffTable;

    bool CastsShadows() const { return shadowType != 0; }
    Vector3f GetPosition() const { return lightToWorld.GetPosition(); }
    Vector3f GetForward() const { return lightToWorld.GetAxisZ(); }
};

// A light's record, shared by the light and every active-light list that
// holds it for the frame. Whoever writes it first makes it private
// (Light::UnshareLightData). The counts change atomically; the last release,
// on any thread, frees it.
struct SharedLightData : ThreadSharedObject<SharedLightData>, LightDataFields
{
    explicit SharedLightData(MemoryLabel label) : ThreadSharedObject(label) {}
    // A copy with one reference; the falloff table is shared one more time.
    // The copy takes the command buffers over and leaves duplicates in the
    // source, so the light that unshares keeps the buffers its users know.
    SharedLightData(MemoryLabel label, const SharedLightData& other) : ThreadSharedObject(label), LightDataFields(other)
    {
        commandBuffers.TakeOverFrom(other.commandBuffers);
    }

    // The command buffers of the light's events (kLightEventCount). Mutable:
    // copying the record hands them to the copy.
    mutable CommandBufferEventLists commandBuffers{kLightEventCount};
};

// The graphics settings' two light flags; both off while there are no
// graphics settings. The camera unit installs where they come from.
struct LightGraphicsFlags
{
    bool linearIntensity = false;
    bool colorTemperature = false;
};
using LightGraphicsFlagsSource = LightGraphicsFlags (*)();
void SetLightGraphicsFlagsSource(LightGraphicsFlagsSource source);
LightGraphicsFlags GetLightGraphicsFlags();

// Recomputes the derived values: linear colour, spot values, area range and
// the GI input light, for the flags and whether the colour space is linear.
// A type outside 0..3 is reported ("Unsupported light type") and kept.
void ComputeDerivedLightValues(LightDataFields& data, const LightGraphicsFlags& flags, bool linearColorSpace);

// The light's lightmapping mode (area lights are always baked).
int32_t GetLightmappingMode(int32_t type, int32_t lightmappingFlags);
inline int32_t GetLightmappingMode(const LightDataFields& data) { return GetLightmappingMode(data.type, data.lightmappingFlags); }
// The flags as read: area lights 0x20002, 0 as 0x10001.
int32_t GetEffectiveLightmappingFlags(int32_t type, int32_t lightmappingFlags);

// intensity x (0.3 r + 0.59 g + 0.11 b) of the user's colour.
inline float LightBrightness(const LightDataFields& data)
{
    return data.intensity * (0.3f * data.color.r + 0.59f * data.color.g + 0.11f * data.color.b);
}

// The falloff of every local light at x = distance² / range².
float LightAttenuation(float x);
// 1 / (25 / range² x distance² + 1) for four lanes, without the fade.
inline void LightAttenuationVector(const float distancesSquared[4], const float rangesSquared[4], float out[4])
{
    for (int lane = 0; lane < 4; ++lane)
        out[lane] = 1.0f / (kLightFalloffFactor / rangesSquared[lane] * distancesSquared[lane] + 1.0f);
}
