/*
 * Walks an object graph with the remap transfer and checks which references reach the functor, in
 * what order and with which flags. MakeGraph gives the references distinct even IDs, the recording
 * functor notes each visit and answers with the ID plus 1000, and the tests then compare the
 * visits and the IDs left in the graph. The constructor's second argument decides whether answers
 * are stored back into the object.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Runtime/Serialize/SerializeTraitsStdVector.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapTransfer.h"
#include "Tests/Runtime/Serialize/TransferTestClasses.h"

namespace
{
// Records every reference it is handed and answers a fixed replacement.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override
    {
        visits.emplace_back(instanceID, static_cast<uint32_t>(metaFlags));
        // Zero stands for no reference and has to stay zero. The offset of 1000 keeps replaced IDs
        // apart from the original ones, which go up to 12.
        return instanceID == 0 ? 0 : instanceID + 1000;
    }
    std::vector<std::pair<int32_t, uint32_t>> visits;
};

struct Wrapper
{
    DECLARE_SERIALIZE(Wrapper)
    int32_t plain = 5;
    TestReference reference;
};

template <class TransferFunction>
void Wrapper::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(plain, "plain");
    // This flag is joined with whatever flags enclose the wrapper, so the functor sees both.
    transfer.Transfer(reference, "reference", kMetaFlagStrongReference);
}

struct Graph
{
    DECLARE_SERIALIZE(Graph)
    TestReference owner;
    core::string name{"graph"};
    dynamic_array<int32_t> numbers{1, 2, 3};
    std::vector<Wrapper> wrapped;
    std::vector<std::vector<TestReference>> grid;
    TestReference nothing;
};

template <class TransferFunction>
void Graph::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(owner, "owner");
    transfer.Transfer(name, "name");
    transfer.Transfer(numbers, "numbers");
    transfer.Transfer(wrapped, "wrapped", kMetaFlagHidden);
    transfer.Transfer(grid, "grid");
    transfer.Transfer(nothing, "nothing");
}

Graph MakeGraph()
{
    Graph graph;
    graph.owner.instanceID = 2;
    graph.wrapped.resize(2);
    graph.wrapped[0].reference.instanceID = 4;
    graph.wrapped[1].reference.instanceID = 6;
    // The empty middle row checks that the walk passes over it and still reaches 12.
    graph.grid = {{TestReference{8}, TestReference{10}}, {}, {TestReference{12}}};
    return graph;
}

TEST(ReferenceRemap, EveryReferenceIsVisitedInOrderWithItsEnclosingFlags)
{
    Graph graph = MakeGraph();
    RecordingFunctor functor;
    ReferenceRemapTransfer remap(kTransferNoFlags, true);
    remap.SetGenerateIDFunctor(&functor);
    graph.Transfer(remap);

    // Follows the order of Graph::Transfer. 0x41 is the flag on "wrapped" joined with the one on
    // "reference"; the grid entries after it are back at 0, so the flags do not leak to later
    // fields. The null reference is visited too.
    const std::vector<std::pair<int32_t, uint32_t>> expected = {
        {2, 0}, {4, 0x41}, {6, 0x41}, {8, 0}, {10, 0}, {12, 0}, {0, 0},
    };
    EXPECT_EQ(functor.visits, expected);
    // Flags pushed during the walk have to be popped again by its end.
    EXPECT_EQ(remap.GetCurrentFlags(), 0u);

    // Every reference was replaced; nothing else changed.
    EXPECT_EQ(graph.owner.instanceID, 1002);
    EXPECT_EQ(graph.wrapped[0].reference.instanceID, 1004);
    EXPECT_EQ(graph.wrapped[1].reference.instanceID, 1006);
    EXPECT_EQ(graph.grid[0][0].instanceID, 1008);
    EXPECT_EQ(graph.grid[0][1].instanceID, 1010);
    EXPECT_EQ(graph.grid[2][0].instanceID, 1012);
    EXPECT_EQ(graph.nothing.instanceID, 0);
    EXPECT_EQ(graph.wrapped[0].plain, 5);
    EXPECT_STREQ(graph.name.c_str(), "graph");
}

TEST(ReferenceRemap, WithoutWriteBackTheObjectIsUnchanged)
{
    Graph graph = MakeGraph();
    RecordingFunctor functor;
    ReferenceRemapTransfer remap(kTransferNoFlags, false);
    remap.SetGenerateIDFunctor(&functor);
    graph.Transfer(remap);
    // The same seven visits take place as with write-back; just the storing is left out.
    EXPECT_EQ(functor.visits.size(), 7u);
    EXPECT_EQ(graph.owner.instanceID, 2);
    EXPECT_EQ(graph.wrapped[1].reference.instanceID, 6);
    EXPECT_EQ(graph.grid[2][0].instanceID, 12);
}

TEST(ReferenceRemap, FlagsStackAndUnstack)
{
    ReferenceRemapTransfer remap(kTransferNoFlags, false);
    remap.PushFlags(0x1);
    remap.PushFlags(0x40);
    // An entry holds the flags beneath it as well: 0x1 joined with 0x40 is 0x41, and popping
    // brings back 0x1.
    EXPECT_EQ(remap.GetCurrentFlags(), 0x41u);
    remap.PopFlags();
    EXPECT_EQ(remap.GetCurrentFlags(), 0x1u);
    remap.PopFlags();
    remap.PopFlags(); // one too many keeps the bottom entry
    EXPECT_EQ(remap.GetCurrentFlags(), 0u);
}
}
