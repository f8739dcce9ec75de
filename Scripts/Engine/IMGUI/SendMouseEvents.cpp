/*
 * Turns the mouse button state and the hit test results into press, drag, click, release, enter,
 * over and exit messages on game objects. DoSendMouseEvents empties m_CurrentHit, has
 * HitTestCamera fill it camera by camera, and then passes its entries to SendEvents. SendEvents
 * compares an entry with the same index in m_LastHit and m_MouseDownHit, the two arrays that carry
 * state from one pass to the next. The cameras must all be tested before the first message goes
 * out, because a later camera may still replace a hit.
 */
#include <cmath>
#include <limits>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/IMGUI/GUIFrame.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/ManagedCasts.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/ScriptSupport.h"

// Mouse messages to the objects under the pointer: once per frame the
// player loop asks every camera what lies under the pointer on three
// channels (GUI elements of its GUI layer, 3D and 2D physics objects) and
// the messages follow from comparing with the previous frame. Main thread.
namespace KestuEngine
{
// One hit: the object and the camera that saw it. It is passed by value, and the zeroed form
// HitInfo_t{} stands for nothing hit.
struct HitInfo_t
{
    vurdel::Ref<GameObject_t> target;
    vurdel::Ref<Camera_t> camera;
};

struct SendMouseEvents_t : VurdelObject
{
    // The three hit arrays are indexed by channel and their entries are overwritten in place, so
    // the arrays from the static constructor serve every pass.
    struct Statics
    {
        // While set, a pass does no hit testing and treats the pointer as over nothing.
        // DoSendMouseEvents clears it at its end, so it lasts for one pass.
        bool s_MouseUsed;
        VurdelArray* m_LastHit;       // HitInfo[3]
        // What the button went down on, kept until the release even when the pointer has moved
        // elsewhere.
        VurdelArray* m_MouseDownHit;  // HitInfo[3]
        VurdelArray* m_CurrentHit;    // HitInfo[3]
        VurdelArray* m_Cameras;       // Camera[]
    };
};

namespace
{
// Channels: GUI elements, 3D physics, 2D physics.
constexpr int32_t kMouseChannelCount = 3;
constexpr int32_t kSendMessageDontRequireReceiver = 1;
constexpr int32_t kClearFlagsSkybox = 1;
constexpr int32_t kClearFlagsSolidColor = 2;

// A hit counts only when both the object and the camera are there.
bool HitInfo_op_Implicit(HitInfo_t hit) { return Object_op_Inequality(hit.target, nullptr) && Object_op_Inequality(hit.camera, nullptr); }
// The camera takes part in the comparison: the same object seen through another camera is a
// different hit, which gives an exit and an enter. Two empty hits are equal.
bool HitInfo_Compare(HitInfo_t lhs, HitInfo_t rhs) { return Object_op_Equality(lhs.target, rhs.target) && Object_op_Equality(lhs.camera, rhs.camera); }
void HitInfo_SendMessage(HitInfo_t* self, VurdelString* name)
{
    GameObject_SendMessage(static_cast<GameObject_t*>(vurdel::CheckNotNull(self->target)), name, nullptr, kSendMessageDontRequireReceiver);
}

// Returns a reference into the array, so an assignment through it changes the stored entry.
HitInfo_t& HitAt(VurdelArray* hits, int32_t index) { return vurdel::ArrayAt<HitInfo_t>(hits, index); }

// Takes the hit by value, so a message handler that leads to a change of the array entry can't
// change the target in use here. The name is that of a constant declared on the class below, not
// the message itself: "PressMessage" leads to "OnMousePress".
void SendMessageNamed(HitInfo_t hit, const char* constantName)
{
    HitInfo_SendMessage(&hit, ClassLiteral(vurdel::ClassOf<SendMouseEvents_t>(), constantName));
}

void SendMouseEvents_cctor()
{
    SendMouseEvents_t::Statics& statics = StaticStorageOf<SendMouseEvents_t>();
    statics.s_MouseUsed = false;
    statics.m_LastHit = vurdel::NewArray(vurdel::ClassOf<HitInfo_t>(), kMouseChannelCount);
    statics.m_MouseDownHit = vurdel::NewArray(vurdel::ClassOf<HitInfo_t>(), kMouseChannelCount);
    statics.m_CurrentHit = vurdel::NewArray(vurdel::ClassOf<HitInfo_t>(), kMouseChannelCount);
    statics.m_Cameras = nullptr;
}

void SendMouseEvents_SetMouseMoved() { StaticsOf<SendMouseEvents_t>().s_MouseUsed = true; }

// Handles one channel: first the button messages, then the hover messages. Press on A, drag to B
// and release there: A gets press, then drag and exit while B gets enter and over, and at the
// release A gets release without click while B gets over again.
void SendMouseEvents_SendEvents(int32_t i, HitInfo_t hit)
{
    VURDEL_METHOD_FRAME(SendMouseEvents_SendEvents);
    SendMouseEvents_t::Statics& statics = StaticsOf<SendMouseEvents_t>();
    const bool down = Input_GetMouseButtonDown(0);
    const bool held = Input_GetMouseButton(0);
    HitInfo_t& pressed = HitAt(statics.m_MouseDownHit, i);
    if (down)
    {
        // A press over nothing stores nothing, so with an empty entry no drag, click or release
        // follows.
        if (HitInfo_op_Implicit(hit))
        {
            pressed = hit;
            SendMessageNamed(pressed, "PressMessage");
        }
    }
    else if (!held)
    {
        if (HitInfo_op_Implicit(pressed))
        {
            // A click needs the pointer to be on the pressed object, through the same camera, at
            // release. It is sent ahead of the release message.
            if (HitInfo_Compare(hit, pressed))
                SendMessageNamed(pressed, "ClickMessage");
            SendMessageNamed(pressed, "ReleaseMessage");
            // Emptying the entry keeps the release from being sent again in the next pass with the
            // button up.
            pressed = HitInfo_t{};
        }
    }
    else if (HitInfo_op_Implicit(pressed))
        SendMessageNamed(pressed, "DragMessage");

    HitInfo_t& last = HitAt(statics.m_LastHit, i);
    if (HitInfo_Compare(hit, last))
    {
        if (HitInfo_op_Implicit(hit))
            SendMessageNamed(hit, "OverMessage");
    }
    else
    {
        if (HitInfo_op_Implicit(last))
            SendMessageNamed(last, "ExitMessage");
        if (HitInfo_op_Implicit(hit))
        {
            SendMessageNamed(hit, "EnterMessage");
            SendMessageNamed(hit, "OverMessage");
        }
    }
    // Stored even when empty, so that an exit is sent once and a return to the object counts as a
    // new enter.
    last = hit;
}

// The channels of one camera that contains the pointer; a later camera
// overrides what earlier ones found.
void HitTestCamera(Camera_t* camera, Vector3_t position, VurdelArray* current)
{
    auto* layer = static_cast<GUILayer_t*>(Component_GetComponent(camera, TypeOf<GUILayer_t>()));
    if (Object_op_Implicit(layer))
    {
        // A camera with a GUI layer always writes channel 0, with an empty hit on a miss. One
        // without a layer leaves the earlier result.
        GUIElement_t* element = GUILayer_HitTest(layer, position);
        HitAt(current, 0) = Object_op_Implicit(element) ? HitInfo_t{Component_get_gameObject(element), camera} : HitInfo_t{};
    }
    // With no event layers the physics channels keep what earlier cameras found; the GUI channel
    // has been handled already.
    if (Camera_get_eventMask(camera) == 0)
        return;
    const Ray_t ray = Camera_ScreenPointToRay(camera, position);
    const float z = ray.direction.z;
    // Stretches the clip depth to a length along the slanted ray: planes at 1 and 101 with z = 0.5
    // give 100 / 0.5 = 200. A z near zero would divide by zero, so the ray is unlimited then.
    const float distance = Mathf_Approximately(0.0f, z) ? std::numeric_limits<float>::infinity()
                                                        : Mathf_Abs((Camera_get_farClipPlane(camera) - Camera_get_nearClipPlane(camera)) / z);
    // A layer must be both drawn by the camera and open to events: 0110 and 0011 leave 0010.
    const int32_t mask = Camera_get_cullingMask(camera) & Camera_get_eventMask(camera);
    const int32_t clearFlags = Camera_get_clearFlags(camera);
    // A camera that clears to skybox or colour covers the picture of earlier cameras, so its miss
    // also wipes their hits. With other clear flags a miss keeps them.
    const bool clearsColour = clearFlags == kClearFlagsSkybox || clearFlags == kClearFlagsSolidColor;
    GameObject_t* hit3D = Camera_RaycastTry(camera, ray, distance, mask);
    if (Object_op_Inequality(hit3D, nullptr))
        HitAt(current, 1) = HitInfo_t{hit3D, camera};
    else if (clearsColour)
        HitAt(current, 1) = HitInfo_t{};
    GameObject_t* hit2D = Camera_RaycastTry2D(camera, ray, distance, mask);
    if (Object_op_Inequality(hit2D, nullptr))
        HitAt(current, 2) = HitInfo_t{hit2D, camera};
    else if (clearsColour)
        HitAt(current, 2) = HitInfo_t{};
}

void SendMouseEvents_DoSendMouseEvents(int32_t skipRTCameras)
{
    VURDEL_METHOD_FRAME(SendMouseEvents_DoSendMouseEvents);
    SendMouseEvents_t::Statics& statics = StaticsOf<SendMouseEvents_t>();
    const Vector3_t position = Input_get_mousePosition();
    const int32_t count = Camera_get_allCamerasCount();
    // The loop below runs over the whole array, so its length has to equal the camera count; it is
    // replaced only when the two differ.
    if (statics.m_Cameras == nullptr || statics.m_Cameras->maxLength != static_cast<uintptr_t>(count))
        statics.m_Cameras = vurdel::NewArray(vurdel::ClassOf<Camera_t>(), count);
    Camera_GetAllCameras(statics.m_Cameras);
    for (int32_t i = 0; i < kMouseChannelCount; ++i)
        HitAt(statics.m_CurrentHit, i) = HitInfo_t{};
    if (!statics.s_MouseUsed)
        for (uintptr_t c = 0; c < statics.m_Cameras->maxLength; ++c)
        {
            Camera_t* camera = vurdel::ArrayAt<Camera_t*>(statics.m_Cameras, static_cast<intptr_t>(c));
            if (Object_op_Equality(camera, nullptr))
                continue;
            // A non-zero argument leaves out cameras that render into a texture.
            if (skipRTCameras != 0 && Object_op_Inequality(Camera_get_targetTexture(camera), nullptr))
                continue;
            Rect_t rect = Camera_get_pixelRect(camera);
            if (!Rect_Contains3(&rect, position))
                continue;
            HitTestCamera(camera, position, statics.m_CurrentHit);
        }
    for (int32_t i = 0; i < kMouseChannelCount; ++i)
        SendMouseEvents_SendEvents(i, HitAt(statics.m_CurrentHit, i));
    statics.s_MouseUsed = false;
}
}

VURDEL_CLASS(HitInfo_t, "KestuEngine.dll", "private struct KestuEngine.SendMouseEvents/HitInfo")
{
    VURDEL_FIELD("public GameObject target", target);
    VURDEL_FIELD("public Camera camera", camera);
    VURDEL_METHOD("public void SendMessage(string name)", HitInfo_SendMessage);
    VURDEL_METHOD("public static bool op_Implicit(SendMouseEvents/HitInfo exists)", HitInfo_op_Implicit);
    VURDEL_METHOD("public static bool Compare(SendMouseEvents/HitInfo lhs, SendMouseEvents/HitInfo rhs)", HitInfo_Compare);
}

// The constant names are what SendMessageNamed looks up, so renaming one here means changing its
// call in SendEvents too.
VURDEL_CLASS(SendMouseEvents_t, "KestuEngine.dll", "internal class KestuEngine.SendMouseEvents")
{
    VURDEL_CONSTANT("private const string PressMessage = \"OnMousePress\"");
    VURDEL_CONSTANT("private const string ClickMessage = \"OnMouseClickedOn\"");
    VURDEL_CONSTANT("private const string ReleaseMessage = \"OnMouseRelease\"");
    VURDEL_CONSTANT("private const string DragMessage = \"OnMouseDragging\"");
    VURDEL_CONSTANT("private const string OverMessage = \"OnMouseHover\"");
    VURDEL_CONSTANT("private const string ExitMessage = \"OnMouseLeave\"");
    VURDEL_CONSTANT("private const string EnterMessage = \"OnMouseArrive\"");
    VURDEL_STATIC_FIELD("private static bool s_MouseUsed", s_MouseUsed);
    VURDEL_STATIC_FIELD("private static readonly SendMouseEvents/HitInfo[] m_LastHit", m_LastHit);
    VURDEL_STATIC_FIELD("private static readonly SendMouseEvents/HitInfo[] m_MouseDownHit", m_MouseDownHit);
    VURDEL_STATIC_FIELD("private static readonly SendMouseEvents/HitInfo[] m_CurrentHit", m_CurrentHit);
    VURDEL_STATIC_FIELD("private static Camera[] m_Cameras", m_Cameras);
    VURDEL_METHOD("private static .cctor()", SendMouseEvents_cctor);
    VURDEL_METHOD("private static void SetMouseMoved()", SendMouseEvents_SetMouseMoved);
    VURDEL_METHOD("private static void DoSendMouseEvents(int skipRTCameras)", SendMouseEvents_DoSendMouseEvents);
    VURDEL_METHOD("private static void SendEvents(int i, SendMouseEvents/HitInfo hit)", SendMouseEvents_SendEvents);
}
}
