/*
 * Reads and writes the settings and modules of a particle system through one set of templates, so
 * a single sequence of calls defines the layout for both directions. TransferParticleModules hands
 * each module to its own Transfer and, where there is one, runs its consistency step right after.
 * Branches on the stored version apply to reading alone and turn older fields into today's;
 * writing takes the current form. Field names, their order and the Align calls are the stored
 * format itself, so changing one of them needs a new version and a branch for the old data.
 */
#pragma once
// The stored form of a particle system (version 5): the component base, the
// main settings inline, then the 22 modules as sub-records named after their
// classes, in serialization order. Included where the transfers are
// instantiated (ParticleSystem.cpp) and by tests of older layouts.
#include <cstdio>
#include <utility>

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/ParticleSystem/MinMaxCurveTransfer.h"
#include "Runtime/ParticleSystem/Modules/CollisionModulesTransfer.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/Serialize/SerializeTraits.h"

// The main settings, as fields of the node being transferred (the particle
// system's); older versions of that node are converted on a type-tree read.
template <class TransferFunction>
void TransferParticleMainSettings(ParticleMainSettings& settings, TransferFunction& transfer)
{
    const bool reading = transfer.IsReading();
    transfer.Transfer(settings.lengthInSec, "lengthInSec");
    transfer.Transfer(settings.simulationSpeed, "simulationSpeed");
    transfer.Transfer(settings.looping, "looping");
    transfer.Transfer(settings.prewarm, "prewarm");
    transfer.Transfer(settings.playOnAwake, "playOnAwake");
    transfer.Transfer(settings.useUnscaledTime, "useUnscaledTime");
    // True for writing and for data from version 4 on; older data has no such flag, and it is
    // derived from the seed at the end.
    const bool hasAutoSeed = !(reading && transfer.StoredVersionAtMost(3));
    if (hasAutoSeed)
        transfer.Transfer(settings.autoRandomSeed, "autoRandomSeed");
    transfer.Transfer(settings.useRigidbodyForVelocity, "useRigidbodyForVelocity");
    // The flags above take a byte each, so the next field would otherwise start at an uneven
    // offset.
    transfer.Align();
    if (reading && transfer.StoredVersionAtMost(1))
    {
        // Version 1 held a plain number, which becomes a constant curve with the same delay.
        float delay = 0.0f;
        transfer.Transfer(delay, "startDelay");
        settings.startDelay.Reset(kMinMaxCurveConstant, delay);
    }
    else
        transfer.Transfer(settings.startDelay, "startDelay");
    transfer.Align();
    if (reading && transfer.StoredVersionAtMost(4))
    {
        // A bool then: true followed the transform (local space).
        bool moveWithTransform = settings.moveWithTransform == kParticleSpaceLocal;
        transfer.Transfer(moveWithTransform, "moveWithTransform");
        settings.moveWithTransform = moveWithTransform ? kParticleSpaceLocal : kParticleSpaceWorld;
    }
    else
        transfer.Transfer(settings.moveWithTransform, "moveWithTransform");
    transfer.Align();
    transfer.Transfer(settings.moveWithCustomTransform, "moveWithCustomTransform");
    // Version 1 had no scaling mode; its systems are given the shape mode explicitly, since the
    // default of a new system could scale them differently.
    if (reading && transfer.StoredVersionAtMost(1))
        settings.scalingMode = kParticleScalingShape;
    else
        transfer.Transfer(settings.scalingMode, "scalingMode");
    // The seed is stored as a signed number and cast back, which keeps the bits: 4294967295 is
    // stored as -1 and returns unchanged.
    int32_t seed = static_cast<int32_t>(settings.randomSeed);
    // Older data starts from 0 instead of the present seed, so a record without the field ends up
    // with automatic seeding below.
    if (!hasAutoSeed)
        seed = 0;
    transfer.Transfer(seed, "randomSeed");
    settings.randomSeed = static_cast<uint32_t>(seed);
    // Before the flag existed a stored seed of 0 asked for a new one each time.
    if (!hasAutoSeed)
        settings.autoRandomSeed = seed == 0;
}

// Every module begins with its enabled flag, then alignment to 4.
template <class TransferFunction>
void TransferModuleBase(ParticleSystemModule& module, TransferFunction& transfer)
{
    transfer.Transfer(module.enabled, "enabled");
    transfer.Align();
}

