/*
 * Looks up a state's blend tree and frees controller constants built at run time. The Destroy
 * functions are of two kinds: those for nodes and trees go down through what they own, while those
 * for states, machines and the root free only their own pointer tables and record.
 * DestroyOneMotionControllerConstant joins both kinds, reaching each inner record before the table
 * that leads to it is freed.
 */
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"

#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"

namespace gaitrix
{
// With an index table of {1, -1} and two trees, motion set 0 gives tree 1, while set 1 (negative
// index) and set 2 (past the table) give null.
const BlendTreeConstant* GetBlendTreeForMotionSet(const StateConstant& state, uint32_t motionSetIndex)
{
    if (motionSetIndex >= state.m_BlendTreeConstantIndexCount)
        return nullptr;
    const int32_t index = state.m_BlendTreeConstantIndexArray[motionSetIndex];
    if (index < 0 || static_cast<uint32_t>(index) >= state.m_BlendTreeCount)
        return nullptr;
    return state.m_BlendTreeConstantArray[index].Get();
}

// Each array is freed before the record that holds its pointer, so no pointer is read from freed
// memory. Each block must have come from this allocator on its own.
void DestroyBlendTreeNodeConstant(BlendTreeNodeConstant* node, memory::Allocator& allocator)
{
    if (node == nullptr)
        return;
    allocator.Free(node->m_ChildIndices.Get());
    if (Blend1dDataConstant* blend1d = node->m_Blend1dData.Get())
    {
        allocator.Free(blend1d->m_ChildThresholdArray.Get());
        allocator.Free(blend1d);
    }
    if (Blend2dDataConstant* blend2d = node->m_Blend2dData.Get())
    {
        allocator.Free(blend2d->m_ChildPositionArray.Get());
        allocator.Free(blend2d->m_ChildMagnitudeArray.Get());
        allocator.Free(blend2d->m_ChildPairVectorArray.Get());
        allocator.Free(blend2d->m_ChildPairAvgMagInvArray.Get());
        // The neighbour arrays hang off the lists themselves, so they go before the list array.
        if (MotionNeighborList* lists = blend2d->m_ChildNeighborListArray.Get())
            for (uint32_t i = 0; i < blend2d->m_ChildNeighborListCount; ++i)
                allocator.Free(lists[i].m_NeighborArray.Get());
        allocator.Free(blend2d->m_ChildNeighborListArray.Get());
        allocator.Free(blend2d);
    }
    if (BlendDirectDataConstant* direct = node->m_BlendDirectData.Get())
    {
        allocator.Free(direct->m_ChildBlendEventIDArray.Get());
        allocator.Free(direct);
    }
    allocator.Free(node);
}

void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& allocator)
{
    if (tree == nullptr)
        return;
    if (OffsetPtr<BlendTreeNodeConstant>* nodes = tree->m_NodeArray.Get())
        for (uint32_t i = 0; i < tree->m_NodeCount; ++i)
            DestroyBlendTreeNodeConstant(nodes[i].Get(), allocator);
    allocator.Free(tree->m_NodeArray.Get());
    allocator.Free(tree);
}

// The trees and transitions must be destroyed or held elsewhere by now: the state's pointers to
// them go with these tables.
void DestroyStateConstant(StateConstant* state, memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    allocator.Free(state->m_BlendTreeConstantArray.Get());
    allocator.Free(state->m_BlendTreeConstantIndexArray.Get());
    allocator.Free(state->m_TransitionConstantArray.Get());
    allocator.Free(state);
}

void DestroyStateMachineConstant(StateMachineConstant* machine, memory::Allocator& allocator)
{
    if (machine == nullptr)
        return;
    allocator.Free(machine->m_SelectorStateConstantArray.Get());
    allocator.Free(machine->m_AnyStateTransitionConstantArray.Get());
    allocator.Free(machine->m_StateConstantArray.Get());
    allocator.Free(machine);
}

void DestroyControllerConstantRoot(ControllerConstant* controller, memory::Allocator& allocator)
{
    if (controller == nullptr)
        return;
    allocator.Free(controller->m_StateMachineArray.Get());
    allocator.Free(controller->m_LayerArray.Get());
    allocator.Free(controller);
}

void DestroyOneMotionControllerConstant(ControllerConstant* controller, memory::Allocator& allocator)
{
    if (controller == nullptr)
        return;
    // Takes element 0 of each table unchecked, so the machine, state, tree and layer must each
    // exist; the function destroys no further elements.
    StateMachineConstant* machine = controller->m_StateMachineArray[0].Get();
    StateConstant* state = machine->m_StateConstantArray[0].Get();
    DestroyBlendTreeConstant(state->m_BlendTreeConstantArray[0].Get(), allocator);
    DestroyStateConstant(state, allocator);
    DestroyStateMachineConstant(machine, allocator);
    allocator.Free(controller->m_LayerArray[0].Get());
    DestroyValueArray(controller->m_DefaultValues.Get(), allocator);
    DestroyValueArrayConstant(controller->m_Values.Get(), allocator);
    DestroyControllerConstantRoot(controller, allocator);
}
} // namespace gaitrix
