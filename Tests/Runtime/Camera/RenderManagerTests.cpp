#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Camera/CameraFunctions.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ListenerWalk.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScenePreparation.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
using Calls = std::vector<std::string>;
// Points at the running fixture's calls between SetUp and TearDown and is null otherwise, when
// Record drops what it is given. The camera lambdas capture nothing and reach the list through
// this pointer.
Calls* s_Calls = nullptr;

// A camera stand-in: depth, target, display and enabled state, and what
// its cull and render do.
class TestCamera : public NamedObject
{
    KESTU_TEST_OBJECT_CLASS(TestCamera, NamedObject)

public:
    explicit TestCamera(MemoryLabel label) : NamedObject(label) {}

    float depth = 0.0f;
    bool hasTarget = false;
    int32_t display = 0;
    bool enabled = true;
    bool stereo = false;
    // Runs inside the render function, thus while the manager is still walking its cameras.
    std::function<void()> onRender;
};
KESTU_REGISTER_TEST_CLASS(TestCamera, kFirstTestClassID + 4901);

// The cast is unchecked: it holds because the cameras this fixture hands to the manager are all
// TestCameras.
TestCamera& AsCamera(Object& camera)
{
    return static_cast<TestCamera&>(camera);
}

void Record(const std::string& what)
{
    if (s_Calls != nullptr)
        s_Calls->push_back(what);
}

RenderManagerCameraFunctions TestCameraFunctions()
{
    RenderManagerCameraFunctions functions;
    functions.getDepth = [](Object& camera) { return AsCamera(camera).depth; };
    functions.hasTargetTexture = [](Object& camera) { return AsCamera(camera).hasTarget; };
    functions.getTargetDisplay = [](Object& camera) { return AsCamera(camera).display; };
    functions.isEnabled = [](Object& camera) { return AsCamera(camera).enabled; };
    functions.cull = [](Object& camera, CullResults&) {
        // Runs the preparation steps, one of which SetUp has set to record "prepare". That is why
        // "prepare" stands before "cull" in the expected calls.
        PrepareSceneForCulling();
        Record(std::string("cull ") + camera.GetName());
    };
    functions.render = [](Object& camera, CullResults&, int32_t flags, CameraPerformEyeRender*) {
        // A flags value other than 4 becomes part of the recorded text, so every comparison of
        // rendered names checks the flags too.
        Record(std::string("render ") + camera.GetName() + (flags == 4 ? "" : " bad flags"));
        if (AsCamera(camera).onRender)
            AsCamera(camera).onRender();
    };
    functions.rendersStereo = [](Object& camera) { return AsCamera(camera).stereo; };
    return functions;
}

class RenderManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Calls = &calls;
        m_Saved = GetRenderManagerCameraFunctions();
        SetRenderManagerCameraFunctions(TestCameraFunctions());
        GetScenePreparationSteps().updateChangedLights = [] { Record("prepare"); };
    }
    void TearDown() override
    {
        // Cameras are kept by ID, since a test may already have destroyed one. Its ID then
        // resolves to null and is skipped, where a stored pointer would dangle.
        for (InstanceID cameraID : cameras)
        {
            if (Object* camera = Object::IDToPointer(cameraID))
            {
                // The camera leaves the manager while it is still alive; destroyed first, it would
                // leave its ID behind in a list that the next test shares.
                manager.RemoveCamera(*camera);
                Object::DestroyObjectImmediately(camera);
            }
        }
        EXPECT_EQ(manager.GetAllCamerasCount(), 0);
        SetRenderManagerCameraFunctions(m_Saved);
        GetScenePreparationSteps().updateChangedLights = nullptr;
        s_Calls = nullptr;
    }

    TestCamera& Make(const char* name, float depth, bool target = false, bool add = true)
    {
        TestCamera* camera = NewTestObject<TestCamera>();
        camera->SetName(name);
        camera->depth = depth;
        camera->hasTarget = target;
        // The ID is noted even when the camera is not added, so TearDown destroys it as well.
        cameras.push_back(camera->GetInstanceID());
        if (add)
            manager.AddCamera(*camera);
        return *camera;
    }
    // One frame in the manager's order: cameras with a target texture first, then those of display
    // 0.
    void Frame()
    {
        manager.RenderOffscreenCameras();
        manager.RenderCameras(0, nullptr);
    }
    Calls Renders() const
    {
        Calls renders;
        for (const std::string& call : calls)
        {
            // rfind with position 0 tests for a prefix. The prefix "render " has 7 characters, so
            // "render minus 1" becomes "minus 1", and a " bad flags" suffix survives.
            if (call.rfind("render ", 0) == 0)
                renders.push_back(call.substr(7));
        }
        return renders;
    }

    RenderManager& manager = GetRenderManager();
    Calls calls;
    std::vector<InstanceID> cameras;

