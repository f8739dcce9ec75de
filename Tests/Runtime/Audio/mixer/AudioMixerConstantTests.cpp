/*
 * Checks how AudioMixerConstantView reads, and refuses, the binary block that describes an audio
 * mixer. One test writes a block byte by byte to pin the layout itself, since a builder and a view
 * sharing the same wrong layout would still agree with each other. The other tests start from
 * TwoGroups, change the builder before Build or the bytes after it, and hand the result to
 * Validate. Record accessors are read only once Validate has accepted a block.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Tests/Support/MixerConstantBuilder.h"

namespace
{
// Copies the bytes of value with memcpy, so `at` need not be aligned for T. The T named at the
// call fixes how many bytes are written: Put<int64_t>(b, 8, x) fills 8 to 15 even when x is an
// int. There is no bounds check, so at + sizeof(T) must not pass the end of the vector.
template <class T>
void Put(std::vector<uint8_t>& bytes, size_t at, T value)
{
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

// Master and one child, one send effect with a parameter, two snapshots, one exposed parameter.
MixerConstantBuilder TwoGroups()
{
    // Three parameters are shared out by index: 0 is Master's volume, 1 is Music's pitch and also
    // feeds the effect, 2 is the effect's mix level. Several refusal cases use 3 as the first
    // index out of range, so adding a parameter here would make those cases valid.
    MixerConstantBuilder builder;
    builder.AddGroup("Master", -1, 0xA0).volumeParameter = 0;
    builder.AddGroup("Music", 0, 0xB0).pitchParameter = 1;
    MixerConstantBuilder::Effect effect;
    effect.type = -1;
    effect.group = 1;
    effect.mixLevelParameter = 2;
    // The second entry, -1, links no parameter and must be accepted, while 3 in the same place is
    // refused.
    effect.parameters = {1, -1};
    builder.effects.push_back(effect);
    builder.snapshots.push_back({{0.0f, 1.0f, -3.0f}, 0, {}, {}});
    // The fields are the values, the transition type, the override types and the parameters they
    // apply to. Here parameter 2 moves by type 5 while the others move by type 3.
    builder.snapshots.push_back({{-6.0f, 2.0f, 0.0f}, 3, {5}, {2}});
    builder.exposed = {2};
    return builder;
}

TEST(AudioMixerConstant, AHandLaidBlockReadsAsItsTablesSay)
{
    // Header, one group record at 152, its GUID at 168, one snapshot record
    // at 184 with its value at 224, the name at 228.
    std::vector<uint8_t> bytes(235, 0);
    Put<uint32_t>(bytes, 0, 1);
    // Offsets count from the field that holds them, not from the start of the block: the field at
    // 8 stores 144, and 8 + 144 = 152.
    Put<int64_t>(bytes, 8, 152 - 8);
    Put<int64_t>(bytes, 16, 168 - 16);
    Put<uint32_t>(bytes, 56, 1);
    Put<int64_t>(bytes, 64, 184 - 64);
    Put<int64_t>(bytes, 88, 228 - 88);
    Put<int32_t>(bytes, 152, -1);
    Put<int32_t>(bytes, 156, 0);
    Put<int32_t>(bytes, 160, -1);
    // Only two flag bytes are set, so solo has to read back as 0 below; a view that mixed up the
    // flag positions would fail.
    bytes[164] = 1;  // mute
    bytes[166] = 1;  // bypass effects
    for (int i = 0; i < 16; ++i)
        bytes[168 + i] = static_cast<uint8_t>(i);
    // The snapshot's value count. It has to agree with the parameter count of 1 expected below,
    // and the value offset that follows is again relative to its own field, at 192.
    Put<uint32_t>(bytes, 184 + 4, 1);
    Put<int64_t>(bytes, 184 + 8, 224 - (184 + 8));
    Put<int32_t>(bytes, 184 + 16, 4);
    Put<float>(bytes, 224, -12.5f);
    // Seven bytes take in the terminator and end at 235, the exact size of the block.
    std::memcpy(bytes.data() + 228, "Master", 7);

    AudioMixerConstantView view;
    ASSERT_TRUE(view.Validate(bytes.data(), bytes.size()));
    EXPECT_EQ(view.GroupCount(), 1u);
    EXPECT_EQ(view.ParameterCount(), 1u);
    const MixerGroupRecord master = view.Group(0);
    EXPECT_EQ(master.parent, -1);
    EXPECT_EQ(master.volumeParameter, 0);
    EXPECT_EQ(master.pitchParameter, -1);
    EXPECT_EQ(master.mute, 1);
    EXPECT_EQ(master.solo, 0);
    EXPECT_EQ(master.bypassEffects, 1);
    EXPECT_EQ(view.GroupGUID(0)[15], 15);
    EXPECT_STREQ(view.GroupName(0), "Master");
    EXPECT_EQ(view.Snapshot(0).transitionType, 4);
    EXPECT_FLOAT_EQ(view.Snapshot(0).Value(0), -12.5f);
    // One byte short of the name's terminator.
    EXPECT_FALSE(view.Validate(bytes.data(), bytes.size() - 1));
}

TEST(AudioMixerConstant, TheBuilderLaysOutEveryRecord)
{
    const std::vector<uint8_t> bytes = TwoGroups().Build();
    AudioMixerConstantView view;
    ASSERT_TRUE(view.Validate(bytes.data(), bytes.size()));
    EXPECT_EQ(view.EffectCount(), 1u);
    EXPECT_EQ(view.SnapshotCount(), 2u);
    EXPECT_EQ(view.ParameterCount(), 3u);
    EXPECT_STREQ(view.GroupName(1), "Music");
    EXPECT_EQ(view.Group(1).pitchParameter, 1);
    const MixerEffectRecord effect = view.Effect(0);
    EXPECT_EQ(effect.type, -1);
    EXPECT_EQ(effect.group, 1);
    EXPECT_EQ(effect.mixLevelParameter, 2);
    // Stops the test on a wrong count, so that the two reads below stay within the effect's
    // parameters.
    ASSERT_EQ(effect.parameterCount, 2u);
    EXPECT_EQ(effect.Parameter(0), 1);
    EXPECT_EQ(effect.Parameter(1), -1);
    const MixerSnapshotRecord second = view.Snapshot(1);
    EXPECT_EQ(second.transitionType, 3);
    ASSERT_EQ(second.overrideCount, 1u);
    EXPECT_EQ(second.OverrideType(0), 5);
    EXPECT_EQ(second.OverrideParameter(0), 2);
    EXPECT_FLOAT_EQ(second.Value(0), -6.0f);
    EXPECT_EQ(view.ExposedParameter(0), 2);
}

TEST(AudioMixerConstant, EveryTruncationIsRefused)
{
    const std::vector<uint8_t> bytes = TwoGroups().Build();
    AudioMixerConstantView view;
    // Covers each length from 0 to one byte less than the full block. The same view is reused, so
    // the IsValid check after the loop looks at the state left by a failed Validate.
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(view.Validate(bytes.data(), size)) << size;
    EXPECT_FALSE(view.IsValid());
    EXPECT_FALSE(view.Validate(nullptr, 0));
}

TEST(AudioMixerConstant, OffsetsOutsideTheBlockAndIndicesOfNothingAreRefused)
{
    // A case damages the block in one of two ways. `edit` changes the builder, giving a well laid
    // out block with bad contents; `corrupt` overwrites finished bytes, for offsets and counts
    // that Build works out itself.
    struct Case
    {
        const char* what;
        std::function<void(MixerConstantBuilder&)> edit;
        std::function<void(std::vector<uint8_t>&)> corrupt;
    };
    // The byte positions are header fields of the hand-laid block above. An offset of -16 at field
    // 8 points to -8, before the block. INT64_MAX at 64 would overflow if simply added to its
    // position. A count of 0x40000000 groups of 16 bytes is 2^34 bytes, which becomes 0 if the
    // product is kept in 32 bits.
    const Case cases[] = {
        {"group records past the end", nullptr, [](std::vector<uint8_t>& b) { Put<int64_t>(b, 8, static_cast<int64_t>(b.size())); }},
        {"group records before the start", nullptr, [](std::vector<uint8_t>& b) { Put<int64_t>(b, 8, -16); }},
        {"a huge offset", nullptr, [](std::vector<uint8_t>& b) { Put<int64_t>(b, 64, INT64_MAX); }},
        {"the most negative offset", nullptr, [](std::vector<uint8_t>& b) { Put<int64_t>(b, 64, INT64_MIN); }},
        {"names past the end", nullptr, [](std::vector<uint8_t>& b) { Put<int64_t>(b, 88, static_cast<int64_t>(b.size())); }},
        {"a group count beyond the records", nullptr, [](std::vector<uint8_t>& b) { Put<uint32_t>(b, 0, 0x40000000u); }},
        {"an effect count beyond the records", nullptr, [](std::vector<uint8_t>& b) { Put<uint32_t>(b, 24, 1000000u); }},
        {"no group", [](MixerConstantBuilder& m) { m.groups.clear(); }, nullptr},
        {"no snapshot", [](MixerConstantBuilder& m) { m.snapshots.clear(); }, nullptr},
        {"a second root", [](MixerConstantBuilder& m) { m.groups[1].parent = -1; }, nullptr},
        {"a master with a parent", [](MixerConstantBuilder& m) { m.groups[0].parent = 1; }, nullptr},
        {"a parent out of range", [](MixerConstantBuilder& m) { m.groups[1].parent = 2; }, nullptr},
        {"a cycle of parents",
         [](MixerConstantBuilder& m) {
             // The new groups get indices 2 and 3 and name each other as parent. Both parents are
             // in range, so only following the chain shows that it never reaches the master.
             m.AddGroup("A", 3, 1);
             m.AddGroup("B", 2, 2);
         },
         nullptr},
        {"a volume parameter out of range", [](MixerConstantBuilder& m) { m.groups[0].volumeParameter = 3; }, nullptr},
        {"an effect of no group", [](MixerConstantBuilder& m) { m.effects[0].group = 2; }, nullptr},
        {"a send target out of range", [](MixerConstantBuilder& m) { m.effects[0].sendTarget = 1; }, nullptr},
        {"a dry-level effect out of range", [](MixerConstantBuilder& m) { m.effects[0].dryLevelEffect = -2; }, nullptr},
        {"an effect parameter out of range", [](MixerConstantBuilder& m) { m.effects[0].parameters[1] = 3; }, nullptr},
        {"a snapshot with too few values", [](MixerConstantBuilder& m) { m.snapshots[1].values.pop_back(); }, nullptr},
        {"an override of no parameter", [](MixerConstantBuilder& m) { m.snapshots[1].overrideParameters[0] = 3; }, nullptr},
        {"an exposed parameter out of range", [](MixerConstantBuilder& m) { m.exposed[0] = -1; }, nullptr},
        {"a NaN snapshot value", [](MixerConstantBuilder& m) { m.snapshots[0].values[0] = std::numeric_limits<float>::quiet_NaN(); }, nullptr},
        {"an infinite snapshot value", [](MixerConstantBuilder& m) { m.snapshots[1].values[2] = -std::numeric_limits<float>::infinity(); }, nullptr},
        {"side-chain buffers without an effect to take them", [](MixerConstantBuilder& m) { m.sideChainBuffers = 1; }, nullptr},
        {"a huge side-chain buffer count", [](MixerConstantBuilder& m) {
             // Type -5 can take a buffer, unlike the type -1 effect of TwoGroups, so here the
             // refusal rests on the size of the count.
             m.effects[0].type = -5;
             m.effects[0].parameters.clear();
             m.sideChainBuffers = 0x7F7F7F7Fu;
         }, nullptr},
    };
    for (const Case& c : cases)
    {
        // A fresh builder for each case keeps one case's damage out of the next.
        MixerConstantBuilder builder = TwoGroups();
        // An entry given as nullptr makes an empty std::function, which throws when called.
        if (c.edit)
            c.edit(builder);
        std::vector<uint8_t> bytes = builder.Build();
        if (c.corrupt)
            c.corrupt(bytes);
        AudioMixerConstantView view;
        EXPECT_FALSE(view.Validate(bytes.data(), bytes.size())) << c.what;
        EXPECT_FALSE(view.IsValid()) << c.what;
        EXPECT_NE(view.Problem(), nullptr) << c.what;
    }
}

TEST(AudioMixerConstant, EachRefusalSaysWhatIsWrongAndAValidBlockSaysNothing)
{
    // A null `problem` means the block must be accepted; otherwise the text must match exactly.
    struct Case
    {
        const char* what;
        std::function<void(MixerConstantBuilder&)> edit;
        const char* problem;
    };
    // 3e38 is just under the largest float, about 3.4e38, so it passes: the rule is that a value
    // is finite, not that it is sensible.
    const Case cases[] = {
        {"valid", [](MixerConstantBuilder&) {}, nullptr},
        {"huge but finite values", [](MixerConstantBuilder& m) { m.snapshots[1].values = {3e38f, -3e38f, 1e30f}; }, nullptr},
        {"a buffer for each effect that can take one", [](MixerConstantBuilder& m) {
             // One buffer for one effect that can take it sits exactly on the limit and is
             // allowed.
             m.effects[0].type = -4;
             m.sideChainBuffers = 1;
         }, nullptr},
        {"a NaN value", [](MixerConstantBuilder& m) { m.snapshots[1].values[1] = std::numeric_limits<float>::quiet_NaN(); },
         "a snapshot lacks a value, holds one that is not a finite number, or overrides no parameter"},
        {"more buffers than ducking, return and plug-in effects", [](MixerConstantBuilder& m) {
             m.effects[0].type = -4;
             m.sideChainBuffers = 1000000;
         }, "it asks for more side-chain buffers than its effects can take"},
        {"a group of no parent", [](MixerConstantBuilder& m) { m.groups[1].parent = 5; }, "a group's parent or parameter does not exist"},
    };
    for (const Case& c : cases)
    {
        MixerConstantBuilder builder = TwoGroups();
        c.edit(builder);
        const std::vector<uint8_t> bytes = builder.Build();
        AudioMixerConstantView view;
        // Validate's result must be true exactly when no problem is expected, so one line serves
        // both kinds of case.
        EXPECT_EQ(view.Validate(bytes.data(), bytes.size()), c.problem == nullptr) << c.what;
        if (c.problem == nullptr)
            EXPECT_EQ(view.Problem(), nullptr) << c.what;
        else
            EXPECT_STREQ(view.Problem(), c.problem) << c.what;
    }
}
} // namespace
