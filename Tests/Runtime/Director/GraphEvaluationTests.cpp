/*
 * Checks what an evaluation does to the playables below a graph's outputs: which are prepared and
 * how often, which delta, weight and speed reach them, and when they are told of a change of play
 * state. The tests build small graphs of counting playables, run frames through the manager and
 * read the counters back. One test also runs the same trees on the main thread, with jobs run
 * inline and with job workers, and demands equal results.
 */
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Director/PlayableTreeWalk.h"
#include "Tests/Runtime/Director/DirectorTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
class GraphEvaluation : public DirectorTest
{
protected:
    // A playing game-time graph: a counting root with one counting child.
    CountingPlayable* PlayRootWithChild(CountingPlayable** root)
    {
        PlayableGraph* graph = MakeGraphWithRoot(root);
        graph->SetTimeUpdateMode(kGraphTimeGameTime);
        CountingPlayable* child = graph->CreatePlayable<CountingPlayable>();
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(ConnectPlayables(child, *root, 0, -1));
        graph->Play();
        return child;
    }
};

// Records the effective weight and speed the walk reached it with.
class PathPlayable : public CountingPlayable
{
public:
    // Both start at -1, a value the test's own weights and speeds never produce, so a playable the
    // walk missed stands out.
    float weight = -1.0f;
    float speed = -1.0f;
    void PrepareFrame(const FrameData& frame) override
    {
        // The base must still run, since it keeps the prepare count the tests read.
        CountingPlayable::PrepareFrame(frame);
        weight = frame.effectiveWeight;
        speed = frame.effectiveSpeed;
    }
};

constexpr const char* kNoOutputs = "PlayableGraph being evaluated with no outputs. Playables will not be updated";

TEST_F(GraphEvaluation, AGraphWithoutOutputsWarnsAtEveryEvaluation)
{
    PlayableGraph* graph = Manager().CreateGraph();
    graph->CreatePlayable<CountingPlayable>();
    CapturedLog log;
    graph->Play();
    Manager().ApplyPendingOperations(); // the start evaluation
    RunFrame();
    RunFrame();
    // One warning comes from the start evaluation and one from each of the two frames.
    EXPECT_EQ(log.CountContaining(kNoOutputs), 3u);
    for (const CapturedLog::Entry& entry : log.Entries())
        EXPECT_EQ(entry.type, kLogTypeWarning);
}

TEST_F(GraphEvaluation, AnOutputWithoutSourceEvaluatesWithoutWalkingOrWarning)
{
    PlayableGraph* graph = Manager().CreateGraph();
    CountingPlayable* unused = graph->CreatePlayable<CountingPlayable>();
    graph->CreateOutput<ScriptPlayableOutput>("empty");
    CapturedLog log;
    graph->Play();
    RunFrame();
    EXPECT_EQ(log.CountContaining(kNoOutputs), 0u);
    // The playable belongs to the graph, but no output leads to it, so it is neither prepared nor
    // told that the graph plays.
    EXPECT_EQ(unused->prepared, 0);
    EXPECT_TRUE(unused->stateChanges.empty());
    EXPECT_EQ(graph->GetLastDeltaTime(), 0.0); // mode 0 without audio
}

TEST_F(GraphEvaluation, APlayableSharedByTwoOutputsIsUpdatedAndPreparedOnce)
{
    PlayableGraph* graph = Manager().CreateGraph();
    graph->SetTimeUpdateMode(kGraphTimeGameTime);
    CountingPlayable* shared = graph->CreatePlayable<CountingPlayable>();
    graph->CreateOutput<ScriptPlayableOutput>("a")->SetSourcePlayable(shared);
    graph->CreateOutput<ScriptPlayableOutput>("b")->SetSourcePlayable(shared);
    graph->Play();
    RunFrame(0.25f);
    EXPECT_EQ(shared->prepared, 1);
    // 0.5 here would mean that each of the two outputs had advanced it.
    EXPECT_DOUBLE_EQ(shared->GetTime(), 0.25);
    // A playable carries the frame id of the evaluation that last updated it.
    EXPECT_EQ(shared->GetLastFrameId(), graph->GetFrameId());
}

