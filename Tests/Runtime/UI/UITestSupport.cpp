#include "Tests/Runtime/UI/UITestSupport.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Geometry/VertexLayout.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Tests/Runtime/Graphics/Geometry/GeometryTestSupport.h"

#include <cstring>

SharedMeshData* MakeQuadMeshData(const Rectf& rect, int subMeshes, float z)
{
    SharedMeshData* data = SharedMeshData::Create(kMemGeometry);
    const uint32_t channels = kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0;
    MakeLayout(data->m_VertexData, 4, channels);
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    const float positions[4][3] = {{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}};
    const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const uint8_t white[4] = {255, 255, 255, 255};
    for (uint32_t v = 0; v < 4; ++v)
    {
        std::memcpy(data->m_VertexData.GetChannelData(kShaderChannelVertex, v).pointer, positions[v], sizeof(positions[v]));
        std::memcpy(data->m_VertexData.GetChannelData(kShaderChannelColor, v).pointer, white, sizeof(white));
        std::memcpy(data->m_VertexData.GetChannelData(kShaderChannelTexCoord0, v).pointer, uvs[v], sizeof(uvs[v]));
    }
    const uint16_t quad[6] = {0, 1, 2, 2, 3, 0};
    for (int s = 0; s < subMeshes; ++s)
    {
        const size_t at = data->m_IndexBuffer.size();
        data->m_IndexBuffer.resize_initialized(at + sizeof(quad), 0);
        std::memcpy(data->m_IndexBuffer.data() + at, quad, sizeof(quad));
        SubMesh subMesh{};
        subMesh.localAABB = AABB(MinMaxAABB(Vector3f(x0, y0, z), Vector3f(x1, y1, z)));
        subMesh.firstByte = static_cast<uint32_t>(at);
        subMesh.indexCount = 6;
        subMesh.topology = kPrimitiveTriangles;
        subMesh.firstVertex = 0;
        subMesh.vertexCount = 4;
        data->m_SubMeshes.push_back(subMesh);
    }
    return data;
}

CanvasTest::CanvasTest()
{
    SetGfxDevice(&device);
    if (GetScreenManagerPtr() == nullptr)
        InitScreenManager();
    SetScreenSize(800, 600);
    log.SetSuppressConsole(true);
    materialA = &MakeMaterial();
    materialB = &MakeMaterial();
}

CanvasTest::~CanvasTest()
{
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (Object* object = Object::IDToPointer(*it))
            DestroyObjectChecked(object);
    SetGfxDevice(nullptr);
}

GameObject& CanvasTest::MakeObject(const char* name, GameObject* parent, std::initializer_list<const char*> components)
{
    GameObject* gameObject = CreateGameObject(name, true, 0, {"RectTransform"});
    objects.push_back(gameObject->GetInstanceID());
    if (parent != nullptr)
        RectOf(*gameObject->QueryComponent<RectTransform>()).SetParent(parent->QueryComponent<RectTransform>(), kKeepLocal);
    for (const char* component : components)
        AddComponentByName(*gameObject, component, nullptr);
    return *gameObject;
}

UI::Canvas& CanvasTest::MakeCanvas(const char* name, GameObject* parent, UI::CanvasRenderMode mode)
{
    GameObject& gameObject = MakeObject(name, parent, {});
    UI::Canvas& canvas = *static_cast<UI::Canvas*>(AddComponent(gameObject, UI::Canvas::GetTypeRecordStatic()));
    canvas.SetRenderMode(mode);
    return canvas;
}

UI::CanvasRenderer& CanvasTest::MakeRenderer(const char* name, GameObject* parent, const Rectf& rect, Material* material)
{
    GameObject& gameObject = MakeObject(name, parent, {});
    UI::CanvasRenderer& renderer = *static_cast<UI::CanvasRenderer*>(AddComponent(gameObject, UI::CanvasRenderer::GetTypeRecordStatic()));
    SharedMeshData* mesh = MakeQuadMeshData(rect);
    renderer.SetMeshData(mesh, MinMaxAABB(Vector3f(rect.x, rect.y, 0.0f), Vector3f(rect.x + rect.width, rect.y + rect.height, 0.0f)), "Quad");
    mesh->Release();
    renderer.SetMaterialCount(1);
    renderer.SetMaterial((material != nullptr ? material : materialA)->GetInstanceID(), 0);
    return renderer;
}

UI::CanvasGroup& CanvasTest::AddGroup(GameObject& gameObject, float alpha)
{
    UI::CanvasGroup& group = *static_cast<UI::CanvasGroup*>(AddComponent(gameObject, UI::CanvasGroup::GetTypeRecordStatic()));
    group.SetAlpha(alpha);
    return group;
}

Material& CanvasTest::MakeMaterial()
{
    Material* material = Material::CreateEmpty();
    objects.insert(objects.begin(), material->GetInstanceID());
    return *material;
}

void CanvasTest::DestroyNow(Object& object)
{
    std::erase(objects, object.GetInstanceID());
    DestroyObjectChecked(&object);
}

void CanvasTest::UpdateAll()
{
    dynamic_array<UI::Canvas*> roots(Manager().GetRootCanvases());
    for (UI::Canvas* canvas : roots)
        UI::UpdateCanvas(*canvas);
    for (UI::Canvas* canvas : roots)
        UI::EndCanvasGeometryJob(canvas->GetBatchData());
}
