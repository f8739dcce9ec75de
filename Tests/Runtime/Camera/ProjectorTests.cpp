/*
 * Drives projectors from their registration with the render manager to the render nodes prepared
 * for them. The fixture builds projector game objects, which register themselves, and feeds test
 * renderers to PrepareRenderNodes as visible scene nodes. The tests then read the queue, where a
 * projector's node follows the renderers' nodes. The registry belongs to the render manager and
 * not to the fixture, so it is emptied before each test and between the cases of one test.
 */
#include <vector>

#include "Runtime/Camera/Probes/Projector.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/CullingParameters.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace projector_tests
{
// A renderer whose node has the box and layer the test gives it.
class BoxRenderer : public BaseRenderer
{
public:
    BoxRenderer(const Vector3f& centre, int32_t layer) : BaseRenderer(0), m_Centre(centre), m_Layer(layer) {}
    // Writes straight into the queue slot the request names and returns that index, or -1 when the
    // queue has no node to give for it.
    int32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillRequest& request) override
    {
        RenderNode* node = queue.GetNodeForWrite(request.nodeIndex);
        if (node == nullptr)
            return -1;
        node->renderer = request.renderer;
        node->worldAABB = AABB(m_Centre, Vector3f(0.5f, 0.5f, 0.5f));
        node->layer = m_Layer;
        return request.nodeIndex;
    }
    void RefreshSceneState() override {}
    int32_t GetLayer() const override { return m_Layer; }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialInstanceID(int32_t) const override { return kInstanceIDNone; }

private:
    Vector3f m_Centre;
    int32_t m_Layer;
};

class ProjectorTest : public CameraTest
{
protected:
    // The tests count registry entries and expect exact keys, so a projector left registered from
    // elsewhere would shift both.
    ProjectorTest() { GetRenderManager().GetProjectors().clear(); }
    ~ProjectorTest() override
    {
        // Newest first, and looked up by ID so that an object already gone is skipped instead of
        // destroyed twice.
        for (auto it = m_Projectors.rbegin(); it != m_Projectors.rend(); ++it)
        {
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectChecked(object);
        }
        // Materials go last because the projectors destroyed above still refer to them.
        for (Material* material : m_Materials)
            Object::DestroyObjectImmediately(material);
    }

    // Looking down +z from the origin, clips 0.1 to 10.
    Projector& MakeProjector(int32_t layer = 0)
    {
        GameObject* gameObject = CreateGameObject("Projector", true, 0, {"Transform", "Projector"});
        m_Projectors.push_back(gameObject->GetInstanceID());
        gameObject->SetLayer(layer);
        Projector& projector = *gameObject->QueryComponent<Projector>();
        projector.farClip = 10.0f;
        Material* material = Material::CreateEmpty();
        m_Materials.push_back(material);
        projector.material = PPtr<Material>(material);
        return projector;
    }
    // The renderers' nodes, prepared with the projectors of the registry.
    void Prepare(const std::vector<BoxRenderer*>& renderers, RenderNodeQueue& queue)
    {
        // Node i stands for renderer i, and every index is listed as visible wherever its box
        // lies. The projector's own frustum is then the only thing that can reject a renderer by
        // position.
        std::vector<SceneNode> nodes(renderers.size());
        std::vector<int32_t> visible;
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            nodes[i].renderer = renderers[i];
            visible.push_back(static_cast<int32_t>(i));
        }
        CullingOutput output;
        // Slot 1 here has to match the slot of listNodes that holds the node array, since the
        // visible indices point into that array. The other sources have no nodes.
        output.visible[1] = IndexList(visible.data(), static_cast<int32_t>(visible.size()), static_cast<int32_t>(visible.size()));
        const SceneNode* listNodes[kCullingSourceCount] = {nullptr, nodes.data(), nullptr, nullptr, nullptr};
        PrepareRenderNodes(output, listNodes, nullptr, kRenderNodePrepareProjectors, queue);
    }
    // Prepare passes no camera on, so a test makes its camera current first for the culling mask
    // to count.
    void MakeCurrent(Camera& camera) { GetRenderManager().SetCurrentCamera(&camera, nullptr); }

    std::vector<Material*> m_Materials;
    std::vector<InstanceID> m_Projectors;
};

