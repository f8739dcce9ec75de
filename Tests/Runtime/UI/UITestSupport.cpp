/*
 * Builds the game objects, canvases, renderers and groups that the canvas tests use, and takes
 * them down again. Everything made through MakeObject or MakeMaterial is noted by instance ID in
 * one list, whose order decides the order of destruction. UpdateAll runs the update pass and waits
 * for its geometry.
 */
#include "Tests/Runtime/UI/UITestSupport.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"

CanvasTest::CanvasTest()
{
    SetGfxDevice(&device);
    // The screen manager is created once and left in place, so later tests find it and only set
    // the size again.
    if (GetScreenManagerPtr() == nullptr)
        InitScreenManager();
    SetScreenSize(800, 600);
    log.SetSuppressConsole(true);
    materialA = &MakeMaterial();
    materialB = &MakeMaterial();
}

CanvasTest::~CanvasTest()
{
    // Walking backwards destroys children before the parents they were made under. IDs are kept
    // instead of pointers because an object may already have gone along with another; its ID then
    // finds nothing and is skipped.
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
    // The renderer has been given the mesh, so the reference from MakeQuadMeshData is let go here.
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
    // Going in at the front puts materials last in the backward walk, so they outlive the
    // renderers that use them, even when made later.
    objects.insert(objects.begin(), material->GetInstanceID());
    return *material;
}

void CanvasTest::DestroyNow(Object& object)
{
    // The ID has to be read and removed while the object still exists.
    std::erase(objects, object.GetInstanceID());
    DestroyObjectChecked(&object);
}

void CanvasTest::UpdateAll()
{
    // Both passes walk the same local list: every root's update is started first, and only then is
    // each geometry job ended.
    dynamic_array<UI::Canvas*> roots(Manager().GetRootCanvases());
    for (UI::Canvas* canvas : roots)
        UI::UpdateCanvas(*canvas);
    for (UI::Canvas* canvas : roots)
        UI::EndCanvasGeometryJob(canvas->GetBatchData());
}
