/*
 * Applies the noise field to particles: Update adds it to velocity and rotation, and UpdateSize
 * scales sizes by it. Update gathers the settings into one NoiseJobData on its stack, picks a
 * RunNoiseJob specialisation from the table and waits while the jobs run. The jobs share that data
 * read-only, and each writes only its own particle range. UpdateSize has to follow Update, because
 * it reads the noise that Update left in `noiseImpulse`.
 */
#include <algorithm>
#include <bit>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/NoiseField.h"
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleModulePass.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"

namespace
{
constexpr uint32_t kNoiseStrengthStream = 1054653076u;
constexpr uint32_t kNoisePositionStream = 3078415258u;
constexpr uint32_t kNoiseRotationStream = 2838228427u;
constexpr uint32_t kNoiseSizeStream = 946354863u;
constexpr float kHalfDegreeInRadians = std::bit_cast<float>(0x3C0EFA35u);
// Equal to the floor in NoiseField, so damping divides by the same frequency the field was scaled
// by.
constexpr float kSmallestFrequency = std::bit_cast<float>(0x358637BDu);
constexpr float kScalarLimit = 100000.0f;

float Limit(float value, float low, float high) { return value < low ? low : std::min(value, high); }

struct NoiseJobData
{
    const NoiseModule* module;
    ParticleBuffer* buffer;
    particle_noise::NoiseFieldSettings field;
    float damping;
    float dt;
    const float* dts; // per particle from `first`, or null
    // The start of the whole update, not of one job. `dts` is indexed from it, so with first = 200
    // particle 703 reads dts[503].
    size_t first;
};

// The job body, one specialisation per dimension, single layer or fractal,
// and separate or shared axes.
template <int Dimension, bool Fractal, bool Separate>
void RunNoiseJob(void* userData, size_t start, size_t stop)
{
    const NoiseJobData& job = *static_cast<const NoiseJobData*>(userData);
    const NoiseModule& m = *job.module;
    ParticleBuffer& buffer = *job.buffer;
    const MinMaxCurve* const strengths[3] = {&m.strength, Separate ? &m.strengthY : &m.strength, Separate ? &m.strengthZ : &m.strength};
    const bool rotates = m.rotationAmount.GetScalar() != 0.0f;
    ForEachGroup4(start, stop, [&](const ParticleGroup4& group) {
        const simd::Float4 t = AgeTimes4(buffer, group);
        simd::Float4 position[3];
        for (int a = 0; a < 3; ++a)
            position[a] = LoadParticles4(buffer.position[a].data(), group);
        simd::Float4 field[3];
        particle_noise::NoiseField<Dimension, Fractal>(job.field, position, field);
        float noise[3][4];
        for (int a = 0; a < 3; ++a)
        {
            // With shared axes all three use draw 1 of the same curve, so they get the same
            // strength and the field keeps its direction. Separate axes use draws 1, 2 and 3.
            const simd::Float4 r = ModuleRandoms4(buffer, group, kNoiseStrengthStream, Separate ? static_cast<uint32_t>(a + 1) : 1u);
            simd::Store(noise[a], simd::Mul(simd::Mul(simd::Splat(job.damping), strengths[a]->Evaluate4(t, r)), field[a]));
        }
        float amount[4], turn[4] = {0, 0, 0, 0};
        simd::Store(amount, m.positionAmount.Evaluate4(t, ModuleRandoms4(buffer, group, kNoisePositionStream)));
        if (rotates)
            simd::Store(turn, m.rotationAmount.Evaluate4(t, ModuleRandoms4(buffer, group, kNoiseRotationStream)));
        for (int l = 0; l < group.lanes; ++l)
        {
            const size_t i = group.first + l;
            const float step = job.dts != nullptr ? job.dts[i - job.first] : job.dt;
            for (int a = 0; a < 3; ++a)
                buffer.animatedVelocity[a][i] += amount[l] * noise[a][l];
            if (rotates)
            {
                // Damped noise at strength 1 spans about +-2, which the half degree makes up for.
                // A step of 0.02, a rotation amount of 90 and noise of 2 turn by about 0.0314
                // radians, which is 1.8 degrees or 90 * 0.02.
                const float k = step * kHalfDegreeInRadians * turn[l];
                for (int a = buffer.rotation3D ? 0 : 2; a < 3; ++a)
                    buffer.rotation[a][i] += k * noise[a][l];
            }
            // The sum gathers noise times step over the updates, while the impulse below holds
            // just the latest noise. Neither includes the position amount.
            if (buffer.noiseSumOn)
                for (int a = 0; a < 3; ++a)
                    buffer.noiseSum[a][i] += noise[a][l] * step;
            if (buffer.noiseImpulseOn)
                for (int a = 0; a < 3; ++a)
                    buffer.noiseImpulse[a][i] = noise[a][l];
        }
    });
}

// By quality, then octaves (single, fractal), then axes (shared, separate).
constexpr particle_noise::NoiseJobFunction kNoiseJobs[3][2][2] = {
    {{&RunNoiseJob<1, false, false>, &RunNoiseJob<1, false, true>}, {&RunNoiseJob<1, true, false>, &RunNoiseJob<1, true, true>}},
    {{&RunNoiseJob<2, false, false>, &RunNoiseJob<2, false, true>}, {&RunNoiseJob<2, true, false>, &RunNoiseJob<2, true, true>}},
    {{&RunNoiseJob<3, false, false>, &RunNoiseJob<3, false, true>}, {&RunNoiseJob<3, true, false>, &RunNoiseJob<3, true, true>}},
};
} // namespace