// Keys are handed out from 2001 upwards. Disabling the first projector frees 2001 while the second
// keeps 2002, and enabling the first again takes the free 2001, not 2003.
TEST_F(ProjectorTest, EnabledProjectorsJoinTheRegistrysSetUnderTheirOwnKeysAndLeaveIt)
{
    Projector& first = MakeProjector();
    Projector& second = MakeProjector();
    // A reference and not a copy, so the later checks see each change to the registry.
    const RenderManager::ProjectorSet& set = GetRenderManager().GetProjectors();
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set.begin()[0].first, 2001);
    EXPECT_EQ(set.begin()[0].second, &first);
    EXPECT_EQ(set.begin()[1].first, 2002);
    first.SetEnabled(false);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set.begin()[0].second, &second);
    first.SetEnabled(true);
    EXPECT_EQ(set.find(2001)->second, &first) << "the freed key again";
}

TEST_F(ProjectorTest, ItsNodeListsTheRenderersInItsFrustumOutsideItsIgnoredLayers)
{
    Camera& camera = MakeCamera();
    MakeCurrent(camera);
    Projector& projector = MakeProjector();
    // A mask with one bit per layer: bit 3 leaves out renderers on layer 3.
    projector.ignoreLayers = 1u << 3;
    BoxRenderer inside(Vector3f(0, 0, 5), 0);
    // Same place as the renderer before it, so only its layer can keep it off the list.
    BoxRenderer ignored(Vector3f(0, 0, 5), 3);
    BoxRenderer behind(Vector3f(0, 0, -5), 0);
    BoxRenderer alsoInside(Vector3f(0.5f, 0, 8), 1);
    RenderNodeQueue queue(kMemTempJobAlloc);
    Prepare({&inside, &ignored, &behind, &alsoInside}, queue);
    // Renderers the projector skips still get their own nodes, 0 to 3, which puts the projector's
    // node at index 4.
    ASSERT_EQ(queue.GetPreparedCount(), 4);
    ASSERT_EQ(queue.GetProjectorNodeCount(), 1);
    const RenderNode& node = queue.GetNode(4);
    EXPECT_EQ(node.nodeKind, 1);
    EXPECT_EQ(node.layer, 2001) << "drawn at its key's queue";
    EXPECT_NE(node.singleDraw, nullptr);
    EXPECT_NE(node.release, nullptr);
    const int32_t* targets = nullptr;
    // The targets are node indices: 0 is inside and 3 is alsoInside, while 1 is on the ignored
    // layer and 2 lies behind the projector.
    ASSERT_EQ(GetProjectorNodeTargets(node, targets), 2);
    EXPECT_EQ(std::vector<int32_t>(targets, targets + 2), (std::vector<int32_t>{0, 3}));
    queue.Cleanup();
}

TEST_F(ProjectorTest, NoNodeWithoutARendererInItsFrustumAMaterialOrItsLayerInTheCamerasMask)
{
    Camera& camera = MakeCamera();
    MakeCurrent(camera);
    BoxRenderer inside(Vector3f(0, 0, 5), 0);
    BoxRenderer behind(Vector3f(0, 0, -5), 0);
    {
        // Touching no renderer.
        MakeProjector();
        RenderNodeQueue queue(kMemTempJobAlloc);
        Prepare({&behind}, queue);
        EXPECT_EQ(queue.GetProjectorNodeCount(), 0);
        EXPECT_EQ(queue.GetNodeCount(), 1);
    }
    // The projector of the block above lives until the fixture is destroyed. Clearing the registry
    // is what keeps it from adding a node to the next case.
    GetRenderManager().GetProjectors().clear();
    {
        // On a layer the camera does not draw.
        MakeProjector(4);
        // Every layer but 4, the one the projector is on. The renderer on layer 0 is still drawn,
        // so only the projector's own layer can suppress its node.
        camera.SetCullingMask(~(1u << 4));
        RenderNodeQueue queue(kMemTempJobAlloc);
        Prepare({&inside}, queue);
        EXPECT_EQ(queue.GetProjectorNodeCount(), 0);
        camera.SetCullingMask(~0u);
    }
    GetRenderManager().GetProjectors().clear();
    {
        // Without a material.
        MakeProjector().material = PPtr<Material>();
        RenderNodeQueue queue(kMemTempJobAlloc);
        Prepare({&inside}, queue);
        EXPECT_EQ(queue.GetProjectorNodeCount(), 0);
    }
    GetRenderManager().GetProjectors().clear();
}
}  // namespace projector_tests