private:
    RenderManagerCameraFunctions m_Saved;
};

TEST_F(RenderManagerTest, EqualDepthsKeepTheirOrderOfAddition)
{
    Make("first 1", 1.0f);
    Make("minus 1", -1.0f);
    Make("second 1", 1.0f);
    Frame();
    // The camera of depth -1 comes first although it was added second; the two of depth 1 follow
    // in the order they were added. Each camera is prepared, culled and rendered before the next
    // one starts.
    EXPECT_EQ(calls, (Calls{"prepare", "cull minus 1", "render minus 1", "prepare", "cull first 1", "render first 1", "prepare", "cull second 1",
                            "render second 1"}));
}

TEST_F(RenderManagerTest, OffscreenCamerasRenderFirstAndDisplaysPickTheirCameras)
{
    Make("main", 0.0f);
    Make("texture", 5.0f, true);
    TestCamera& second = Make("second display", -3.0f);
    second.display = 1;
    TestCamera& off = Make("disabled", 1.0f);
    off.enabled = false;
    Frame();
    // "texture" leads in spite of its depth of 5, because offscreen cameras have their own walk.
    // "second display" has the lowest depth but belongs to display 1, and "disabled" is passed
    // over.
    EXPECT_EQ(Renders(), (Calls{"texture", "main"}));
    calls.clear();
    manager.RenderCameras(1, nullptr);
    EXPECT_EQ(Renders(), (Calls{"second display"}));
}

TEST_F(RenderManagerTest, ACameraEnabledDuringARenderRendersFromTheNextFrame)
{
    TestCamera& a = Make("a", 0.0f);
    TestCamera& b = Make("b", 1.0f, false, false);
    // b is added while the onscreen list is being walked, so it has to wait as a pending addition.
    a.onRender = [&] { manager.AddCamera(b); };
    Frame();
    EXPECT_EQ(Renders(), (Calls{"a"}));
    EXPECT_EQ(manager.GetOnscreenCameras().size(), 2u) << "joined after the walk";
    // Without this reset the second frame would add b once more from inside the walk.
    a.onRender = nullptr;
    calls.clear();
    Frame();
    EXPECT_EQ(Renders(), (Calls{"a", "b"}));
}

TEST_F(RenderManagerTest, ACameraDestroyedDuringTheOffscreenWalkIsSkipped)
{
    TestCamera& a = Make("a", 0.0f, true);
    TestCamera& b = Make("b", 1.0f, true);
    const InstanceID bID = b.GetInstanceID();
    // Both cameras are in the list being walked, and b is destroyed before its turn. The manager
    // must find that out from the ID, as the object is gone.
    a.onRender = [&] {
        manager.RemoveCamera(b);
        Object::DestroyObjectImmediately(&b);
        EXPECT_EQ(manager.GetOffscreenCameras().size(), 2u) << "the ID stays until the walk ends";
    };
    manager.RenderOffscreenCameras();
    EXPECT_EQ(Renders(), (Calls{"a"}));
    EXPECT_EQ(manager.GetOffscreenCameras().size(), 1u);
    EXPECT_TRUE(manager.GetPendingRemovals().empty());
    EXPECT_EQ(Object::IDToPointer(bID), nullptr);
    // The lambda refers to locals of this test, which end before TearDown runs.
    a.onRender = nullptr;
}

