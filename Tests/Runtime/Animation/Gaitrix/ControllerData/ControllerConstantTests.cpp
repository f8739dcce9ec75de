/*
 * Builds a complete one-motion controller block by block and checks that a single destroy call
 * returns all of it. The builder works from the blend tree up through state, state machine and
 * layer to the controller, taking each block from the same counting allocator. The test then
 * compares the live and unknown-free counts with zero.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"
#include "Tests/Support/Animation/CountingAllocator.h"

namespace
{
using namespace gaitrix;

// Wraps one object in a one-element array of offset pointers. The pointer is assigned inside the
// allocated array because it is relative to its own address.
template <class T>
OffsetPtr<T>* Slots(memory::Allocator& allocator, T* only)
{
    OffsetPtr<T>* slots = allocator.ConstructArray<OffsetPtr<T>>(1);
    slots[0] = only;
    return slots;
}

// A controller for one motion built the way the playables build one at run
// time, with every kind of blend data on the tree's nodes.
ControllerConstant* BuildOneMotionController(memory::Allocator& allocator)
{
    BlendTreeConstant* tree = allocator.Construct<BlendTreeConstant>();
    tree->m_NodeCount = 3;
    tree->m_NodeArray = allocator.ConstructArray<OffsetPtr<BlendTreeNodeConstant>>(3);
    for (uint32_t i = 0; i < 3; ++i)
        tree->m_NodeArray[i] = allocator.Construct<BlendTreeNodeConstant>();
    BlendTreeNodeConstant& root = *tree->m_NodeArray[0];
    root.m_ChildIndicesCount = 2;
    root.m_ChildIndices = allocator.ConstructArray<uint32_t>(2);
    root.m_Blend1dData = allocator.Construct<Blend1dDataConstant>();
    root.m_Blend1dData->m_ChildThresholdArray = allocator.ConstructArray<float>(2);
    Blend2dDataConstant* blend2d = allocator.Construct<Blend2dDataConstant>();
    blend2d->m_ChildPositionArray = allocator.ConstructArray<Vector2f>(2);
    blend2d->m_ChildMagnitudeArray = allocator.ConstructArray<float>(2);
    // Pair data has one element for each ordered pair of children: 2 * 2 = 4.
    blend2d->m_ChildPairVectorArray = allocator.ConstructArray<Vector2f>(4);
    blend2d->m_ChildPairAvgMagInvArray = allocator.ConstructArray<float>(4);
    blend2d->m_ChildNeighborListCount = 2;
    blend2d->m_ChildNeighborListArray = allocator.ConstructArray<MotionNeighborList>(2);
    // List 1 gets no neighbor array, so both a filled and an empty list are destroyed.
    blend2d->m_ChildNeighborListArray[0].m_NeighborArray = allocator.ConstructArray<uint32_t>(1);
    tree->m_NodeArray[1]->m_Blend2dData = blend2d;
    tree->m_NodeArray[2]->m_BlendDirectData = allocator.Construct<BlendDirectDataConstant>();
    tree->m_NodeArray[2]->m_BlendDirectData->m_ChildBlendEventIDArray = allocator.ConstructArray<uint32_t>(2);

    StateConstant* state = allocator.Construct<StateConstant>();
    state->m_BlendTreeConstantIndexArray = allocator.ConstructArray<int32_t>(1);
    // The tree, state, machine and layer counts beside these one-slot arrays are not filled in
    // here, yet the test expects the blocks behind them back.
    state->m_BlendTreeConstantArray = Slots(allocator, tree);
    StateMachineConstant* machine = allocator.Construct<StateMachineConstant>();
    machine->m_StateConstantArray = Slots(allocator, state);
    ControllerConstant* controller = allocator.Construct<ControllerConstant>();
    controller->m_StateMachineArray = Slots(allocator, machine);
    controller->m_LayerArray = Slots(allocator, allocator.Construct<LayerConstant>());
    controller->m_Values = CreateValueArrayConstant(kFloatType, 2, allocator);
    // The defaults are laid out from the value constant, so that has to exist first.
    controller->m_DefaultValues = CreateValueArray(controller->m_Values.Get(), allocator);
    return controller;
}

TEST(ControllerConstant, DestroyingAOneMotionControllerFreesEveryBlockItWasBuiltFrom)
{
    CountingAllocator allocator;
    ControllerConstant* controller = BuildOneMotionController(allocator);
    // The builder itself makes 26 allocation calls, and the two value arrays add more. The check
    // keeps the later zero from passing on a nearly empty controller.
    ASSERT_GT(allocator.LiveCount(), 20u);
    DestroyOneMotionControllerConstant(controller, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
    EXPECT_EQ(allocator.unknownFrees, 0u);
    DestroyOneMotionControllerConstant(nullptr, allocator);
}
} // namespace
