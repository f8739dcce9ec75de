#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/IMGUI/GUIFrame.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/IMGUI/IMGUIStandIns.h"

using namespace KestuEngine;

namespace
{
// What one stand-in camera reports and finds.
struct StandInCamera
{
    // The defaults let a new camera take part in a frame at once: the rectangle from 0 to 100
    // holds the default pointer at (50, 50), and both masks have all bits set.
    Rectf pixelRect{0.0f, 0.0f, 100.0f, 100.0f};
    VurdelObject* targetTexture = nullptr;
    int32_t eventMask = -1;
    int32_t cullingMask = -1;
    int32_t clearFlags = 1;
    Vector3f rayDirection{0.0f, 0.0f, 1.0f};
    VurdelObject* hit3D = nullptr;
    VurdelObject* hit2D = nullptr;
    VurdelObject* layer = nullptr;       // a GUILayer, or none
    VurdelObject* layerHit = nullptr;    // the GUI element it finds
};

struct MouseWorld
{
    Vector3f pointer{50.0f, 50.0f, 0.0f};
    // A press needs just this flag, because MouseButton reports down or held. A button still down
    // from an earlier frame is held without down.
    bool down = false;
    bool held = false;
    std::vector<VurdelObject*> cameras;
    // Keyed by pointer, so its order means nothing; the vector above gives the order in which the
    // script gets the cameras.
    std::map<VurdelObject*, StandInCamera> cameraState;
    std::map<VurdelObject*, std::string> names;
    std::map<VurdelObject*, VurdelObject*> gameObjectOf;  // a GUI element's game object
};
MouseWorld& World()
{
    static MouseWorld world;
    return world;
}

void MousePosition(Vector3f* value) { *value = World().pointer; }
bool MouseButtonDown(int32_t) { return World().down; }
bool MouseButton(int32_t) { return World().down || World().held; }
int32_t CamerasCount() { return static_cast<int32_t>(World().cameras.size()); }
int32_t AllCameras(VurdelArray* cameras)
{
    // Fills the script's array in the order the cameras were added, which TheLaterCameraDecides
    // relies on. The array must have room for the count that CamerasCount reports.
    for (size_t i = 0; i < World().cameras.size(); ++i)
        vurdel::ArraySetReference(cameras, static_cast<intptr_t>(i), World().cameras[i]);
    return static_cast<int32_t>(World().cameras.size());
}
// An object not seen before gets a default state here. The reference stays valid while other
// cameras are added, since a std::map does not move its elements, but not after World() is
// reassigned.
StandInCamera& CameraOf(VurdelObject* camera) { return World().cameraState[camera]; }
void PixelRect(VurdelObject* self, Rectf* rect) { *rect = CameraOf(self).pixelRect; }
VurdelObject* TargetTexture(VurdelObject* self) { return CameraOf(self).targetTexture; }
int32_t EventMask(VurdelObject* self) { return CameraOf(self).eventMask; }
int32_t CullingMask(VurdelObject* self) { return CameraOf(self).cullingMask; }
int32_t ClearFlags(VurdelObject* self) { return CameraOf(self).clearFlags; }
// Near 1 and far 101 leave a clip range of 100, the distance expected for a ray that points
// straight along z.
float NearPlane(VurdelObject*) { return 1.0f; }
float FarPlane(VurdelObject*) { return 101.0f; }
void ScreenPointToRay(VurdelObject* self, const Vector3f* position, Ray* ray)
{
    ray->origin = *position;
    ray->direction = CameraOf(self).rayDirection;
}
VurdelObject* RaycastTry(VurdelObject* self, const Ray*, float distance, int32_t)
{
    // Infinity is named apart because converting it to int is undefined; a distance of 100.0 is
    // logged as "raycast 100". FrameHeard filters on the word the line starts with.
    Heard().push_back("raycast " + std::string(std::isinf(distance) ? "infinite" : std::to_string(static_cast<int>(distance))));
    return CameraOf(self).hit3D;
}
// Not logged, so one camera leaves one raycast line per frame and the distance case can compare
// the whole log.
VurdelObject* RaycastTry2D(VurdelObject* self, const Ray*, float, int32_t) { return CameraOf(self).hit2D; }
// The component type asked for is ignored: the answer is the camera's layer, or null when the case
// set none. Looking up self as a camera works because ComponentGameObject returns a camera as its
// own game object.
VurdelObject* GetComponent(VurdelObject* self, VurdelObject*) { return CameraOf(self).layer; }
VurdelObject* HitTest(VurdelObject* layer, const Vector3f*)
{
    // The call passes the layer without its camera, so the camera is found by searching for the
    // state that holds this layer.
    for (auto& [camera, state] : World().cameraState)
        if (state.layer == layer)
            return state.layerHit;
    return nullptr;
}
// A camera is its own game object here; a GUI element's is looked up.
VurdelObject* ComponentGameObject(VurdelObject* self)
{
    auto found = World().gameObjectOf.find(self);
    return found != World().gameObjectOf.end() ? found->second : self;
}
void SendMessage(VurdelObject* self, VurdelString* name, VurdelObject*, int32_t options)
{
    // An options value of 1 is the expected one and leaves no trace. With another value the line
    // gets a suffix, so the comparison in the case fails and shows it.
    Heard().push_back(Text(name) + " " + World().names[self] + (options == 1 ? "" : " (options?)"));
}

struct MouseStandIn
{
    const char* name;
    const void* body;
};
#define MOUSE_STAND_IN(name, body) MouseStandIn{name, reinterpret_cast<const void*>(&body)}
const MouseStandIn kMouseStandIns[] = {
    MOUSE_STAND_IN("KestuEngine.Input::INTERNAL_get_mousePosition", MousePosition),
    MOUSE_STAND_IN("KestuEngine.Input::GetMouseButtonDown", MouseButtonDown),
    MOUSE_STAND_IN("KestuEngine.Input::GetMouseButton", MouseButton),
    MOUSE_STAND_IN("KestuEngine.Camera::get_allCamerasCount", CamerasCount),
    MOUSE_STAND_IN("KestuEngine.Camera::GetAllCameras", AllCameras),
    MOUSE_STAND_IN("KestuEngine.Camera::INTERNAL_get_pixelRect", PixelRect),
    MOUSE_STAND_IN("KestuEngine.Camera::get_targetTexture", TargetTexture),
    MOUSE_STAND_IN("KestuEngine.Camera::get_eventMask", EventMask),
    MOUSE_STAND_IN("KestuEngine.Camera::get_cullingMask", CullingMask),
    MOUSE_STAND_IN("KestuEngine.Camera::get_clearFlags", ClearFlags),
    MOUSE_STAND_IN("KestuEngine.Camera::get_nearClipPlane", NearPlane),
    MOUSE_STAND_IN("KestuEngine.Camera::get_farClipPlane", FarPlane),
    MOUSE_STAND_IN("KestuEngine.Camera::INTERNAL_CALL_ScreenPointToRay", ScreenPointToRay),
    MOUSE_STAND_IN("KestuEngine.Camera::INTERNAL_CALL_RaycastTry", RaycastTry),
    MOUSE_STAND_IN("KestuEngine.Camera::INTERNAL_CALL_RaycastTry2D", RaycastTry2D),
    MOUSE_STAND_IN("KestuEngine.GameObject::GetComponent", GetComponent),
    MOUSE_STAND_IN("KestuEngine.GUILayer::INTERNAL_CALL_HitTest", HitTest),
    MOUSE_STAND_IN("KestuEngine.Component::get_gameObject", ComponentGameObject),
    MOUSE_STAND_IN("KestuEngine.GameObject::SendMessage", SendMessage),
};
#undef MOUSE_STAND_IN

class MouseEventScripts : public IMGUIScriptTest
{
protected:
    static void SetUpTestSuite()
    {
        IMGUIScriptTest::SetUpTestSuite();
        // A static local makes the registration happen once per process, even if the suite is set
        // up again.
        static const bool registered = [] {
            for (const MouseStandIn& standIn : kMouseStandIns)
                RegisterInternalCall(standIn.name, standIn.body);
            return true;
        }();
        (void)registered;
    }
    void SetUp() override
    {
        IMGUIScriptTest::SetUp();
        World() = MouseWorld{};
        // A frame with nothing under the pointer forgets what earlier cases left.
        Frame();
        // The clearing frame may have logged something itself, so the log is emptied after it and
        // not before.
        Heard().clear();
    }
    void TearDown() override
    {
        // The frame over the empty world comes before the base class tears down, so the script can
        // drop this case's objects first. The names are gone by then, so a message sent here would
        // be logged without one.
        World() = MouseWorld{};
        Frame();
        IMGUIScriptTest::TearDown();
    }
    // A live engine object of the class, named for the messages.
    template <typename T>
    T* Alive(const char* name)
    {
        T* object = Keep(static_cast<T*>(vurdel::NewObject(vurdel::ClassOf<T>())));
        object->m_NativePtr = object;
        World().names[object] = name;
        return object;
    }
    VurdelObject* AddCamera()
    {
        Camera_t* camera = Alive<Camera_t>("camera");
        World().cameras.push_back(camera);
        World().cameraState[camera] = StandInCamera{};
        return camera;
    }
    static void Frame()
    {
        // The script class is found by name in the image that holds Camera. The static keeps the
        // method, so the lookup runs once.
        static const VurdelMethod* send =
            LibraryMethod(vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Camera_t>()), "KestuEngine", "SendMouseEvents"),
                          "DoSendMouseEvents", 1);
        int32_t skip = 1;
        // Value arguments go to the runtime by address, hence the pointer to a local.
        void* arguments[] = {&skip};
        vurdel::Invoke(send, nullptr, arguments);
    }
    static std::vector<std::string> FrameHeard()
    {
        // Clears the log, runs one frame and returns its lines without the raycasts. Heard() keeps
        // the raycast lines afterwards, so a case can still look at them.
        Heard().clear();
        Frame();
        std::vector<std::string> messages;
        for (const std::string& line : Heard())
            if (line.rfind("raycast", 0) != 0)
                messages.push_back(line);
        return messages;
    }
};