TEST_F(GraphEvaluation, AChildReachedThroughTwoParentsAdvancesOnce)
{
    PlayableGraph* graph = Manager().CreateGraph();
    graph->SetTimeUpdateMode(kGraphTimeGameTime);
    CountingPlayable* top = graph->CreatePlayable<CountingPlayable>();
    CountingPlayable* left = graph->CreatePlayable<CountingPlayable>();
    CountingPlayable* right = graph->CreatePlayable<CountingPlayable>();
    CountingPlayable* leaf = graph->CreatePlayable<CountingPlayable>();
    ASSERT_TRUE(ConnectPlayables(left, top, 0, -1));
    ASSERT_TRUE(ConnectPlayables(right, top, 0, -1));
    // A playable has one output port: the second parent names it through a set input.
    ASSERT_TRUE(ConnectPlayables(leaf, left, 0, -1));
    ASSERT_TRUE(right->SetInputCount(1));
    // Makes right a second parent of leaf from the input side only; leaf's one output port stays
    // with left.
    ASSERT_TRUE(right->ConnectInput(leaf, 0));
    graph->CreateOutput<ScriptPlayableOutput>("out")->SetSourcePlayable(top);
    graph->Play();
    RunFrame(0.5f);
    EXPECT_EQ(leaf->prepared, 1);
    EXPECT_DOUBLE_EQ(leaf->GetTime(), 0.5);
}

TEST_F(GraphEvaluation, TheDeltaFollowsTheTimeUpdateModeAndTheSpeedsOnThePath)
{
    struct Case
    {
        int32_t mode;
        double expected; // time scale 0.5, game delta 0.1, unscaled 0.2; root speed 2, child speed 3
    };
    // The delta is multiplied by every speed on the path: 0.1 * 2 * 3 = 0.6 in game time and 0.2 *
    // 2 * 3 = 1.2 in unscaled time. The time scale of 0.5 is not applied again to the game delta
    // passed in. The DSP clock gives 0 because no audio module is set.
    for (const Case& c : {Case{kGraphTimeDSPClock, 0.0}, Case{kGraphTimeGameTime, 0.6}, Case{kGraphTimeUnscaledGameTime, 1.2}})
    {
        PlayableGraph* graph = Manager().CreateGraph();
        graph->SetTimeUpdateMode(c.mode);
        CountingPlayable* root = graph->CreatePlayable<CountingPlayable>();
        CountingPlayable* child = graph->CreatePlayable<CountingPlayable>();
        ASSERT_TRUE(ConnectPlayables(child, root, 0, -1));
        root->SetSpeed(2.0);
        child->SetSpeed(3.0);
        graph->CreateOutput<ScriptPlayableOutput>("out")->SetSourcePlayable(root);
        graph->Play();
        Manager().SampleFrameTime(0.5f, 0.1f, 0.2f);
        Manager().Pass(2);
        EXPECT_NEAR(child->GetTime(), c.expected, 1e-6) << c.mode;
        // Takes the graph away before the next case, so that its pass evaluates one graph only.
        Manager().DestroyGraph(graph->GetHandle());
        Manager().ApplyPendingOperations();
    }
}

TEST_F(GraphEvaluation, APausedPlayableStopsItsSubtreeAndReportsThePause)
{
    CountingPlayable* root;
    CountingPlayable* child = PlayRootWithChild(&root);
    RunFrame(0.1f);
    root->SetPlayState(0);
    RunFrame(0.1f);
    EXPECT_EQ(child->prepared, 1);
    EXPECT_NEAR(child->GetTime(), 0.1, 1e-6);
    // The child's own state was never set to 0; it is told of the pause because the root above it
    // no longer plays.
    EXPECT_EQ(child->stateChanges, (std::vector<int32_t>{1, 0}));
}

// Each frame sets the play states of a root and its child, then names the
// changes the child tells in that frame: only when its effective state moved.
TEST_F(GraphEvaluation, APlayableTellsEachPlayStateChangeOnceInTheFrameItHappens)
{
    struct Step
    {
        int32_t root;
        int32_t child;
        std::vector<int32_t> told;
    };
    // The child's effective state is 1 only while root and child are both 1. From {1, 1} to {0, 1}
    // it therefore tells 0, the next two steps tell nothing because one of the pair is still 0,
    // and {1, 1} tells 1 again.
    const Step steps[] = {
        {1, 1, {1}}, // the graph's start tells the first state
        {1, 1, {}},  {1, 0, {0}}, {1, 0, {}}, {1, 1, {1}}, {0, 1, {0}}, {0, 0, {}}, {1, 0, {}}, {1, 1, {1}}, {1, 1, {}},
    };
    CountingPlayable* root;
    CountingPlayable* child = PlayRootWithChild(&root);
    int frame = 0;
    for (const Step& step : steps)
    {
        root->SetPlayState(step.root);
        child->SetPlayState(step.child);
        RunFrame(0.1f);
        EXPECT_EQ(child->stateChanges, step.told) << "frame " << frame;
        // Cleared so that the next step compares only what its own frame told.
        child->stateChanges.clear();
        ++frame;
    }
}

