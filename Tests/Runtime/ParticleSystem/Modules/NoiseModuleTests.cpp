/*
 * Runs NoiseModule on hand-filled particles and checks what it adds to animated velocity, rotation
 * and size. Particles builds a buffer whose velocities start at zero, so one Update leaves the
 * noise contribution alone to be read back, and FieldAt samples the same field directly as the
 * reference. Size takes two steps: Update records a noise impulse, then UpdateSize turns it into
 * the current size. Other tests cover scrolling, reading stored settings, the property bindings
 * and equal results on different worker counts. The worker test replaces the global job system, so
 * it has to leave one running at its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/ParticleSystem/Bindings/ParticlePropertyBindings.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/NoiseField.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"
#include "Tests/Runtime/ParticleSystem/ParticleModuleHolders.h"
#include "Tests/Runtime/ParticleSystem/ParticleTransferTestSupport.h"
#include "Tests/Support/CapturedLog.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_noise_module_tests
{
using particle_transfer_test::ForEveryReader;
using particle_transfer_test::OneModule;

// `count` particles spread through space, half-way through a 2 s life.
struct Particles
{
    explicit Particles(size_t count)
    {
        buffer = ParticleBuffer::Create(kMemParticles);
        // Rounds the capacity up to a multiple of 32: 8 gives 32, 1001 gives 1024 and 5003 gives
        // 5024.
        buffer->Reserve((count + 31) & ~size_t{31});
        buffer->Resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            // Age is a percentage of the life, not seconds: 50 with an inverse lifetime of 0.5 is
            // a particle 1 s old.
            buffer->age[i] = 50.0f;
            buffer->inverseLifetime[i] = 0.5f;
            buffer->randomSeed[i] = static_cast<uint32_t>(i * 7 + 1);
            // The x and y patterns repeat after 17 and 11 particles, but z keeps growing, so no
            // two particles sample the same point.
            buffer->position[0][i] = 0.37f * static_cast<float>(i % 17);
            buffer->position[1][i] = -0.21f * static_cast<float>(i % 11);
            buffer->position[2][i] = 0.05f * static_cast<float>(i);
            for (int a = 0; a < 3; ++a)
                buffer->animatedVelocity[a][i] = buffer->velocity[a][i] = 0.0f;
            buffer->rotation[2][i] = 0.0f;
            buffer->size[0][i] = 2.0f;
        }
    }
    // Gives back the single reference taken by Create. A copy of this struct would release the
    // same buffer a second time, so keep it as a local.
    ~Particles() { ParticleBuffer::Release(buffer); }
    Vector3f Animated(size_t i) const { return {buffer->animatedVelocity[0][i], buffer->animatedVelocity[1][i], buffer->animatedVelocity[2][i]}; }

    ParticleBuffer* buffer = nullptr;
};

// The field at one particle, as the module samples it.
Vector3f FieldAt(const NoiseModule& m, const ParticleMainSettings& settings, const ParticleBuffer& buffer, size_t i)
{
    particle_noise::NoiseFieldSettings field;
    // Quality counts from 0 and the field's dimension from 1, so quality 2 samples
    // three-dimensional noise.
    field.dimension = m.quality + 1;
    field.frequency = m.frequency;
    field.octaves = m.octaves;
    field.octaveScale = m.octaveScale;
    field.octaveMultiplier = m.octaveMultiplier;
    field.scrollOffset = m.scrollOffset;
    // The offsets come from the system's seed, so settings must be the same ones that were given
    // to Update or the reference lies elsewhere in the field.
    particle_noise::NoiseOffsets(settings.randomSeed, field.offset);
    // The field works on four points at once. The one position fills all four lanes, so lane 0
    // alone is the answer.
    const simd::Float4 position[3] = {simd::Splat(buffer.position[0][i]), simd::Splat(buffer.position[1][i]), simd::Splat(buffer.position[2][i])};
    simd::Float4 out[3];
    particle_noise::NoiseField(field, position, out);
    float lanes[3][4];
    for (int a = 0; a < 3; ++a)
        simd::Store(lanes[a], out[a]);
    return {lanes[0][0], lanes[1][0], lanes[2][0]};
}

TEST(NoiseModule, ANewModuleAddsTwiceTheFieldAndNeitherTurnsNorSizes)
{
    NoiseModule module;
    EXPECT_FALSE(module.enabled);
    EXPECT_EQ(module.quality, 2);
    ParticleMainSettings settings;
    settings.randomSeed = 99;
    // 1001 is 250 groups of four and one particle more, so the last group is only partly filled.
    Particles p(1001);
    module.Update(settings, *p.buffer, 0, p.buffer->Count(), 0.02f, nullptr);
    // A step of 97 samples particles 0, 97 and so on up to 970, eleven in all, which avoids a
    // separate field evaluation for every particle.
    for (size_t i = 0; i < p.buffer->Count(); i += 97)
    {
        const Vector3f f = FieldAt(module, settings, *p.buffer, i);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(p.Animated(i)[a], 2.0f * f[a], 1e-5f) << i << " axis " << a;
        EXPECT_EQ(p.buffer->rotation[2][i], 0.0f);
    }
    module.UpdateSize(*p.buffer, false, 0, p.buffer->Count());
    EXPECT_EQ(p.buffer->size[0][5], 2.0f);

    // Ranges run as jobs give what a range of one group gives.
    Particles q(1001);
    // The final range is 1000 to 1001, a single particle. A fresh set is needed because Update
    // adds to the velocities already there.
    for (size_t first = 0; first < q.buffer->Count(); first += 4)
        module.Update(settings, *q.buffer, first, std::min<size_t>(first + 4, q.buffer->Count()), 0.02f, nullptr);
    for (size_t i = 0; i < q.buffer->Count(); ++i)
        ASSERT_EQ(q.Animated(i), p.Animated(i)) << i;

    // A new seed moves the field.
    settings.randomSeed = 100;
    // Particles builds r and s identically, so a difference between them can only come from the
    // settings' seed.
    Particles r(8);
    module.Update(settings, *r.buffer, 0, 8, 0.02f, nullptr);
    Particles s(8);
    settings.randomSeed = 99;
    module.Update(settings, *s.buffer, 0, 8, 0.02f, nullptr);
    EXPECT_NE(r.Animated(3), s.Animated(3));
}

TEST(NoiseModule, RotationAndSizeFollowTheirAmounts)
{
    ParticleMainSettings settings;
    NoiseModule module;
    // A curve-mode amount with scalar 0 turns nothing.
    module.rotationAmount.Reset(kMinMaxCurveCurve, 0.0f);
    // The step is 0.5 s here rather than 0.02 s, so that a turn, if there were one, would be large
    // enough to see.
    Particles p(8);
    module.Update(settings, *p.buffer, 0, 8, 0.5f, nullptr);
    EXPECT_EQ(p.buffer->rotation[2][3], 0.0f);
    // Without 3D rotation only z turns, by step x pi/360 x amount x noise.
    module.rotationAmount.Reset(kMinMaxCurveConstant, 2.0f);
    Particles q(8);
    module.Update(settings, *q.buffer, 0, 8, 0.5f, nullptr);
    // The z velocity started at zero, so it holds the noise with its strength applied. The factors
    // 0.5 x pi/360 x 2 make the turn about 0.0087 rad for a noise of 1.
    EXPECT_NEAR(q.buffer->rotation[2][3], 0.5f * 0.0087266462f * 2.0f * q.Animated(3).z, 1e-6f);

    // Size: without a size module the start size times the factor, never negative.
    module.sizeAmount.Reset(kMinMaxCurveConstant, 50.0f);
    Particles s(64);
    // Both arrays are optional and must be on before the passes run: Update fills the impulse and
    // UpdateSize reads it to write the current size.
    s.buffer->EnableNoiseImpulse();
    s.buffer->EnableCurrentSize();
    module.Update(settings, *s.buffer, 0, 64, 0.02f, nullptr);
    module.UpdateSize(*s.buffer, false, 0, 64);
    bool clamped = false;
    for (size_t i = 0; i < 64; ++i)
    {
        // The factor is 25 x impulse + 1. An impulse of 0.02 gives 1.5 and a size of 3; from -0.04
        // downwards the factor would be zero or less and is held at 0.
        const float factor = std::max(0.0f, 0.5f * 50.0f * s.buffer->noiseImpulse[0][i] + 1.0f);
        EXPECT_FLOAT_EQ(s.buffer->currentSize[0][i], 2.0f * factor) << i;
        EXPECT_GE(s.buffer->currentSize[0][i], 0.0f);
        clamped = clamped || factor == 0.0f;
    }
    EXPECT_TRUE(clamped) << "some noise is negative enough to clamp";
    // A size amount of 0 leaves the sizes.
    module.sizeAmount.Reset(kMinMaxCurveConstant, 0.0f);
    // 7 is a marker. Had the pass rewritten the size from the start size with a factor of 1, it
    // would read 2.
    s.buffer->currentSize[0][1] = 7.0f;
    module.UpdateSize(*s.buffer, false, 0, 64);
    EXPECT_EQ(s.buffer->currentSize[0][1], 7.0f);
}

TEST(NoiseModule, TheScrollUsesTheUpperSpeedAndRestartsAtZero)
{
    NoiseModule module;
    module.scrollSpeed.Reset(kMinMaxCurveTwoConstants, 3.0f);
    module.scrollSpeed.SetMinScalar(-1.0f);
    // Half a second at the upper speed 3 gives 1.5. The lower speed would give -0.5 and the mean
    // of the two 0.5, so the result tells which was used.
    module.AdvanceScroll(0.5f, 0.5f);
    EXPECT_EQ(module.scrollOffset, 1.5f);
    module.Clear();
    EXPECT_EQ(module.scrollOffset, 0.0f);
}

TEST(NoiseModule, AnUnexpectedQualityIsLoggedAndTouchesNothing)
{
    NoiseModule module;
    module.quality = 5;
    ParticleMainSettings settings;
    Particles p(8);
    // The capture has to exist before Update for the message to land in it. One entry is expected
    // for the whole range, not one per particle.
    CapturedLog log;
    module.Update(settings, *p.buffer, 0, 8, 0.02f, nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Unexpected number of dimensions passed to particle noise");
    // The velocities start at zero, so zero here means that nothing was added.
    EXPECT_EQ(p.Animated(2), Vector3f(0, 0, 0));
}

TEST(NoiseModule, StoredSettingsAreReadIntoRange)
{
    OneModule<NoiseModule> stored;
    stored.module.enabled = true;
    // The numbers below are out of range on purpose. Most are pulled to the nearest limit, such as
    // octaves 7 to 4 and strength 250000 to 100000, while the size amount keeps its value.
    stored.module.octaves = 7;
    stored.module.quality = -1;
    stored.module.frequency = 0.0f;
    stored.module.octaveScale = 9.0f;
    stored.module.octaveMultiplier = -2.0f;
    stored.module.strengthY.Reset(kMinMaxCurveConstant, 250000.0f);
    stored.module.separateAxes = true;
    stored.module.remapEnabled = true;
    stored.module.sizeAmount.Reset(kMinMaxCurveConstant, -300000.0f);
    // The lambda runs for each way of reading the data back, and the text in how says which one
    // failed.
    ForEveryReader<OneModule<NoiseModule>>(stored, [](OneModule<NoiseModule>& read, const char* how) {
        NoiseModule& m = read.module;
        m.CheckConsistency();
        EXPECT_TRUE(m.enabled && m.separateAxes && m.remapEnabled) << how;
        EXPECT_EQ(m.octaves, 4) << how;
        EXPECT_EQ(m.quality, 0) << how;
        EXPECT_EQ(m.frequency, 0.0001f) << how;
        EXPECT_EQ(m.octaveScale, 4.0f) << how;
        EXPECT_EQ(m.octaveMultiplier, 0.0f) << how;
        EXPECT_EQ(m.strengthY.GetScalar(), 100000.0f) << how;
        EXPECT_EQ(m.sizeAmount.GetScalar(), -300000.0f) << how << ": the amounts are not validated";
    });
    // "separateAxes" comes before "frequency" in the stream.
    OneModule<NoiseModule> order;
    order.module.separateAxes = true;
    order.module.frequency = 0.25f;
    const std::vector<uint8_t> bytes = Write(order);
    // Each bool takes four bytes, one for the value and three of padding. 0.25 is 0x3E800000,
    // stored low byte first, and the octaves are a four-byte integer.
    const std::vector<uint8_t> expected = {1, 0, 0, 0, 0x00, 0x00, 0x80, 0x3E, 1, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), expected.begin(), expected.end()), bytes.end())
        << "separateAxes, frequency 0.25, damping, octaves 1";
}

TEST(NoiseModule, PublishesItsTwentyFivePropertiesAndDampingSwitchesOn)
{
    size_t count = 0;
    const ParticlePropertyRow* rows = GetParticlePropertyRows(count);
    // Kept in table order, because a property's place among the rows of its module is the index
    // that SetFloatValue and GetFloatValue take: names[8] is the damping written below.
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
        if (rows[i].module == ParticleModuleBindingsId::Noise)
            names.push_back(rows[i].name);
    ASSERT_EQ(names.size(), 25u);
    EXPECT_EQ(names[7], "NoiseModule.frequency");
    EXPECT_EQ(names[8], "NoiseModule.damping");
    EXPECT_EQ(names[24], "NoiseModule.sizeAmount.minScalar");
    ParticleMainSettings main;
    ParticleModuleSet modules;
    modules.noise.damping = false;
    ParticleBindingTarget target{main, modules};
    const ParticleModulePropertyBindings noise(ParticleModuleBindingsId::Noise);
    noise.SetFloatValue(target, 8, 0.5f);
    EXPECT_TRUE(modules.noise.damping);
    // Damping alone is on at any value but 0, even below the bool threshold.
    noise.SetFloatValue(target, 8, 0.0f);
    EXPECT_FALSE(modules.noise.damping);
    noise.SetFloatValue(target, 8, 0.0005f);
    EXPECT_TRUE(modules.noise.damping);
    // The bool keeps no trace of the number written: 0.0005 reads back as 1.
    EXPECT_EQ(noise.GetFloatValue(target, 8), 1.0f);
    // Property 0 is the enabled flag, an ordinary bool: 0.0005 counts as off, yet -1 counts as on,
    // so a negative value is not simply below the threshold.
    noise.SetFloatValue(target, 0, 0.0005f);
    EXPECT_FALSE(modules.noise.enabled);
    noise.SetFloatValue(target, 0, -1.0f);
    EXPECT_TRUE(modules.noise.enabled);
}
// Every specialisation (dimension, layers, axes) with the rotation and the
// noise streams on: the same particles on one, two and eight workers, and
// with no queue at all.
TEST(NoiseModule, TheFieldIsTheSameOnAnyNumberOfWorkers)
{
    // 5003 leaves three particles over after the groups of four, so the end of the range is
    // covered as well.
    constexpr size_t kCount = 5003;
    ParticleMainSettings settings;
    settings.randomSeed = 4242;
    // Builds fresh particles for each run and flattens all outputs into one vector, 50030 floats,
    // so that two runs compare exactly with a single equality.
    auto run = [&](const NoiseModule& module) {
        Particles p(kCount);
        p.buffer->EnableNoiseSum();
        p.buffer->EnableNoiseImpulse();
        module.Update(settings, *p.buffer, 0, kCount, 0.02f, nullptr);
        std::vector<float> out;
        for (size_t i = 0; i < kCount; ++i)
            for (int a = 0; a < 3; ++a)
                out.insert(out.end(), {p.buffer->animatedVelocity[a][i], p.buffer->noiseSum[a][i], p.buffer->noiseImpulse[a][i]});
        for (size_t i = 0; i < kCount; ++i)
            out.push_back(p.buffer->rotation[2][i]);
        return out;
    };
    std::vector<NoiseModule> modules(12);
    for (int k = 0; k < 12; ++k)
    {
        NoiseModule& m = modules[k];
        // k counts through 3 qualities x 2 octave counts x 2 axis modes. For example k = 7 is
        // quality 1, one octave and separate axes.
        m.quality = k % 3;
        m.octaves = (k / 3) % 2 == 0 ? 1 : 3;
        m.separateAxes = k >= 6;
        // Strengths that differ between y and z make separate axes give another result than one
        // shared strength.
        m.strengthY.Reset(kMinMaxCurveConstant, 0.5f);
        m.strengthZ.Reset(kMinMaxCurveConstant, 2.0f);
        m.rotationAmount.Reset(kMinMaxCurveConstant, 3.0f);
        m.scrollOffset = 0.25f * static_cast<float>(k);
    }
    // The baseline must be computed with no job system at all, so the one already running goes
    // first.
    DestroyJobSystem();
    std::vector<std::vector<float>> inline_;
    for (const NoiseModule& m : modules)
        inline_.push_back(run(m));
    for (int workers : {1, 2, 8})
    {
        CreateJobSystemWithWorkers(workers);
        for (size_t k = 0; k < modules.size(); ++k)
            EXPECT_EQ(run(modules[k]), inline_[k]) << workers << " workers, combination " << k;
        DestroyJobSystem();
    }
    // Leaves a job system running for the tests that follow in the same process.
    CreateJobSystemWithWorkers(2);
    // The specialisations differ from each other.
    EXPECT_NE(inline_[0], inline_[1]);
    // 0 and 3 have one and three octaves; 3 and 9 have shared and separate axes. The scroll offset
    // differs within each pair too.
    EXPECT_NE(inline_[0], inline_[3]);
    EXPECT_NE(inline_[3], inline_[9]);
}
} // namespace particle_noise_module_tests
