/*
 * Checks that custom data streams get arrays only when their mode asks for them, and that curves
 * or colours are written into those arrays per particle. Each stream holds four float components,
 * stored as one array per component. A test sets up the module first, then prepares the buffer so
 * that the arrays exist, and only then updates; the order matters because the settings decide
 * which arrays are made. The last test leaves preparation to a real system update.
 */
#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Buffers/ParticleGroups.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Tests/Runtime/ParticleSystem/Modules/AppearanceTestSupport.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

namespace custom_data_module_tests
{
using appearance_test::FillParticles;
using appearance_test::HandRandom;

// Collects one particle's four components, which the buffer keeps in four separate arrays.
struct Values
{
    float v[4];
};

// The stream must be on: a stream that is off has empty arrays, and reading them would go out of
// bounds.
Values Read(const ParticleBuffer& buffer, int stream, size_t i)
{
    Values out{};
    for (int c = 0; c < 4; ++c)
        out.v[c] = buffer.customData[stream][c][i];
    return out;
}

// The modules as one system holds them, with the store's groups prepared.
struct CustomDataSetup
{
    // Owned by this struct and released in its destructor with the same memory label, even when a
    // failed assertion leaves the test early.
    ParticleModuleSet* modules = KESTU_NEW(ParticleModuleSet, kMemParticles)();
    ParticleBuffer buffer;

