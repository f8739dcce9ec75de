/*
 * Supplies the six built-in quality levels from a table with one row per level. A QualitySetting
 * starts as the lowest level, and MakeDefaultQualitySetting then overwrites the table-driven
 * fields and the name for the level asked for. Fields outside the table are the same in all levels
 * and are set only by the constructor.
 */
#include "Runtime/Settings/QualitySetting.h"

#include "Runtime/Core/Logging/LogAssert.h"

// Position is the level index and matches the rows of kLevelDefaults, so both have to be reordered
// together.
const char* const kQualityLevelNames[kDefaultQualityLevelCount] = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
// Paired with the names above by index: the field "Simple" at index 2 belongs to "Medium".
const char* const kOldQualityLevelFieldNames[kDefaultQualityLevelCount] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};

namespace
{
// The columns of the default levels that differ between levels.
struct QualityLevelDefaults
{
    int32_t pixelLightCount;
    int32_t shadows;
    int32_t shadowResolution;
    int32_t shadowCascades;
    float shadowDistance;
    int32_t shadowmaskMode;
    int32_t blendWeights;
    int32_t textureQuality;
    int32_t anisotropicTextures;
    int32_t antiAliasing;
    int32_t vSyncCount;
    bool softParticles;
    bool highEndEffects; // soft vegetation, real-time reflection probes, camera-facing billboards
    float lodBias;
    int32_t particleRaycastBudget;
};

// Rows are filled by position, so a field added to or moved in the struct needs the same change in
// each row. The last column grows fourfold per level, from 4 to 4096.
constexpr QualityLevelDefaults kLevelDefaults[kDefaultQualityLevelCount] = {
    // lights shadows resolution cascades distance shadowmask weights texture aniso AA vsync soft high-end lod budget
    {0, 0, 0, 1, 15.0f, 0, 1, 1, 0, 0, 0, false, false, 0.3f, 4},
    {0, 0, 0, 1, 20.0f, 0, 2, 0, 0, 0, 0, false, false, 0.4f, 16},
    {1, 1, 0, 1, 20.0f, 0, 2, 0, 1, 0, 1, false, false, 0.7f, 64},
    {2, 2, 1, 2, 40.0f, 1, 2, 0, 1, 0, 1, false, true, 1.0f, 256},
    {3, 2, 2, 2, 70.0f, 1, 4, 0, 2, 2, 1, true, true, 1.5f, 1024},
    {4, 2, 2, 4, 150.0f, 1, 4, 0, 2, 2, 1, true, true, 2.0f, 4096},
};

// One table flag drives three settings, so the default levels switch them together.
void ApplyLevelDefaults(QualitySetting& setting, const QualityLevelDefaults& defaults)
{
    setting.pixelLightCount = defaults.pixelLightCount;
    setting.shadows = defaults.shadows;
    setting.shadowResolution = defaults.shadowResolution;
    setting.shadowCascades = defaults.shadowCascades;
    setting.shadowDistance = defaults.shadowDistance;
    setting.shadowmaskMode = defaults.shadowmaskMode;
    setting.blendWeights = defaults.blendWeights;
    setting.textureQuality = defaults.textureQuality;
    setting.anisotropicTextures = defaults.anisotropicTextures;
    setting.antiAliasing = defaults.antiAliasing;
    setting.vSyncCount = defaults.vSyncCount;
    setting.softParticles = defaults.softParticles;
    setting.softVegetation = defaults.highEndEffects;
    setting.realtimeReflectionProbes = defaults.highEndEffects;
    setting.billboardsFaceCameraPosition = defaults.highEndEffects;
    setting.lodBias = defaults.lodBias;
    setting.particleRaycastBudget = defaults.particleRaycastBudget;
}
}

QualitySetting::QualitySetting()
    : name(kQualityLevelNames[0]),
      shadowProjection(1),
      shadowNearPlaneOffset(3.0f),
      shadowCascade2Split(1.0f / 3.0f),
      shadowCascade4Split(1.0f / 15.0f, 0.2f, 7.0f / 15.0f),
      maximumLODLevel(0),
      asyncUploadTimeSlice(2),
      asyncUploadBufferSize(4),
      resolutionScalingFixedDPIFactor(1.0f)
{
    // Sets the members missing from the initialiser list, which have no value before this call.
    ApplyLevelDefaults(*this, kLevelDefaults[0]);
}

QualitySetting MakeDefaultQualitySetting(int index)
{
    AssertMsg(index >= 0 && index < kDefaultQualityLevelCount, "default quality level out of range");
    QualitySetting setting;
    // Covers an index that gets past the assertion: 6 or -1 gives the "Very Low" level.
    if (index < 0 || index >= kDefaultQualityLevelCount)
        return setting;
    // Index 3, for example, gives "High" with two pixel lights, shadow distance 40 and soft
    // particles off.
    ApplyLevelDefaults(setting, kLevelDefaults[index]);
    setting.name = kQualityLevelNames[index];
    return setting;
}
