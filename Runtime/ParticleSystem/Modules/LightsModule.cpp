/*
 * Puts lights on a share of the particles, each copied from one template light, and hands them to
 * cameras. UpdateTemplate takes hold of the template's data, SelectParticles marks new particles,
 * UpdateParticles fills one record per marked particle, and AddVisibleLights passes the records
 * on. Records are reference counted and move between an active and a free list. A count of one
 * means that only the module holds the record, so RecycleLights may free it for reuse.
 */
#include "Runtime/ParticleSystem/Modules/LightsModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/Modules/ParticleRecord.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/Rendering/ParticleLightCulling.h"

void LightsModule::CheckConsistency()
{
    // Also NaN reads 0: it compares false both ways.
    ratio = ratio > 0.0f ? std::min(ratio, 1.0f) : 0.0f;
    for (MinMaxCurve* curve : {&rangeCurve, &intensityCurve})
    {
        // The clamp comes before the rebuild so that the rebuild works from the corrected scalar.
        if (curve->GetScalar() < 0.0f)
            curve->SetScalar(0.0f);
        curve->RebuildReady();
    }
    maxLights = std::max(maxLights, 0);
}

namespace
{
// A private copy of the template: one reference, an identifier of its own.
SharedLightData* NewLightRecord(const SharedLightData& source)
{
    SharedLightData* record = KESTU_NEW(SharedLightData, kMemParticles)(kMemParticles, source);
    record->ownerInstanceID = AllocateRuntimeInstanceID();
    return record;
}

void DestroyLightRecords(dynamic_array<SharedLightData*>& records)
{
    // Release gives up only the module's reference; a record that a camera's list still holds
    // outlives the clearing.
    for (SharedLightData* record : records)
        record->Release();
    records.clear();
}

// The record's settings as the template's, but for what the particle sets.
void CopyTemplateSettings(const SharedLightData& source, SharedLightData& record)
{
    // The identifier is saved across the field assignment and put back, so the record stays a
    // light of its own instead of taking the template's identity.
    const InstanceID identity = record.ownerInstanceID;
    static_cast<LightDataFields&>(record) = static_cast<const LightDataFields&>(source);
    record.ownerInstanceID = identity;
}

Matrix4x4f LookAlong(const Vector3f& position, const Vector3f& forward)
{
    // The forward vector must have unit length, since up is not normalised. Forward (0, 0, 1)
    // gives right (1, 0, 0) and up (0, 1, 0), so no rotation. A forward along the y axis makes
    // this product vanish and the x axis steps in: (0, 1, 0) then gives right (0, 0, 1) and up (1,
    // 0, 0).
    Vector3f right = Cross(Vector3f(0.0f, 1.0f, 0.0f), forward);
    if (SqrMagnitude(right) <= 1e-10f)
        right = Cross(Vector3f(1.0f, 0.0f, 0.0f), forward);
    right = Normalize(right);
    const Vector3f up = Cross(forward, right);
    Matrix4x4f m = Matrix4x4f::identity;
    for (int row = 0; row < 3; ++row)
    {
        m.Get(row, 0) = right[row];
        m.Get(row, 1) = up[row];
        m.Get(row, 2) = forward[row];
        m.Get(row, 3) = position[row];
    }
    return m;
}

float RangeOf(const LightDataFields& light) { return light.type == kLightArea ? light.areaRange : light.range; }
} // namespace

void LightsModule::SeedRandom(uint32_t seed)
{
    random.SetSeed(seed);
    // The leftover share is cleared too, so that evenly spaced selection also starts over with the
    // seed.
    m_RatioAccumulator = 0.0f;
}

void LightsModule::PrepareMainThread()
{
    // The hook joins the cameras' light gathering with the first enabled
    // module, so that cameras of scenes without particle lights cull none.
    RegisterParticleLightCulling();
    UpdateTemplate(light);
}

void LightsModule::UpdateTemplate(Light* templateLight)
{
    if (m_Template != nullptr)
        m_Template->Release();
    m_Template = nullptr;
    if (templateLight == nullptr)
        return;
    templateLight->EnsureUpToDate();
    m_Template = templateLight->AcquireLightData();
    // The pool survives as long as the template is the same light; a null template returns earlier
    // and leaves the records and the stored identity alone.
    if (templateLight->GetInstanceID() != m_TemplateIdentity)
    {
        DestroyLightRecords(m_Active);
        DestroyLightRecords(m_Free);
        m_TemplateIdentity = templateLight->GetInstanceID();
    }
}

