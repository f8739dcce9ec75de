/*
 * Maps screen points onto rect transforms and flips rect transforms about an axis or across their
 * diagonal. The screen path is a chain: a point becomes a ray, the ray is cut with the rect's
 * plane, and the hit is taken into local space, with a miss passed back as false. Containment and
 * pixel adjustment are left to the engine through internal calls. The flips rewrite pivot,
 * anchors, size and position through the RectTransform accessors, optionally going down the
 * hierarchy first.
 */
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Scripting/Bindings/UICanvas/UICanvasBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/NativeValueViews.h"
#include "Scripts/Engine/Plane.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"

namespace KestuEngine
{
namespace
{
// Where a ray starts in front of the canvas when no camera looks at it.
constexpr float kRayStartWithoutCamera = -100.0f;

// Has no instance fields, and the functions take no self. The type is there to carry the static
// field and the class table.
struct RectTransformUtility_t : VurdelObject
{
    struct Statics
    {
        VurdelArray* s_Corners;  // Vector3[4]; nothing reads it
    };
};

// Registered below as .cctor, the static constructor; no function here calls it directly.
void RectTransformUtility_cctor() { StaticStorageOf<RectTransformUtility_t>().s_Corners = vurdel::NewArray(vurdel::ClassOf<Vector3_t>(), 4); }

// The camera is passed on as given, without the liveness test that ScreenPointToRay makes.
bool INTERNAL_CALL_RectangleContainsScreenPoint(RectTransform_t* rect, Vector2_t* screenPoint, Camera_t* camera)
{
    return KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint("
                                              "KestuEngine.RectTransform,KestuEngine.Vector2&,KestuEngine.Camera)")(rect, In(screenPoint), camera);
}
void INTERNAL_CALL_PixelAdjustPoint(Vector2_t* point, Transform_t* elementTransform, Canvas_t* canvas, Vector2_t* value)
{
    // The result comes back through the last argument, while point is only read. The signature
    // text lists both as Vector2&, so the order of the arguments is what tells them apart.
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint("
                                       "KestuEngine.Vector2&,KestuEngine.Transform,KestuEngine.Canvas,KestuEngine.Vector2&)")(
        In(point), elementTransform, canvas, Out(value));
}
void INTERNAL_CALL_PixelAdjustRect(RectTransform_t* rectTransform, Canvas_t* canvas, Rect_t* value)
{
    // Lets the engine write a Rectf straight into a Rect_t, which relies on the two having the
    // same layout.
    KESTU_ICALL(UICanvasInternalCalls,
                "KestuEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect(KestuEngine.RectTransform,KestuEngine.Canvas,KestuEngine.Rect&)")(
        rectTransform, canvas, reinterpret_cast<Rectf*>(value));
}

// Asks the engine's object comparison instead of testing the pointer, so an object that the engine
// counts as null is not live even though its pointer is set.
bool IsLive(Object_t* object) { return Object_op_Inequality(object, nullptr); }

// The child as a rect transform a flip may recurse into, else null.
RectTransform_t* RectChild(RectTransform_t* rect, int32_t index)
{
    Transform_t* child = Transform_GetChild(rect, index);
    // Null is excluded before klass is read, and the exact class is confirmed before the cast
    // below.
    if (child == nullptr || child->klass != vurdel::ClassOf<RectTransform_t>() || !IsLive(child))
        return nullptr;
    return static_cast<RectTransform_t*>(child);
}

// Flips every descendant rect transform with keepPositioning false, the
// child count read again after each child.
template <typename Flip>
void FlipChildren(RectTransform_t* rect, Flip flip)
{
    for (int32_t i = 0; i < Transform_get_childCount(rect); ++i)
    {
        // A child that is not a live rect transform is skipped along with its subtree, since the
        // descent goes on only through flip.
        if (RectTransform_t* child = RectChild(rect, i))
            flip(child);
    }
}

Vector2_t Swapped(Vector2_t v) { return Vector2_t{v.y, v.x}; }
}

bool RectTransformUtility_RectangleContainsScreenPoint(RectTransform_t* rect, Vector2_t screenPoint, Camera_t* camera)
{
    return INTERNAL_CALL_RectangleContainsScreenPoint(rect, &screenPoint, camera);
}
Vector2_t RectTransformUtility_PixelAdjustPoint(Vector2_t point, Transform_t* elementTransform, Canvas_t* canvas)
{
    // Starts at zero, so the result is defined even if the call leaves it unwritten.
    Vector2_t value{};
    INTERNAL_CALL_PixelAdjustPoint(&point, elementTransform, canvas, &value);
    return value;
}
Rect_t RectTransformUtility_PixelAdjustRect(RectTransform_t* rectTransform, Canvas_t* canvas)
{
    Rect_t value{};
    INTERNAL_CALL_PixelAdjustRect(rectTransform, canvas, &value);
    return value;
}

Ray_t RectTransformUtility_ScreenPointToRay(Camera_t* camera, Vector2_t screenPoint)
{
    VURDEL_METHOD_FRAME(RectTransformUtility_ScreenPointToRay);
    // A null camera is a valid argument and selects the fixed ray below, as does one that is no
    // longer live.
    if (IsLive(camera))
        return Camera_ScreenPointToRay(camera, Vector3_t{screenPoint.x, screenPoint.y, 0.0f});
    Ray_t ray{};
    // Screen coordinates are used directly as world x and y here. The point (200, 150) starts at
    // (200, 150, -100), and an unrotated rect at z 0 is met after a distance of 100, at (200, 150,
    // 0).
    Ray_ctor(&ray, Vector3_t{screenPoint.x, screenPoint.y, kRayStartWithoutCamera}, Vector3_t{0.0f, 0.0f, 1.0f});
    return ray;
}

// worldPoint is cleared at the start, so it holds zero whenever the result is false. A true result
// means that the plane was hit, not that the point lies within the rect's edges.
bool RectTransformUtility_ScreenPointToWorldPointInRectangle(RectTransform_t* rect, Vector2_t screenPoint, Camera_t* camera, Vector3_t* worldPoint)
{
    VURDEL_METHOD_FRAME(RectTransformUtility_ScreenPointToWorldPointInRectangle);
    *worldPoint = Vector3_t{0.0f, 0.0f, 0.0f};
    Ray_t ray = RectTransformUtility_ScreenPointToRay(camera, screenPoint);
    Plane_t plane{};
    // The plane passes through the rect's position, and its normal is the rect's own -z direction.
    // For an unrotated rect that faces back towards the start of the camera-less ray.
    Plane_ctor(&plane, Quaternion_op_MultiplyVector(Transform_get_rotation(rect), Vector3_t{0.0f, 0.0f, -1.0f}), Transform_get_position(rect));
    float enter = 0.0f;
    if (!Plane_Raycast(&plane, ray, &enter))
        return false;
    *worldPoint = Ray_PointAlong(&ray, enter);
    return true;
}

bool RectTransformUtility_ScreenPointToLocalPointInRectangle(RectTransform_t* rect, Vector2_t screenPoint, Camera_t* camera, Vector2_t* localPoint)
{
    VURDEL_METHOD_FRAME(RectTransformUtility_ScreenPointToLocalPointInRectangle);
    *localPoint = Vector2_t{0.0f, 0.0f};
    Vector3_t worldPoint{};
    // On a miss localPoint keeps the zero it was given above. On a hit the point goes into the
    // rect's local space, the one GetLocalCornerPoints uses, and its z is dropped.
    if (!RectTransformUtility_ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, &worldPoint))
        return false;
    *localPoint = Vector2_op_Implicit_FromVector3(Transform_InverseTransformPoint(rect, worldPoint));
    return true;
}