    ~CustomDataSetup() { KESTU_DELETE(modules, kMemParticles); }
    CustomDataModule& Module() { return modules->customData; }
    // Call this after setting modes. It fills the particles, then makes the arrays that the
    // current settings need; a stream switched on later would have nowhere to write.
    void Prepare(size_t count)
    {
        FillParticles(buffer, count);
        UpdateParticleGroups(*modules, ParticleRendererNeeds(), buffer);
    }
};

TEST(CustomDataModule, DefaultsMakeNoArrays)
{
    CustomDataSetup setup;
    setup.Module().enabled = true;
    setup.Prepare(4);
    for (int s = 0; s < 2; ++s)
    {
        // Enabling the module is not enough: each stream's mode starts as off, so no memory is
        // spent on it.
        EXPECT_FALSE(setup.buffer.customDataOn[s]) << s;
        EXPECT_EQ(setup.buffer.customData[s][0].size(), 0u) << s;
    }
    // There is nothing to compare here. The update has to skip both streams, since any write would
    // go into an empty array.
    setup.Module().UpdateParticles(setup.buffer, 0, 4);
}

TEST(CustomDataModule, AVectorStreamWritesItsFirstComponents)
{
    CustomDataSetup setup;
    CustomDataModule& m = setup.Module();
    m.enabled = true;
    m.mode[0] = CustomDataModule::kModeVector;
    m.vectorComponentCount[0] = 2;
    m.vector[0][0].Reset(kMinMaxCurveConstant, 3.0f);
    m.vector[0][1].Reset(kMinMaxCurveConstant, 5.0f);
    // The third curve is set although the count is 2, so a write past the count would show up as 7
    // instead of 0.
    m.vector[0][2].Reset(kMinMaxCurveConstant, 7.0f);
    setup.Prepare(6);
    m.UpdateParticles(setup.buffer, 0, 6);
    for (size_t i = 0; i < 6; ++i)
    {
        const Values got = Read(setup.buffer, 0, i);
        EXPECT_EQ(got.v[0], 3.0f);
        EXPECT_EQ(got.v[1], 5.0f);
        EXPECT_EQ(got.v[2], 0.0f) << "past the count";
        EXPECT_EQ(got.v[3], 0.0f);
    }
    EXPECT_FALSE(setup.buffer.customDataOn[1]);
}

TEST(CustomDataModule, AComponentCountWrittenPastFourWritesFour)
{
    CustomDataSetup setup;
    CustomDataModule& m = setup.Module();
    m.enabled = true;
    m.mode[1] = CustomDataModule::kModeVector;
    // The count is written directly, without CheckConsistency, so the update itself must stop at
    // the four arrays a stream has.
    m.vectorComponentCount[1] = 9;
    for (int c = 0; c < 4; ++c)
        m.vector[1][c].Reset(kMinMaxCurveConstant, static_cast<float>(c + 1));
    setup.Prepare(3);
    m.UpdateParticles(setup.buffer, 0, 3);
    // Reading the last of the three particles shows that the update reached the end.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(setup.buffer.customData[1][c][2], static_cast<float>(c + 1)) << c;
}

TEST(CustomDataModule, ReadComponentCountsAreClamped)
{
    // Counts are brought into 1 to 4: 0 and -5 become 1, and 7 becomes 4. Values already in range
    // are kept.
    const struct
    {
        int32_t stored;
        int32_t read;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {4, 4}, {7, 4}};
    for (const auto& c : cases)
    {
        CustomDataModule module;
        module.vectorComponentCount[0] = module.vectorComponentCount[1] = c.stored;
        module.CheckConsistency();
        EXPECT_EQ(module.vectorComponentCount[0], c.read) << c.stored;
        EXPECT_EQ(module.vectorComponentCount[1], c.read) << c.stored;
    }
}

TEST(CustomDataModule, AColourStreamWritesFloatChannels)
{
    CustomDataSetup setup;
    CustomDataModule& m = setup.Module();
    m.enabled = true;
    m.mode[1] = CustomDataModule::kModeColor;
    // Only the colour is set, since the stream's gradient starts in the constant colour state.
    m.color[1].maxColor = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    setup.Prepare(5);
    m.UpdateParticles(setup.buffer, 0, 5);
    for (size_t i = 0; i < 5; ++i)
    {
        const Values got = Read(setup.buffer, 1, i);
        EXPECT_EQ(got.v[0], 1.0f);
        EXPECT_EQ(got.v[1], 0.0f);
        EXPECT_EQ(got.v[2], 0.0f);
        EXPECT_EQ(got.v[3], 1.0f);
    }
    // Two colours mix unclamped by the colour's own random value.
    m.color[1].Reset(kMinMaxGradientTwoColors);
    // Green is 2 in both colours, so it must come out as 2 for any random value; a clamp to 1 or a
    // trip through eight-bit colour would lose it.
    m.color[1].minColor = ColorRGBAf(0.0f, 2.0f, 0.0f, 0.0f);
    m.color[1].maxColor = ColorRGBAf(1.0f, 2.0f, 0.0f, 1.0f);
    m.UpdateParticles(setup.buffer, 0, 5);
    // Red runs from 0 to 1, so the stored red is the random value itself. The constant has to
    // match the one the module uses for the second stream's colour.
    const float r = HandRandom(setup.buffer.randomSeed[3], 1940387770u - 1u);
    EXPECT_FLOAT_EQ(Read(setup.buffer, 1, 3).v[0], r);
    EXPECT_EQ(Read(setup.buffer, 1, 3).v[1], 2.0f);
}

TEST(CustomDataModule, TwoConstantsGiveEachSeedItsOwnLastingValue)
{
    CustomDataSetup setup;
    CustomDataModule& m = setup.Module();
    m.enabled = true;
    m.mode[0] = CustomDataModule::kModeVector;
    m.vectorComponentCount[0] = 1;
    // Between the constants 0 and 1 the result equals the random value, which allows a direct
    // comparison with HandRandom.
    m.vector[0][0].Reset(kMinMaxCurveTwoConstants, 1.0f);
    m.vector[0][0].SetMinScalar(0.0f);
    setup.Prepare(2);
    m.UpdateParticles(setup.buffer, 0, 2);
    const float first = setup.buffer.customData[0][0][0];
    EXPECT_NE(first, setup.buffer.customData[0][0][1]);
    EXPECT_FLOAT_EQ(first, HandRandom(setup.buffer.randomSeed[0], 1940387771u));
    m.UpdateParticles(setup.buffer, 0, 2);
    // The value is derived from the particle's seed, not from a running generator, so a second
    // update must write exactly the same number.
    EXPECT_EQ(setup.buffer.customData[0][0][0], first);
}

// Adds nothing to the base fixture but gives the system-level test its own suite name.
class CustomDataUpdate : public particle_test::ParticleSystemTest
{
};

TEST_F(CustomDataUpdate, AParticleBornThisUpdateHasItsValuesInThisUpdate)
{
    ParticleSystem& system = MakeSystem();
    system.GetMainSettings().lengthInSec = 100.0f;
    ParticleModuleSet& m = system.GetModules();
    // 500 a second over the 0.02 s update is about ten particles, all born within the update being
    // checked.
    m.emission.rateOverTime.Reset(kMinMaxCurveConstant, 500.0f);
    m.customData.enabled = true;
    m.customData.mode[0] = CustomDataModule::kModeVector;
    m.customData.vectorComponentCount[0] = 2;
    m.customData.vector[0][0].Reset(kMinMaxCurveConstant, 3.0f);
    m.customData.vector[0][1].Reset(kMinMaxCurveConstant, 5.0f);
    system.Play();
    ParticleUpdateData data(system);
    ParticleSystem::Update(data, 0, 0, 0.02f);
    const ParticleBuffer& buffer = system.GetParticles();
    // Without a particle the loop below would pass without checking anything, and without the
    // arrays it would read out of bounds, so both conditions end the test.
    ASSERT_GT(buffer.Count(), 0u);
    ASSERT_TRUE(buffer.customDataOn[0]);
    for (size_t i = 0; i < buffer.Count(); ++i)
    {
        EXPECT_EQ(buffer.customData[0][0][i], 3.0f) << i;
        EXPECT_EQ(buffer.customData[0][1][i], 5.0f) << i;
    }
}
} // namespace custom_data_module_tests