template <class TransferFunction>
void ParticleSystemEmissionBurst::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(time, "time");
    // The counts are stored unsigned but held signed, so they pass through temporaries. The copy
    // back runs in both directions and changes nothing on a write.
    uint32_t counts[3] = {static_cast<uint32_t>(minCount), static_cast<uint32_t>(maxCount), static_cast<uint32_t>(cycleCount)};
    transfer.Transfer(counts[0], "minCount");
    transfer.Transfer(counts[1], "maxCount");
    transfer.Transfer(counts[2], "cycleCount");
    minCount = static_cast<int32_t>(counts[0]);
    maxCount = static_cast<int32_t>(counts[1]);
    cycleCount = static_cast<int32_t>(counts[2]);
    transfer.Transfer(repeatInterval, "repeatInterval");
}

template <class TransferFunction>
void InitialModule::Transfer(TransferFunction& transfer)
{
    // Declares the layout written now; the checks for versions 2 and 1 below convert what was
    // stored before it.
    transfer.SetVersion(3);
    // Always written and read as enabled.
    enabled = true;
    TransferModuleBase(*this, transfer);
    // Set again because the read may have brought in a stored false; the assignment before the
    // transfer covers writing.
    enabled = true;
    transfer.Transfer(startLifetime, "startLifetime");
    transfer.Transfer(startSpeed, "startSpeed");
    transfer.Transfer(startColor, "startColor");
    transfer.Transfer(startSize, "startSize");
    transfer.Transfer(startSizeY, "startSizeY");
    transfer.Transfer(startSizeZ, "startSizeZ");
    transfer.Transfer(startRotationX, "startRotationX");
    transfer.Transfer(startRotationY, "startRotationY");
    transfer.Transfer(startRotation, "startRotation");
    transfer.Transfer(randomizeRotationDirection, "randomizeRotationDirection");
    transfer.Transfer(maxNumParticles, "maxNumParticles");
    transfer.Transfer(size3D, "size3D");
    transfer.Transfer(rotation3D, "rotation3D");
    transfer.Align();
    if (transfer.IsReading() && transfer.StoredVersionAtMost(2))
    {
        // Up to version 2 gravity was one number; it becomes a constant curve.
        float modifier = 0.0f;
        transfer.Transfer(modifier, "gravityModifier");
        gravityModifier.Reset(kMinMaxCurveConstant, modifier);
    }
    else
        transfer.Transfer(gravityModifier, "gravityModifier");
    // Read from version 1 alone and not written any more.
    if (transfer.IsReading() && transfer.StoredVersionAtMost(1))
        transfer.Transfer(inheritVelocity, "inheritVelocity");
}

template <class TransferFunction>
void EmissionModule::Transfer(TransferFunction& transfer)
{
    // Three older layouts are still read: one rate up to version 2, bursts in separate fields up
    // to version 3, and version 1 without a burst range. The branches are cumulative, so version 1
    // data passes through all of them.
    transfer.SetVersion(4);
    TransferModuleBase(*this, transfer);
    const bool reading = transfer.IsReading();
    if (reading && transfer.StoredVersionAtMost(2))
    {
        // One rate then, over time or (type not 0) over distance.
        int32_t type = 0;
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(type != 0 ? rateOverDistance : rateOverTime, "rate");
        // The old record fed one rate; the other is set to 0 so that the system does not also emit
        // by whatever the curve held before. RebuildReady follows because the scalar was changed
        // directly.
        MinMaxCurve& unused = type != 0 ? rateOverTime : rateOverDistance;
        unused.SetScalar(0.0f);
        unused.RebuildReady();
        if (type != 0)
            m_BurstCount = 0;
    }
    else
    {
        transfer.Transfer(rateOverTime, "rateOverTime");
        transfer.Transfer(rateOverDistance, "rateOverDistance");
    }
    if (reading && transfer.StoredVersionAtMost(3))
    {
        // The first four bursts were fields of their own.
        static const char* const kCounts[4] = {"cnt0", "cnt1", "cnt2", "cnt3"};
        static const char* const kMaxCounts[4] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
        static const char* const kTimes[4] = {"time0", "time1", "time2", "time3"};
        for (int i = 0; i < 4; ++i)
        {
            // The present values serve as the starting point of each read. The cycle count and
            // repeat interval of the four slots are not touched here.
            uint32_t count = static_cast<uint32_t>(m_Bursts[i].minCount);
            uint32_t maxCount = static_cast<uint32_t>(m_Bursts[i].maxCount);
            transfer.Transfer(count, kCounts[i]);
            transfer.Transfer(maxCount, kMaxCounts[i]);
            transfer.Transfer(m_Bursts[i].time, kTimes[i]);
            m_Bursts[i].minCount = static_cast<int32_t>(count);
            m_Bursts[i].maxCount = static_cast<int32_t>(maxCount);
        }
        // A version 1 burst had a fixed count, so the maximum follows the minimum: a count of 30
        // becomes the range 30 to 30.
        if (transfer.StoredVersionAtMost(1))
            for (ParticleSystemEmissionBurst& burst : m_Bursts)
                burst.maxCount = burst.minCount;
    }
    // The count goes before the array because BurstsInUse bounds both the copy to write and the
    // check after a read.
    transfer.Transfer(m_BurstCount, "m_BurstCount");
    transfer.Align();
    // The slots in use as an array; a stored array longer than the count in
    // use changes nothing.
    dynamic_array<ParticleSystemEmissionBurst> bursts(kMemTempAlloc);
    if (!reading)
        bursts.assign(m_Bursts, m_Bursts + BurstsInUse());
    transfer.Transfer(bursts, "m_Bursts");
    transfer.Align();
    // With two slots in use, an array of two is copied and one of three is dropped whole. The
    // empty array of data with separate burst fields copies nothing, so the slots filled above
    // stay.
    if (reading && bursts.size() <= static_cast<size_t>(BurstsInUse()))
        std::copy(bursts.begin(), bursts.end(), m_Bursts);
}

