/*
 * Checks the manager's queue of graph operations and the delayed destruction of graphs and
 * playables. Play, Stop and DestroyGraph queue work that ApplyPendingOperations carries out, and
 * the tests count the applied operations by the graph's frame id. A destroyed playable is cut out
 * of its tree at once but stays in the graph until the pending playables are destroyed, and the
 * tests look at both moments.
 */
#include "Tests/Runtime/Director/DirectorTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using GraphOperations = DirectorTest;

TEST_F(GraphOperations, PlayThenStopInOneFrameSendsStartThenStopAndEndsIdle)
{
    CountingPlayable* root;
    PlayableGraph* graph = MakeGraphWithRoot(&root);
    graph->Play();
    graph->Stop();
    Manager().ApplyPendingOperations();
    EXPECT_FALSE(Manager().IsGraphPlayingListed(graph));
    EXPECT_FALSE(graph->IsPlaying());
    // The start evaluation saw the playing state, the stop evaluation the stopped one.
    EXPECT_EQ(root->stateChanges, (std::vector<int32_t>{1, 0}));
    // The two bits exclude each other here: sending the stop leaves only its own bit set.
    EXPECT_EQ(root->GetFlags() & (kPlayableGraphStartSent | kPlayableGraphStopSent), kPlayableGraphStopSent);
    EXPECT_EQ(graph->GetFrameId(), kGraphFirstFrameId + 2);
}

TEST_F(GraphOperations, RepeatedPlayOrStopOfAnIdleGraphQueuesNothing)
{
    CountingPlayable* root;
    PlayableGraph* graph = MakeGraphWithRoot(&root);
    // The graph has never played, so this stop queues nothing and the frame id below is still the
    // first one.
    graph->Stop();
    Manager().ApplyPendingOperations();
    EXPECT_EQ(graph->GetFrameId(), kGraphFirstFrameId);
    graph->Play();
    graph->Play();
    Manager().ApplyPendingOperations();
    // Two calls to Play count as one start, so the id moves by one and not by two.
    EXPECT_EQ(graph->GetFrameId(), kGraphFirstFrameId + 1);
    EXPECT_TRUE(Manager().IsGraphPlayingListed(graph));
}

TEST_F(GraphOperations, AManualTimeGraphIsNeverEvaluatedByThePhasesButKeepsItsPlayingBit)
{
    // Covers both orders: the manual mode set before Play, and set after Play while the start is
    // still queued.
    for (const bool manualFirst : {true, false})
    {
        CountingPlayable* root;
        PlayableGraph* graph = MakeGraphWithRoot(&root);
        if (manualFirst)
            graph->SetTimeUpdateMode(kGraphTimeManual);
        graph->Play();
        if (!manualFirst)
            graph->SetTimeUpdateMode(kGraphTimeManual);
        for (int frame = 0; frame < 3; ++frame)
            RunFrame();
        // The playing bit and the manager's list are separate: a manual graph reports that it
        // plays but is not listed, so the phases pass it by.
        EXPECT_TRUE(graph->IsPlaying()) << manualFirst;
        EXPECT_FALSE(Manager().IsGraphPlayingListed(graph)) << manualFirst;
        EXPECT_EQ(root->prepared, 0) << manualFirst;
    }
}

TEST_F(GraphOperations, ChangingTheUpdatePhaseWhilePlayingHasNoEffect)
{
    CountingPlayable* root;
    PlayableGraph* graph = MakeGraphWithRoot(&root);
    graph->SetUpdatePhase(4);
    graph->Play();
    // The phase is fixed as soon as Play is called, even though the start has not been applied
    // yet.
    graph->SetUpdatePhase(3);
    EXPECT_EQ(graph->GetUpdatePhase(), 4);
    Manager().ApplyPendingOperations();
    EXPECT_EQ(Manager().GetMultiThreadedGraphs(4).size(), 1u);
    EXPECT_TRUE(Manager().GetMultiThreadedGraphs(3).empty());
}

// An output that queues another stop of its graph at every evaluation.
class RequeuingOutput : public ScriptPlayableOutput
{
public:
    using ScriptPlayableOutput::ScriptPlayableOutput;
    bool requeue = true;
    void PrepareFrame(const FrameData&) override
    {
        // Queued on the manager directly, because Stop on a graph that is already idle would queue
        // nothing and end the chain.
        if (requeue)
            GetDirectorManager()->QueueOperation(GetGraph(), kGraphOperationStop);
    }
};