using Messages = std::vector<std::string>;

TEST_F(MouseEventScripts, PressingAndReleasingOverOneObjectSendsEnterPressAndClickInTheirFrames)
{
    VurdelObject* camera = AddCamera();
    CameraOf(camera).hit3D = Alive<GameObject_t>("box");
    EXPECT_EQ(FrameHeard(), (Messages{"OnMouseArrive box", "OnMouseHover box"}));
    World().down = true;
    // The box was already under the pointer, so OnMouseArrive is not repeated. OnMouseHover comes
    // last in these frames.
    EXPECT_EQ(FrameHeard(), (Messages{"OnMousePress box", "OnMouseHover box"}));
    World().down = false;
    // The button went up over the object it was pressed on, so the click is sent, and before the
    // release.
    EXPECT_EQ(FrameHeard(), (Messages{"OnMouseClickedOn box", "OnMouseRelease box", "OnMouseHover box"}));
}

TEST_F(MouseEventScripts, DraggingOffSendsDragAndReleaseWithoutClick)
{
    VurdelObject* camera = AddCamera();
    VurdelObject* box = Alive<GameObject_t>("box");
    CameraOf(camera).hit3D = box;
    // This frame and the next one bring the script to "pressed on the box"; their messages are
    // checked in the case above.
    FrameHeard();
    World().down = true;
    FrameHeard();
    World().down = false;
    // Held without down is a later frame of the same press. With down still set, the script would
    // see a new press.
    World().held = true;
    CameraOf(camera).hit3D = nullptr;
    // Dragging goes to the object that was pressed although the pointer has left it. The leave is
    // sent once, so the next frame has the drag alone.
    EXPECT_EQ(FrameHeard(), (Messages{"OnMouseDragging box", "OnMouseLeave box"}));
    EXPECT_EQ(FrameHeard(), (Messages{"OnMouseDragging box"}));
    World().held = false;
    // Released over nothing: the box hears the release, but no OnMouseClickedOn.
    EXPECT_EQ(FrameHeard(), (Messages{"OnMouseRelease box"}));
}