// Graphs of 200 playables in a binary tree, run with and without jobs.
std::vector<double> RunTreeGraphs(DirectorManager& manager, bool multiThreaded)
{
    std::vector<PlayableGraph*> graphs;
    std::vector<CountingPlayable*> all;
    for (int g = 0; g < 8; ++g)
    {
        PlayableGraph* graph = manager.CreateGraph();
        graph->SetTimeUpdateMode(kGraphTimeGameTime);
        std::vector<CountingPlayable*> nodes;
        for (int i = 0; i < 200; ++i)
        {
            CountingPlayable* p = graph->CreatePlayable<CountingPlayable>();
            p->multiThreaded = multiThreaded;
            // Speeds run from 1.0 to 2.0 in steps of 0.25, so that playables at different places
            // get different times and a mix-up between them shows.
            p->SetSpeed(1.0 + (i % 5) * 0.25);
            if (i > 0)
            {
                // Node i hangs below node (i - 1) / 2 at input (i - 1) % 2: nodes 1 and 2 are
                // inputs 0 and 1 of node 0, and node 4 is input 1 of node 1. The parent always has
                // the lower index, so it is already in the list.
                EXPECT_TRUE(ConnectPlayables(p, nodes[(i - 1) / 2], 0, -1));
                nodes[(i - 1) / 2]->SetInputWeight(static_cast<uint32_t>((i - 1) % 2), 0.5f);
            }
            // Nodes 3, 10, 17 and so on loop after 0.3 seconds. The five frames below add up to
            // 0.75 seconds before speeds, so these playables wrap and looping is compared too.
            if (i % 7 == 3)
                p->SetExtrapolation(kExtrapolationLoop), p->SetDuration(0.3);
            nodes.push_back(p);
            all.push_back(p);
        }
        graph->CreateOutput<ScriptPlayableOutput>("out")->SetSourcePlayable(nodes[0]);
        graph->Play();
        graphs.push_back(graph);
    }
    for (int frame = 0; frame < 5; ++frame)
    {
        manager.SampleFrameTime(1.0f, 0.05f * (frame + 1), 0.05f);
        manager.Pass(2);
        EXPECT_EQ(manager.GetMultiThreadedGraphs(2).size(), multiThreaded ? 8u : 0u);
    }
    std::vector<double> times;
    // Packs the time and the prepare count into one number: five prepares and a time of 0.2 give
    // 5000.2. It must be read before the graphs are destroyed below.
    for (CountingPlayable* p : all)
        times.push_back(p->GetTime() + 1000.0 * p->prepared);
    for (PlayableGraph* graph : graphs)
        manager.DestroyGraph(graph->GetHandle());
    // Without this the graphs of one run would still be around in the next, which expects exactly
    // 8 or 0 in the list.
    manager.ApplyPendingOperations();
    return times;
}

TEST_F(GraphEvaluation, JobModeAndMainThreadModeGiveIdenticalResults)
{
    const std::vector<double> mainThread = RunTreeGraphs(Manager(), false);
    const std::vector<double> inlineJobs = RunTreeGraphs(Manager(), true); // no job system yet: inline
    // Compared exactly, without a tolerance: the mode and the order in which jobs run must not
    // change even the last bit of a time.
    EXPECT_EQ(inlineJobs, mainThread);
    CreateJobSystemWithWorkers(4);
    const std::vector<double> jobs = RunTreeGraphs(Manager(), true);
    EXPECT_EQ(jobs, mainThread);
    DestroyJobSystem();
}

TEST_F(GraphEvaluation, OutputCallbacksRunOncePerPhaseWithEveryOutputThatAskedForThem)
{
    CountingPlayable* first;
    CountingPlayable* second;
    PlayableGraph* a = MakeGraphWithRoot(&first);
    PlayableGraph* b = MakeGraphWithRoot(&second);
    a->Play();
    b->Play();
    Manager().ApplyPendingOperations();
    // Both outputs are of the same kind and phase, so they share one callback entry that lists the
    // two of them.
    ASSERT_EQ(Manager().GetOutputCallbacks(2).size(), 1u);
    EXPECT_EQ(Manager().GetOutputCallbacks(2)[0].outputs.size(), 2u);
    RunFrame();
    EXPECT_EQ(first->processed, 1);
    EXPECT_EQ(second->processed, 1);
}