void LightsModule::ReleaseLights()
{
    if (m_Template != nullptr)
        m_Template->Release();
    m_Template = nullptr;
    DestroyLightRecords(m_Active);
    DestroyLightRecords(m_Free);
}

void LightsModule::SelectParticles(ParticleBuffer& buffer, size_t first, size_t count)
{
    if (!buffer.lightsOn)
        buffer.EnableLightBits();
    if (buffer.lightBits.size() < first + count)
        buffer.lightBits.resize(first + count);
    // The bits make a float just above 2^-23, so the 23-bit draw scales to 0..1 with both ends
    // reachable. With ratio 1 every draw passes. With ratio 0 a draw of 0 would pass as well,
    // hence the separate test, which also leaves the generator unstepped.
    float unit;
    const uint32_t unitBits = 0x34000001u;
    std::memcpy(&unit, &unitBits, 4);
    for (size_t i = first; i < first + count; ++i)
    {
        bool lit;
        if (randomDistribution)
            lit = ratio != 0.0f && static_cast<float>(random.Get() & 0x7FFFFFu) * unit <= ratio;
        else
        {
            // Even spacing: ratio 0.25 sums to 0.25, 0.5, 0.75, 1.0, so the fourth particle is lit
            // and the sum returns to 0. The remainder carries over to the next call, so small
            // batches still reach the share.
            m_RatioAccumulator += ratio;
            lit = m_RatioAccumulator >= 1.0f;
            if (lit)
                m_RatioAccumulator -= 1.0f;
        }
        buffer.lightBits.set(i, lit);
    }
}

void LightsModule::RecycleLights()
{
    // Compacts in place: kept never passes the record being read, so no unread entry is
    // overwritten.
    size_t kept = 0;
    for (SharedLightData* record : m_Active)
    {
        if (record->GetRefCount() == 1)
            m_Free.push_back(record);
        else
            m_Active[kept++] = record;
    }
    m_Active.resize_uninitialized(kept);
}