TEST_F(MouseEventScripts, AFrameTheGUIUsedSeesNothingUnderThePointer)
{
    VurdelObject* camera = AddCamera();
    CameraOf(camera).hit3D = Alive<GameObject_t>("box");
    FrameHeard();
    static const VurdelMethod* moved =
        LibraryMethod(vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Camera_t>()), "KestuEngine", "SendMouseEvents"), "SetMouseMoved", 0);
    // The mark lasts for one frame: the box is left in the next frame and, with the pointer
    // unmoved, entered again in the one after.
    vurdel::Invoke(moved, nullptr, nullptr);
    EXPECT_EQ(FrameHeard(), (Messages{"OnMouseLeave box"}));
    EXPECT_EQ(FrameHeard(), (Messages{"OnMouseArrive box", "OnMouseHover box"}));
}

TEST_F(MouseEventScripts, TheLaterCameraDecidesEachChannelAndOneThatClearsNoColourKeepsEarlierHits)
{
    VurdelObject* first = AddCamera();
    VurdelObject* second = AddCamera();
    CameraOf(first).hit3D = Alive<GameObject_t>("near");
    CameraOf(second).hit3D = Alive<GameObject_t>("far");
    // Both cameras hit something, and the one added second wins; "near" gets no message at all.
    EXPECT_EQ(FrameHeard(), (Messages{"OnMouseArrive far", "OnMouseHover far"}));
    CameraOf(second).hit3D = nullptr;
    // With flags 3 and no hit of its own, the second camera lets the first one's hit stand, so
    // "near" is entered. With flags 2, further down, that hit is dropped and "near" is left with
    // nothing in its place.
    CameraOf(second).clearFlags = 3;
    EXPECT_EQ(FrameHeard(), (Messages{"OnMouseLeave far", "OnMouseArrive near", "OnMouseHover near"}));
    CameraOf(second).clearFlags = 2;
    EXPECT_EQ(FrameHeard(), (Messages{"OnMouseLeave near"}));
}