void NoiseModule::CheckConsistency()
{
    for (MinMaxCurve* curve : {&strength, &strengthY, &strengthZ, &scrollSpeed, &remap, &remapY, &remapZ})
    {
        curve->SetScalar(Limit(curve->GetScalar(), -kScalarLimit, kScalarLimit));
        curve->RebuildReady();
    }
    // The lower bound keeps the damping factor 1 / frequency at about 10000 or less.
    frequency = Limit(frequency, 0.0001f, kScalarLimit);
    octaves = std::clamp(octaves, 1, 4);
    // Staying at or above 0 keeps the sum of the octave weights, which the fractal noise divides
    // by, at 1 or more.
    octaveMultiplier = Limit(octaveMultiplier, 0.0f, 1.0f);
    octaveScale = Limit(octaveScale, 1.0f, 4.0f);
    quality = std::clamp(quality, 0, 2);
}

void NoiseModule::AdvanceScroll(float t, float dt) { scrollOffset += dt * scrollSpeed.Evaluate(t, 1.0f); }

void NoiseModule::Update(const ParticleMainSettings& settings, ParticleBuffer& buffer, size_t first, size_t end, float dt, const float* dts) const
{
    // CheckConsistency clamps the quality, but the member is public and indexes kNoiseJobs below,
    // so it is tested here as well.
    if (quality < 0 || quality > 2)
    {
        ErrorString("Unexpected number of dimensions passed to particle noise");
        return;
    }
    NoiseJobData job{this, &buffer, {}, 1.0f, dt, dts, first};
    particle_noise::NoiseFieldSettings& field = job.field;
    field.dimension = quality + 1;
    field.frequency = frequency;
    field.octaves = octaves;
    field.octaveScale = octaveScale;
    field.octaveMultiplier = octaveMultiplier;
    field.scrollOffset = scrollOffset;
    particle_noise::NoiseOffsets(settings.randomSeed, field.offset);
    if (remapEnabled)
    {
        field.remap[0] = &remap;
        field.remap[1] = separateAxes ? &remapY : &remap;
        field.remap[2] = separateAxes ? &remapZ : &remap;
    }
    // The field grows in proportion to the frequency, and this factor cancels that: at 0.5 the
    // field spans about +-1, and the factor 2 makes it +-2.
    if (damping)
        job.damping = 1.0f / std::max(frequency, kSmallestFrequency);
    particle_noise::ScheduleNoiseJobs(kNoiseJobs[quality][octaves >= 2 ? 1 : 0][separateAxes ? 1 : 0], &job, first, end);
}

void NoiseModule::UpdateSize(ParticleBuffer& buffer, bool sizeWritten, size_t first, size_t end) const
{
    if (sizeAmount.GetScalar() == 0.0f || !buffer.noiseImpulseOn || !buffer.currentSizeOn)
        return;
    const int axes = buffer.size3D ? 3 : 1;
    ForEachGroup4(first, end, [&](const ParticleGroup4& group) {
        float amount[4];
        simd::Store(amount, sizeAmount.Evaluate4(AgeTimes4(buffer, group), ModuleRandoms4(buffer, group, kNoiseSizeStream)));
        for (int l = 0; l < group.lanes; ++l)
        {
            const size_t i = group.first + l;
            for (int a = 0; a < axes; ++a)
            {
                // An amount of 1 and noise of 1 give 1.5. An amount of 2 and noise of -2 give -1,
                // which is raised to 0 so that the factor cannot flip the sign of a size.
                const float factor = std::max(0.0f, 0.5f * amount[l] * buffer.noiseImpulse[a][i] + 1.0f);
                // When no size was written in this update, `currentSize` may still hold an earlier
                // result of this pass, and scaling that again would compound the factor from step
                // to step.
                const float source = sizeWritten ? buffer.currentSize[a][i] : buffer.size[a][i];
                buffer.currentSize[a][i] = source * factor;
            }
        }
    });
}
