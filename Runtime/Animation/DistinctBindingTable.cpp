/*
 * Collects distinct bindings in a dense array, in order of first insertion, and finds them through
 * a separate array of slots that hold entry indices. Find and Insert share one probe, which relies
 * on UnionHash and SameUnionBinding agreeing: bindings that compare equal must hash equal. Growing
 * rebuilds only the slots, so an entry's index stays valid for the life of the table.
 */
#include "Runtime/Animation/DistinctBindingTable.h"

#include "Runtime/Core/Objects/TypeRecord.h"
#include "Runtime/Core/Objects/NativeTypes.h"

namespace
{
// Must be a power of two, since slots are picked with size - 1 as a mask; Grow doubles it and so
// keeps that true.
constexpr size_t kInitialSlotCount = 32;

bool IsRotationAttribute(uint32_t attribute) { return attribute == kBindTransformRotation || attribute == kBindTransformEuler; }

// Both rotation attributes hash as the quaternion one (2 * 65537), since the
// table holds them equal; the factor 65537 puts the attribute in both halves
// of the word, where the bucket mask and the path's low bits meet it.
uint32_t UnionHash(const GenericBinding& binding)
{
    // Script, type, curve kind and custom type are left out; bindings that differ only there share
    // a start slot and are told apart by SameUnionBinding.
    return binding.path ^ (IsRotationAttribute(binding.attribute) ? 0x20002u : binding.attribute * 65537u);
}
} // namespace

bool IsTransformBinding(const GenericBinding& binding) { return binding.typeID == NativeType::Transform.classID; }

// Quaternion and Euler rotations share a table entry yet use 4 and 3 curves, so ask with the
// clip's own binding, not the entry's.
int BindingCurveCount(const GenericBinding& binding)
{
    if (!IsTransformBinding(binding))
        return 1;
    switch (binding.attribute)
    {
    case kBindTransformRotation:
        return 4;
    case kBindTransformPosition:
    case kBindTransformScale:
    case kBindTransformEuler:
        return 3;
    default:
        return 1;
    }
}

bool SameUnionBinding(const GenericBinding& a, const GenericBinding& b)
{
    const bool rotations = IsRotationAttribute(a.attribute) && IsRotationAttribute(b.attribute);
    return a.path == b.path && a.script.GetInstanceID() == b.script.GetInstanceID() && a.typeID == b.typeID &&
           (a.attribute == b.attribute || rotations) && a.isPPtrCurve == b.isPPtrCurve && (rotations || a.customType == b.customType);
}

DistinctBindingTable::DistinctBindingTable() : m_Entries(kMemTempAlloc), m_Slots(kInitialSlotCount, kEmptySlot, kMemTempAlloc) {}

// Returns the slot of the equal binding, or else the slot where it should go. The loop ends
// because the table is at most half full, so an empty slot is always reached.
size_t DistinctBindingTable::ProbeFor(const GenericBinding& binding) const
{
    const size_t mask = m_Slots.size() - 1;
    size_t slot = UnionHash(binding) & mask;
    size_t firstDeleted = SIZE_MAX;
    for (size_t step = 1;; ++step)
    {
        const int32_t held = m_Slots[slot];
        if (held == kEmptySlot)
            return firstDeleted != SIZE_MAX ? firstDeleted : slot;
        if (held == kDeletedSlot)
        {
            if (firstDeleted == SIZE_MAX)
                firstDeleted = slot;
        }
        else if (SameUnionBinding(m_Entries[static_cast<size_t>(held)].binding, binding))
        {
            return slot;
        }
        // Triangular steps visit every slot of a power-of-two table.
        slot = (slot + step) & mask;
    }
}

DistinctBinding* DistinctBindingTable::Find(const GenericBinding& binding)
{
    const int32_t held = m_Slots[ProbeFor(binding)];
    return held >= 0 ? &m_Entries[static_cast<size_t>(held)] : nullptr;
}

DistinctBinding& DistinctBindingTable::Insert(const GenericBinding& binding)
{
    size_t slot = ProbeFor(binding);
    // A repeat gets the existing entry untouched, including the binding first stored: an Euler
    // rotation after a quaternion one still yields the quaternion binding.
    if (m_Slots[slot] >= 0)
        return m_Entries[static_cast<size_t>(m_Slots[slot])];
    // With 32 slots the 16th entry fits (32 > 32 is false) and the 17th grows the table to 64.
    if ((m_Entries.size() + 1) * 2 > m_Slots.size())
    {
        Grow();
        // The earlier slot was computed with the old mask.
        slot = ProbeFor(binding);
    }
    m_Slots[slot] = static_cast<int32_t>(m_Entries.size());
    DistinctBinding entry{};
    entry.binding = binding;
    entry.kind = kClipBindingNone;
    entry.index = -1;
    entry.state = kClipBindingUnset;
    m_Entries.push_back(entry);
    return m_Entries.back();
}

void DistinctBindingTable::Grow()
{
    const size_t count = m_Slots.size() * 2;
    m_Slots.clear();
    m_Slots.resize_initialized(count, kEmptySlot);
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        // Entries are already distinct, so the first empty slot will do and no bindings are
        // compared.
        size_t slot = UnionHash(m_Entries[i].binding) & mask;
        for (size_t step = 1; m_Slots[slot] != kEmptySlot; ++step)
            slot = (slot + step) & mask;
        m_Slots[slot] = static_cast<int32_t>(i);
    }
}
