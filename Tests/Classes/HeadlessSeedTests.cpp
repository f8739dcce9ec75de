#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Headless/HeadlessSeed.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/ParticleSystem/Manager/ParticleSystemManager.h"

// Named: the batched build puts several suites in one translation unit.
namespace headless_seed_tests
{
// The seeds a run's particle systems draw first, from a manager made as at
// the start of a run with these options.
std::vector<uint32_t> FirstSeedsOfARun(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "kestu-player");
    HeadlessOptions options;
    std::string error;
    EXPECT_TRUE(ParseHeadlessOptions(static_cast<int>(arguments.size()), arguments.data(), options, error)) << error;
    ApplyHeadlessSeed(options);
    DestroyParticleSystemManager();
    CreateParticleSystemManager();
    std::vector<uint32_t> seeds;
    for (int i = 0; i < 4; ++i)
        seeds.push_back(GetParticleSystemManager().NextRandom());
    return seeds;
}

TEST(HeadlessSeed, RunsWithOneSeedDrawTheSameParticleSeeds)
{
    const std::vector<uint32_t> first = FirstSeedsOfARun({"--frame-step", "0.02", "--seed", "7"});
    EXPECT_EQ(FirstSeedsOfARun({"--frame-step", "0.02", "--seed", "7"}), first);
    EXPECT_NE(FirstSeedsOfARun({"--frame-step", "0.02", "--seed", "8"}), first);
    // Without --seed the clock seeds the generator again.
    FirstSeedsOfARun({"--frame-step", "0.02"});
    SetParticleSeedClock([]() -> uint32_t { return 7u; });
    EXPECT_EQ(FirstSeedsOfARun({}), first) << "--seed 7 stands for a clock reading 7";
    SetParticleSeedClock(nullptr);
    DestroyParticleSystemManager();
    CreateParticleSystemManager();
}
TEST(HeadlessSeed, TheSeedStartsTheEnginesRandomGeneratorWhereItSays)
{
    const auto firstDraws = [](std::vector<const char*> arguments) {
        arguments.insert(arguments.begin(), "kestu-player");
        HeadlessOptions options;
        std::string error;
        EXPECT_TRUE(ParseHeadlessOptions(static_cast<int>(arguments.size()), arguments.data(), options, error)) << error;
        ApplyHeadlessSeed(options);
        std::vector<uint32_t> draws;
        for (int i = 0; i < 4; ++i)
            draws.push_back(GetGlobalRandom().Get());
        return draws;
    };
    Rand seven(7);
    std::vector<uint32_t> expected;
    for (int i = 0; i < 4; ++i)
        expected.push_back(seven.Get());
    EXPECT_EQ(firstDraws({"--seed", "7"}), expected);
    EXPECT_EQ(firstDraws({"--seed", "7"}), expected) << "a second run with the seed draws the same numbers";
    EXPECT_NE(firstDraws({"--seed", "8"}), expected);
    ApplyHeadlessSeed(HeadlessOptions{});  // back to the clock's seeds
}
} // namespace headless_seed_tests
