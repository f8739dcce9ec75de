#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Renderers/RendererUpdateManager.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// A component that hears the renderer's visibility messages and records
// them as "<game object name>:<message name>".
class VisibilityListener : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(VisibilityListener, Kestu::Component)

public:
    explicit VisibilityListener(MemoryLabel label) : Component(label) {}
    static std::vector<std::string>& Heard();
};

// Game objects with mesh filters and mesh renderers in the global renderer
// scene, over meshes on a recording device installed as the global one.
// Everything made here goes when the test ends.
class RendererTest : public ::testing::Test
{
protected:
    RendererTest();
    ~RendererTest() override;

    GameObject& MakeObject(const char* name);
    // A mesh filter naming mesh (may be null) and a mesh renderer with one slot.
    MeshRenderer& AddMeshRenderer(GameObject& gameObject, Mesh* mesh);
    MeshRenderer& MakeMeshRenderer(const char* name, Mesh* mesh);
    // subMeshes triangles, triangle i spanning (2i, 0, 0) to (2i + 1, 1, 1) in
    // sub-mesh i; bounds recalculated.
    Mesh& NewMesh(int subMeshes = 1);
    // The mesh goes now (its users hear of it).
    void DestroyMesh(Mesh& mesh);

    static Transform& TransformOf(GameObject& gameObject) { return *static_cast<Transform*>(gameObject.GetTransformComponent()); }
    static Transform& TransformOf(Kestu::Component& component) { return TransformOf(component.GetGameObject()); }
    static RendererScene& Scene() { return GetRendererScene(); }
    static RendererUpdateManager& Updates() { return *GetRendererUpdateManagerPtr(); }
    // What culling does before it reads the scene.
    static void UpdateAll() { Updates().UpdateAll(GetRendererScenePtr()); }
    // The scene's bounds at the renderer's slot.
    static const AABB& SceneBoundsOf(const BaseRenderer& renderer) { return Scene().GetNodeBounds(renderer.GetSceneHandle()); }

    RecordingGfxDevice device;

private:
    std::vector<InstanceID> m_Objects;
    std::vector<Mesh*> m_Meshes;
    GraphicsCaps m_SavedCaps;
};

// The queue's nodes for the renderers (scene members) as a cull that sees
// them among the dynamic renderers prepares them.
void PrepareNodesFor(RenderNodeQueue& queue, std::initializer_list<const BaseRenderer*> renderers, uint32_t flags = kRenderNodePrepareProbes);

// Field-by-field comparison of boxes and matrices.
void ExpectBoxEq(const AABB& expected, const AABB& actual);
void ExpectMatrixEq(const Matrix4x4f& expected, const Matrix4x4f& actual);
