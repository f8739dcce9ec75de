/*
 * Exercises the links between playables: how the input and output arrays grow, what weights and
 * ports do at their limits, and when a connection is refused. Most tests build a small graph
 * through the fixture's manager and check both ends of a link, since the child's output and the
 * consumer's input are stored separately. The last two follow the pool that hands out connection
 * records and the handles that outlive a freed playable.
 */
#include "Tests/Runtime/Director/DirectorTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using PlayableConnectionsTest = DirectorTest;

TEST_F(PlayableConnectionsTest, TheFourthInputMovesToTheNextSizeClassWithBothArraysCopied)
{
    PlayableGraph* graph = Manager().CreateGraph();
    Playable* consumer = graph->CreatePlayable<Playable>();
    Playable* parent = graph->CreatePlayable<Playable>();
    // Gives the consumer an output before it grows, so that the move has something to carry over
    // in the output array too. Port -1 appends a new input.
    ASSERT_TRUE(ConnectPlayables(consumer, parent, 0, -1));
    Playable* children[4];
    for (int i = 0; i < 3; ++i)
    {
        children[i] = graph->CreatePlayable<Playable>();
        ASSERT_TRUE(ConnectPlayables(children[i], consumer, 0, -1));
        // The weights become 0, 0.25 and 0.5, different for each slot, so a copy into the wrong
        // place would show.
        consumer->SetInputWeight(i, 0.25f * i);
    }
    // Three inputs still fit class 0; the fourth moves the consumer to class 1, whose arrays have
    // room for 8.
    EXPECT_EQ(consumer->GetConnections().sizeClass, 0);
    children[3] = graph->CreatePlayable<Playable>();
    ASSERT_TRUE(ConnectPlayables(children[3], consumer, 0, -1));
    // Read after the fourth connect, so the checks below look at the current record even if the
    // move replaced it.
    const PlayableConnections& moved = consumer->GetConnections();
    EXPECT_EQ(moved.sizeClass, 1);
    EXPECT_EQ(moved.inputs.capacity(), 8u);
    ASSERT_EQ(consumer->GetInputCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(consumer->GetInput(i), children[i]);
    EXPECT_FLOAT_EQ(consumer->GetInputWeight(2), 0.5f);
    // No weight was set for this input; 1 is what connecting it gave.
    EXPECT_FLOAT_EQ(consumer->GetInputWeight(3), 1.0f);
    EXPECT_EQ(consumer->GetOutput(0), parent);
    EXPECT_EQ(parent->GetInput(0), consumer);
}

TEST_F(PlayableConnectionsTest, TheSixtyFourthInputDoublesTheLargestClassInPlace)
{
    PlayableGraph* graph = Manager().CreateGraph();
    Playable* consumer = graph->CreatePlayable<Playable>();
    // A null child still takes an input slot, so 63 slots can be filled without creating 63
    // playables.
    for (int i = 0; i < 63; ++i)
        ASSERT_TRUE(consumer->ConnectInput(nullptr, -1));
    const PlayableConnections* record = &consumer->GetConnections();
    EXPECT_EQ(record->sizeClass, 4);
    EXPECT_EQ(record->inputs.capacity(), 64u);
    ASSERT_TRUE(consumer->ConnectInput(nullptr, -1));
    // The same address shows that the largest class grows its own arrays and does not switch to
    // another record. The 64th input raises both capacities from 64 to 128, although no output is
    // connected.
    EXPECT_EQ(&consumer->GetConnections(), record);
    EXPECT_EQ(record->inputs.capacity(), 128u);
    EXPECT_EQ(record->outputs.capacity(), 128u);
    EXPECT_EQ(consumer->GetInputCount(), 64);
}

TEST_F(PlayableConnectionsTest, ShrinkingTheInputCountLeavesTheFormerChildrenNamingTheirConsumer)
{
    PlayableGraph* graph = Manager().CreateGraph();
    Playable* consumer = graph->CreatePlayable<Playable>();
    Playable* children[5];
    for (Playable*& child : children)
    {
        child = graph->CreatePlayable<Playable>();
        ASSERT_TRUE(ConnectPlayables(child, consumer, 0, -1));
    }
    // Dropping from five inputs to three cuts only the consumer's side. Children 3 and 4 keep an
    // output that names a consumer which no longer lists them, so an output link alone does not
    // prove a matching input.
    ASSERT_TRUE(consumer->SetInputCount(3));
    EXPECT_EQ(consumer->GetInputCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(consumer->GetInput(i), children[i]);
    EXPECT_EQ(children[3]->GetOutput(0), consumer);
    EXPECT_EQ(children[4]->GetOutput(0), consumer);
    // A negative count is refused and the three inputs stay.
    EXPECT_FALSE(consumer->SetInputCount(-1));
    EXPECT_EQ(consumer->GetInputCount(), 3);
}

TEST_F(PlayableConnectionsTest, NewInputsStartAtWeightZeroAndADisconnectedOneReturnsToOne)
{
    PlayableGraph* graph = Manager().CreateGraph();
    Playable* consumer = graph->CreatePlayable<Playable>();
    Playable* child = graph->CreatePlayable<Playable>();
    ASSERT_TRUE(consumer->SetInputCount(2));
    EXPECT_FLOAT_EQ(consumer->GetInputWeight(0), 0.0f);
    EXPECT_FLOAT_EQ(consumer->GetInputWeight(1), 0.0f);
    ASSERT_TRUE(ConnectPlayables(child, consumer, 0, 1));
    // 0.3 differs from both the starting 0 and the 1 expected below, so the check can only pass if
    // Disconnect resets the weight.
    consumer->SetInputWeight(1, 0.3f);
    consumer->Disconnect(1);
    EXPECT_FLOAT_EQ(consumer->GetInputWeight(1), 1.0f);
    EXPECT_EQ(consumer->GetInput(1), nullptr);
    // Disconnecting by the consumer's input port clears the child's output as well.
    EXPECT_EQ(child->GetOutput(0), nullptr);
}

TEST_F(PlayableConnectionsTest, WeightsOutOfRangeOrNegativeAreIgnored)
{
    PlayableGraph* graph = Manager().CreateGraph();
    Playable* consumer = graph->CreatePlayable<Playable>();
    ASSERT_TRUE(consumer->SetInputCount(1));
    consumer->SetInputWeight(0, -0.5f);
    consumer->SetInputWeight(1, 0.5f);
    // Ports are unsigned here, so -1 turns into the largest 32-bit value and is out of range, just
    // like port 1 on a consumer with one input.
    consumer->SetInputWeight(static_cast<uint32_t>(-1), 0.5f);
    EXPECT_FLOAT_EQ(consumer->GetInputWeight(0), 0.0f);
    // Reading a port that does not exist gives -1, a value SetInputWeight would have ignored.
    EXPECT_FLOAT_EQ(consumer->GetInputWeight(1), -1.0f);
}

TEST_F(PlayableConnectionsTest, BadPortsAreLoggedAndChangeNothing)
{
    PlayableGraph* graph = Manager().CreateGraph();
    Playable* a = graph->CreatePlayable<Playable>();
    Playable* b = graph->CreatePlayable<Playable>();
    Playable* c = graph->CreatePlayable<Playable>();
    ASSERT_TRUE(ConnectPlayables(a, b, 0, -1));
    // Capturing starts after the one valid connection, so the total at the end covers the bad
    // calls alone.
    CapturedLog log;
    EXPECT_FALSE(ConnectPlayables(a, c, 0, -1));
    EXPECT_EQ(log.CountContaining("Cannot connect output 0, it is already connected, the tree topology will be invalid. Disconnect it first"), 1u);
    EXPECT_EQ(c->GetInputCount(), 0);
    EXPECT_FALSE(ConnectPlayables(a, c, 1, -1));
    EXPECT_EQ(log.CountContaining("attempting to explicitely set an output connection to a non-existing port"), 1u);
    // A refused input clears the source's output port again.
    Playable* d = graph->CreatePlayable<Playable>();
    EXPECT_FALSE(ConnectPlayables(d, c, 0, 4));
    EXPECT_EQ(d->GetOutput(0), nullptr);
    b->Disconnect(3);
    EXPECT_EQ(log.CountContaining("Attempt to disconnect invalid input (3)"), 1u);
    EXPECT_FALSE(a->DisconnectOutput(2));
    EXPECT_EQ(log.CountContaining("Attempt to disconnect invalid output (2)"), 1u);
    // One entry each for the occupied output, the missing output port, the invalid input and the
    // invalid output. The refused input 4 returned false without logging.
    EXPECT_EQ(log.Entries().size(), 4u);
}

TEST_F(PlayableConnectionsTest, ASingleThreadedPlayableCannotJoinARunningMultiThreadedGraph)
{
    CountingPlayable* root;
    PlayableGraph* graph = MakeGraphWithRoot(&root);
    graph->Play();
    ASSERT_TRUE(graph->IsMultiThreaded());
    CountingPlayable* scripted = graph->CreatePlayable<CountingPlayable>();
    scripted->SetScriptCallbacks(-1); // carries a script instance
    // Creating the playable inside the running graph is allowed; only the link is refused, and the
    // root gains no input slot from the attempt.
    EXPECT_FALSE(ConnectPlayables(scripted, root, 0, -1));
    EXPECT_EQ(root->GetInputCount(), 0);
    graph->Stop();
    EXPECT_TRUE(ConnectPlayables(scripted, root, 0, -1));
    // Play chooses the threading mode again from the playables now connected, so the same graph
    // runs single-threaded this time.
    graph->Play();
    EXPECT_FALSE(graph->IsMultiThreaded());
}

TEST_F(PlayableConnectionsTest, ThePoolRefillsAClassThatRanDryAtTheNextFrameSample)
{
    // The checks are relative to this baseline, because the pool may already hold records from
    // elsewhere.
    const ConnectionPoolCounts before = GetConnectionPoolCounts();
    PlayableGraph* graph = Manager().CreateGraph();
    graph->CreatePlayable<Playable>();
    const ConnectionPoolCounts made = GetConnectionPoolCounts();
    EXPECT_EQ(made.inUse[0], before.inUse[0] + 1);
    // One more record created means that none was free, and only then must a refill be pending. If
    // a spare was used, created stays the same and the check is skipped.
    if (made.created[0] == before.created[0] + 1)
        EXPECT_TRUE(made.refillRequested);
    Manager().SampleFrameTime(1.0f, 0.0f, 0.0f);
    const ConnectionPoolCounts refilled = GetConnectionPoolCounts();
    EXPECT_FALSE(refilled.refillRequested);
    // More created than in use means the refill left at least one spare record in class 0.
    EXPECT_GT(refilled.created[0], refilled.inUse[0]);
}

TEST_F(PlayableConnectionsTest, AHandleTurnsInvalidWhenItsPlayableIsFreed)
{
    PlayableGraph* graph = Manager().CreateGraph();
    Playable* p = graph->CreatePlayable<Playable>();
    const PlayableHandle handle = p->GetHandle();
    EXPECT_EQ(handle.version, kHandleNodeFirstVersion + 1); // a pre-filled node
    EXPECT_EQ(handle.GetObject(), p);
    EXPECT_EQ(p->GetHandle(), handle);
    graph->DestroyPlayable(handle);
    // The handle is checked only after pending destruction has run. The kept copy must then report
    // the loss itself, without touching the freed playable.
    graph->DestroyPendingPlayables();
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(handle.GetObject(), nullptr);
    EXPECT_FALSE(PlayableHandle().IsValid());
}
} // namespace
