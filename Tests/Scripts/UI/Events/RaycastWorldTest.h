#pragma once
#include <vector>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Events/GraphicRaycaster.h"
#include "Scripts/UI/Events/PhysicsRaycaster.h"
#include "Tests/Scripts/UI/Events/UIEventsTest.h"

class Camera;
class PhysicsManager;

// The event tests' world with what the raycasters read: a screen of 800 x
// 600, canvases on the native canvas manager, cameras, and the physics
// manager over the kit's scene.
class RaycastWorldTest : public UIEventsTest
{
protected:
    RaycastWorldTest();
    ~RaycastWorldTest() override;
    void TearDown() override;

    GameObject& MakeUIObject(const char* name, GameObject* parent);
    ::UI::Canvas& MakeCanvas(const char* name, ::UI::CanvasRenderMode mode);
    // A graphic of the size centred on the point of its canvas's plane (in
    // canvas units: the overlay canvas's are pixels, origin at the centre).
    KestuEngine::UI::Graphic_t* AddGraphic(::UI::Canvas& canvas, float x, float y, float width, float height);
    KestuEngine::EventSystems::GraphicRaycaster_t* AddGraphicRaycaster(::UI::Canvas& canvas);
    // A camera at the position looking along +z turned by the rotation;
    // main tags it "MainCamera".
    Camera& MakeCamera(const char* name, const Vector3f& position, const Quaternionf& rotation = Quaternionf::identity, bool main = false);
    template <typename T>
    T* AddScript(GameObject& gameObject, VurdelClass* klass)
    {
        return static_cast<T*>(AddScriptComponent(gameObject, klass));
    }
    // A unit box collider on the layer with its centre at the point.
    GameObject& MakeBox(const char* name, const Vector3f& centre, int layer = 0);

    // The canvases' update pass, managed rebuilds first: it numbers the
    // graphics' draw depths.
    static void UpdateCanvases();
    static VurdelList* NewResults();
    static std::vector<KestuEngine::EventSystems::RaycastResult_t> ResultsOf(VurdelList* results);
    static VurdelObject* WrapNative(Object& object);

    PhysicsManager& physics;
};