TEST_F(RenderManagerTest, AddedAndRemovedInOneWalkEndsInNeitherList)
{
    TestCamera& a = Make("a", 0.0f);
    TestCamera& b = Make("b", 1.0f, false, false);
    a.onRender = [&] {
        manager.AddCamera(b);
        manager.RemoveCamera(b);
        // The removal cancels the waiting addition, yet is itself noted as pending although b
        // never reached a list. Applying it after the walk must therefore cope with a camera that
        // is in neither list.
        EXPECT_TRUE(manager.GetPendingAdditions().empty());
        EXPECT_EQ(manager.GetPendingRemovals().size(), 1u);
    };
    Frame();
    EXPECT_EQ(manager.GetOnscreenCameras().size(), 1u);
    EXPECT_TRUE(manager.GetOffscreenCameras().empty());
    a.onRender = nullptr;
}

TEST_F(RenderManagerTest, ATargetTextureMovesACameraOffscreen)
{
    TestCamera& a = Make("a", 0.0f);
    EXPECT_EQ(manager.GetOnscreenCameras().size(), 1u);
    // The camera is taken out and added again, because the list is chosen from its target at the
    // time of the addition.
    manager.RemoveCamera(a);
    a.hasTarget = true;
    manager.AddCamera(a);
    EXPECT_TRUE(manager.GetOnscreenCameras().empty());
    EXPECT_EQ(manager.GetOffscreenCameras().size(), 1u);
    // Adding again without a removal first moves it too.
    a.hasTarget = false;
    manager.AddCamera(a);
    EXPECT_EQ(manager.GetOnscreenCameras().size(), 1u);
    EXPECT_TRUE(manager.GetOffscreenCameras().empty());
}

TEST_F(RenderManagerTest, RemovingTheCurrentCameraMakesTheFirstOnscreenOneCurrent)
{
    TestCamera& a = Make("a", 0.0f);
    TestCamera& b = Make("b", 1.0f);
    manager.SetCurrentCamera(&b);
    manager.RemoveCamera(b);
    // Removing the current camera must not leave a pointer to it behind: the first onscreen camera
    // takes over, and with none left the current camera is null.
    EXPECT_EQ(manager.GetCurrentCamera(), &a);
    manager.RemoveCamera(a);
    EXPECT_EQ(manager.GetCurrentCamera(), nullptr);
}

TEST_F(RenderManagerTest, AStereoCameraWithoutAVRModuleIsNotRendered)
{
    TestCamera& a = Make("a", 0.0f);
    a.stereo = true;
    Make("b", 1.0f);
    Frame();
    // Only the stereo camera drops out; the walk goes on to b.
    EXPECT_EQ(Renders(), (Calls{"b"}));
}

// Listeners that add and remove others during the walk.
struct Listener
{
    std::string name;
    // The node carries a pointer to its own listener, so a Listener must stay at its address while
    // it is linked.
    ListNode<Listener> node{this};
    std::function<void()> action;
};

TEST(ListenerWalk, NoListenerAddedOrRemovedDuringTheWalkIsLostOrRepeated)
{
    List<Listener> list;
    Listener a{"a"}, b{"b"}, c{"c"}, d{"d"};
    list.push_back(a.node);
    list.push_back(b.node);
    list.push_back(c.node);
    Calls called;
    // Both changes hit the list in the middle of the walk. d must not be called in this walk, and
    // c must not be called after it has been unlinked.
    a.action = [&] { list.push_back(d.node); };  // added: next walk
    b.action = [&] { c.node.RemoveFromList(); }; // removed before its turn
    WalkListenersStable(list, [&](Listener& listener) {
        called.push_back(listener.name);
        if (listener.action)
            listener.action();
    });
    EXPECT_EQ(called, (Calls{"a", "b"}));
    Calls order;
    // The list is circular and ends at its head, which carries no listener, so the loop stops
    // there.
    for (ListNode<Listener>* node = list.front(); node != nullptr && node != list.head(); node = node->m_Next)
        order.push_back(node->GetData()->name);
    EXPECT_EQ(order, (Calls{"a", "d", "b"})) << "d joined after a was put back";
    a.action = b.action = nullptr;
    called.clear();
    WalkListenersStable(list, [&](Listener& listener) { called.push_back(listener.name); });
    // The second walk makes no changes and shows that the first left the links intact: d now has
    // its turn, and c stays out.
    EXPECT_EQ(called, (Calls{"a", "d", "b"}));
}

