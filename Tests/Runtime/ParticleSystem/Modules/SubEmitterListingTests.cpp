/*
 * Builds rows of sub-emitter entries on a parent system and checks how ListSubEmitters sorts them
 * into birth, collision and death counts. The fixture supplies the parent and two candidate
 * systems. Each table row resets the parent's sub module, sets the module's and A's state, appends
 * its entries and compares the counts. The rows share one fixture instance, so whatever a row
 * depends on has to be set again at the top of the loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/ParticleSystem/Modules/SubEmitterListing.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace sub_emitter_listing_tests
{
class SubEmitterListing : public particle_test::ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        parent = &MakeSystem("Parent");
        a = &MakeSystem("A");
        b = &MakeSystem("B");
    }

    void Add(ParticleSystem* system, int32_t type, int32_t properties = 0)
    {
        // A null system leaves the entry's emitter at its default, which is how the '0' rows are
        // built.
        SubEmitterData entry;
        if (system != nullptr)
            entry.emitter = PPtr<ParticleSystem>(system);
        entry.type = type;
        entry.properties = properties;
        parent->GetModules().sub.subEmitters.push_back(entry);
    }

    ParticleSystem* parent = nullptr;
    ParticleSystem* a = nullptr;
    ParticleSystem* b = nullptr;
};

TEST_F(SubEmitterListing, EntriesActOnceByTypeAndOnlyForLiveActiveSystems)
{
    struct Case
    {
        const char* what;
        bool enabled;
        bool aActive;
        std::vector<std::pair<char, int32_t>> entries; // 'a', 'b' or '0' (null), type
        // Expected entries of type 0, 1 and 2, in that order.
        int32_t births, collisions, deaths;
    };
    const Case cases[] = {
        {"a disabled module gives none", false, true, {{'a', 0}, {'b', 2}}, 0, 0, 0},
        {"one emitter and type twice acts once", true, true, {{'a', 2}, {'a', 2}}, 0, 0, 1},
        {"one emitter with two types acts for both", true, true, {{'a', 0}, {'a', 2}}, 1, 0, 1},
        {"an inactive sub-emitter is skipped", true, false, {{'a', 1}, {'b', 1}}, 0, 1, 0},
        {"a null emitter is skipped", true, true, {{'0', 0}, {'b', 0}}, 1, 0, 0},
        {"types outside 0 to 2 are skipped", true, true, {{'a', 3}, {'b', -1}, {'b', 1}}, 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SubModule& sub = parent->GetModules().sub;
        sub.Reset();
        // Written after Reset, so the row's value holds whatever Reset does to the flag.
        sub.enabled = c.enabled;
        a->GetGameObject().SetActive(c.aActive);
        for (const auto& [who, type] : c.entries)
            Add(who == 'a' ? a : who == 'b' ? b : nullptr, type);
        SubEmitterList list;
        ListSubEmitters(sub, list);
        EXPECT_EQ(list.birthCount, c.births);
        EXPECT_EQ(list.collisionCount, c.collisions);
        EXPECT_EQ(list.deathCount, c.deaths);
        // One list holds the three kinds together. Types 0 and 2 on A alone give 1 + 0 + 1 = 2
        // slots for a single system.
        EXPECT_EQ(list.systems.size(), static_cast<size_t>(c.births + c.collisions + c.deaths));
    }
}
} // namespace sub_emitter_listing_tests