// The skinned renderer's class comes with skinning; until then its reference
// is stored under its type name alone.
template <>
struct SerializeTraits<PPtr<SkinnedMeshRenderer>> : SerializeTraits<PPtr<Object>>
{
    // Replaces the name inherited from the Object reference, so the type tree records what the
    // field really refers to.
    static const char* GetTypeString() { return "PPtr<SkinnedMeshRenderer>"; }
    template <class TransferFunction>
    static void Transfer(PPtr<SkinnedMeshRenderer>& data, TransferFunction& transfer)
    {
        // Works on the instance ID alone, so the renderer's class needs no definition here.
        transfer.template TransferObjectReference<PersistentReferenceConversions>(data.m_InstanceID);
    }
};

// The stored form of a shape's radius and arc since version 4. ShapeModule reads older data
// straight into value and sets the other three fields itself.
template <class TransferFunction>
void MultiModeParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(value, "value");
    transfer.Transfer(mode, "mode");
    transfer.Transfer(spread, "spread");
    transfer.Transfer(speed, "speed");
}

template <class TransferFunction>
void ShapeModule::Transfer(TransferFunction& transfer)
{
    // The fields down to randomPositionAmount are transferred alike for every version; the
    // differences are dealt with after them, once the shape type is known.
    transfer.SetVersion(5);
    TransferModuleBase(*this, transfer);
    transfer.Transfer(type, "type");
    transfer.Transfer(angle, "angle");
    transfer.Transfer(length, "length");
    transfer.Transfer(boxThickness, "boxThickness");
    transfer.Transfer(radiusThickness, "radiusThickness");
    transfer.Transfer(donutRadius, "donutRadius");
    transfer.Transfer(m_Position, "m_Position");
    transfer.Transfer(m_Rotation, "m_Rotation");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(placementMode, "placementMode");
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_MeshRenderer, "m_MeshRenderer");
    transfer.Transfer(m_SkinnedMeshRenderer, "m_SkinnedMeshRenderer");
    transfer.Transfer(m_MeshMaterialIndex, "m_MeshMaterialIndex");
    transfer.Transfer(m_MeshNormalOffset, "m_MeshNormalOffset");
    transfer.Transfer(m_UseMeshMaterialIndex, "m_UseMeshMaterialIndex");
    transfer.Transfer(m_UseMeshColors, "m_UseMeshColors");
    transfer.Transfer(alignToDirection, "alignToDirection");
    transfer.Align();
    transfer.Transfer(randomDirectionAmount, "randomDirectionAmount");
    transfer.Transfer(sphericalDirectionAmount, "sphericalDirectionAmount");
    transfer.Transfer(randomPositionAmount, "randomPositionAmount");
    const bool reading = transfer.IsReading();
    if (reading && transfer.StoredVersionAtMost(3))
    {
        // Plain sizes then, chosen at random.
        transfer.Transfer(radius.value, "radius");
        transfer.Transfer(arc.value, "arc");
        for (MultiModeParameter* parameter : {&radius, &arc})
        {
            parameter->mode = kMultiModeRandom;
            parameter->spread = 0.0f;
            parameter->speed.Reset(kMinMaxCurveConstant, 1.0f);
        }
    }
    else
    {
        transfer.Transfer(radius, "radius");
        transfer.Transfer(arc, "arc");
    }
    // Writing and current data end here. What follows rewrites fields that were already
    // transferred, and must not run on data of version 5.
    if (!reading || !transfer.StoredVersionAtMost(4))
        return;
    // The box and mesh sizes were fields of their own.
    if (type == kShapeBox || type == kShapeBoxSurface || type == kShapeBoxEdges)
    {
        // Which old size fields apply depends on the stored type, so type has to be read before
        // this point.
        transfer.Transfer(m_Scale.x, "boxX");
        transfer.Transfer(m_Scale.y, "boxY");
        transfer.Transfer(m_Scale.z, "boxZ");
    }
    else if (type == kShapeMesh || type == kShapeMeshRenderer || type == kShapeSkinnedMeshRenderer)
    {
        transfer.Transfer(m_Scale.x, "m_MeshScale");
        // Mesh shapes had one uniform scale: 1.5 becomes 1.5 on all three axes.
        m_Scale.y = m_Scale.z = m_Scale.x;
    }
    // The surface-only variants are the full shapes with no thickness.
    static constexpr int32_t kSurfaceOnly[][2] = {{1, kShapeSphere}, {3, kShapeHemisphere}, {7, kShapeCone}, {9, kShapeConeVolume}, {11, kShapeCircle}};
    // The first number of each pair is the old stored type. A stored 1, for example, becomes
    // kShapeSphere with a radiusThickness of 0; types outside the table keep both their number and
    // their thickness.
    for (const auto& [old, current] : kSurfaceOnly)
        if (type == old)
        {
            type = current;
            radiusThickness = 0.0f;
        }
    if (transfer.StoredVersionAtMost(2))
    {
        // The switch became an amount: true gives 1 and false gives 0. A record in which the field
        // was not found also counts as true, hence the question whether the last field was read.
        bool randomDirection = true;
        transfer.Transfer(randomDirection, "randomDirection");
        randomDirectionAmount = !transfer.DidReadLastField() || randomDirection ? 1.0f : 0.0f;
    }
}