// A renderer of a type without preparation functions: filled on the main thread.
class NodeRenderer : public BaseRenderer
{
public:
    NodeRenderer() : BaseRenderer(0) {}
    // Returns the index it filled, or -1 when the queue has no node to write at that index.
    int32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillRequest& request) override
    {
        RenderNode* node = queue.GetNodeForWrite(request.nodeIndex);
        if (node == nullptr)
            return -1;
        node->renderer = request.renderer;
        return request.nodeIndex;
    }
    void RefreshSceneState() override {}
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialInstanceID(int32_t) const override { return kInstanceIDNone; }
};

TEST(RenderManagerProjectors, TheRegistrysProjectorsAppendTheirNodesLast)
{
    RenderManager& manager = GetRenderManager();
    // Raw storage stands in for two projectors. The fill functions below use only the addresses,
    // and nothing here constructs a Projector.
    alignas(16) static char projectorStorage[2][16];
    Projector* first = reinterpret_cast<Projector*>(projectorStorage[0]);
    Projector* second = reinterpret_cast<Projector*>(projectorStorage[1]);
    // Key 7 goes in before key 3, so the expected order, first then second, can come only from the
    // keys and not from the insertion.
    manager.GetProjectors().insert({7, second});
    manager.GetProjectors().insert({3, first});
    // Static, so that the lambda below can use it without a capture.
    static std::vector<Projector*> appended;
    appended.clear();
    SetProjectorNodeFill([](Projector& projector, RenderNodeQueue& queue, int32_t index) {
        appended.push_back(&projector);
        RenderNode* node = queue.GetNodeForWrite(index);
        if (node != nullptr)
            node->layer = 31;
        return node != nullptr;
    });
    NodeRenderer renderer;
    SceneNode nodes[2];
    nodes[0].renderer = &renderer;
    nodes[1].renderer = &renderer;
    int32_t visible[] = {0, 1};
    CullingOutput output;
    // The list of visible nodes sits in slot 1, the same slot that holds the node array in
    // listNodes.
    output.visible[1] = IndexList(visible, 2, 2);
    const SceneNode* listNodes[kCullingSourceCount] = {nullptr, nodes, nullptr, nullptr, nullptr};
    RenderNodeQueue queue(kMemTempJobAlloc);
    PrepareRenderNodes(output, listNodes, nullptr, kRenderNodePrepareProjectors, queue);
    // Two visible renderers fill nodes 0 and 1, and the two projectors append nodes 2 and 3. The
    // prepared count covers the first two only.
    ASSERT_EQ(queue.GetNodeCount(), 4);
    EXPECT_EQ(queue.GetPreparedCount(), 2);
    EXPECT_EQ(queue.GetNode(2).layer, 31);
    EXPECT_EQ(queue.GetNode(3).layer, 31);
    EXPECT_EQ(appended, (std::vector<Projector*>{first, second})) << "in the set's key order";

    // A projector touching no renderer adds no node and is not counted.
    SetProjectorNodeFill([](Projector&, RenderNodeQueue&, int32_t) { return false; });
    RenderNodeQueue empty(kMemTempJobAlloc);
    PrepareRenderNodes(output, listNodes, nullptr, kRenderNodePrepareProjectors, empty);
    EXPECT_EQ(empty.GetNodeCount(), 2);
    EXPECT_EQ(empty.GetProjectorNodeCount(), 0);
    // The fill function and the projector set are global; left in place, they would reach later
    // tests, with pointers into this test's storage.
    SetProjectorNodeFill(nullptr);
    manager.GetProjectors().clear();
}
}