// Reflects the rect along one axis. With keepPositioning only the pivot of this rect changes, yet
// descendants reached by recursion are still mirrored in full.
void RectTransformUtility_MirrorRectOnAxis(RectTransform_t* rect, int32_t axis, bool keepPositioning, bool recursive)
{
    VURDEL_METHOD_FRAME(RectTransformUtility_MirrorRectOnAxis);
    if (!IsLive(rect))
        return;
    // Descendants are finished before this rect's own values are touched.
    if (recursive)
        FlipChildren(rect, [axis](RectTransform_t* child) { RectTransformUtility_MirrorRectOnAxis(child, axis, false, true); });

    Vector2_t pivot = RectTransform_get_pivot(rect);
    // A pivot of 0.25 becomes 0.75, and 0.5 stays. An axis other than 0 or 1 raises here, before
    // this rect is written.
    Vector2_set_Item(&pivot, axis, 1.0f - Vector2_get_Item(&pivot, axis));
    RectTransform_set_pivot(rect, pivot);
    if (keepPositioning)
        return;

    // The position is measured from the anchors, which are reflected below, so its sign has to
    // turn with them: 30 becomes -30.
    Vector2_t position = RectTransform_get_anchoredPosition(rect);
    Vector2_set_Item(&position, axis, -Vector2_get_Item(&position, axis));
    RectTransform_set_anchoredPosition(rect, position);

    Vector2_t anchorMin = RectTransform_get_anchorMin(rect);
    Vector2_t anchorMax = RectTransform_get_anchorMax(rect);
    // Both ends are read before either is replaced, because each new end comes from the opposite
    // old one. Anchors 0.2 and 0.5 become 0.5 and 0.8; reflecting them without the exchange would
    // give a minimum of 0.8 above a maximum of 0.5.
    const float a = Vector2_get_Item(&anchorMin, axis);
    const float b = Vector2_get_Item(&anchorMax, axis);
    Vector2_set_Item(&anchorMin, axis, 1.0f - b);
    Vector2_set_Item(&anchorMax, axis, 1.0f - a);
    RectTransform_set_anchorMin(rect, anchorMin);
    RectTransform_set_anchorMax(rect, anchorMax);
}

