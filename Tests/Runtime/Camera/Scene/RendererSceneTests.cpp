/*
 * Exercises the global renderer scene through TestRenderer objects that join and leave it, and
 * checks slots, handles, bounds and notifications. Slots are kept dense: a removal moves the last
 * node into the hole and updates its renderer's handle. While the scene is locked, additions and
 * removals are queued, to be applied after Unlock by ApplyPendingChanges or EndOfFrame. See stands
 * in for a camera's cull by invoking the culling-output callbacks, and EndOfFrame turns what was
 * seen into visibility changes. Since all tests share one scene, each must leave it empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Camera/Scene/SceneCullingJobs.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Tests/Runtime/Camera/Scene/SceneTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using Calls = std::vector<std::string>;

class RendererSceneTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Many tests end with renderers still joined. Destroying them has to take them out of the
        // scene, so this must come before the count is checked.
        renderers.clear();
        EXPECT_EQ(scene.GetNodeCount(), 0);
    }

    // The returned reference stays valid when more renderers are made, as the vector owns them by
    // pointer and its growth moves only the pointers.
    TestRenderer& Make(const std::string& name, uint32_t layer = 0)
    {
        renderers.push_back(std::make_unique<TestRenderer>(name, layer, &calls));
        return *renderers.back();
    }
    // Names of the slots' renderers, in slot order.
    Calls Slots() const
    {
        Calls names;
        for (int32_t i = 0; i < scene.GetNodeCount(); ++i)
        {
            const BaseRenderer* renderer = scene.GetNodes()[i].renderer;
            names.push_back(renderer != nullptr ? static_cast<const TestRenderer*>(renderer)->m_Name : "-");
        }
        return names;
    }
    // One camera's cull that saw the given dynamic slots.
    void See(std::vector<int32_t> slots)
    {
        CullingOutput output;
        // The index list refers to the storage of the by-value parameter, so it is valid only
        // until this function returns.
        output.visible[1] = IndexList(slots.data(), static_cast<int32_t>(slots.size()), static_cast<int32_t>(slots.size()));
        GetCullingOutputReadyCallbacks().Invoke(output);
    }

    RendererScene& scene = GetRendererScene();
    Calls calls;
    std::vector<std::unique_ptr<TestRenderer>> renderers;
};

TEST_F(RendererSceneTest, ANewNodeTakesTheRendererAndItsLayer)
{
    TestRenderer& a = Make("a", 7);
    a.Join();
    ASSERT_EQ(a.GetSceneHandle(), 0);
    const SceneNode& node = scene.GetNodes()[0];
    EXPECT_EQ(node.renderer, &a);
    EXPECT_EQ(node.layer, 7u);
    EXPECT_EQ(node.sceneMask, kDefaultSceneCullingMask);
    EXPECT_EQ(node.staticIndex, -1);
    EXPECT_EQ(node.cullingFlags, 0u);
    EXPECT_EQ(scene.GetBounds()[0], AABB::zero);
    EXPECT_EQ(scene.GetVisibility()[0], 0);
}

TEST_F(RendererSceneTest, RemovingASlotMovesTheLastIntoIt)
{
    for (int i = 0; i < 10; ++i)
        Make(std::to_string(i)).Join();
    // Bounds are held in an array parallel to the nodes. Marking those of slot 9 shows that they
    // move along with the node.
    scene.GetNodeBounds(9) = AABB(Vector3f(9, 9, 9), Vector3f(1, 1, 1));
    renderers[3]->Leave();
    EXPECT_EQ(Slots(), (Calls{"0", "1", "2", "9", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(renderers[9]->GetSceneHandle(), 3);
    EXPECT_EQ(scene.GetBounds()[3], AABB(Vector3f(9, 9, 9), Vector3f(1, 1, 1)));
    // Renderer 8 holds the last slot by now, because renderer 9 has moved to slot 3.
    renderers[8]->Leave();
    EXPECT_EQ(Slots(), (Calls{"0", "1", "2", "9", "4", "5", "6", "7"})) << "the last slot moves nothing";
}

TEST_F(RendererSceneTest, ABadHandleIsReported)
{
    CapturedLog log;
    Make("a").Join();
    // With one node only handle 0 is valid; 1 is the first handle past the end.
    EXPECT_EQ(scene.RemoveRenderer(1), nullptr);
    EXPECT_EQ(scene.RemoveRenderer(-1), nullptr);
    EXPECT_EQ(log.CountContaining("Invalid SceneHandle"), 2u);
    EXPECT_EQ(scene.GetNodeCount(), 1);
}

TEST_F(RendererSceneTest, WhileLockedChangesWaitAndAHandleQueuesOnce)
{
    TestRenderer& a = Make("a");
    TestRenderer& b = Make("b");
    TestRenderer& c = Make("c");
    a.Join();
    b.Join();
    scene.Lock();
    EXPECT_EQ(scene.RemoveRenderer(0), &a);
    EXPECT_EQ(scene.RemoveRenderer(0), &a);
    EXPECT_TRUE(scene.GetNodes()[0].IsExcluded()) << "culling treats it as excluded";
    EXPECT_EQ(scene.GetPendingRemovalCount(), 1u);
    // RemoveRenderer was called directly rather than through Leave, so the test updates the
    // renderer's own state. Slot 0 goes to c below, and a stale handle 0 in a would then name the
    // wrong renderer.
    a.m_SceneHandle = kInvalidSceneHandle;
    a.m_InScene = false;
    c.Join();
    EXPECT_EQ(c.GetSceneHandle(), kInvalidSceneHandle);
    EXPECT_EQ(Slots(), (Calls{"a", "b"}));
    scene.Unlock();
    scene.ApplyPendingChanges();
    // Additions first, then the removal, which moves the new last slot into 0.
    EXPECT_EQ(Slots(), (Calls{"c", "b"}));
    EXPECT_EQ(c.GetSceneHandle(), 0);
    EXPECT_EQ(b.GetSceneHandle(), 1);
}

TEST_F(RendererSceneTest, RemovedAndAddedAgainWhileLockedEndsInTheSceneOnce)
{
    TestRenderer& a = Make("a");
    TestRenderer& b = Make("b");
    a.Join();
    b.Join();
    scene.Lock();
    a.Leave();
    a.Join();
    a.Join();
    scene.Unlock();
    scene.ApplyPendingChanges();
    // If the addition went first, a, b, a would become a, b once slot 0 was removed. The order b,
    // a shows that the old slot is given up before a is added.
    EXPECT_EQ(Slots(), (Calls{"b", "a"})) << "re-added after its removal";
    EXPECT_EQ(a.GetSceneHandle(), 1);
    EXPECT_EQ(scene.GetPendingAdditionCount(), 0u);
}

TEST_F(RendererSceneTest, ALeaverBeforeItsDeferredAdditionIsNotAdded)
{
    TestRenderer& a = Make("a");
    scene.Lock();
    a.Join();
    // There is no slot to remove yet, so leaving has to cancel the queued addition.
    a.Leave();
    scene.Unlock();
    scene.ApplyPendingChanges();
    EXPECT_EQ(scene.GetNodeCount(), 0);
}

TEST_F(RendererSceneTest, PendingRemovalsGoFromTheHighestHandle)
{
    for (int i = 0; i < 6; ++i)
        Make(std::to_string(i)).Join();
    scene.Lock();
    // From the top, 5 and 4 simply drop off the end, then 3 moves into slot 1, giving 0, 3, 2. In
    // the queued order, removing 1 first would move renderer 5 into slot 1, and handle 5 would no
    // longer name it.
    for (int index : {1, 5, 4})
        renderers[index]->Leave();
    scene.Unlock();
    scene.ApplyPendingChanges();
    EXPECT_EQ(Slots(), (Calls{"0", "3", "2"}));
    EXPECT_EQ(renderers[3]->GetSceneHandle(), 1);
}

TEST_F(RendererSceneTest, VisibilityNotificationsFollowTheFrames)
{
    TestRenderer& a = Make("a");
    TestRenderer& b = Make("b");
    a.Join();
    b.Join();
    // Frame 1: two cameras see a, one notification.
    See({0});
    See({0});
    scene.EndOfFrame();
    EXPECT_EQ(calls, (Calls{"a:visible"}));
    // Frame 2: still seen.
    See({0, 1});
    scene.EndOfFrame();
    EXPECT_EQ(calls, (Calls{"a:visible", "b:visible"}));
    // Frame 3: a unseen; its became-invisible comes at the end of the frame.
    See({1});
    EXPECT_EQ(calls.size(), 2u);
    scene.EndOfFrame();
    EXPECT_EQ(calls, (Calls{"a:visible", "b:visible", "a:invisible"}));
    // No camera saw anything in this frame, so b turns invisible. The frame after it adds nothing,
    // because a change is reported once and not repeated.
    scene.EndOfFrame();
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls.back(), "b:invisible");
    scene.EndOfFrame();
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(RendererSceneTest, RemovalsDuringNotificationsAreDeferred)
{
    TestRenderer& a = Make("a");
    TestRenderer& b = Make("b");
    a.Join();
    b.Join();
    See({0, 1});
    // Both must count as visible first; otherwise the missing a:invisible below would prove
    // nothing.
    scene.EndOfFrame();
    scene.Lock();
    a.Leave();  // removed while a culling lock is held
    scene.Unlock();
    // The end-of-frame step skips the pending node and applies the removal.
    scene.EndOfFrame();
    EXPECT_EQ(calls, (Calls{"a:visible", "b:visible", "b:invisible"}));
    EXPECT_EQ(Slots(), (Calls{"b"}));
}

TEST_F(RendererSceneTest, PreviousMatricesForTheGivenFrame)
{
    TestRenderer& a = Make("a");
    TestRenderer& b = Make("b");
    a.Join();
    b.Join();
    a.m_TransformInfo.frameStamp = 4;
    b.m_TransformInfo.frameStamp = 5;
    // Only a frame stamp equal to the given frame counts, so a with stamp 4 is left out.
    scene.CopyPreviousMatricesForFrame(5);
    EXPECT_EQ(calls, (Calls{"b:previous"}));
}

TEST_F(RendererSceneTest, ClearingTheStaticOrderDropsEmptySlots)
{
    for (int i = 0; i < 4; ++i)
        Make(std::to_string(i)).Join();
    // The slots are emptied behind the scene's back, so the two renderers must lose their handles
    // as well; slot 1 belongs to renderer 2 after the compaction.
    scene.GetNodes()[1].renderer = nullptr;
    scene.GetNodes()[3].renderer = nullptr;
    renderers[1]->m_SceneHandle = kInvalidSceneHandle;
    renderers[3]->m_SceneHandle = kInvalidSceneHandle;
    scene.MarkStaticOrderStale();
    scene.ApplyPendingChangesAndStaticOrder();
    EXPECT_FALSE(scene.IsStaticOrderStale());
    EXPECT_EQ(Slots(), (Calls{"0", "2"}));
    EXPECT_EQ(renderers[2]->GetSceneHandle(), 1);
    EXPECT_EQ(scene.GetStaticCount(), 0);
}

TEST_F(RendererSceneTest, CullingSourcesSplitStaticAndDynamic)
{
    Make("a").Join();
    Make("b").Join();
    SceneCullingParameters parameters;
    scene.FillCullingSources(parameters);
    // Source 0 holds the static nodes and source 1 the dynamic ones. No static order has been
    // built here, so both renderers are dynamic, and the source points at the scene's own node
    // array instead of a copy.
    EXPECT_EQ(parameters.renderers[0].count, 0);
    EXPECT_EQ(parameters.renderers[1].count, 2);
    EXPECT_EQ(parameters.renderers[1].nodes, scene.GetNodes());
    EXPECT_EQ(parameters.renderers[2].count, 0);
}
}
