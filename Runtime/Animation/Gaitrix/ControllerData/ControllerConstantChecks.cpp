/*
 * Walks a controller constant from its root down through machines, states, transitions, selectors,
 * blend trees and layers, and reports what is wrong to the shared ConstantChecker. Small helpers
 * test one index or float; ForEachRecord resolves a table of pointers and hands each record to a
 * visitor. The checker's failed state carries the result: helpers and loops stop once it is set,
 * so the record checks return nothing and later steps can rely on what earlier ones passed.
 * Machines are checked before layers, because a layer reads its machine's motion set count.
 */
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstantChecks.h"

#include <cmath>

#include "Runtime/Animation/Gaitrix/Checks/ConstantChecker.h"
#include "Runtime/Animation/Gaitrix/Checks/ConstantChecks.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"
#include "Runtime/Core/Strings/Format.h"

namespace gaitrix
{
namespace
{
// True only when the index fits and nothing failed before, so a caller can index the table on the
// strength of the result. An empty table (count 0) refuses every index.
bool Below(ConstantChecker& checker, uint32_t index, uint32_t count, const char* field)
{
    if (checker.Failed())
        return false;
    if (index >= count)
        return checker.Fail(field, FormatString("holds index %u of a table of %u", index, count).c_str());
    return true;
}

// The evaluation divides by durations and multiplies times by speeds: a
// non-finite one never settles, and a negative duration overshoots for ever.
bool FiniteField(ConstantChecker& checker, float value, const char* field)
{
    if (checker.Failed())
        return false;
    if (!std::isfinite(value))
        return checker.Fail(field, FormatString("holds %g, not a finite number", static_cast<double>(value)).c_str());
    return true;
}

bool FiniteNotNegativeField(ConstantChecker& checker, float value, const char* field)
{
    // The finite test has to come first: NaN < 0 is false, so a NaN would pass the sign test
    // alone.
    if (!FiniteField(checker, value, field))
        return false;
    if (value < 0.0f)
        return checker.Fail(field, FormatString("holds %g, below 0", static_cast<double>(value)).c_str());
    return true;
}

// The records of a blob array, each required; null when the array fails.
template <class T, class Visit>
void ForEachRecord(ConstantChecker& checker, uint32_t count, const OffsetPtr<OffsetPtr<T>>& array, const char* field, Visit visit)
{
    const OffsetPtr<T>* slots = checker.Array(count, array, field);
    // Failed() is tested before each slot, so a failure inside visit, whose result is not used,
    // ends this loop and any ForEachRecord loop around it.
    for (uint32_t i = 0; slots != nullptr && i < count && !checker.Failed(); ++i)
    {
        if (const T* record = checker.Required(slots[i], field))
            visit(*record, i);
    }
}

void CheckConditions(ConstantChecker& checker, uint32_t count, const OffsetPtr<OffsetPtr<ConditionConstant>>& conditions)
{
    ForEachRecord(checker, count, conditions, "m_ConditionConstantArray", [&](const ConditionConstant& condition, uint32_t) {
        FiniteField(checker, condition.m_EventThreshold, "m_EventThreshold");
        FiniteField(checker, condition.m_ExitTime, "m_ExitTime");
    });
}

// Splits the coded destination at kSelectorDestination: 7 needs at least 8 states, while 30002
// becomes selector 2 and needs at least 3 selectors. The subtraction cannot wrap, as its branch
// only sees values of 30000 or more.
void CheckDestination(ConstantChecker& checker, uint32_t destination, const StateMachineConstant& machine, const char* field)
{
    if (destination < kSelectorDestination)
        Below(checker, destination, machine.m_StateConstantCount, field);
    else
        Below(checker, destination - kSelectorDestination, machine.m_SelectorStateConstantCount, field);
}

// Serves both a state's own transitions and the any-state ones. Destinations are looked up in the
// machine passed in, so it must be the one that owns the transitions. Only the duration must not
// be negative; the offset and exit time may be.
void CheckTransitions(ConstantChecker& checker, uint32_t count, const OffsetPtr<OffsetPtr<TransitionConstant>>& transitions,
                      const StateMachineConstant& machine, const char* field)
{
    ForEachRecord(checker, count, transitions, field, [&](const TransitionConstant& transition, uint32_t) {
        CheckConditions(checker, transition.m_ConditionConstantCount, transition.m_ConditionConstantArray);
        CheckDestination(checker, transition.m_DestinationState, machine, "m_DestinationState");
        FiniteNotNegativeField(checker, transition.m_TransitionDuration, "m_TransitionDuration");
        FiniteField(checker, transition.m_TransitionOffset, "m_TransitionOffset");
        FiniteField(checker, transition.m_ExitTime, "m_ExitTime");
    });
}

// childCount is the node's number of children, because neighbours are positions among those
// children, not node indexes of the tree.
void CheckBlend2dData(ConstantChecker& checker, const Blend2dDataConstant& data, uint32_t childCount)
{
    checker.Array(data.m_ChildPositionCount, data.m_ChildPositionArray, "m_ChildPositionArray");
    checker.Array(data.m_ChildMagnitudeCount, data.m_ChildMagnitudeArray, "m_ChildMagnitudeArray");
    checker.Array(data.m_ChildPairVectorCount, data.m_ChildPairVectorArray, "m_ChildPairVectorArray");
    checker.Array(data.m_ChildPairAvgMagInvCount, data.m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray");
    const MotionNeighborList* lists = checker.Array(data.m_ChildNeighborListCount, data.m_ChildNeighborListArray, "m_ChildNeighborListArray");
    for (uint32_t i = 0; lists != nullptr && i < data.m_ChildNeighborListCount && !checker.Failed(); ++i)
    {
        const uint32_t* neighbours = checker.Array(lists[i].m_NeighborCount, lists[i].m_NeighborArray, "m_NeighborArray");
        for (uint32_t n = 0; neighbours != nullptr && n < lists[i].m_NeighborCount; ++n)
        {
            if (!Below(checker, neighbours[n], childCount, "m_NeighborArray"))
                return;
        }
    }
}

// A child must lie above nodeIndex and below nodeCount: node 2 of 5 may name 3 or 4, and the last
// node can name none. Every step down raises the index, so a walk through the tree ends.
void CheckBlendTreeNode(ConstantChecker& checker, const BlendTreeNodeConstant& node, uint32_t nodeIndex, uint32_t nodeCount, uint32_t clipCount)
{
    const uint32_t* children = checker.Array(node.m_ChildIndicesCount, node.m_ChildIndices, "m_ChildIndices");
    for (uint32_t i = 0; children != nullptr && i < node.m_ChildIndicesCount; ++i)
    {
        // A child comes after its parent, so a tree holds no cycle.
        if (children[i] <= nodeIndex)
        {
            checker.Fail("m_ChildIndices", FormatString("of node %u names node %u, not one after it", nodeIndex, children[i]).c_str());
            return;
        }
        if (!Below(checker, children[i], nodeCount, "m_ChildIndices"))
            return;
    }
    // Absent blend data passes, and the three kinds are tested independently of one another.
    if (const Blend1dDataConstant* data = checker.Target(node.m_Blend1dData, "m_Blend1dData"))
        checker.Array(data->m_ChildThresholdCount, data->m_ChildThresholdArray, "m_ChildThresholdArray");
    if (const Blend2dDataConstant* data = checker.Target(node.m_Blend2dData, "m_Blend2dData"))
        CheckBlend2dData(checker, *data, node.m_ChildIndicesCount);
    if (const BlendDirectDataConstant* data = checker.Target(node.m_BlendDirectData, "m_BlendDirectData"))
        checker.Array(data->m_ChildBlendEventIDCount, data->m_ChildBlendEventIDArray, "m_ChildBlendEventIDArray");
    // A node holding kNoBlendClip skips the bound; any other value must be a clip index, so stored
    // clip IDs must have been converted by now.
    if (node.m_ClipID != kNoBlendClip)
        Below(checker, node.m_ClipID, clipCount, "m_ClipID");
    FiniteNotNegativeField(checker, node.m_Duration, "m_Duration");
    FiniteField(checker, node.m_CycleOffset, "m_CycleOffset");
}

void CheckState(ConstantChecker& checker, const StateConstant& state, const StateMachineConstant& machine, uint32_t clipCount)
{
    FiniteField(checker, state.m_Speed, "m_Speed");
    FiniteField(checker, state.m_CycleOffset, "m_CycleOffset");
    CheckTransitions(checker, state.m_TransitionConstantCount, state.m_TransitionConstantArray, machine, "m_TransitionConstantArray");
    // The entries are tested against the tree count alone, and -1 passes as no tree for that
    // motion set, which GetBlendTreeForMotionSet turns into null. The trees themselves are
    // resolved below.
    const int32_t* indices = checker.Array(state.m_BlendTreeConstantIndexCount, state.m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray");
    for (uint32_t i = 0; indices != nullptr && i < state.m_BlendTreeConstantIndexCount; ++i)
    {
        if (!checker.Index(indices[i], state.m_BlendTreeCount, "m_BlendTreeConstantIndexArray"))
            return;
    }
    ForEachRecord(checker, state.m_BlendTreeCount, state.m_BlendTreeConstantArray, "m_BlendTreeConstantArray",
                  [&](const BlendTreeConstant& tree, uint32_t) {
                      // The record number n is the node's own index, which CheckBlendTreeNode
                      // compares the children with.
                      ForEachRecord(checker, tree.m_NodeCount, tree.m_NodeArray, "m_NodeArray", [&](const BlendTreeNodeConstant& node, uint32_t n) {
                          CheckBlendTreeNode(checker, node, n, tree.m_NodeCount, clipCount);
                      });
                  });
}

// Refuses an oversized motion set count before any state is read. With 3 layers up to 3 sets pass
// and 4 fail; with no layers 1 still passes.
void CheckStateMachine(ConstantChecker& checker, const StateMachineConstant& machine, uint32_t layerCount, uint32_t clipCount)
{
    // Each layer supplies at most one motion set, and the count sizes the memory.
    if (machine.m_MotionSetCount > (layerCount > 1 ? layerCount : 1))
    {
        checker.Fail("m_MotionSetCount", FormatString("holds %u motion sets for %u layers", machine.m_MotionSetCount, layerCount).c_str());
        return;
    }
    ForEachRecord(checker, machine.m_StateConstantCount, machine.m_StateConstantArray, "m_StateConstantArray",
                  [&](const StateConstant& state, uint32_t) { CheckState(checker, state, machine, clipCount); });
    CheckTransitions(checker, machine.m_AnyStateTransitionConstantCount, machine.m_AnyStateTransitionConstantArray, machine,
                     "m_AnyStateTransitionConstantArray");
    ForEachRecord(checker, machine.m_SelectorStateConstantCount, machine.m_SelectorStateConstantArray, "m_SelectorStateConstantArray",
                  [&](const SelectorStateConstant& selector, uint32_t) {
                      ForEachRecord(checker, selector.m_TransitionConstantCount, selector.m_TransitionConstantArray, "m_TransitionConstantArray",
                                    [&](const SelectorTransitionConstant& transition, uint32_t) {
                                        CheckConditions(checker, transition.m_ConditionConstantCount, transition.m_ConditionConstantArray);
                                        CheckDestination(checker, transition.m_Destination, machine, "m_Destination");
                                    });
                  });
    // A machine without states fails here, since no default index is below 0.
    Below(checker, machine.m_DefaultState, machine.m_StateConstantCount, "m_DefaultState");
}
} // namespace

void CheckControllerConstant(ConstantChecker& checker, const ControllerConstant& constant, uint32_t clipCount)
{
    if (!checker.Record(&constant, "m_Controller"))
        return;
    const OffsetPtr<StateMachineConstant>* machines = checker.Array(constant.m_StateMachineCount, constant.m_StateMachineArray, "m_StateMachineArray");
    ForEachRecord(checker, constant.m_StateMachineCount, constant.m_StateMachineArray, "m_StateMachineArray",
                  [&](const StateMachineConstant& machine, uint32_t) { CheckStateMachine(checker, machine, constant.m_LayerCount, clipCount); });
    ForEachRecord(checker, constant.m_LayerCount, constant.m_LayerArray, "m_LayerArray", [&](const LayerConstant& layer, uint32_t) {
        FiniteField(checker, layer.m_DefaultWeight, "m_DefaultWeight");
        if (const SkeletonMask* mask = checker.Target(layer.m_SkeletonMask, "m_SkeletonMask"))
            CheckSkeletonMask(checker, *mask, "m_SkeletonMask");
        // Each machine passed Required and its own check above, or this loop would not run, so its
        // slot can be dereferenced once the index is in range. kNoStateMachine, the largest
        // uint32_t, is refused as out of range.
        if (!Below(checker, layer.m_StateMachineIndex, constant.m_StateMachineCount, "m_StateMachineIndex") || machines == nullptr)
            return;
        // A machine with 2 motion sets takes 0 or 1; one with none suits no layer.
        Below(checker, layer.m_StateMachineMotionSetIndex, machines[layer.m_StateMachineIndex]->m_MotionSetCount, "m_StateMachineMotionSetIndex");
    });
    const ValueArrayConstant* values = checker.Target(constant.m_Values, "m_Values");
    if (values != nullptr)
        CheckValueArrayConstant(checker, *values, "m_Values");
    // The defaults are checked against the value constant, so that one is resolved first. Missing
    // defaults pass only when there is no parameter to fill.
    if (const ValueArray* defaults = checker.Target(constant.m_DefaultValues, "m_DefaultValues"))
        CheckValueArray(checker, *defaults, values, "m_DefaultValues");
    else if (values != nullptr && values->m_Count != 0)
        checker.Fail("m_DefaultValues", "is missing for the parameters");
}
} // namespace gaitrix
