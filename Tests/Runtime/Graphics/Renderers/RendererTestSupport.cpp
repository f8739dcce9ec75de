/*
 * Builds and tears down the small scenes that the renderer suites share, and records the
 * visibility messages sent to a listener component. The fixture's constructor swaps in its own
 * graphics caps and device. Its helpers keep track of the objects and meshes they make, and the
 * destructor destroys those before it puts the caps back.
 */
#include "Tests/Runtime/Graphics/Renderers/RendererTestSupport.h"

#include <algorithm>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshFixture.h"
#include "Tests/Runtime/Graphics/Renderers/RenderNodePreparation.h"

namespace
{
void Record(Object* receiver, const MessageIdentifier& message)
{
    // The cast holds because the callbacks are registered for the listener's type alone, which is
    // a component. An entry reads as the object's name, a colon and the message name, for example
    // "Cube:" followed by the message.
    const Kestu::Component& listener = *static_cast<Kestu::Component*>(receiver);
    VisibilityListener::Heard().push_back(std::string(listener.GetGameObject().GetName()) + ":" + message.messageName);
}

void RegisterVisibilityListener()
{
    MessageHandler& handler = GetMessageHandler();
    // Each message gets its own lambda that names its identifier, since Record needs it for the
    // text. The lambdas capture nothing.
    handler.RegisterMessageCallback(
        &VisibilityListener::s_TypeRecord, kOnBecameVisible, [](Object* receiver, int, MessageData&) { Record(receiver, kOnBecameVisible); },
        nullptr);
    handler.RegisterMessageCallback(
        &VisibilityListener::s_TypeRecord, kOnBecameInvisible,
        [](Object* receiver, int, MessageData&) { Record(receiver, kOnBecameInvisible); }, nullptr);
}
} // namespace

KESTU_REGISTER_TEST_CLASS(VisibilityListener, kFirstTestClassID + 5100, false, &RegisterVisibilityListener);

std::vector<std::string>& VisibilityListener::Heard()
{
    // One list for the whole process, created on first use. The fixture's constructor clears it,
    // so entries do not carry over between tests.
    static std::vector<std::string> heard;
    return heard;
}

// The caps are copied in the initialiser list, before the preset in the body overwrites them.
RendererTest::RendererTest() : m_SavedCaps(GetGraphicsCaps())
{
    ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
    SetGfxDevice(&device);
    VisibilityListener::Heard().clear();
}

RendererTest::~RendererTest()
{
    // Goes from the newest object to the oldest. IDs are kept instead of pointers, so an object
    // that the test has already destroyed resolves to null and is skipped.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
    {
        if (Object* object = Object::IDToPointer(*it))
            DestroyObjectChecked(object);
    }
    // The meshes go after the objects whose filters refer to them.
    for (Mesh* mesh : m_Meshes)
        Object::DestroyObjectImmediately(mesh);
    // Culling walks what the scene holds: nothing of this test stays.
    GetRendererScene().ApplyPendingChanges();
    // The device is removed only once the objects, the meshes and the scene's pending changes are
    // dealt with.
    SetGfxDevice(nullptr);
    GetGraphicsCaps() = m_SavedCaps;
}

GameObject& RendererTest::MakeObject(const char* name)
{
    GameObject* gameObject = CreateGameObjectWithComponents(name, {"Transform"});
    m_Objects.push_back(gameObject->GetInstanceID());
    return *gameObject;
}

MeshRenderer& RendererTest::AddMeshRenderer(GameObject& gameObject, Mesh* mesh)
{
    // The filter is added and given its mesh before the renderer joins the object. A null mesh
    // leaves the filter with no mesh ID.
    MeshFilter& filter = *static_cast<MeshFilter*>(AddComponent(gameObject, MeshFilter::GetTypeRecordStatic()));
    filter.SetMesh(mesh != nullptr ? mesh->GetInstanceID() : kInstanceIDNone);
    return *static_cast<MeshRenderer*>(AddComponent(gameObject, MeshRenderer::GetTypeRecordStatic()));
}

MeshRenderer& RendererTest::MakeMeshRenderer(const char* name, Mesh* mesh) { return AddMeshRenderer(MakeObject(name), mesh); }

Mesh& RendererTest::NewMesh(int subMeshes)
{
    Mesh& mesh = *NewTestObject<Mesh>();
    m_Meshes.push_back(&mesh);
    std::vector<Vector3f> positions;
    for (int i = 0; i < subMeshes; ++i)
    {
        // Submesh i is one triangle starting at x = 2i with vertices of its own. For i = 1 these
        // are (2,0,0), (3,0,0) and (2,1,1), with indices 3, 4 and 5, so neighbouring triangles
        // leave a gap of 1 along x.
        const float x = 2.0f * static_cast<float>(i);
        positions.insert(positions.end(), {Vector3f(x, 0, 0), Vector3f(x + 1, 0, 0), Vector3f(x, 1, 1)});
    }
    mesh.SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
    for (int i = 0; i < subMeshes; ++i)
        SetIndices(mesh, i, kPrimitiveTriangles, {3 * i, 3 * i + 1, 3 * i + 2});
    // Needs the vertices and indices set above, from which the bounds follow: two submeshes span x
    // from 0 to 3.
    mesh.RecalculateBounds(false);
    return mesh;
}

void RendererTest::DestroyMesh(Mesh& mesh)
{
    // Taken off the list first, or the fixture's destructor would destroy the mesh a second time.
    m_Meshes.erase(std::remove(m_Meshes.begin(), m_Meshes.end(), &mesh), m_Meshes.end());
    Object::DestroyObjectImmediately(&mesh);
}

void PrepareNodesFor(RenderNodeQueue& queue, std::initializer_list<const BaseRenderer*> renderers, uint32_t flags)
{
    PrepareRenderNodes(queue, std::vector<const BaseRenderer*>(renderers), flags);
}

void ExpectBoxEq(const AABB& expected, const AABB& actual)
{
    // Compares with gtest's float tolerance of 4 ULPs, so tiny rounding differences pass.
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_FLOAT_EQ(expected.GetCenter()[axis], actual.GetCenter()[axis]) << "centre " << axis;
        EXPECT_FLOAT_EQ(expected.GetExtent()[axis], actual.GetExtent()[axis]) << "extent " << axis;
    }
}

void ExpectMatrixEq(const Matrix4x4f& expected, const Matrix4x4f& actual)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_FLOAT_EQ(expected.Get(row, column), actual.Get(row, column)) << row << "," << column;
}
