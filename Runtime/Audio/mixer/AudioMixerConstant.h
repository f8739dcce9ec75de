#pragma once
// A mixer's constant description: one read-only block whose offsets are
// 64-bit byte counts from the field's own position. AudioMixerConstantView
// checks every count, offset and index against the block's size before
// anything reads it, then hands out the records.
#include <cstddef>
#include <cstdint>

// Header positions.
constexpr size_t kMixerGroupCount = 0;
constexpr size_t kMixerGroupsOffset = 8;
constexpr size_t kMixerGroupGUIDsOffset = 16;
constexpr size_t kMixerEffectCount = 24;
constexpr size_t kMixerEffectsOffset = 32;
constexpr size_t kMixerSideChainBufferCount = 48;
constexpr size_t kMixerSnapshotCount = 56;
constexpr size_t kMixerSnapshotsOffset = 64;
constexpr size_t kMixerGroupNamesOffset = 88;
constexpr size_t kMixerExposedCount = 128;
constexpr size_t kMixerExposedOffset = 144;
constexpr size_t kMixerConstantHeaderSize = 152;

constexpr size_t kMixerGroupRecordSize = 16;
constexpr size_t kMixerGUIDSize = 16;
constexpr size_t kMixerEffectRecordSize = 40;
constexpr size_t kMixerSnapshotRecordSize = 40;

// Effect types.
constexpr int32_t kMixerEffectDuckVolume = -5;
constexpr int32_t kMixerEffectReceive = -4;
constexpr int32_t kMixerEffectSend = -3;
constexpr int32_t kMixerEffectEmbeddedFader = -2;
constexpr int32_t kMixerEffectFirstPlugin = 1000;  // and 0

struct MixerGroupRecord
{
    int32_t parent;  // -1 for the master group
    int32_t volumeParameter;
    int32_t pitchParameter;
    uint8_t mute;
    uint8_t solo;
    uint8_t bypassEffects;
};

struct MixerEffectRecord
{
    int32_t type;
    int32_t group;
    int32_t sendTarget;          // -1 none
    int32_t mixLevelParameter;   // -1 none
    int32_t dryLevelEffect;      // -1 none
    uint8_t bypass;
    uint32_t parameterCount;
    const uint8_t* parameters;   // int32 each
    int32_t Parameter(uint32_t k) const;
};

struct MixerSnapshotRecord
{
    uint32_t valueCount;
    const uint8_t* values;       // float each
    int32_t transitionType;
    uint32_t overrideCount;
    const uint8_t* overrideTypes;       // int32 each
    const uint8_t* overrideParameters;  // int32 each
    float Value(uint32_t i) const;
    int32_t OverrideType(uint32_t i) const;
    int32_t OverrideParameter(uint32_t i) const;
};

class AudioMixerConstantView
{
public:
    // False (and nothing readable) unless every record lies inside the block,
    // every index names something that exists, every snapshot value is a
    // finite number and no more side-chain buffers are asked for than the
    // effects that take one number.
    bool Validate(const void* data, size_t size);
    bool IsValid() const { return m_Data != nullptr; }
    // What the last Validate refused, or null.
    const char* Problem() const { return m_Problem; }

    uint32_t GroupCount() const { return m_GroupCount; }
    uint32_t EffectCount() const { return m_EffectCount; }
    uint32_t SnapshotCount() const { return m_SnapshotCount; }
    uint32_t ParameterCount() const { return m_ParameterCount; }
    uint32_t SideChainBufferCount() const { return m_SideChainBufferCount; }
    uint32_t ExposedCount() const { return m_ExposedCount; }

    MixerGroupRecord Group(uint32_t index) const;
    const uint8_t* GroupGUID(uint32_t index) const { return m_GUIDs + static_cast<size_t>(index) * kMixerGUIDSize; }
    const char* GroupName(uint32_t index) const;
    MixerEffectRecord Effect(uint32_t index) const;
    MixerSnapshotRecord Snapshot(uint32_t index) const;
    int32_t ExposedParameter(uint32_t index) const;

private:
    bool Refuse(const char* problem);

    const char* m_Problem = nullptr;
    const uint8_t* m_Data = nullptr;
    const uint8_t* m_Groups = nullptr;
    const uint8_t* m_GUIDs = nullptr;
    const uint8_t* m_Effects = nullptr;
    const uint8_t* m_Snapshots = nullptr;
    const uint8_t* m_Exposed = nullptr;
    const char* m_Names = nullptr;
    uint32_t m_GroupCount = 0;
    uint32_t m_EffectCount = 0;
    uint32_t m_SnapshotCount = 0;
    uint32_t m_ParameterCount = 0;
    uint32_t m_SideChainBufferCount = 0;
    uint32_t m_ExposedCount = 0;
};