// Exchanges x and y in the rect's values, so width and height trade places.
void RectTransformUtility_SwapRectAxes(RectTransform_t* rect, bool keepPositioning, bool recursive)
{
    VURDEL_METHOD_FRAME(RectTransformUtility_SwapRectAxes);
    if (!IsLive(rect))
        return;
    if (recursive)
        FlipChildren(rect, [](RectTransform_t* child) { RectTransformUtility_SwapRectAxes(child, false, true); });

    RectTransform_set_pivot(rect, Swapped(RectTransform_get_pivot(rect)));
    // The size is swapped even with keepPositioning, which here protects only the position and the
    // anchors.
    RectTransform_set_sizeDelta(rect, Swapped(RectTransform_get_sizeDelta(rect)));
    if (keepPositioning)
        return;
    RectTransform_set_anchoredPosition(rect, Swapped(RectTransform_get_anchoredPosition(rect)));
    // Minimum and maximum keep their roles, as a swap of components cannot reverse their order.
    // Anchors (0, 0.5) and (0.25, 1) become (0.5, 0) and (1, 0.25).
    RectTransform_set_anchorMin(rect, Swapped(RectTransform_get_anchorMin(rect)));
    RectTransform_set_anchorMax(rect, Swapped(RectTransform_get_anchorMax(rect)));
}

// The methods listed are static, so parameters match the functions one for one, and an out
// parameter is a pointer the function fills.
VURDEL_CLASS(RectTransformUtility_t, "KestuEngine.dll", "public sealed class KestuEngine.RectTransformUtility")
{
    VURDEL_STATIC_FIELD("private static Vector3[] s_Corners", s_Corners);
    VURDEL_METHOD("private static .cctor()", RectTransformUtility_cctor);
    VURDEL_METHOD("public static bool RectangleContainsScreenPoint(RectTransform rect, Vector2 screenPoint, Camera cam)",
                  RectTransformUtility_RectangleContainsScreenPoint);
    VURDEL_METHOD("private static bool INTERNAL_CALL_RectangleContainsScreenPoint(RectTransform rect, ref Vector2 screenPoint, Camera cam)",
                  INTERNAL_CALL_RectangleContainsScreenPoint);
    VURDEL_METHOD("public static Vector2 PixelAdjustPoint(Vector2 point, Transform elementTransform, Canvas canvas)",
                  RectTransformUtility_PixelAdjustPoint);
    VURDEL_METHOD("private static void INTERNAL_CALL_PixelAdjustPoint(ref Vector2 point, Transform elementTransform, Canvas canvas, out Vector2 value)",
                  INTERNAL_CALL_PixelAdjustPoint);
    VURDEL_METHOD("public static Rect PixelAdjustRect(RectTransform rectTransform, Canvas canvas)", RectTransformUtility_PixelAdjustRect);
    VURDEL_METHOD("private static void INTERNAL_CALL_PixelAdjustRect(RectTransform rectTransform, Canvas canvas, out Rect value)",
                  INTERNAL_CALL_PixelAdjustRect);
    VURDEL_METHOD("public static Ray ScreenPointToRay(Camera cam, Vector2 screenPos)", RectTransformUtility_ScreenPointToRay);
    VURDEL_METHOD("public static bool ScreenPointToWorldPointInRectangle(RectTransform rect, Vector2 screenPoint, Camera cam, out Vector3 worldPoint)",
                  RectTransformUtility_ScreenPointToWorldPointInRectangle);
    VURDEL_METHOD("public static bool ScreenPointToLocalPointInRectangle(RectTransform rect, Vector2 screenPoint, Camera cam, out Vector2 localPoint)",
                  RectTransformUtility_ScreenPointToLocalPointInRectangle);
    VURDEL_METHOD("public static void MirrorRectOnAxis(RectTransform rect, int axis, bool keepPositioning, bool recursive)",
                  RectTransformUtility_MirrorRectOnAxis);
    VURDEL_METHOD("public static void SwapRectAxes(RectTransform rect, bool keepPositioning, bool recursive)", RectTransformUtility_SwapRectAxes);
}
}