void LightsModule::UpdateParticles(const ParticleModuleSet& modules, const Matrix4x4f& emitterMatrix, bool worldSimulation, const Vector3f& systemScale,
                                   bool meshes, const ParticleBuffer& buffer)
{
    RecycleLights();
    if (m_Template == nullptr || !buffer.lightsOn)
        return;
    const SharedLightData& source = *m_Template;
    const Matrix4x4f& m = worldSimulation ? Matrix4x4f::identity : emitterMatrix;
    // One factor for three axes, the cube root of their product: scale (1, 1, 8) gives 2. The
    // absolute value ignores mirroring, and the floor keeps the factor above zero when an axis is
    // 0.
    const float scale = std::max(std::cbrt(std::fabs(systemScale.x * systemScale.y * systemScale.z)), 0.00001f);
    const ParticleFloats* sizes = buffer.currentSizeOn ? buffer.currentSize : buffer.size;
    const size_t count = std::min(buffer.Count(), buffer.lightBits.size());
    for (size_t p = 0; p < count; ++p)
    {
        if (!buffer.lightBits.test(p))
            continue;
        SharedLightData* record;
        if (!m_Free.empty())
        {
            record = m_Free.back();
            m_Free.pop_back();
        }
        else
            record = NewLightRecord(source);
        m_Active.push_back(record);
        // A reused record still holds an earlier particle's values, so the settings are copied
        // anew before the particle's own are written.
        CopyTemplateSettings(source, *record);

        const Vector3f position = m.MultiplyPoint3(Vector3f(buffer.position[0][p], buffer.position[1][p], buffer.position[2][p]));
        if (source.type == kLightPoint)
            record->lightToWorld = LookAlong(position, Vector3f(0.0f, 0.0f, 1.0f));
        else
        {
            Vector3f direction(buffer.velocity[0][p] + buffer.animatedVelocity[0][p], buffer.velocity[1][p] + buffer.animatedVelocity[1][p],
                               buffer.velocity[2][p] + buffer.animatedVelocity[2][p]);
            const float length = Magnitude(direction);
            // A particle almost at rest has no usable direction and takes the x axis of the
            // simulation space. The matrix may scale, hence the Normalize after it.
            direction = length > 0.00001f ? direction / length : Vector3f(1.0f, 0.0f, 0.0f);
            record->lightToWorld = LookAlong(position, Normalize(m.MultiplyVector3(direction)));
        }
        Matrix4x4f::InvertAffine(record->lightToWorld, record->worldToLight);

        // An age of 50 becomes 0.5 on the curves, and ages beyond 100 read their end. The random
        // factors come from the particle's own seed, with a stream for each curve, and not from
        // the module's generator.
        const float age = buffer.age[p] * 0.01f;
        const float rangeFactor = rangeCurve.Evaluate(std::min(age, 1.0f), ParticleRandom01(buffer.randomSeed[p], kLightsRangeStream, 1));
        const float intensityFactor = intensityCurve.Evaluate(std::min(age, 1.0f), ParticleRandom01(buffer.randomSeed[p], kLightsIntensityStream, 1));
        ColorRGBA32 tint = buffer.color[p];
        if (color || intensity)
        {
            ParticleRecord particle;
            CopyParticlesToRecords(buffer, &particle, 1, p);
            if (modules.color.enabled)
                modules.color.UpdateSingle(particle, tint);
            if (modules.colorBySpeed.enabled)
                modules.colorBySpeed.UpdateSingle(particle, tint);
        }
        if (color)
            record->color = ColorRGBAf(tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, tint.a / 255.0f);
        // Alpha dims the light: template intensity 2, curve factor 1 and alpha 51 give 2 x 51 /
        // 255 = 0.4.
        record->intensity = intensityFactor * source.intensity * (intensity ? tint.a / 255.0f : 1.0f);
        float reach = RangeOf(source);
        if (range)
        {
            const float x = sizes[0][p];
            // Sizes x = 1 and y = 4 give sqrt(4) = 2 for particles that are not meshes.
            reach *= !buffer.size3D ? x : meshes ? std::cbrt(x * sizes[1][p] * sizes[2][p]) : std::sqrt(x * sizes[1][p]);
        }
        const float finalRange = scale * rangeFactor * reach;
        if (source.type == kLightArea)
            record->areaRange = finalRange;
        else
            record->range = finalRange;
    }
}

void LightsModule::AddVisibleLights(const LightCullingParameters& parameters, dynamic_array<ActiveLight>& lights, uint64_t* added, int32_t type) const
{
    if (m_Template == nullptr || m_Template->type != type || !IsLightActive(*m_Template, parameters.cullingMask))
        return;
    int32_t handed = 0;
    for (SharedLightData* record : m_Active)
    {
        const float reach = RangeOf(*record);
        if (reach < 0.000001f || record->intensity < 0.000001f)
            continue;
        const Vector3f position = record->GetPosition();
        // In front of the camera and short of its far plane, by the light's reach.
        const float depth = parameters.viewPlane.GetDistanceToPoint(position);
        // With reach 5 and far clip 100, depths from -5 to 105 stay. A far clip of 0 or less
        // switches the far test off.
        if (depth < -reach || (parameters.farClip > 0.0f && depth > parameters.farClip + reach))
            continue;
        ActiveLight active;
        // The list's holder has to release this reference. Until then RecycleLights keeps the
        // record off the free list, so UpdateParticles does not rewrite a light still in use.
        record->Retain();
        active.light = record;
        active.type = record->type;
        active.position = position;
        active.range = record->range;
        active.cullingMask = record->cullingMask;
        active.lightmappingMode = GetLightmappingMode(*record);
        active.renderMode = record->renderMode;
        active.brightness = LightBrightness(*record);
        active.boundingSphere = Vector4f(position, record->range);
        active.bounds = AABB(position, Vector3f(record->range, record->range, record->range));
        active.onscreen = true;
        lights.push_back(active);
        if (added != nullptr)
            ++*added;
        // The count is at least 1 here, so a maxLights of 0 never matches and sets no limit.
        // Culled lights do not use up the budget.
        if (++handed == maxLights)
            break;
    }
}