// A by-speed module's range carries the small-vector flag in the type tree.
template <class TransferFunction>
void TransferSpeedRange(Vector2f& range, TransferFunction& transfer)
{
    transfer.Transfer(range, "range", kMetaFlagSmallFloatVector);
}

// The size and rotation modules' three curves, in their order, after the base.
template <class TransferFunction>
void TransferThreeCurves(ParticleSystemModule& module, MinMaxCurve* const (&curves)[3], const char* const (&names)[3], TransferFunction& transfer)
{
    // Curves and names run in parallel, and their order is the stored order. The curves come as
    // pointers so that a read lands in the module itself.
    TransferModuleBase(module, transfer);
    for (int i = 0; i < 3; ++i)
        transfer.Transfer(*curves[i], names[i]);
}

template <class TransferFunction>
void TransferSeparateAxes(bool& separateAxes, TransferFunction& transfer)
{
    // Shared by the size and rotation modules. The flag is a single byte, so the alignment belongs
    // to it wherever it stands in the record.
    transfer.Transfer(separateAxes, "separateAxes");
    transfer.Align();
}

// The field called curve is the first axis for sizes but the last for rotations. Each list must
// match the order of the pointers that the modules pass with it; swapping one side alone would
// load an axis into the wrong curve.
inline constexpr const char* kSizeCurveNames[3] = {"curve", "y", "z"};
inline constexpr const char* kRotationCurveNames[3] = {"x", "y", "curve"};

template <class TransferFunction>
void SizeModule::Transfer(TransferFunction& transfer)
{
    TransferThreeCurves(*this, {&curve, &y, &z}, kSizeCurveNames, transfer);
    TransferSeparateAxes(separateAxes, transfer);
}

