/*
 * Tests how a projector's node is prepared behind the renderer nodes and how it draws them. A
 * hand-built scene node holds a fake renderer, whose render node points at two shared material
 * slots and at a callback that writes a line to a shared list instead of drawing. The first test
 * prepares the nodes directly, calls the projector node's draw function and compares the recorded
 * lines and the device's matrices. The second goes through the camera's prepare and finish stages,
 * with and without a replacement shader. The projector list and the registration are global, so
 * both tests install and clear them before making the projector and undo that at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Probes/Projector.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/ProjectorRegistration.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene/CullingParameters.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Tests/Runtime/Camera/RenderLoops/ForwardRenderFixture.h"

namespace projector_draw_tests
{
std::vector<std::string> s_Draws;
RenderNodeMaterial s_Slots[2] = {{nullptr, -1}, {nullptr, -1}};

// Writes its arguments as one line, so that a single comparison of the list covers the order of
// the draws as well as their values.
void RecordDraw(RenderNodeQueue&, int32_t nodeIndex, uint32_t channels, int32_t subMesh)
{
    s_Draws.push_back("node " + std::to_string(nodeIndex) + " sub " + std::to_string(subMesh) + " channels " + std::to_string(channels));
}

// Two material slots at x = 2 in front of the projector.
class TwoSlotRenderer : public BaseRenderer
{
public:
    TwoSlotRenderer() : BaseRenderer(0) {}
    // Returns the filled node's index, or -1 when the queue has no node to write. The matrix and
    // the box share the centre (0, 0, 4), and the first test's distance check depends on that z.
    int32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillRequest& request) override
    {
        RenderNode* node = queue.GetNodeForWrite(request.nodeIndex);
        if (node == nullptr)
            return -1;
        node->renderer = request.renderer;
        node->worldMatrix.SetTranslate(Vector3f(0.0f, 0.0f, 4.0f));
        node->worldAABB = AABB(Vector3f(0.0f, 0.0f, 4.0f), Vector3f(0.5f, 0.5f, 0.5f));
        node->materialCount = 2;
        // The node keeps a pointer to this static array, so the slots outlive the queue. Their
        // materials are null, which is enough because the recording callback doesn't read them.
        node->materials = s_Slots;
        node->singleDraw = &RecordDraw;
        return request.nodeIndex;
    }
    void RefreshSceneState() override {}
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 2; }
    InstanceID GetMaterialInstanceID(int32_t) const override { return kInstanceIDNone; }
};

using ProjectorDrawTest = ForwardRenderTest;

// The node draws every affected renderer once per pass of the projector's
// material, each slot its sub-mesh, with the projector matrices times the
// renderer's, and puts the view and projection back.
TEST_F(ProjectorDrawTest, TheNodeDrawsItsRenderersWithEachPassAndTheProjectorMatrices)
{
    InstallProjectorRegistration();
    GetRenderManager().GetProjectors().clear();
    GameObject* gameObject = CreateGameObject("Projector", true, 0, {"Transform", "Projector"});
    Projector& projector = *gameObject->QueryComponent<Projector>();
    projector.farClip = 10.0f;
    // Two passes here and two material slots in the renderer give the 2 x 2 = 4 draws expected
    // below.
    projector.material = PPtr<Material>(MakeMaterial(MakeShader("Test/Projected", {"", ""})));
    GetRenderManager().SetCurrentCamera(camera, nullptr);

    TwoSlotRenderer renderer;
    SceneNode nodes[1];
    nodes[0].renderer = &renderer;
    int32_t visible[] = {0};
    CullingOutput output;
    // The index 1 has to match the place of the nodes array in listNodes: the visible index 0 is
    // looked up in the list of the same source, which gives nodes[0].
    output.visible[1] = IndexList(visible, 1, 1);
    const SceneNode* listNodes[kCullingSourceCount] = {nullptr, nodes, nullptr, nullptr, nullptr};
    RenderNodeQueue prepared(kMemTempJobAlloc);
    PrepareRenderNodes(output, listNodes, nullptr, kRenderNodePrepareProjectors, prepared);
    ASSERT_EQ(prepared.GetProjectorNodeCount(), 1);

    const Matrix4x4f view = m_Device.GetViewMatrix();
    s_Draws.clear();
    // The single visible renderer takes node 0 and the projector's node follows it, hence index 1
    // here and in the draw call.
    RenderNode& node = prepared.GetNode(1);
    node.singleDraw(prepared, 1, 0, 0);
    // The pass is the outer loop and the slot the inner one: sub-meshes 0 and 1 with channels 1,
    // then both again with channels 2.
    EXPECT_EQ(s_Draws, (std::vector<std::string>{"node 0 sub 0 channels 1", "node 0 sub 1 channels 1", "node 0 sub 0 channels 2",
                                                 "node 0 sub 1 channels 2"}));
    ProjectorMatrices matrices;
    ComputeProjectorMatrices(projector.GetProjection(), gameObject->QueryComponent<Transform>()->GetWorldToLocalMatrixNoScale(), matrices);
    Matrix4x4f expected;
    const Matrix4x4f world = prepared.GetNode(0).worldMatrix;
    // The projector matrix stands on the left, so a point goes from the renderer's space to the
    // world first and then into the projector's.
    MultiplyMatrices4x4(&matrices.projector, &world, &expected);
    const Matrix4x4f& seen = m_Device.GetBuiltinParamValues().Matrix(kShaderMatProjector);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(seen.m_Data[i], expected.m_Data[i]) << i;
    // The box centre at z = 4 of 10: the distance matrix's first row gives 0.4.
    const Matrix4x4f& distance = m_Device.GetBuiltinParamValues().Matrix(kShaderMatProjectorDistance);
    // The point passed in is the renderer's own origin, not a world position: the world matrix is
    // already part of the distance matrix and moves it to z = 4.
    EXPECT_NEAR(distance.MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f)).x, 0.4f, 1e-5f);
    EXPECT_EQ(m_Device.GetViewMatrix().m_Data[12], view.m_Data[12]);

    prepared.Cleanup();
    DestroyObjectChecked(gameObject);
    GetRenderManager().GetProjectors().clear();
    UninstallProjectorRegistration();
}

// A camera preparing its nodes with a replacement shader gets no projector
// node; the same camera without one does.
TEST_F(ProjectorDrawTest, ACameraWithAReplacementShaderPreparesNoProjectorNodes)
{
    // The stage functions used in the loop need the default render loop, which the first test does
    // without because it calls the preparation itself.
    InstallDefaultRenderLoop();
    InstallProjectorRegistration();
    GetRenderManager().GetProjectors().clear();
    GameObject* gameObject = CreateGameObject("Projector", true, 0, {"Transform", "Projector"});
    Projector& projector = *gameObject->QueryComponent<Projector>();
    projector.farClip = 10.0f;
    projector.material = PPtr<Material>(MakeMaterial(MakeShader("Test/Projected", {""})));
    GetRenderManager().SetCurrentCamera(camera, nullptr);
    Shader* replacement = MakeShader("Test/Replacement", {""});

    TwoSlotRenderer renderer;
    SceneNode nodes[1];
    nodes[0].renderer = &renderer;
    int32_t visible[] = {0};
    // The cast gives both elements the type Shader*; with a bare nullptr the type of the list
    // could not be deduced.
    for (Shader* shader : {replacement, static_cast<Shader*>(nullptr)})
    {
        // Made afresh for each shader, so the projector node count starts from an empty queue both
        // times.
        CullResults results;
        results.sceneCullParameters.renderers[1].nodes = nodes;
        results.sceneCullParameters.renderers[1].count = 1;
        results.output.visible[1] = IndexList(visible, 1, 1);
        results.replacementShader = shader;
        GetCameraRenderStageFunctions().prepareRender(*camera, results, GetGlobalPassContext());
        EXPECT_EQ(results.GetRenderNodeQueue().GetProjectorNodeCount(), shader != nullptr ? 0 : 1);
        // Closes the stage opened by prepareRender before the next round prepares the same camera
        // again.
        GetCameraRenderStageFunctions().finishRender(*camera);
        results.output.visible[1] = IndexList();  // the test's, not the results' to free
    }
    DestroyObjectChecked(gameObject);
    GetRenderManager().GetProjectors().clear();
    UninstallProjectorRegistration();
}
}  // namespace projector_draw_tests
