/*
 * Sets up and takes down the world the raycasters read, and supplies the makers for what goes into
 * it. MakeUIObject is the base of canvases and graphics, while cameras and boxes start from the
 * plain MakeGameObject. A test on graphics builds its canvas, graphics and raycaster first and
 * then calls UpdateCanvases, since draw depths are numbered only there. Hits go into a list from
 * NewResults and are read back with ResultsOf.
 */
#include "Tests/Scripts/UI/Events/RaycastWorldTest.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasUpdate.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

using KestuEngine::EventSystems::GraphicRaycaster_t;
using KestuEngine::EventSystems::RaycastResult_t;

namespace
{
// Resets and wakes the manager before putting it in its slot, so code that looks it up finds it
// ready. It returns a reference because the fixture's member is one and must be bound in the
// initializer list.
PhysicsManager& MakePhysicsManager()
{
    PhysicsManager& manager = *NewTestObject<PhysicsManager>();
    manager.Reset();
    manager.AwakeAfterLoad(0);
    SetGameManager(kManagerSlotPhysicsManager, &manager);
    return manager;
}
}

RaycastWorldTest::RaycastWorldTest() : physics(MakePhysicsManager())
{
    // The screen manager is created only when there is none, and this fixture does not destroy it.
    // The size is therefore set for every test and not just on creation.
    if (GetScreenManagerPtr() == nullptr)
        InitScreenManager();
    SetScreenSize(800, 600);
    // The returned registry is dropped, so the call matters only for what fetching it sets up,
    // ahead of the first canvas update.
    KestuEngine::UI::CanvasRebuildRegistry_get_shared();
}

RaycastWorldTest::~RaycastWorldTest()
{
    // The slot is emptied first, so nothing can look up a manager that is being destroyed. The
    // test framework runs TearDown before this destructor, so the manager is still in place during
    // teardown.
    SetGameManager(kManagerSlotPhysicsManager, nullptr);
    Object::DestroyObjectImmediately(&physics);
}

// The shared work mesh outlives every graphic; it goes with the world.
void RaycastWorldTest::TearDown()
{
    auto& statics = KestuEngine::StaticStorageOf<KestuEngine::UI::Graphic_t>();
    if (statics.s_WorkMesh != nullptr)
    {
        // The wrapper can outlive its native mesh, in which case there is nothing left to destroy.
        if (auto* mesh = static_cast<Object*>(statics.s_WorkMesh->m_NativePtr))
            DestroyObjectChecked(mesh, true);
        // Cleared so that the next test does not pick up a wrapper whose native mesh is gone.
        statics.s_WorkMesh = nullptr;
    }
    UIEventsTest::TearDown();
}

GameObject& RaycastWorldTest::MakeUIObject(const char* name, GameObject* parent)
{
    // The rect transform is asked for at creation, since the makers below rely on finding one. A
    // parent must have one too, because the result of its query is used unchecked.
    GameObject* gameObject = CreateGameObject(name, true, 0, {"RectTransform"});
    Keep(*gameObject);
    if (parent != nullptr)
        gameObject->QueryComponent<RectTransform>()->SetParent(parent->QueryComponent<RectTransform>(), kKeepLocal);
    return *gameObject;
}

::UI::Canvas& RaycastWorldTest::MakeCanvas(const char* name, ::UI::CanvasRenderMode mode)
{
    GameObject& gameObject = MakeUIObject(name, nullptr);
    auto& canvas = *static_cast<::UI::Canvas*>(AddComponent(gameObject, ::UI::Canvas::GetTypeRecordStatic()));
    // The mode is set before the root canvases are sized, so the sizing works with the final mode
    // and graphics added later sit on a canvas that already has its size.
    canvas.SetRenderMode(mode);
    ::UI::GetCanvasManagerPtr()->SizeRootCanvases();
    return canvas;
}

KestuEngine::UI::Graphic_t* RaycastWorldTest::AddGraphic(::UI::Canvas& canvas, float x, float y, float width, float height)
{
    GameObject& gameObject = MakeUIObject("graphic", &canvas.GetGameObject());
    RectTransform& rect = *gameObject.QueryComponent<RectTransform>();
    rect.SetSizeDelta(Vector2f(width, height));
    rect.SetLocalPosition(Vector3f(x, y, 0.0f));
    // The renderer and the rectangle are in place before the graphic script arrives, so the script
    // finds a complete object from the start.
    AddComponentByName(gameObject, "CanvasRenderer", nullptr);
    return AddScript<KestuEngine::UI::Graphic_t>(gameObject, PlainGraphicClass());
}

GraphicRaycaster_t* RaycastWorldTest::AddGraphicRaycaster(::UI::Canvas& canvas)
{
    return AddScript<GraphicRaycaster_t>(canvas.GetGameObject(), KestuEngine::EventSystems::GraphicRaycasterClass());
}

Camera& RaycastWorldTest::MakeCamera(const char* name, const Vector3f& position, const Quaternionf& rotation, bool main)
{
    GameObject& gameObject = MakeGameObject(name);
    AddComponentByName(gameObject, "Camera", nullptr);
    auto* transform = static_cast<Transform*>(gameObject.GetTransformComponent());
    transform->SetPositionAndRotation(position, rotation);
    if (main)
        gameObject.SetTag(kMainCameraTag);
    return *gameObject.QueryComponent<Camera>();
}

// Position and layer are set before the collider is added, so the collider starts out in its final
// place and on its final layer.
GameObject& RaycastWorldTest::MakeBox(const char* name, const Vector3f& centre, int layer)
{
    GameObject& gameObject = MakeGameObject(name);
    static_cast<Transform*>(gameObject.GetTransformComponent())->SetPosition(centre);
    gameObject.SetLayer(static_cast<uint32_t>(layer));
    AddComponentByName(gameObject, "BoxCollider", nullptr);
    return gameObject;
}

void RaycastWorldTest::UpdateCanvases()
{
    ::UI::CanvasManager& manager = *::UI::GetCanvasManagerPtr();
    manager.UpdateCanvases();
    // The geometry job of each root canvas is ended before returning, so a test can go on to
    // raycast or change the canvases without one still pending.
    for (::UI::Canvas* canvas : manager.GetRootCanvases())
        ::UI::EndCanvasGeometryJob(canvas->GetBatchData());
}

VurdelList* RaycastWorldTest::NewResults() { return vurdel::NewList(KestuEngine::EventSystems::RaycastResultClass()); }

// The results are copied out by value, so the vector stays valid when the list is cleared or
// filled again.
std::vector<RaycastResult_t> RaycastWorldTest::ResultsOf(VurdelList* results)
{
    std::vector<RaycastResult_t> copied;
    for (int32_t i = 0; i < results->size; ++i)
        copied.push_back(*static_cast<const RaycastResult_t*>(vurdel::ListElementAddress(results, i)));
    return copied;
}

VurdelObject* RaycastWorldTest::WrapNative(Object& object) { return GetOrCreateScriptingWrapper(&object); }