TEST_F(MouseEventScripts, ACameraRenderingIntoATextureIsIgnored)
{
    VurdelObject* camera = AddCamera();
    CameraOf(camera).hit3D = Alive<GameObject_t>("box");
    CameraOf(camera).targetTexture = Alive<RenderTexture_t>("texture");
    EXPECT_EQ(FrameHeard(), Messages{});
    // The raycast lines are missing as well, so the camera was skipped before casting and not just
    // robbed of its hit.
    EXPECT_TRUE(Heard().empty());
}

TEST_F(MouseEventScripts, ARayAlongTheScreenRaycastsToInfinityAndOthersOverTheClipRange)
{
    VurdelObject* camera = AddCamera();
    // Frame is used instead of FrameHeard because the raycast lines are what this case compares.
    Frame();
    EXPECT_EQ(Heard(), Messages{"raycast 100"});
    Heard().clear();
    // This direction has a z of 0 and never reaches the far plane, so no finite length would fit.
    CameraOf(camera).rayDirection = Vector3f(1.0f, 0.0f, 0.0f);
    Frame();
    EXPECT_EQ(Heard(), Messages{"raycast infinite"});
}

TEST_F(MouseEventScripts, GUIElementsOfTheCamerasLayerAreChannelZero)
{
    VurdelObject* camera = AddCamera();
    VurdelObject* element = Alive<GUIElement_t>("element");
    VurdelObject* owner = Alive<GameObject_t>("label");
    // The message must go to the element's game object, "label", and not to the element that the
    // layer found.
    World().gameObjectOf[element] = owner;
    CameraOf(camera).layer = Alive<GUILayer_t>("layer");
    CameraOf(camera).layerHit = element;
    // No event bits are set and no raycast hit is given, so the messages can come from the layer's
    // element alone.
    CameraOf(camera).eventMask = 0;
    EXPECT_EQ(FrameHeard(), (Messages{"OnMouseArrive label", "OnMouseHover label"}));
}
}