TEST_F(GraphEvaluation, ApplicationPauseReachesEveryPlayableOfEveryPlayingGraph)
{
    CountingPlayable* playing;
    CountingPlayable* idle;
    MakeGraphWithRoot(&playing)->Play();
    MakeGraphWithRoot(&idle);
    // The start is only queued by Play; it has to be applied before the graph counts as playing
    // for the pause notice.
    Manager().ApplyPendingOperations();
    Manager().NotifyApplicationPause(true);
    Manager().NotifyApplicationPause(false);
    EXPECT_EQ(playing->paused, 1);
    EXPECT_EQ(playing->resumed, 1);
    EXPECT_EQ(idle->paused + idle->resumed, 0);
}
// A chain as deep as the walk's own levels and deeper, beside a leaf input
// of the root: every playable of the chain is reached once with the
// products of the weights and speeds above it, and the leaf after it with
// the root's alone.
TEST_F(GraphEvaluation, ChainsPastTheWalksOwnLevelsCarryTheWeightsAndSpeedsOfTheirPath)
{
    // The lengths sit just below, at and just above the number of levels the walk holds itself,
    // and then well past it, where an error at the change-over would show.
    for (int length : {1, kPlayableWalkLevels - 1, kPlayableWalkLevels, kPlayableWalkLevels + 1, 3 * kPlayableWalkLevels + 2})
    {
        PlayableGraph* graph = Manager().CreateGraph();
        graph->SetTimeUpdateMode(kGraphTimeGameTime);
        PathPlayable* root = graph->CreatePlayable<PathPlayable>();
        std::vector<PathPlayable*> chain;
        Playable* parent = root;
        for (int i = 0; i < length; ++i)
        {
            PathPlayable* link = graph->CreatePlayable<PathPlayable>();
            ASSERT_TRUE(ConnectPlayables(link, parent, 0, -1));
            // The weight belongs to the parent's input and the speed to the link itself. Links 0,
            // 3, 6 and so on halve the weight, and links 1, 5, 9 and so on double the speed.
            parent->SetInputWeight(0, i % 3 == 0 ? 0.5f : 1.0f);
            link->SetSpeed(i % 4 == 1 ? 2.0 : 1.0);
            chain.push_back(link);
            parent = link;
        }
        PathPlayable* leaf = graph->CreatePlayable<PathPlayable>();
        // The chain already holds input 0, so the leaf becomes input 1 and is reached after the
        // walk has come back up from the whole chain.
        ASSERT_TRUE(ConnectPlayables(leaf, root, 0, -1));
        root->SetInputWeight(1, 0.25f);
        leaf->SetSpeed(3.0);
        root->SetSpeed(0.5);
        graph->CreateOutput<ScriptPlayableOutput>("out")->SetSourcePlayable(root);
        graph->Play();
        RunFrame(0.5f);
        // The expected values start with the root's own, weight 1 and speed 0.5, and are
        // multiplied down the chain. Link 1 has speed 0.5 * 2 = 1, and link 3 has weight 0.5 * 0.5
        // = 0.25.
        float weight = 1.0f;
        float speed = 0.5f;
        for (int i = 0; i < length; ++i)
        {
            weight *= i % 3 == 0 ? 0.5f : 1.0f;
            speed *= i % 4 == 1 ? 2.0f : 1.0f;
            EXPECT_EQ(chain[i]->prepared, 1) << length << " " << i;
            EXPECT_FLOAT_EQ(chain[i]->weight, weight) << length << " " << i;
            EXPECT_FLOAT_EQ(chain[i]->speed, speed) << length << " " << i;
            EXPECT_NEAR(chain[i]->GetTime(), 0.5 * speed, 1e-6) << length << " " << i;
        }
        EXPECT_EQ(root->prepared, 1);
        EXPECT_FLOAT_EQ(root->weight, 1.0f);
        // Nothing of the chain may stick to the leaf: its weight is 1 * 0.25, its speed 0.5 * 3 =
        // 1.5, and its time after the 0.5 second frame 0.75.
        EXPECT_FLOAT_EQ(leaf->weight, 0.25f) << length;
        EXPECT_FLOAT_EQ(leaf->speed, 1.5f) << length;
        EXPECT_NEAR(leaf->GetTime(), 0.75, 1e-6) << length;
        Manager().DestroyGraph(graph->GetHandle());
        Manager().ApplyPendingOperations();
    }
}
} // namespace
