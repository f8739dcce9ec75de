/*
 * Draws the registered GUI elements for a camera and finds the one under a screen point.
 * InitializeClass installs RenderLayerOfCamera as the camera's hook, which passes the camera's
 * culling mask and pixel rect to RenderGUILayer when the camera's object has an enabled layer.
 * Drawing and hit testing both start from ResolveElements, which turns the registry's IDs into
 * pointers with their depth, and both filter with InMask.
 */
#include "Runtime/IMGUI/Module/GUILayer.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/IMGUI/Module/GUIElement.h"
#include "Runtime/Settings/ScreenManager.h"

namespace
{
// Layer 2 never takes the mouse.
constexpr uint32_t kIgnoreRaycastLayerMask = 1u << 2;

struct ListedElement
{
    GUIElement* element;
    float z;
};

// An element that is no component, or has no game object or transform, counts as z 0, level with
// elements placed at z 0.
float LocalZ(GUIElement& element)
{
    Object& object = element.GetElementObject();
    const auto* component = dynamic_cast<Kestu::Component*>(&object);
    const Transform* transform = component != nullptr && component->GetGameObjectPtr() != nullptr
                                     ? static_cast<Transform*>(component->GetGameObjectPtr()->GetTransformComponent())
                                     : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

// The opposite default to LocalZ: without a game object there is no layer to test, so the element
// is neither drawn nor hit.
bool InMask(GUIElement& element, uint32_t mask)
{
    const auto* component = dynamic_cast<Kestu::Component*>(&element.GetElementObject());
    return component != nullptr && component->GetGameObjectPtr() != nullptr && (component->GetGameObjectPtr()->GetLayerMask() & mask) != 0;
}

// The listed elements that still exist, in set order, loaded when needed.
dynamic_array<ListedElement> ResolveElements()
{
    dynamic_array<ListedElement> listed(kMemTempAlloc);
    for (InstanceID id : GetGUIElements())
    {
        Object* object = PPtr<Object>(id).Get();
        // The cast of a null pointer is null, so IDs whose object is gone drop out here along with
        // objects that are not GUI elements.
        if (GUIElement* element = dynamic_cast<GUIElement*>(object))
            listed.push_back(ListedElement{element, LocalZ(*element)});
    }
    return listed;
}

void RenderLayerOfCamera(Camera& camera)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    GUILayer* layer = gameObject != nullptr ? gameObject->QueryComponent<GUILayer>() : nullptr;
    if (layer != nullptr && layer->GetEnabled())
        layer->RenderGUILayer(camera.GetCullingMask(), camera.GetPixelRect());
}
}

GUILayer::GUILayer(MemoryLabel label) : Behaviour(label) { m_Enabled = 1; }

GUILayer::~GUILayer() = default;

void GUILayer::RenderGUILayer(uint32_t cullingMask, const Rectf& cameraPixelRect)
{
    if (GetGUIElements().empty())
        return;
    dynamic_array<ListedElement> elements = ResolveElements();
    // The sort is stable, so elements of equal z keep their ascending ID order and the one with
    // the higher ID draws later.
    std::stable_sort(elements.begin(), elements.end(), [](const ListedElement& a, const ListedElement& b) { return a.z < b.z; });
    GfxDevice* device = GetGfxDevicePtr();
    const Matrix4x4f saved = device != nullptr ? device->GetWorldMatrix() : Matrix4x4f::identity;
    // One matrix is handed through all the elements, so a change by one reaches the next. The
    // device's own matrix is put back after the loop, which keeps such changes out of later
    // drawing.
    Matrix4x4f world = saved;
    for (const ListedElement& listed : elements)
        if (InMask(*listed.element, cullingMask))
            listed.element->RenderGUIElement(cameraPixelRect, world);
    if (device != nullptr)
        device->SetWorldMatrix(saved);
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPosition)
{
    GameObject* gameObject = GetGameObjectPtr();
    Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    ScreenManager* screen = GetScreenManagerPtr();
    if (camera == nullptr || screen == nullptr)
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(Vector3f(screenPosition.x, screenPosition.y, camera->GetNearClipPlane()));
    // The range is half-open: a viewport x of 0 hits, 1 misses. Points outside the camera's view
    // never reach the elements.
    if (viewport.x < 0.0f || viewport.x >= 1.0f || viewport.y < 0.0f || viewport.y >= 1.0f)
        return nullptr;
    // The viewport fraction is scaled by the whole screen: 0.5 on a screen 1920 wide gives pixel
    // 960.
    const Vector2f pixel(viewport.x * static_cast<float>(screen->GetWidth()), viewport.y * static_cast<float>(screen->GetHeight()));
    const uint32_t mask = camera->GetCullingMask() & ~kIgnoreRaycastLayerMask;
    const Rectf cameraRect = camera->GetPixelRect();
    GUIElement* best = nullptr;
    float bestZ = 0.0f;
    for (const ListedElement& listed : ResolveElements())
    {
        if (!InMask(*listed.element, mask) || !listed.element->GetScreenRect(cameraRect).Contains(pixel.x, pixel.y))
            continue;
        // The null test lets the first hit win even with a negative z. As the comparison is
        // strict, a tie stays with the earlier element, the one with the lower ID.
        if (best == nullptr || listed.z > bestZ)
        {
            best = listed.element;
            bestZ = listed.z;
        }
    }
    return best;
}

void GUILayer::InitializeClass() { SetCameraGUILayerRender(&RenderLayerOfCamera); }

// Taking the hook out again keeps cameras from calling into this class after its clean-up.
void GUILayer::CleanupClass() { SetCameraGUILayerRender(nullptr); }

KESTU_REGISTER_NATIVE_CLASS(GUILayer, {.initCallback = &GUILayer::InitializeClass, .cleanupCallback = &GUILayer::CleanupClass});
