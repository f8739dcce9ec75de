/*
 * Writes, clears and copies node values while treating the binding root's position, rotation and
 * scale slots apart from the rest. That split follows the two evaluation passes: the root is
 * settled in the first, and the second can fill the other values without disturbing it. A value
 * counts as written only through its mark in the value mask, so clearing means resetting marks and
 * leaves the numbers in place. A slot index of -1 means the root has no such value.
 */
#include "Runtime/Animation/Playables/AnimationNodeValues.h"

#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"

using gaitrix::ValueArray;
using gaitrix::ValueArrayMask;
using gaitrix::float4;

namespace
{
// One slot is enough: a root bound for rotation alone still has something to write.
bool HasRootSlots(const gaitrix::XformValueSlots& slots) { return slots.tIndex != -1 || slots.qIndex != -1 || slots.sIndex != -1; }

// The slot's value and mark from src into dst, where `allowed` allows it.
void CopySlot(const float4* srcValues, const bool* srcMarks, float4* dstValues, bool* dstMarks, const bool* allowed, int32_t slot)
{
    if (slot == -1 || (allowed != nullptr && !allowed[slot]))
        return;
    // Value and mark travel together, so a source slot that was not written makes the destination
    // slot unwritten too.
    dstValues[slot] = srcValues[slot];
    dstMarks[slot] = srcMarks[slot];
}
} // namespace

void ClearRootValues(const AnimationPlayableEvaluationConstant& context, AnimationNodeOutput& output)
{
    if (output.m_ValueMask != nullptr)
        gaitrix::ClearXformMask(context.rootSlots, output.m_ValueMask);
}

void WriteRootDefaults(const AnimationPlayableEvaluationConstant& context, const ValueArray* defaults, AnimationNodeOutput& output)
{
    // With no defaults, the values and marks stay exactly as they were.
    if (defaults == nullptr || output.m_Values == nullptr || !HasRootSlots(context.rootSlots))
        return;
    // Where there are values, the output must also carry a value mask; it is used here without a
    // check.
    gaitrix::CopyXformValues(context.rootSlots, defaults, output.m_Values);
    gaitrix::SetXformMask(context.rootSlots, output.m_ValueMask, true);
}

void WriteDefaultsExceptRoot(const AnimationPlayableEvaluationConstant& context, const ValueArray* defaults, AnimationNodeOutput& output)
{
    if (defaults == nullptr || output.m_Values == nullptr)
        return;
    // The root's slots keep what the first pass left in them.
    const gaitrix::XformValueSlots& root = context.rootSlots;
    ValueArray& values = *output.m_Values;
    ValueArrayMask& mask = *output.m_ValueMask;
    // The copy below overwrites the whole array, so the root's values and marks are set aside
    // first. A missing slot gets a placeholder that is not written back.
    const float4 t = root.tIndex != -1 ? values.m_PositionValues[root.tIndex] : float4{};
    const float4 q = root.qIndex != -1 ? values.m_QuaternionValues[root.qIndex] : float4{};
    const float4 s = root.sIndex != -1 ? values.m_ScaleValues[root.sIndex] : float4{};
    const bool tMark = root.tIndex != -1 && mask.m_PositionValues[root.tIndex];
    const bool qMark = root.qIndex != -1 && mask.m_QuaternionValues[root.qIndex];
    const bool sMark = root.sIndex != -1 && mask.m_ScaleValues[root.sIndex];
    gaitrix::ValueArrayCopy(defaults, &values);
    // This marks the root as written too, which is why its marks are restored along with its
    // values.
    gaitrix::SetValueMask(&mask, true);
    // If the first pass left position slot 0 at (1, 2, 3) and unmarked, it ends at (1, 2, 3) and
    // unmarked again, while slot 1 holds its default and is marked.
    if (root.tIndex != -1)
    {
        values.m_PositionValues[root.tIndex] = t;
        mask.m_PositionValues[root.tIndex] = tMark;
    }
    if (root.qIndex != -1)
    {
        values.m_QuaternionValues[root.qIndex] = q;
        mask.m_QuaternionValues[root.qIndex] = qMark;
    }
    if (root.sIndex != -1)
    {
        values.m_ScaleValues[root.sIndex] = s;
        mask.m_ScaleValues[root.sIndex] = sMark;
    }
}

void CopyRootValues(const AnimationPlayableEvaluationConstant& context, const AnimationNodeOutput& src, AnimationNodeOutput& dst,
                    const ValueArrayMask* allowed)
{
    if (src.m_Values == nullptr || dst.m_Values == nullptr)
        return;
    const gaitrix::XformValueSlots& root = context.rootSlots;
    // Each slot is looked up in the array of its own kind, so equal indices for position and
    // rotation do not collide. A null `allowed` lets all three through.
    CopySlot(src.m_Values->m_PositionValues.Get(), src.m_ValueMask->m_PositionValues.Get(), dst.m_Values->m_PositionValues.Get(),
             dst.m_ValueMask->m_PositionValues.Get(), allowed != nullptr ? allowed->m_PositionValues.Get() : nullptr, root.tIndex);
    CopySlot(src.m_Values->m_QuaternionValues.Get(), src.m_ValueMask->m_QuaternionValues.Get(), dst.m_Values->m_QuaternionValues.Get(),
             dst.m_ValueMask->m_QuaternionValues.Get(), allowed != nullptr ? allowed->m_QuaternionValues.Get() : nullptr, root.qIndex);
    CopySlot(src.m_Values->m_ScaleValues.Get(), src.m_ValueMask->m_ScaleValues.Get(), dst.m_Values->m_ScaleValues.Get(),
             dst.m_ValueMask->m_ScaleValues.Get(), allowed != nullptr ? allowed->m_ScaleValues.Get() : nullptr, root.sIndex);
}

void WriteEmptyRootMotion(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                          AnimationNodeOutput& output)
{
    ClearRootValues(context, output);
    // Clears the root's marks a second time along with the others; without generic values the
    // other marks are left alone.
    if (input.genericValues && output.m_ValueMask != nullptr)
        gaitrix::SetValueMask(output.m_ValueMask, false);
    if (output.m_RootMotion != nullptr)
        gaitrix::ResetRootMotionOutput(output.m_RootMotion);
}

void WriteEmptyAnimation(AnimationNodeOutput& output)
{
    // Covers the root slots as well, unlike the defaults step above, so marks from the first pass
    // do not survive in this output.
    if (output.m_ValueMask != nullptr)
        gaitrix::SetValueMask(output.m_ValueMask, false);
    gaitrix::ResetHumanPoses(&output);
}
