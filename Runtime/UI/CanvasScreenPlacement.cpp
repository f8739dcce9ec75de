// Screen-space roots size and place their own rectangle: overlays cover the
// display, ScreenCamera canvases stand in front of their camera.
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeFlags.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasDisplay.h"

namespace UI
{
namespace
{
constexpr float kPlacementTolerance = 0.0001f;
// The square of kPlacementTolerance (0.0001 * 0.0001), so it can be held against SquaredDistance
// without taking a root.
constexpr float kPlacementToleranceSquared = 1e-8f;
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// Exact, as is SameRotation: the smallest difference counts as a change, and a quaternion and its
// negation differ here although they turn alike.
bool SameVector(const Vector3f& a, const Vector3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool SameRotation(const Quaternionf& a, const Quaternionf& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
float SquaredDistance(const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// The world height of one pixel at the canvas's plane.
float WorldUnitsPerPixel(const Camera& camera, float planeDistance, float pixelHeight)
{
    // An empty pixel rectangle would divide by zero; the canvas scale then falls back to the plain
    // scale factor.
    if (pixelHeight == 0.0f)
        return 1.0f;
    // Orthographic size is half the visible height. In perspective the height grows with distance:
    // a 60 degree field of view at distance 100 shows 2 * 100 * tan(30) = 115.47 units, so 1080
    // pixels give about 0.107 units each.
    const float height = camera.GetOrthographic() ? camera.GetOrthographicSize() * 2.0f
                                                  : 2.0f * planeDistance * std::tan(camera.GetFieldOfView() * 0.5f * kDegreesToRadians);
    return height / pixelHeight;
}
} // namespace

// Differences between old and new values are gathered in bits and announced by the MarkChanged at
// the end, so each comparison has to come before the write that would hide it.
void Canvas::UpdateCanvasRectTransform(bool placeInFront)
{
    if (!IsRootCanvas())
        return;
    RectTransform* rect = GetRectTransform();
    const CanvasRenderMode mode = GetRenderMode();
    if (rect == nullptr || mode == kRenderModeWorld)
        return;

    uint32_t bits = 0;
    if (mode == kRenderModeScreenOverlay && std::fabs(rect->GetPosition().z) > kPlacementTolerance)
        bits |= kTransformPositionChanged;
    // With both anchors on the same point the size delta is the full size, whatever the parent
    // measures, and the centred pivot lets the position name the middle of the screen.
    rect->SetAnchorMin(Vector2f(0.0f, 0.0f));
    rect->SetAnchorMax(Vector2f(0.0f, 0.0f));
    rect->SetPivot(Vector2f(0.5f, 0.5f));

    float width = 0.0f;
    float height = 0.0f;
    float scale = m_ScaleFactor;
    if (mode == kRenderModeScreenCamera)
    {
        Camera& camera = *GetCamera();
        const Rectf pixels = camera.GetPixelRect();
        width = pixels.width;
        height = pixels.height;
        scale = WorldUnitsPerPixel(camera, m_PlaneDistance, height) * m_ScaleFactor;
    }
    else
    {
        int32_t w = 0;
        int32_t h = 0;
        GetCanvasDisplaySize(m_TargetDisplay, w, h);
        width = static_cast<float>(w);
        height = static_cast<float>(h);
    }
    // The scale factor cancels out of the drawn size and only changes how many canvas units fit.
    // An overlay of 1920x1080 with factor 2 gets 960x540 units at scale 2, again 1920x1080 pixels.
    rect->SetSizeDelta(Vector2f(width / m_ScaleFactor, height / m_ScaleFactor));

    const Vector3f scaleVector(scale, scale, scale);
    if (mode == kRenderModeScreenCamera)
    {
        if (!SameVector(rect->GetLocalScale(), scaleVector))
        {
            rect->SetLocalScaleWithoutNotification(scaleVector);
            bits |= kTransformScaleChanged;
        }
        // Raises its own change bits, separate from the scale bit collected here.
        if (placeInFront)
            PlaceInFrontOfCamera();
    }
    else
    {
        // Half the size at z = 0 puts the lower left corner on the world origin: 1920x1080 centres
        // on (960, 540, 0).
        const Vector3f centre(width * 0.5f, height * 0.5f, 0.0f);
        Transform* parent = rect->GetParent();
        const Vector3f localCentre = parent != nullptr ? parent->InverseTransformPoint(centre) : centre;
        if (SquaredDistance(Vector3f(rect->GetAnchoredPosition().x, rect->GetAnchoredPosition().y, rect->GetLocalPosition().z), localCentre) >
            kPlacementToleranceSquared)
            rect->SetAnchoredPositionWithoutUpdate(Vector2f(localCentre.x, localCentre.y));
        if (!SameVector(rect->GetLocalScale(), scaleVector))
            bits |= kTransformScaleChanged;
        if (!SameRotation(rect->GetLocalRotation(), Quaternionf::identity))
            bits |= kTransformRotationChanged;
        if (!SameVector(rect->GetPosition(), centre))
            bits |= kTransformPositionChanged;
        rect->SetLocalTRSWithoutNotification(localCentre, Quaternionf::identity, scaleVector);
    }
    if (bits != 0)
        rect->MarkChanged(bits);
}

void Canvas::PlaceInFrontOfCamera()
{
    if (!IsRootCanvas() || GetRenderMode() != kRenderModeScreenCamera)
        return;
    Camera* camera = GetCamera();
    Transform* own = GetTransform();
    if (camera == nullptr || own == nullptr || camera->GetGameObjectPtr() == nullptr)
        return;
    Transform* cameraTransform = static_cast<Transform*>(camera->GetGameObject().GetTransformComponent());
    // If the canvas were the camera's own transform or an ancestor of it, placing the canvas would
    // move the camera too, and the target would shift with every call.
    if (cameraTransform == nullptr || cameraTransform == own || cameraTransform->IsChildOf(*own))
        return;

    Vector3f cameraPosition;
    Quaternionf cameraRotation;
    cameraTransform->GetPositionAndRotation(cameraPosition, cameraRotation);
    const Vector3f position = cameraPosition + RotateVectorByQuat(cameraRotation, Vector3f(0.0f, 0.0f, 1.0f)) * m_PlaneDistance;
    Transform* parent = own->GetParent();
    const Vector3f localPosition = parent != nullptr ? parent->InverseTransformPoint(position) : position;
    // Undoing the parent's rotation first makes parent times local equal the camera's rotation, so
    // the canvas plane stays parallel to the view plane.
    const Quaternionf localRotation = parent != nullptr ? Inverse(parent->GetRotation()) * cameraRotation : cameraRotation;

    uint32_t bits = 0;
    if (!SameVector(own->GetLocalPosition(), localPosition))
        bits |= kTransformPositionChanged;
    if (!SameRotation(own->GetLocalRotation(), localRotation))
        bits |= kTransformRotationChanged;
    if (bits == 0)
        return;
    // The local scale is passed back unchanged, since UpdateCanvasRectTransform owns it.
    own->SetLocalTRSWithoutNotification(localPosition, localRotation, own->GetLocalScale());
    own->MarkChanged(bits);
}
} // namespace UI
