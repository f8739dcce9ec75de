#pragma once
// Lays out a mixer's constant description byte by byte: the 152-byte header
// (counts at 0, 24, 48, 56, 128; offsets, counted from the offset field's own
// position, at 8, 16, 32, 64, 88, 144), then the records and arrays they
// point to. Tests corrupt the result through the header positions.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct MixerConstantBuilder
{
    struct Group
    {
        int32_t parent = -1;
        int32_t volumeParameter = -1;
        int32_t pitchParameter = -1;
        uint8_t mute = 0;
        uint8_t solo = 0;
        uint8_t bypassEffects = 0;
        std::string name;
        std::array<uint8_t, 16> guid{};
    };
    struct Effect
    {
        int32_t type = 0;
        int32_t group = 0;
        int32_t sendTarget = -1;
        int32_t mixLevelParameter = -1;
        int32_t dryLevelEffect = -1;
        uint8_t bypass = 0;
        std::vector<int32_t> parameters;
    };
    struct Snapshot
    {
        std::vector<float> values;
        int32_t transitionType = 0;
        std::vector<int32_t> overrideTypes;
        std::vector<int32_t> overrideParameters;
    };

    // A group whose GUID is the byte `tag` repeated.
    Group& AddGroup(const std::string& name, int32_t parent, uint8_t tag);

    std::vector<Group> groups;
    std::vector<Effect> effects;
    std::vector<Snapshot> snapshots;
    uint32_t sideChainBuffers = 0;
    std::vector<int32_t> exposed;

    std::vector<uint8_t> Build() const;
};

// Header positions the tests corrupt.
constexpr size_t kBuiltMixerGroupsOffsetField = 8;
constexpr size_t kBuiltMixerSnapshotsOffsetField = 64;
constexpr size_t kBuiltMixerNamesOffsetField = 88;