TEST_F(GraphOperations, OperationsThatKeepQueuingAreAppliedAtMostTenDrainsPerStep)
{
    PlayableGraph* graph = Manager().CreateGraph();
    RequeuingOutput* output = graph->CreateOutput<RequeuingOutput>("out");
    graph->Play();
    // Every applied operation advances the frame id once.
    Manager().ApplyPendingOperations();
    // The first drain applies the start, whose evaluation queues a stop, and each later drain
    // applies one stop that queues the next. Ten drains make ten operations, and the last stop
    // queued waits for the next call.
    EXPECT_EQ(graph->GetFrameId(), kGraphFirstFrameId + 10);
    Manager().ApplyPendingOperations();
    EXPECT_EQ(graph->GetFrameId(), kGraphFirstFrameId + 20);
    output->requeue = false;
    Manager().ApplyPendingOperations();
    // The one stop left over is applied and its evaluation queues no other, so the id moves by one
    // and the queue is empty.
    EXPECT_EQ(graph->GetFrameId(), kGraphFirstFrameId + 21);
}

TEST_F(GraphOperations, DestroyGraphInvalidatesItsHandleAtOnce)
{
    CapturedLog log; // the destroy evaluation warns: the graph has no outputs
    PlayableGraph* graph = Manager().CreateGraph();
    const PlayableGraphHandle handle = graph->GetHandle();
    EXPECT_TRUE(handle.IsValid());
    Manager().DestroyGraph(handle);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_FALSE(graph->GetHandle().IsValid());
    // The handles are dead, but the graph itself is still counted until the queued destroy is
    // applied.
    EXPECT_EQ(Manager().GetGraphCount(), 1);
    Manager().DestroyGraph(handle); // stale: ignored, never freed twice
    Manager().ApplyPendingOperations();
    EXPECT_EQ(Manager().GetGraphCount(), 0);
}

TEST_F(GraphOperations, ADestroyedPlayableStaysValidAndUnreachableUntilTheEndOfPhaseFive)
{
    CountingPlayable* root;
    PlayableGraph* graph = MakeGraphWithRoot(&root);
    CountingPlayable* child = graph->CreatePlayable<CountingPlayable>();
    ASSERT_TRUE(ConnectPlayables(child, root, 0, -1));
    graph->Play();
    const PlayableHandle handle = child->GetHandle();
    graph->DestroyPlayable(handle);
    EXPECT_TRUE(handle.IsValid());
    EXPECT_TRUE(child->IsDestroyed());
    // The link is cut on both sides at once, which is why the pass below no longer reaches the
    // child although it still exists.
    EXPECT_EQ(root->GetInput(0), nullptr);
    EXPECT_EQ(child->GetOutput(0), nullptr);

    Manager().SampleFrameTime(1.0f, 0.1f, 0.1f);
    Manager().Pass(2);
    EXPECT_EQ(child->prepared, 0);
    EXPECT_TRUE(handle.IsValid());
    EXPECT_EQ(graph->GetPlayableCount(), 2);
    // This pass frees the pending playables; only now does the handle turn invalid and the count
    // drop from 2 to 1.
    Manager().LateUpdatePass();
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(graph->GetPlayableCount(), 1);
}

TEST_F(GraphOperations, ADestroyedSourceIsDroppedByItsOutputWhenThePendingPlayablesGo)
{
    CountingPlayable* root;
    PlayableGraph* graph = MakeGraphWithRoot(&root);
    PlayableOutput* output = graph->GetOutput(0);
    graph->DestroySubgraph(root->GetHandle());
    // The plain getter hides a source that is marked destroyed, while the other one still returns
    // it until it is freed. After that the output must hold null, or it would point to freed
    // memory.
    EXPECT_EQ(output->GetSourcePlayable(), nullptr);
    EXPECT_NE(output->GetSourcePlayableEvenDestroyed(), nullptr);
    graph->DestroyPendingPlayables();
    EXPECT_EQ(output->GetSourcePlayableEvenDestroyed(), nullptr);
    EXPECT_EQ(graph->GetPlayableCount(), 0);
}

TEST_F(GraphOperations, DestroySubgraphDestroysTheWholeTreeBelow)
{
    PlayableGraph* graph = Manager().CreateGraph();
    Playable* top = graph->CreatePlayable<Playable>();
    Playable* middle = graph->CreatePlayable<Playable>();
    Playable* leaf = graph->CreatePlayable<Playable>();
    Playable* other = graph->CreatePlayable<Playable>();
    ASSERT_TRUE(ConnectPlayables(leaf, middle, 0, -1));
    ASSERT_TRUE(ConnectPlayables(middle, top, 0, -1));
    // Puts a parent above the subgraph, to show that destruction runs down to the inputs and not
    // up to the parent, which only loses its input.
    ASSERT_TRUE(ConnectPlayables(top, other, 0, -1));
    graph->DestroySubgraph(top->GetHandle());
    EXPECT_TRUE(top->IsDestroyed() && middle->IsDestroyed() && leaf->IsDestroyed());
    EXPECT_FALSE(other->IsDestroyed());
    EXPECT_EQ(other->GetInput(0), nullptr);
    graph->DestroyPendingPlayables();
    EXPECT_EQ(graph->GetPlayableCount(), 1);
}
} // namespace