template <class TransferFunction>
void SizeBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferThreeCurves(*this, {&curve, &y, &z}, kSizeCurveNames, transfer);
    // The range comes before the separateAxes flag here, while RotationBySpeedModule stores them
    // the other way round. Making the two alike would break existing data.
    TransferSpeedRange(range, transfer);
    TransferSeparateAxes(separateAxes, transfer);
}

template <class TransferFunction>
void RotationModule::Transfer(TransferFunction& transfer)
{
    TransferThreeCurves(*this, {&x, &y, &curve}, kRotationCurveNames, transfer);
    TransferSeparateAxes(separateAxes, transfer);
}

template <class TransferFunction>
void RotationBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferThreeCurves(*this, {&x, &y, &curve}, kRotationCurveNames, transfer);
    // Flag first, then the range, the reverse of SizeBySpeedModule.
    TransferSeparateAxes(separateAxes, transfer);
    TransferSpeedRange(range, transfer);
}

template <class TransferFunction>
void ColorModule::Transfer(TransferFunction& transfer)
{
    TransferModuleBase(*this, transfer);
    transfer.Transfer(gradient, "gradient");
}

template <class TransferFunction>
void ColorBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferModuleBase(*this, transfer);
    transfer.Transfer(gradient, "gradient");
    TransferSpeedRange(range, transfer);
}

template <class TransferFunction>
void UVModuleSpriteEntry::Transfer(TransferFunction& transfer)
{
    // A record with one field, so that each element of the sprite array appears as a structure in
    // the stored form.
    transfer.Transfer(sprite, "sprite");
}

template <class TransferFunction>
void UVModule::Transfer(TransferFunction& transfer)
{
    // The plain settings go first and the sprite list last, as the one part of variable length.
    TransferModuleBase(*this, transfer);
    transfer.Transfer(mode, "mode");
    transfer.Transfer(frameOverTime, "frameOverTime");
    transfer.Transfer(startFrame, "startFrame");
    transfer.Transfer(tilesX, "tilesX");
    transfer.Transfer(tilesY, "tilesY");
    transfer.Transfer(animationType, "animationType");
    transfer.Transfer(rowIndex, "rowIndex");
    transfer.Transfer(cycles, "cycles");
    transfer.Transfer(uvChannelMask, "uvChannelMask");
    transfer.Transfer(flipU, "flipU");
    transfer.Transfer(flipV, "flipV");
    transfer.Transfer(randomRow, "randomRow");
    transfer.Align();
    // The references pass through entries of their stored type, so the
    // reading, writing and remapping back ends all see PPtr fields.
    dynamic_array<UVModuleSpriteEntry> entries(kMemTempAlloc);
    // Filled from the present sprites in every direction: a write needs them, and a read replaces
    // them.
    entries.resize_initialized(sprites.size());
    for (size_t i = 0; i < sprites.size(); ++i)
        entries[i].sprite.SetInstanceID(sprites[i]);
    transfer.Transfer(entries, "sprites");
    transfer.Align();
    // The list takes the size and IDs that come out of the transfer, so a read may shrink or grow
    // it and remapped references get back into the module. After a write it is unchanged.
    sprites.resize_initialized(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        sprites[i] = entries[i].sprite.GetInstanceID();
}

template <class TransferFunction>
void CustomDataModule::Transfer(TransferFunction& transfer)
{
    TransferModuleBase(*this, transfer);
    // The field names are built from the indices: stream 0 stores mode0, vectorComponentCount0,
    // color0 and then vector0_0 onwards, before stream 1 begins.
    for (int s = 0; s < kChannelCount; ++s)
    {
        char name[32];
        // The longest name, vectorComponentCount with one digit, takes 22 characters with its
        // terminator and fits the buffer; snprintf would cut a longer one short, and the field
        // would get a different name.
        std::snprintf(name, sizeof(name), "mode%d", s);
        transfer.Transfer(mode[s], name);
        std::snprintf(name, sizeof(name), "vectorComponentCount%d", s);
        transfer.Transfer(vectorComponentCount[s], name);
        std::snprintf(name, sizeof(name), "color%d", s);
        transfer.Transfer(color[s], name);
        // Every component is stored, whatever vectorComponentCount says, so the record has the
        // same fields for each setting.
        for (int c = 0; c < kVectorComponentCount; ++c)
        {
            std::snprintf(name, sizeof(name), "vector%d_%d", s, c);
            transfer.Transfer(vector[s][c], name);
        }
    }
}

template <class TransferFunction>
void VelocityModule::Transfer(TransferFunction& transfer)
{
    TransferModuleBase(*this, transfer);
    // The pairs hold addresses, so a read fills the module's own curves and not copies in the
    // list. Their order is the stored order.
    for (auto [curve, name] : {std::pair{&x, "x"}, std::pair{&y, "y"}, std::pair{&z, "z"}})
        transfer.Transfer(*curve, name);
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Align();
}

template <class TransferFunction>
void InheritVelocityModule::Transfer(TransferFunction& transfer)
{
    TransferModuleBase(*this, transfer);
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Curve, "m_Curve");
}

