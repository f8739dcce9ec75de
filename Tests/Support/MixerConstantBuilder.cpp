/*
 * Serialises the groups, effects and snapshots into one growing byte buffer. Build writes the
 * counts into the header, reserves each block of fixed-size records, and patches records and
 * offset fields as the variable-length arrays are appended behind them. Positions are kept as
 * indices, not pointers, because growing the buffer can move its storage.
 */
#include "Tests/Support/MixerConstantBuilder.h"

#include <cstring>

namespace
{
class Writer
{
public:
    explicit Writer(size_t header) : bytes(header, 0) {}
    template <class T>
    void Put(size_t at, T value)
    {
        // The target bytes must already exist, since this does not grow the buffer. memcpy puts no
        // alignment demand on the position.
        std::memcpy(bytes.data() + at, &value, sizeof(T));
    }
    // Appends the data (8-byte aligned) and points the offset field at it.
    void Array(size_t field, const void* data, size_t size)
    {
        while (bytes.size() % 8 != 0)
            bytes.push_back(0);
        const size_t at = bytes.size();
        bytes.resize(at + size);
        // An empty vector's data() may be null, so the copy is skipped. The offset is still
        // written and points at the end of the buffer.
        if (size != 0)
            std::memcpy(bytes.data() + at, data, size);
        // With one group the GUIDs land at 152 + 16 = 168, so field 16 holds 168 - 16 = 152.
        Put<int64_t>(field, static_cast<int64_t>(at) - static_cast<int64_t>(field));
    }
    // Leaves the offset field to the caller and returns the position, so that zeroed records can
    // be filled in later.
    size_t Reserve(size_t size)
    {
        while (bytes.size() % 8 != 0)
            bytes.push_back(0);
        const size_t at = bytes.size();
        bytes.resize(at + size, 0);
        return at;
    }
    std::vector<uint8_t> bytes;
};
} // namespace

// The reference points into the vector and the next AddGroup may invalidate it, so finish one
// group before adding another.
MixerConstantBuilder::Group& MixerConstantBuilder::AddGroup(const std::string& name, int32_t parent, uint8_t tag)
{
    Group group;
    group.name = name;
    group.parent = parent;
    group.guid.fill(tag);
    groups.push_back(group);
    return groups.back();
}

std::vector<uint8_t> MixerConstantBuilder::Build() const
{
    Writer w(152);
    w.Put<uint32_t>(0, static_cast<uint32_t>(groups.size()));
    w.Put<uint32_t>(24, static_cast<uint32_t>(effects.size()));
    w.Put<uint32_t>(48, sideChainBuffers);
    w.Put<uint32_t>(56, static_cast<uint32_t>(snapshots.size()));
    w.Put<uint32_t>(128, static_cast<uint32_t>(exposed.size()));

    const size_t groupRecords = w.Reserve(16 * groups.size());
    w.Put<int64_t>(8, static_cast<int64_t>(groupRecords) - 8);
    for (size_t g = 0; g < groups.size(); ++g)
    {
        const size_t r = groupRecords + 16 * g;
        w.Put<int32_t>(r, groups[g].parent);
        w.Put<int32_t>(r + 4, groups[g].volumeParameter);
        w.Put<int32_t>(r + 8, groups[g].pitchParameter);
        w.Put<uint8_t>(r + 12, groups[g].mute);
        w.Put<uint8_t>(r + 13, groups[g].solo);
        w.Put<uint8_t>(r + 14, groups[g].bypassEffects);
    }
    std::vector<uint8_t> guids;
    for (const Group& group : groups)
        guids.insert(guids.end(), group.guid.begin(), group.guid.end());
    w.Array(16, guids.data(), guids.size());

    // The whole block is reserved before any parameters are appended, which keeps the 40-byte
    // records contiguous and the arrays behind them.
    const size_t effectRecords = w.Reserve(40 * effects.size());
    w.Put<int64_t>(32, static_cast<int64_t>(effectRecords) - 32);
    for (size_t e = 0; e < effects.size(); ++e)
    {
        const size_t r = effectRecords + 40 * e;
        const Effect& effect = effects[e];
        w.Put<int32_t>(r, effect.type);
        w.Put<int32_t>(r + 4, effect.group);
        w.Put<int32_t>(r + 8, effect.sendTarget);
        w.Put<int32_t>(r + 12, effect.mixLevelParameter);
        w.Put<int32_t>(r + 16, effect.dryLevelEffect);
        w.Put<uint8_t>(r + 20, effect.bypass);
        w.Put<uint32_t>(r + 24, static_cast<uint32_t>(effect.parameters.size()));
        w.Array(r + 32, effect.parameters.data(), 4 * effect.parameters.size());
    }

    const size_t snapshotRecords = w.Reserve(40 * snapshots.size());
    w.Put<int64_t>(64, static_cast<int64_t>(snapshotRecords) - 64);
    for (size_t s = 0; s < snapshots.size(); ++s)
    {
        const size_t r = snapshotRecords + 40 * s;
        const Snapshot& snapshot = snapshots[s];
        w.Put<uint32_t>(r + 4, static_cast<uint32_t>(snapshot.values.size()));
        w.Array(r + 8, snapshot.values.data(), 4 * snapshot.values.size());
        w.Put<int32_t>(r + 16, snapshot.transitionType);
        w.Put<uint32_t>(r + 20, static_cast<uint32_t>(snapshot.overrideTypes.size()));
        w.Array(r + 24, snapshot.overrideTypes.data(), 4 * snapshot.overrideTypes.size());
        w.Array(r + 32, snapshot.overrideParameters.data(), 4 * snapshot.overrideParameters.size());
    }

    std::string names;
    // Group order, each name ended by a zero byte: "A" and "BC" take five bytes.
    for (const Group& group : groups)
        names.append(group.name).push_back('\0');
    w.Array(88, names.data(), names.size());
    w.Array(144, exposed.data(), 4 * exposed.size());
    return w.bytes;
}
