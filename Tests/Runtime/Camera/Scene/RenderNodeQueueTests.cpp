/*
 * Drives RenderNodePrepareJob over hand-made scene nodes and checks which render nodes end up in
 * the queue, and in what order. Each test builds renderers with MakeRenderers, adjusts their type
 * or node, then calls Prepare, which schedules and finishes one job. Renderers of the worker type
 * go through WorkerFill, or through MainFill when deferred, while plain ones are filled by the
 * renderer itself, which records the call. Nodes written by workers come first, then main-thread
 * nodes, then projector nodes, with no gaps. The prepare callbacks and the projector source are
 * global, so TearDown resets them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Math/Random.h"
#include "Tests/Runtime/Camera/Scene/SceneTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using Calls = std::vector<std::string>;

// What each renderer of the worker-prepared type does on a worker.
enum WorkerAction : uint32_t
{
    kWriteNode = 0,
    kWriteNothing = 1,
    kDefer = 2,
};

constexpr int kWorkerType = 1;
constexpr int kPlainType = 5;

// Takes the action for each renderer from unused0 of its scene node, which the tests set. The
// write cursor moves only after a node was obtained, so the nodes of a range stay packed however
// many renderers write nothing or defer.
void WorkerFill(RenderNodePrepareContext& context)
{
    // The loop advances the context's own position rather than a local index, since
    // AppendRendererReference is handed nothing but the context to tell which renderer is
    // deferred.
    for (; context.position < context.end; ++context.position)
    {
        const SceneNode& node = context.SceneNodeAt(context.position);
        switch (node.unused0)
        {
        case kWriteNode:
            if (RenderNode* out = context.GetNodeForWrite(context.writeCursor))
            {
                out->renderer = node.renderer;
                ++context.writeCursor;
            }
            break;
        case kDefer:
            RenderNodePrepareJob::AppendRendererReference(context);
            break;
        default:
            break;
        }
    }
}

// Fills the deferred renderers of the worker type. It has the same cursor rule as WorkerFill: a
// null node leaves the write cursor where it is, so the next renderer tries the same slot.
void MainFill(RenderNodePrepareContext& context)
{
    for (; context.position < context.end; ++context.position)
    {
        if (RenderNode* out = context.GetNodeForWrite(context.writeCursor))
        {
            out->renderer = context.RendererAt(context.position);
            out->layer = 1000;  // marks the main-thread path
            ++context.writeCursor;
        }
    }
}

// Number of scratches alive: the create callback adds one and the destroy callback takes one away,
// so a scratch that is not given back shows up in TearDown. The pointer handed out is just the
// address of this counter.
int s_Scratches = 0;

// Index i means the same renderer in renderers, nodes and visible, so a test can change
// renderers[i] or nodes[i] and know which visible entry it affects.
class RenderNodeQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterRenderNodePrepareCallbacks(kWorkerType, &MainFill, &WorkerFill, [] { return static_cast<void*>(&++s_Scratches); },
                                           [](void*) { --s_Scratches; });
    }
    void TearDown() override
    {
        // Registration outlives the fixture, so without this the functions and the projector
        // source of one test would still be in force in the next.
        RegisterRenderNodePrepareCallbacks(kWorkerType, nullptr, nullptr, nullptr, nullptr);
        GetRenderNodeProjectorSource() = RenderNodeProjectorSource();
        EXPECT_EQ(s_Scratches, 0);
    }

    // count renderers in the scene-node array of list 1, all visible.
    void MakeRenderers(int count, uint16_t type)
    {
        // Names and visible indices start at 0 on every call, so a second call in the same test
        // would list the first nodes again. Call it once per test.
        for (int i = 0; i < count; ++i)
        {
            renderers.push_back(std::make_unique<TestRenderer>(std::to_string(i), 0, &calls));
            renderers.back()->SetType(type);
            SceneNode node;
            node.renderer = renderers.back().get();
            nodes.push_back(node);
            visible.push_back(i);
        }
    }
    // Fills source 1 only; the other sources stay empty with null node arrays. The lists point
    // straight into visible and nodes, so neither vector may change between Schedule and Finish.
    // It can be called repeatedly on the same queue, and the counts then describe the latest run.
    bool Prepare(uint32_t flags = 0)
    {
        RenderNodeSourceList lists[kCullingSourceCount];
        lists[1] = RenderNodeSourceList{visible.data(), static_cast<int32_t>(visible.size()), 0};
        const SceneNode* listNodes[kCullingSourceCount] = {nullptr, nodes.data(), nullptr, nullptr, nullptr};
        return RenderNodePrepareJob::Finish(RenderNodePrepareJob::Schedule(queue, lists, listNodes, nullptr, flags));
    }
    const TestRenderer* NodeRenderer(int i) { return static_cast<const TestRenderer*>(queue.GetNode(i).renderer); }

    RenderNodeQueue queue{kMemTempJobAlloc};
    std::vector<std::unique_ptr<TestRenderer>> renderers;
    std::vector<SceneNode> nodes;
    std::vector<int32_t> visible;
    Calls calls;
};

TEST_F(RenderNodeQueueTest, NoVisibleRendererMakesNoJob)
{
    RenderNodeSourceList lists[kCullingSourceCount];
    const SceneNode* listNodes[kCullingSourceCount] = {};
    // Projectors are requested as well, yet with no visible renderer Schedule returns null. Finish
    // accepts that null and returns false.
    EXPECT_EQ(RenderNodePrepareJob::Schedule(queue, lists, listNodes, nullptr, kRenderNodePrepareProjectors), nullptr);
    EXPECT_FALSE(RenderNodePrepareJob::Finish(nullptr));
    EXPECT_EQ(queue.GetNodeCount(), 0);
}

TEST_F(RenderNodeQueueTest, RandomWriteCountsPerRangeGiveContiguousNodesWithNoneLost)
{
    MakeRenderers(2000, kWorkerType);
    // One worker and eight, so that the result is checked both with little and with much overlap
    // between ranges.
    for (int workers : {1, 8})
    {
        ScopedJobSystem jobs(workers);
        for (uint32_t seed = 1; seed <= 6; ++seed)
        {
            // Per range a different mix: some ranges write every node, some none.
            Rand random(seed);
            std::set<const BaseRenderer*> expected;
            for (size_t i = 0; i < nodes.size(); ++i)
            {
                // The mood changes every 128 renderers. With seed 1, renderers 0 to 127 get mood 1
                // and all write, 128 to 383 get moods 2 and 3 and act at random, and 384 to 511
                // get mood 0 and write nothing.
                const uint32_t rangeMood = (static_cast<uint32_t>(i) / 128 + seed) % 4;
                const uint32_t action = rangeMood == 0 ? kWriteNothing : (rangeMood == 1 ? kWriteNode : random.Get() % 3);
                nodes[i].unused0 = action;
                // A deferred renderer is expected too, because MainFill writes its node later.
                if (action != kWriteNothing)
                    expected.insert(nodes[i].renderer);
            }
            EXPECT_TRUE(Prepare());
            ASSERT_EQ(queue.GetNodeCount(), static_cast<int32_t>(expected.size())) << "seed " << seed << " on " << workers;
            EXPECT_EQ(queue.GetPreparedCount(), queue.GetNodeCount());
            std::set<const BaseRenderer*> seen;
            for (int i = 0; i < queue.GetNodeCount(); ++i)
            {
                ASSERT_NE(queue.GetNode(i).renderer, nullptr) << "a gap at " << i;
                // insert reports false for a renderer already seen. Together with the set
                // comparison below, this proves that each expected renderer has exactly one node.
                EXPECT_TRUE(seen.insert(queue.GetNode(i).renderer).second) << "twice at " << i;
            }
            EXPECT_EQ(seen, expected);
        }
    }
}

TEST_F(RenderNodeQueueTest, APendingRemovalGivesNoNode)
{
    ScopedJobSystem jobs(2);
    MakeRenderers(3, kPlainType);
    nodes[1].cullingFlags |= kSceneNodeExcludedBit;
    Prepare();
    ASSERT_EQ(queue.GetNodeCount(), 2);
    EXPECT_EQ(NodeRenderer(0)->m_Name, "0");
    EXPECT_EQ(NodeRenderer(1)->m_Name, "2");
    // Renderer 1 is missing here as well, so its fill is not even called.
    EXPECT_EQ(calls, (Calls{"0:fill", "2:fill"}));
}

TEST_F(RenderNodeQueueTest, TypesWithoutFunctionsAreFilledOnTheMainThreadInJobOrder)
{
    // Many workers make it likely that ranges finish out of order; the fills must still come in
    // rising index order. Renderers of the worker type leave no entry in calls, since WorkerFill
    // writes their nodes without calling them.
    ScopedJobSystem jobs(8);
    MakeRenderers(1000, kPlainType);
    // Every third renderer is worker-prepared; the rest defer to the main thread.
    for (size_t i = 0; i < renderers.size(); i += 3)
        renderers[i]->SetType(kWorkerType);
    Prepare();
    ASSERT_EQ(queue.GetNodeCount(), 1000);
    Calls expected;
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        if (i % 3 != 0)
            expected.push_back(std::to_string(i) + ":fill");
    }
    EXPECT_EQ(calls, expected);
}

TEST_F(RenderNodeQueueTest, AWorkerTypeDeferredRunsItsMainThreadFunction)
{
    ScopedJobSystem jobs(2);
    MakeRenderers(4, kWorkerType);
    nodes[2].unused0 = kDefer;
    Prepare();
    ASSERT_EQ(queue.GetNodeCount(), 4);
    // Workers write renderers 0, 1 and 3 into nodes 0 to 2, which leaves node 3 for renderer 2.
    // Layer 1000 then shows that MainFill ran, not the renderer's own fill.
    EXPECT_EQ(queue.GetNode(3).renderer, renderers[2].get()) << "main-thread nodes follow the worker nodes";
    EXPECT_EQ(queue.GetNode(3).layer, 1000u);
}

TEST_F(RenderNodeQueueTest, ProjectorNodesComeLast)
{
    ScopedJobSystem jobs(2);
    MakeRenderers(300, kPlainType);
    for (size_t i = 0; i < renderers.size(); i += 2)
        renderers[i]->SetType(kWorkerType);
    GetRenderNodeProjectorSource().count = [] { return 2; };
    // The index is the queue position offered to the projector, here 300 and 301 after the 300
    // renderer nodes. The return value tells whether a node was added.
    GetRenderNodeProjectorSource().append = [](RenderNodeQueue& q, int32_t projector, int32_t index) {
        RenderNode* node = q.GetNodeForWrite(index);
        if (node != nullptr)
            node->layer = 5000 + static_cast<uint32_t>(projector);
        return node != nullptr;
    };
    EXPECT_TRUE(Prepare(kRenderNodePrepareProjectors));
    ASSERT_EQ(queue.GetNodeCount(), 302);
    EXPECT_EQ(queue.GetPreparedCount(), 300);
    EXPECT_EQ(queue.GetProjectorNodeCount(), 2);
    EXPECT_EQ(queue.GetNode(300).layer, 5000u);
    EXPECT_EQ(queue.GetNode(301).layer, 5001u);
    for (int i = 0; i < 300; ++i)
        ASSERT_NE(queue.GetNode(i).renderer, nullptr) << i;
    // Without the flag no projector node is appended.
    Prepare();
    EXPECT_EQ(queue.GetNodeCount(), 300);
    EXPECT_EQ(queue.GetProjectorNodeCount(), 0);
}

TEST_F(RenderNodeQueueTest, AProjectorThatAddsNoNodeIsNotCounted)
{
    ScopedJobSystem jobs(2);
    MakeRenderers(3, kPlainType);
    // Projectors 0 and 2 touch no renderer; 1 and 3 add a node each.
    GetRenderNodeProjectorSource().count = [] { return 4; };
    // A projector that returns false does not use up its index: projector 0 is offered 3 and
    // declines, projector 1 takes 3, projector 2 declines 4 and projector 3 takes 4.
    GetRenderNodeProjectorSource().append = [](RenderNodeQueue& q, int32_t projector, int32_t index) {
        if (projector % 2 == 0)
            return false;
        RenderNode* node = q.GetNodeForWrite(index);
        if (node != nullptr)
            node->layer = 5000 + static_cast<uint32_t>(projector);
        return node != nullptr;
    };
    EXPECT_TRUE(Prepare(kRenderNodePrepareProjectors));
    EXPECT_EQ(queue.GetProjectorNodeCount(), 2);
    ASSERT_EQ(queue.GetNodeCount(), 5);
    EXPECT_EQ(queue.GetNode(3).layer, 5001u) << "the node follows the renderer nodes without a gap";
    EXPECT_EQ(queue.GetNode(4).layer, 5003u);

    GetRenderNodeProjectorSource().append = [](RenderNodeQueue&, int32_t, int32_t) { return false; };
    Prepare(kRenderNodePrepareProjectors);
    EXPECT_EQ(queue.GetProjectorNodeCount(), 0);
    EXPECT_EQ(queue.GetNodeCount(), 3);
}

TEST_F(RenderNodeQueueTest, AFillPastItsSlotIsRefused)
{
    ScopedJobSystem jobs(2);
    CapturedLog log;
    MakeRenderers(3, kPlainType);
    // Each renderer has one slot, so a second node from renderer 0 would land in the slot of
    // renderer 1.
    renderers[0]->m_NodesToWrite = 2;
    Prepare();
    ASSERT_EQ(queue.GetNodeCount(), 3);
    EXPECT_EQ(NodeRenderer(0)->m_Name, "0");
    EXPECT_EQ(NodeRenderer(1)->m_Name, "1") << "the second node of renderer 0 was refused";
    EXPECT_EQ(NodeRenderer(2)->m_Name, "2");
    // Now the last renderer writes too much as well, and its extra nodes would lie beyond the
    // three slots of the queue.
    renderers[2]->m_NodesToWrite = 3;
    Prepare();
    EXPECT_EQ(queue.GetNodeCount(), 3);
}

// The refusal is reported once per process, so the report is counted in a
// process of its own: one error for the first refused fill, none for the
// next. The child's exit status is 0 for exactly that, else 100 plus the
// number of entries logged.
using RenderNodeQueueDeathTest = RenderNodeQueueTest;
// The suite name ends in DeathTest, which makes googletest run it ahead of the other suites.
TEST_F(RenderNodeQueueDeathTest, AFillPastItsSlotIsReportedOncePerProcess)
{
    // The threadsafe style starts the test binary anew for the child instead of only forking, so
    // the once-per-process state is fresh there even if the parent has already reported a refusal.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ScopedJobSystem jobs(2);
            CapturedLog log;
            MakeRenderers(3, kPlainType);
            renderers[0]->m_NodesToWrite = 2;
            Prepare();
            const bool reportedFirst = log.CountContaining("A render node fill wrote past its node slot; the extra nodes are dropped") == 1;
            renderers[2]->m_NodesToWrite = 3;
            Prepare();
            const size_t entries = log.Entries().size();
            // No clean-up in the child: the status is all it reports.
            std::_Exit(reportedFirst && entries == 1 ? 0 : 100 + static_cast<int>(entries));
        },
        ::testing::ExitedWithCode(0), "");
}

int s_Cleanups = 0;

TEST_F(RenderNodeQueueTest, DestroyingTheQueueRunsEachNodesCleanup)
{
    ScopedJobSystem jobs(2);
    MakeRenderers(3, kPlainType);
    Prepare();
    s_Cleanups = 0;
    for (int i = 0; i < 3; ++i)
        queue.GetNode(i).release = [](RenderNodeQueue&, int32_t index) { s_Cleanups += index + 1; };
    queue.Cleanup();
    EXPECT_EQ(s_Cleanups, 6);
    EXPECT_EQ(queue.GetNodeCount(), 0);
}
}
