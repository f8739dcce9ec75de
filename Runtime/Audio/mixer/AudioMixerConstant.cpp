/*
 * Turns one binary block that describes a mixer into records that can be read without further
 * checks. Validate reads the counts in the header, locates each table, then follows names,
 * snapshots, groups, effects and exposed parameters, and stores its pointers at the very end. A
 * refusal leaves the view empty apart from the problem text. The record getters do no checking of
 * their own, so they need a successful Validate and an index below the matching count. The view
 * points into the caller's block, which must stay in place and unchanged while the view is used.
 */
#include "Runtime/Audio/mixer/AudioMixerConstant.h"

#include <cmath>
#include <cstring>

namespace
{
// Copies the bytes instead of casting the pointer, so a field may sit at any alignment in the
// block. The bytes are taken in the machine's own order.
template <class T>
T Read(const uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// The bounds-checked reader of one block.
class Block
{
public:
    Block(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    // The position is compared first, so the subtraction cannot wrap, and a huge byte count cannot
    // overflow a sum. In a block of 100 bytes, position 96 has room for 4 bytes but not for 5.
    bool Has(size_t position, size_t bytes) const { return position <= m_Size && bytes <= m_Size - position; }

    bool U32(size_t position, uint32_t& out) const
    {
        if (!Has(position, 4))
            return false;
        out = Read<uint32_t>(m_Data + position);
        return true;
    }

    // The array `count` × `stride` bytes that the offset field at `position`
    // points to; an empty array needs no valid offset.
    bool Array(size_t position, uint64_t count, size_t stride, const uint8_t*& out) const
    {
        out = nullptr;
        if (!Has(position, 8))
            return false;
        if (count == 0)
            return true;
        const int64_t offset = Read<int64_t>(m_Data + position);
        // Offsets may point backwards. The magnitude of a negative one is taken as -(offset + 1) +
        // 1, because negating the lowest int64 directly would overflow. At position 8, an offset
        // of -8 lands on byte 0 and passes, while -9 is refused.
        if (offset < 0 ? static_cast<uint64_t>(-(offset + 1)) + 1 > position : static_cast<uint64_t>(offset) > m_Size - position)
            return false;
        const size_t start = static_cast<size_t>(static_cast<int64_t>(position) + offset);
        // Dividing the room that is left avoids the overflow that count × stride could have. With
        // 40 bytes left and a stride of 16 the quotient is 2, so a count of 2 fits and 3 is
        // refused.
        if (count > (m_Size - start) / stride)
            return false;
        out = m_Data + start;
        return true;
    }

    size_t PositionOf(const uint8_t* at) const { return static_cast<size_t>(at - m_Data); }
    size_t Size() const { return m_Size; }
    const uint8_t* Data() const { return m_Data; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
};

bool IndexIn(int32_t index, uint32_t count) { return index >= 0 && static_cast<uint32_t>(index) < count; }
bool OptionalIndexIn(int32_t index, uint32_t count) { return index == -1 || IndexIn(index, count); }

// Tests `count` packed int32 indices against `limit`; with `optional` set, -1 passes as well. A
// count of 0 passes without touching the pointer, which is null then.
bool IndicesIn(const uint8_t* indices, uint32_t count, uint32_t limit, bool optional)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const int32_t index = Read<int32_t>(indices + static_cast<size_t>(i) * 4);
        if (!(optional ? OptionalIndexIn(index, limit) : IndexIn(index, limit)))
            return false;
    }
    return true;
}
} // namespace

int32_t MixerEffectRecord::Parameter(uint32_t k) const { return Read<int32_t>(parameters + static_cast<size_t>(k) * 4); }
float MixerSnapshotRecord::Value(uint32_t i) const { return Read<float>(values + static_cast<size_t>(i) * 4); }
int32_t MixerSnapshotRecord::OverrideType(uint32_t i) const { return Read<int32_t>(overrideTypes + static_cast<size_t>(i) * 4); }
int32_t MixerSnapshotRecord::OverrideParameter(uint32_t i) const { return Read<int32_t>(overrideParameters + static_cast<size_t>(i) * 4); }

namespace
{
// One zero-terminated name per group inside the block.
bool AreValidNames(const Block& block, const uint8_t* names, uint32_t groups)
{
    size_t at = block.PositionOf(names);
    for (uint32_t g = 0; g < groups; ++g)
    {
        // The search is limited to the bytes left. A name that would start at the very end of the
        // block has none, so it is refused without a search.
        const void* end = at < block.Size() ? std::memchr(block.Data() + at, 0, block.Size() - at) : nullptr;
        if (end == nullptr)
            return false;
        at = block.PositionOf(static_cast<const uint8_t*>(end)) + 1;
    }
    return true;
}

// Volumes, pitches and levels become gains and kit settings; a non-finite one
// has no meaning there.
bool AreFiniteValues(const uint8_t* values, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (!std::isfinite(Read<float>(values + static_cast<size_t>(i) * 4)))
            return false;
    return true;
}

// Each snapshot holds a finite value per parameter, and its overrides name parameters.
bool AreValidSnapshots(const Block& block, const uint8_t* records, uint32_t snapshots, uint32_t parameters)
{
    for (uint32_t s = 0; s < snapshots; ++s)
    {
        const size_t record = block.PositionOf(records) + static_cast<size_t>(s) * kMixerSnapshotRecordSize;
        const uint32_t values = Read<uint32_t>(block.Data() + record + 4);
        const uint32_t overrides = Read<uint32_t>(block.Data() + record + 20);
        const uint8_t *valueArray, *types, *targets;
        // A snapshot may store more values than there are parameters, but not fewer, as updates
        // read one per parameter. Override types are only located here; an unknown type is not
        // refused.
        if (values < parameters || !block.Array(record + 8, values, 4, valueArray) || !block.Array(record + 24, overrides, 4, types) ||
            !block.Array(record + 32, overrides, 4, targets) || !IndicesIn(targets, overrides, parameters, false) ||
            !AreFiniteValues(valueArray, parameters))
            return false;
    }
    return true;
}

// Ducking, return and plug-in effects are the ones a side-chain buffer can go
// to, so no more buffers than they number are ever used.
uint32_t BufferableEffectCount(const uint8_t* records, uint32_t effects)
{
    uint32_t count = 0;
    for (uint32_t e = 0; e < effects; ++e)
    {
        const int32_t type = Read<int32_t>(records + static_cast<size_t>(e) * kMixerEffectRecordSize);
        // This is an upper bound: a plug-in counts whether or not it really takes a side chain,
        // since the block alone cannot tell.
        count += type == kMixerEffectDuckVolume || type == kMixerEffectReceive || type == 0 || type >= kMixerEffectFirstPlugin ? 1 : 0;
    }
    return count;
}

// Only group 0 is a root, parameters exist, and every chain of parents ends at group 0.
bool AreValidGroups(const uint8_t* records, uint32_t groups, uint32_t parameters)
{
    auto parentOf = [records](uint32_t g) { return Read<int32_t>(records + static_cast<size_t>(g) * kMixerGroupRecordSize); };
    for (uint32_t g = 0; g < groups; ++g)
    {
        const uint8_t* record = records + static_cast<size_t>(g) * kMixerGroupRecordSize;
        const int32_t parent = parentOf(g);
        // Group 0 must have the parent -1 and the others must not. A parent may come later in the
        // table than its child, so code that uses the groups cannot count on their order.
        if ((g == 0) != (parent == -1) || !OptionalIndexIn(parent, groups) || parent == static_cast<int32_t>(g) ||
            !OptionalIndexIn(Read<int32_t>(record + 4), parameters) || !OptionalIndexIn(Read<int32_t>(record + 8), parameters))
            return false;
    }
    // The pass above made each parent a usable index, so the chains can be followed now. A walk
    // with as many steps as there are groups must have met one twice. With 3 groups where 1 and 2
    // are each other's parent, the walk from 1 visits 2, 1, 2 and stops at the third step.
    for (uint32_t g = 1; g < groups; ++g)
    {
        uint32_t steps = 0;
        for (int32_t ancestor = parentOf(g); ancestor > 0; ancestor = parentOf(static_cast<uint32_t>(ancestor)))
            if (++steps >= groups)
                return false;
    }
    return true;
}

// Effects sit in a group; their send target, dry-level effect and parameters exist.
bool AreValidEffects(const Block& block, const uint8_t* records, uint32_t effects, uint32_t groups, uint32_t parameters)
{
    for (uint32_t e = 0; e < effects; ++e)
    {
        const size_t record = block.PositionOf(records) + static_cast<size_t>(e) * kMixerEffectRecordSize;
        const uint8_t* r = block.Data() + record;
        const uint8_t* indices;
        const uint32_t count = Read<uint32_t>(r + 24);
        // The group is required; the target, mix level, dry-level effect and entries of the
        // parameter list may each be -1 for none.
        if (!IndexIn(Read<int32_t>(r + 4), groups) || !OptionalIndexIn(Read<int32_t>(r + 8), effects) ||
            !OptionalIndexIn(Read<int32_t>(r + 12), parameters) || !OptionalIndexIn(Read<int32_t>(r + 16), effects) ||
            !block.Array(record + 32, count, 4, indices) || !IndicesIn(indices, count, parameters, true))
            return false;
    }
    return true;
}
} // namespace

// The view is reset first, so a second call that fails does not keep the tables of an earlier
// block.
bool AudioMixerConstantView::Validate(const void* data, size_t size)
{
    *this = AudioMixerConstantView();
    if (data == nullptr)
        return Refuse("there is no data");
    const Block block(static_cast<const uint8_t*>(data), size);
    uint32_t groups = 0, effects = 0, sideChains = 0, snapshots = 0, exposed = 0;
    if (!block.Has(0, kMixerConstantHeaderSize) || !block.U32(kMixerGroupCount, groups) || !block.U32(kMixerEffectCount, effects) ||
        !block.U32(kMixerSideChainBufferCount, sideChains) || !block.U32(kMixerSnapshotCount, snapshots) || !block.U32(kMixerExposedCount, exposed))
        return Refuse("the header is cut short");
    // Later code reads group 0 and snapshot 0 without asking whether they exist.
    if (groups == 0 || snapshots == 0)
        return Refuse("it holds no group or no snapshot");
    const uint8_t *groupRecords, *guids, *effectRecords, *snapshotRecords, *exposedIndices, *names;
    if (!block.Array(kMixerGroupsOffset, groups, kMixerGroupRecordSize, groupRecords) ||
        !block.Array(kMixerGroupGUIDsOffset, groups, kMixerGUIDSize, guids) ||
        !block.Array(kMixerEffectsOffset, effects, kMixerEffectRecordSize, effectRecords) ||
        !block.Array(kMixerSnapshotsOffset, snapshots, kMixerSnapshotRecordSize, snapshotRecords) ||
        !block.Array(kMixerExposedOffset, exposed, 4, exposedIndices) || !block.Array(kMixerGroupNamesOffset, 1, 1, names))
        return Refuse("a table lies outside the data");
    // The first snapshot's value count is the parameter count.
    const uint32_t parameters = Read<uint32_t>(snapshotRecords + 4);
    if (!AreValidNames(block, names, groups))
        return Refuse("a group name runs past the data");
    if (!AreValidSnapshots(block, snapshotRecords, snapshots, parameters))
        return Refuse("a snapshot lacks a value, holds one that is not a finite number, or overrides no parameter");
    if (!AreValidGroups(groupRecords, groups, parameters))
        return Refuse("a group's parent or parameter does not exist");
    if (!AreValidEffects(block, effectRecords, effects, groups, parameters))
        return Refuse("an effect's group, target or parameter does not exist");
    if (!IndicesIn(exposedIndices, exposed, parameters, false))
        return Refuse("an exposed parameter does not exist");
    if (sideChains > BufferableEffectCount(effectRecords, effects))
        return Refuse("it asks for more side-chain buffers than its effects can take");

    // Nothing is stored until all checks have passed. A set m_Data is what IsValid reports.
    m_Data = block.Data();
    m_Groups = groupRecords;
    m_GUIDs = guids;
    m_Effects = effectRecords;
    m_Snapshots = snapshotRecords;
    m_Exposed = exposedIndices;
    m_Names = reinterpret_cast<const char*>(names);
    m_GroupCount = groups;
    m_EffectCount = effects;
    m_SnapshotCount = snapshots;
    m_ParameterCount = parameters;
    m_SideChainBufferCount = sideChains;
    m_ExposedCount = exposed;
    return true;
}

bool AudioMixerConstantView::Refuse(const char* problem)
{
    m_Problem = problem;
    return false;
}

MixerGroupRecord AudioMixerConstantView::Group(uint32_t index) const
{
    const uint8_t* r = m_Groups + static_cast<size_t>(index) * kMixerGroupRecordSize;
    return {Read<int32_t>(r), Read<int32_t>(r + 4), Read<int32_t>(r + 8), r[12], r[13], r[14]};
}

// Names are packed end to end, so finding one walks over those before it. With Master and Music
// stored, index 1 skips 6 letters and a terminator and returns the text at byte 7.
const char* AudioMixerConstantView::GroupName(uint32_t index) const
{
    const char* name = m_Names;
    for (uint32_t g = 0; g < index; ++g)
        name += std::strlen(name) + 1;
    return name;
}

MixerEffectRecord AudioMixerConstantView::Effect(uint32_t index) const
{
    const uint8_t* r = m_Effects + static_cast<size_t>(index) * kMixerEffectRecordSize;
    const uint32_t count = Read<uint32_t>(r + 24);
    // The offset counts from its own field at 32, hence r + 32 on both sides. An effect without
    // parameters gets null, as Validate never checked the offset of an empty list.
    const uint8_t* parameters = count != 0 ? r + 32 + Read<int64_t>(r + 32) : nullptr;
    return {Read<int32_t>(r), Read<int32_t>(r + 4), Read<int32_t>(r + 8), Read<int32_t>(r + 12), Read<int32_t>(r + 16), r[20], count, parameters};
}

MixerSnapshotRecord AudioMixerConstantView::Snapshot(uint32_t index) const
{
    const uint8_t* r = m_Snapshots + static_cast<size_t>(index) * kMixerSnapshotRecordSize;
    const uint32_t values = Read<uint32_t>(r + 4), overrides = Read<uint32_t>(r + 20);
    auto at = [r](size_t field, uint32_t count) -> const uint8_t* { return count != 0 ? r + field + Read<int64_t>(r + field) : nullptr; };
    return {values, at(8, values), Read<int32_t>(r + 16), overrides, at(24, overrides), at(32, overrides)};
}

int32_t AudioMixerConstantView::ExposedParameter(uint32_t index) const { return Read<int32_t>(m_Exposed + static_cast<size_t>(index) * 4); }