template <class TransferFunction>
void ForceModule::Transfer(TransferFunction& transfer)
{
    TransferModuleBase(*this, transfer);
    for (auto [curve, name] : {std::pair{&x, "x"}, std::pair{&y, "y"}, std::pair{&z, "z"}})
        transfer.Transfer(*curve, name);
    // Two flags share one alignment after the second; an Align between them would shift everything
    // stored behind.
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Transfer(randomizePerFrame, "randomizePerFrame");
    transfer.Align();
}

template <class TransferFunction>
void ClampVelocityModule::Transfer(TransferFunction& transfer)
{
    TransferModuleBase(*this, transfer);
    for (auto [curve, name] : {std::pair{&x, "x"}, std::pair{&y, "y"}, std::pair{&z, "z"}, std::pair{&magnitude, "magnitude"}})
        transfer.Transfer(*curve, name);
    // Stored in this order, though the fields lie the other way round.
    transfer.Transfer(separateAxis, "separateAxis");
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Align();
    transfer.Transfer(dampen, "dampen");
}

template <class TransferFunction>
void NoiseModule::Transfer(TransferFunction& transfer)
{
    TransferModuleBase(*this, transfer);
    transfer.Transfer(strength, "strength");
    transfer.Transfer(strengthY, "strengthY");
    transfer.Transfer(strengthZ, "strengthZ");
    // Each flag of this module stands alone among wider fields and so has its own Align:
    // separateAxes, damping and remapEnabled.
    transfer.Transfer(separateAxes, "separateAxes");
    transfer.Align();
    transfer.Transfer(frequency, "frequency");
    transfer.Transfer(damping, "damping");
    transfer.Align();
    transfer.Transfer(octaves, "octaves");
    transfer.Transfer(octaveMultiplier, "octaveMultiplier");
    transfer.Transfer(octaveScale, "octaveScale");
    transfer.Transfer(quality, "quality");
    transfer.Transfer(scrollSpeed, "scrollSpeed");
    transfer.Transfer(remap, "remap");
    transfer.Transfer(remapY, "remapY");
    transfer.Transfer(remapZ, "remapZ");
    transfer.Transfer(remapEnabled, "remapEnabled");
    transfer.Align();
    transfer.Transfer(positionAmount, "positionAmount");
    transfer.Transfer(rotationAmount, "rotationAmount");
    transfer.Transfer(sizeAmount, "sizeAmount");
}

template <class TransferFunction>
void ExternalForcesModule::Transfer(TransferFunction& transfer)
{
    TransferModuleBase(*this, transfer);
    transfer.Transfer(multiplier, "multiplier");
}

template <class TransferFunction>
void TrailModule::Transfer(TransferFunction& transfer)
{
    // The five flags after worldSpace share its alignment, so a new flag belongs in that group, or
    // it needs an Align of its own.
    TransferModuleBase(*this, transfer);
    transfer.Transfer(ratio, "ratio");
    transfer.Transfer(lifetime, "lifetime");
    transfer.Transfer(minVertexDistance, "minVertexDistance");
    transfer.Transfer(textureMode, "textureMode");
    // Kept because the transfer overwrites the field, and the change can be seen only by comparing
    // with the value before.
    const bool wasWorldSpace = worldSpace;
    transfer.Transfer(worldSpace, "worldSpace");
    // A read that switches the space asks for a reset of the trails, whose points were recorded in
    // the other space. The flag is only raised here: a second read with an unchanged space leaves
    // an earlier request standing. Writing compiles to nothing.
    if constexpr (TransferFunction::IsReading())
        resetTrails = resetTrails || worldSpace != wasWorldSpace;
    transfer.Transfer(dieWithParticles, "dieWithParticles");
    transfer.Transfer(sizeAffectsWidth, "sizeAffectsWidth");
    transfer.Transfer(sizeAffectsLifetime, "sizeAffectsLifetime");
    transfer.Transfer(inheritParticleColor, "inheritParticleColor");
    transfer.Transfer(generateLightingData, "generateLightingData");
    transfer.Align();
    transfer.Transfer(colorOverLifetime, "colorOverLifetime");
    transfer.Transfer(widthOverTrail, "widthOverTrail");
    transfer.Transfer(colorOverTrail, "colorOverTrail");
}

