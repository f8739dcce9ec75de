/*
 * Checks how the effect definitions that plug-ins report become named holders in a list, and how a
 * holder becomes a unit running in the mix. A fake plug-in source answers from s_Plugins, so a
 * test changes what is reported by assigning that vector and then refreshing the list. The unit's
 * callbacks write into s_Record, which lets a test mix a known number of blocks and look at what
 * each one saw. Both are globals shared by the tests, and are cleared before use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Audio/AudioEffectHost.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"

namespace
{
// Plug-ins as the registry would list them, changed by each case.
std::vector<std::vector<EffectDefinition*>> s_Plugins;
int PluginCount() { return static_cast<int>(s_Plugins.size()); }
// An index out of range gives 0 definitions and leaves the output alone. Otherwise the output
// points into the vector's own storage, so it is valid only until s_Plugins is next changed.
int PluginDefinitions(int index, EffectDefinition*** out)
{
    if (index < 0 || index >= PluginCount())
        return 0;
    *out = s_Plugins[static_cast<size_t>(index)].data();
    return static_cast<int>(s_Plugins[static_cast<size_t>(index)].size());
}
const EffectPluginSource kTestPlugins = {&PluginCount, &PluginDefinitions};

// Starts from an all-zero definition: callbacks that a test does not set stay null, and the name
// keeps its terminator because the copy stops one byte short. The list of plug-ins holds pointers,
// so the result must stay alive while it is reported.
EffectDefinition MakeDefinition(const char* name, uint64_t flags = 0)
{
    EffectDefinition definition{};
    definition.structSize = kEffectDefinitionSize;
    definition.parameterRecordSize = kEffectParameterDefinitionSize;
    std::strncpy(definition.name, name, sizeof(definition.name) - 1);
    definition.flags = flags;
    return definition;
}

class EffectHost : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        s_Plugins.clear();
        SetEffectPluginSource(&kTestPlugins);
    }
    void TearDown() override
    {
        // The holders go first, while the plug-in source is still set; the source is then detached
        // before its vector is emptied.
        DestroyEffectDefinitions(list);
        SetEffectPluginSource(nullptr);
        s_Plugins.clear();
        AudioTest::TearDown();
    }
    // Refreshes the list before reading it, so each call takes up the current s_Plugins and may
    // destroy holders obtained earlier.
    std::vector<std::string> Names()
    {
        size_t count = 0;
        EffectDefinitionHolder** holders = RefreshEffectDefinitions(list, false, count);
        std::vector<std::string> names;
        for (size_t i = 0; i < count; ++i)
            names.emplace_back(holders[i]->GetDefinition()->name);
        return names;
    }

    EffectDefinitionList list;
};

TEST_F(EffectHost, RefreshingKeepsOneHolderPerNameAndDropsWhatThePluginsNoLongerReport)
{
    EffectDefinition echo = MakeDefinition("Echo"), duck = MakeDefinition("Duck", kEffectFlagSideChain), echoAgain = MakeDefinition("Echo");
    s_Plugins = {{&echo, &duck}, {&echoAgain}};
    EXPECT_EQ(Names(), (std::vector<std::string>{"Echo", "Duck"})) << "two definitions of one name count as one";

    // Starts at 7 so that the 0 expected below must have been written by the call.
    size_t count = 7;
    EXPECT_EQ(RefreshEffectDefinitions(list, true, count), nullptr);
    EXPECT_EQ(count, 0u) << "nothing while audio is disabled";

    s_Plugins = {{&duck}};
    EXPECT_EQ(Names(), (std::vector<std::string>{"Duck"}));

    dynamic_array<EffectDefinitionHolder*> sideChains(kMemTempAlloc);
    CollectEffectDefinitions(list, false, sideChains, kEffectFlagSideChain);
    ASSERT_EQ(sideChains.size(), 1u);
    EXPECT_STREQ(sideChains[0]->GetDefinition()->name, "Duck");
    dynamic_array<EffectDefinitionHolder*> spatializers(kMemTempAlloc);
    CollectEffectDefinitions(list, false, spatializers, kEffectFlagSpatializer);
    EXPECT_TRUE(spatializers.empty());
}

// What the callbacks saw. sideChainSeen gets one entry for each processed block, so its size also
// tells how often the unit ran.
struct ProcessRecord
{
    int creates = 0;
    int releases = 0;
    std::vector<float> sideChainSeen;
    uint64_t clock = 0;
};
ProcessRecord s_Record;

int RecordCreate(EffectState*)
{
    ++s_Record.creates;
    return 0;
}
int RecordRelease(EffectState*)
{
    ++s_Record.releases;
    return 0;
}
// Passes the signal through and notes the first side-chain sample and the clock. The copy is sized
// by the input channels, so the output must have at least as many.
int CopyAndWriteSideChain(EffectState* state, float* in, float* out, unsigned length, int inChannels, int)
{
    std::memcpy(out, in, sizeof(float) * length * inChannels);
    s_Record.sideChainSeen.push_back(state->sideChainBuffer[0]);
    s_Record.clock = state->dspClock;
    return 0;
}
int FailingCreate(EffectState*) { return 1; }

TEST_F(EffectHost, AUnitKeepsItsDescriptionAfterItsDefinitionGoesAndSeesTheClock)
{
    StartManager();
    s_Record = ProcessRecord();
    EffectDefinition duck = MakeDefinition("Duck", kEffectFlagSideChain);
    duck.create = &RecordCreate;
    duck.release = &RecordRelease;
    duck.process = &CopyAndWriteSideChain;
    s_Plugins = {{&duck}};
    size_t count = 0;
    EffectDefinitionHolder** holders = RefreshEffectDefinitions(list, false, count);
    ASSERT_EQ(count, 1u);
    // Filled with 1.0 so that clearing it shows in the first block.
    std::vector<float> sideChain(kTestBlockLength * 8, 1.0f);
    int owner = 0;
    FMOD::DSP* unit = CreateEffectDSP(*holders[0], manager->GetFMODSystem(), nullptr, sideChain.data(), &owner);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(s_Record.creates, 1);
    void* userData = nullptr;
    unit->getUserData(&userData);
    auto* state = static_cast<EffectState*>(userData);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->structSize, kEffectStateVisibleSize);
    EXPECT_EQ(state->hostVersion, kEffectHostVersion);
    EXPECT_EQ(state->ownerRecord, &owner);
    EXPECT_EQ(state->clockRecord, &GetDSPClockInfo());
    EXPECT_NE(state->flags & kEffectStateFlagSideChain, 0u);

    // The plug-in stops reporting it: the holder goes, the unit keeps working.
    s_Plugins.clear();
    // Names() refreshes the list, which drops the only holder; the pointers in holders must not be
    // used after this. The unit has to live on what it took over when it was made.
    EXPECT_TRUE(Names().empty());
    FMOD::Kestu_MixBlocks(manager->GetFMODSystem(), 2); // the unit joins a running mix
    ASSERT_EQ(manager->GetChannelGroup_FMODMaster()->addDSP(unit, nullptr), FMOD_OK);
    bool bypass = true, active = false;
    unit->getBypass(&bypass);
    unit->getActive(&active);
    EXPECT_FALSE(bypass);
    EXPECT_TRUE(active);
    FMOD::Kestu_MixBlocks(manager->GetFMODSystem(), 1);
    ASSERT_EQ(s_Record.sideChainSeen.size(), 1u);
    EXPECT_EQ(s_Record.sideChainSeen[0], 0.0f) << "a side chain nobody wrote in the previous block is cleared first";
    // Written between two blocks, as another effect would send to it.
    sideChain[0] = 0.5f;
    FMOD::Kestu_MixBlocks(manager->GetFMODSystem(), 1);
    ASSERT_EQ(s_Record.sideChainSeen.size(), 2u);
    EXPECT_EQ(s_Record.sideChainSeen[1], 0.5f) << "the next block sees what was written for it";
    EXPECT_EQ(sideChain[0], 0.0f) << "and it is cleared after use";
    // The blocks mixed so far are 2 before the unit joined, then 1 and 1, which makes 4.
    EXPECT_EQ(s_Record.clock, 4u * kTestBlockLength) << "the clock of the master unit";
    EXPECT_EQ(unit->release(), FMOD_OK);
    EXPECT_EQ(s_Record.releases, 1);

    // A plug-in whose create fails gives no unit.
    EffectDefinition broken = MakeDefinition("Broken");
    broken.create = &FailingCreate;
    // Made directly, without the list, since only creating the unit is of interest. A non-zero
    // result from create must come back as a null unit.
    const EffectDefinitionHolder holder(broken);
    EXPECT_EQ(CreateEffectDSP(holder, manager->GetFMODSystem(), nullptr, nullptr, nullptr), nullptr);
}
} // namespace
