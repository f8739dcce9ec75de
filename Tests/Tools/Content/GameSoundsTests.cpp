/*
 * Generates the game's sound effects and music and checks their samples and bank settings
 * directly. The effects list, the clip slot table and the music list are tested in turn. Slots
 * hold indices into the effects list, so moving an effect in that list means updating the slots
 * too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "Tools/Content/GameSounds.h"

namespace game_sounds_tests
{
// Largest distance from zero, so samples of -0.7 and 0.5 peak at 0.7. An empty signal gives 0.
float Peak(const SoundBankWriter::Signal& signal)
{
    float peak = 0.0f;
    for (float sample : signal.samples)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

TEST(GameSounds, TheEffectsAreDistinctAudibleAndStartAndEndInSilence)
{
    const std::vector<GameSound> effects = MakeGameEffects();
    ASSERT_EQ(effects.size(), 23u);
    std::set<std::string> names;
    for (const GameSound& effect : effects)
    {
        SCOPED_TRACE(effect.bank.name);
        names.insert(effect.bank.name);
        EXPECT_LE(effect.bank.name.size(), 15u) << "the bank keeps 15 bytes of a name";
        const SoundBankWriter::Signal& signal = effect.bank.signal;
        // Stops the test on a short signal, so front() and back() below never run on an empty one.
        ASSERT_GT(signal.frames(), 400u) << "at least a hundredth of a second";
        EXPECT_EQ(signal.channels, 1);
        EXPECT_EQ(effect.bank.codec, SoundBankWriter::Codec::Pcm16);
        EXPECT_EQ(effect.loadType, 0) << "decoded at load";
        EXPECT_GT(Peak(signal), 0.2f);
        EXPECT_LE(Peak(signal), 1.0f);
        // The envelope leaves no click at either end.
        EXPECT_LT(std::fabs(signal.samples.front()), 0.01f);
        EXPECT_LT(std::fabs(signal.samples.back()), 0.05f);
    }
    // A set drops repeats, so equal sizes mean that no two effects share a name.
    EXPECT_EQ(names.size(), effects.size());

    // The same numbers on every run.
    const std::vector<GameSound> again = MakeGameEffects();
    // Samples are compared exactly, without tolerance, so the generator may not depend on the
    // clock or on random state left by the first call.
    for (size_t i = 0; i < effects.size(); ++i)
        EXPECT_EQ(again[i].bank.signal.samples, effects[i].bank.signal.samples) << effects[i].bank.name;
}

TEST(GameSounds, EveryClipSlotTheGamePlaysHasAnEffectOfItsOwn)
{
    const std::vector<GameSound> effects = MakeGameEffects();
    const auto& slots = GameClipEffects();
    ASSERT_EQ(slots.size(), 26u);
    std::set<int> used;
    // Each index is range checked before use. 26 slots less the three spare ones leave 23, which
    // must all differ, and there are 23 effects, so each effect ends up in exactly one regular
    // slot.
    for (size_t slot = 0; slot < slots.size(); ++slot)
    {
        ASSERT_GE(slots[slot], 0) << slot;
        ASSERT_LT(static_cast<size_t>(slots[slot]), effects.size()) << slot;
        // Slots 8, 23 and 24 are the game's spare ones.
        if (slot != 8 && slot != 23 && slot != 24)
            EXPECT_TRUE(used.insert(slots[slot]).second) << "slot " << slot << " shares its effect";
    }
    EXPECT_EQ(used.size(), effects.size());
    struct Slot
    {
        int index;
        const char* effect;
    };
    for (const Slot& s : {Slot{0, "ShotSingle"}, Slot{4, "EnemyShot"}, Slot{9, "Death"}, Slot{15, "Pickup"}, Slot{22, "TallyTick"},
                          Slot{25, "Click"}})
        EXPECT_EQ(effects[static_cast<size_t>(slots[static_cast<size_t>(s.index)])].bank.name, s.effect) << s.index;
}

TEST(GameSounds, TheMenuAndEveryLevelHaveASeamlessStreamedLoop)
{
    const std::vector<GameSound> music = MakeGameMusic(3);
    // The menu's loop comes first, then one per level, so three levels give four entries and level
    // n is at index n.
    ASSERT_EQ(music.size(), 4u);
    const char* names[] = {"MenuMusic", "LevelMusic1", "LevelMusic2", "LevelMusic3"};
    for (size_t i = 0; i < music.size(); ++i)
    {
        SCOPED_TRACE(names[i]);
        const GameSound& loop = music[i];
        EXPECT_EQ(loop.bank.name, names[i]);
        EXPECT_LE(loop.bank.name.size(), 15u);
        EXPECT_EQ(loop.bank.signal.channels, 2);
        EXPECT_EQ(loop.loadType, 2) << "streamed";
        EXPECT_EQ(loop.bank.loopStart, 0u);
        // loopEnd is the last frame itself, not one past it: a loop of 1000 frames runs from 0 to
        // 999.
        EXPECT_EQ(loop.bank.loopEnd, loop.bank.signal.frames() - 1);
        // Both ends in silence, so the loop joins without a click.
        EXPECT_LT(std::fabs(loop.bank.signal.samples.front()), 1e-3f);
        EXPECT_LT(std::fabs(loop.bank.signal.samples.back()), 1e-2f);
    }
    EXPECT_NE(music[1].bank.signal.samples, music[2].bank.signal.samples) << "each level its own key";
}
} // namespace game_sounds_tests