template <class TransferFunction>
void LightsModule::Transfer(TransferFunction& transfer)
{
    TransferModuleBase(*this, transfer);
    transfer.Transfer(ratio, "ratio");
    transfer.Transfer(light, "light");
    // The four switches are stored without padding after them.
    transfer.Transfer(randomDistribution, "randomDistribution");
    transfer.Transfer(color, "color");
    transfer.Transfer(range, "range");
    transfer.Transfer(intensity, "intensity");
    transfer.Transfer(rangeCurve, "rangeCurve");
    transfer.Transfer(intensityCurve, "intensityCurve");
    transfer.Transfer(maxLights, "maxLights");
}

// The modules whose own fields come with their issues store their enabled flag.
#define KESTU_PARTICLE_MODULE_BASE_TRANSFER(Module)              \
    template <class TransferFunction>                            \
    void Module::Transfer(TransferFunction& transfer) { TransferModuleBase(*this, transfer); }
#undef KESTU_PARTICLE_MODULE_BASE_TRANSFER

// The modules in serialization order, each followed by its consistency step;
// the Trail module is stored after the Lights module.
template <class TransferFunction>
void TransferParticleModules(ParticleModuleSet& m, float lengthInSec, TransferFunction& transfer)
{
    // The consistency steps run in both directions, so values are also brought in order before a
    // later use when the system is written. Each step follows its own module at once and must not
    // rely on modules further down.
    transfer.Transfer(m.initial, "InitialModule");
    m.initial.CheckConsistency();
    transfer.Transfer(m.shape, "ShapeModule");
    m.shape.CheckConsistency();
    transfer.Transfer(m.emission, "EmissionModule");
    // The emission is checked against the length of the system, so the main settings have to be
    // transferred before the modules.
    m.emission.CheckConsistency(lengthInSec);
    // Size, rotation and color have no consistency step here; the same holds for velocity, force,
    // externalForces and sub further down.
    transfer.Transfer(m.size, "SizeModule");
    transfer.Transfer(m.rotation, "RotationModule");
    transfer.Transfer(m.color, "ColorModule");
    transfer.Transfer(m.uv, "UVModule");
    m.uv.CheckConsistency();
    transfer.Transfer(m.velocity, "VelocityModule");
    transfer.Transfer(m.inheritVelocity, "InheritVelocityModule");
    m.inheritVelocity.CheckConsistency();
    transfer.Transfer(m.force, "ForceModule");
    transfer.Transfer(m.externalForces, "ExternalForcesModule");
    transfer.Transfer(m.clampVelocity, "ClampVelocityModule");
    m.clampVelocity.CheckConsistency();
    transfer.Transfer(m.noise, "NoiseModule");
    m.noise.CheckConsistency();
    transfer.Transfer(m.sizeBySpeed, "SizeBySpeedModule");
    m.sizeBySpeed.CheckConsistency();
    transfer.Transfer(m.rotationBySpeed, "RotationBySpeedModule");
    m.rotationBySpeed.CheckConsistency();
    transfer.Transfer(m.colorBySpeed, "ColorBySpeedModule");
    m.colorBySpeed.CheckConsistency();
    transfer.Transfer(m.collision, "CollisionModule");
    m.collision.CheckConsistency();
    transfer.Transfer(m.trigger, "TriggerModule");
    m.trigger.CheckConsistency();
    transfer.Transfer(m.sub, "SubModule");
    transfer.Transfer(m.lights, "LightsModule");
    m.lights.CheckConsistency();
    transfer.Transfer(m.trail, "TrailModule");
    m.trail.CheckConsistency();
    // Comes last in the record; a module added in the middle would move the fields of those behind
    // it.
    transfer.Transfer(m.customData, "CustomDataModule");
    m.customData.CheckConsistency();
}
