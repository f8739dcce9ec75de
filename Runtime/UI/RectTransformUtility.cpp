/*
 * Answers whether a screen point hits a rect transform, and rounds points and rectangles to a
 * canvas's pixels. The hit test works on the four corners, either projected to world x and y or
 * met by a camera ray in the rectangle's own space. Snapping first finds the reference canvas,
 * then goes from element space to that canvas's space, rounds there and comes back. Without a
 * reference canvas the input is returned as it came.
 */
#include "Runtime/UI/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/UI/Canvas.h"

namespace UI
{
namespace
{
constexpr float kMinDirectionSqrLength = 1e-10f;
constexpr float kMinPerspectiveW = 1e-7f;

float SegmentDistance(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f ab(b.x - a.x, b.y - a.y);
    const float length = ab.x * ab.x + ab.y * ab.y;
    // The divisor is the squared length, which makes t the fraction of the way from a to b. A
    // segment of zero length takes t = 0, so the result is the distance to a.
    float t = length > 0.0f ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float dx = a.x + ab.x * t - p.x;
    const float dy = a.y + ab.y * t - p.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Goes round the rectangle from (x, y), so neighbours in the array share an edge and corners 0 and
// 2 lie on a diagonal. Both hit tests depend on this order.
void LocalCorners(const Rectf& r, Vector3f corners[4])
{
    corners[0] = Vector3f(r.x, r.y, 0.0f);
    corners[1] = Vector3f(r.x, r.y + r.height, 0.0f);
    corners[2] = Vector3f(r.x + r.width, r.y + r.height, 0.0f);
    corners[3] = Vector3f(r.x + r.width, r.y, 0.0f);
}

bool TransformWithDivide(const Matrix4x4f& m, const Vector3f& p, Vector3f& out)
{
    const Vector4f v = m.MultiplyVector4(Vector4f(p.x, p.y, p.z, 1.0f));
    if (std::fabs(v.w) <= kMinPerspectiveW)
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    out = Vector3f(v.x / v.w, v.y / v.w, v.z / v.w);
    return true;
}

// The reference canvas of pixel snapping, or null outside its scope.
Canvas* ReferenceCanvas(Transform* element, Canvas* canvas)
{
    // A scale of zero has to be refused here because Snap divides by it.
    if (element == nullptr || canvas == nullptr || canvas->GetRenderMode() == kRenderModeWorld || canvas->GetScaleFactor() == 0.0f ||
        !canvas->GetPixelPerfect())
        return nullptr;
    Canvas* reference = canvas;
    // Climbs only while the next parent is pixel perfect too. A parent that isn't ends the climb,
    // even if a canvas above it is.
    while (reference->GetParentCanvas() != nullptr && reference->GetParentCanvas()->GetPixelPerfect())
        reference = reference->GetParentCanvas();
    return reference->GetRectTransform() != nullptr ? reference : nullptr;
}

struct Snapper
{
    Matrix4x4f toReference;
    Matrix4x4f fromReference;
    Vector2f origin;
    float scale;

    Vector2f Snap(const Vector2f& point) const
    {
        Vector3f p;
        TransformWithDivide(toReference, Vector3f(point.x, point.y, 0.0f), p);
        // Rounds to whole pixels counted from the reference rectangle's corner, with halves going
        // up. With origin 0 and scale 2, 10.3 becomes floor(20.6 + 0.5) / 2 = 10.5.
        p.x = origin.x + std::floor(scale * (p.x - origin.x) + 0.5f) / scale;
        p.y = origin.y + std::floor(scale * (p.y - origin.y) + 0.5f) / scale;
        Vector3f back;
        TransformWithDivide(fromReference, p, back);
        return Vector2f(back.x, back.y);
    }
};

Snapper MakeSnapper(Transform& element, Canvas& reference)
{
    RectTransform& rect = *reference.GetRectTransform();
    Snapper snapper;
    snapper.toReference = rect.GetWorldToLocalMatrix();
    // The product takes a point from element space through world space into the reference canvas's
    // space.
    snapper.toReference.MultiplyInPlace(element.GetLocalToWorldMatrix());
    Matrix4x4f::InvertFull(snapper.toReference, snapper.fromReference);
    const Rectf r = rect.GetRect();
    snapper.origin = Vector2f(r.x, r.y);
    snapper.scale = reference.GetScaleFactor();
    return snapper;
}
} // namespace

bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& point, Camera* camera)
{
    if (rect == nullptr)
        return false;
    Vector3f corners[4];
    LocalCorners(rect->GetRect(), corners);
    if (camera == nullptr)
    {
        Vector2f world[4];
        for (int i = 0; i < 4; ++i)
        {
            const Vector3f w = rect->TransformPoint(corners[i]);
            world[i] = Vector2f(w.x, w.y);
        }
        bool inside = false;
        for (int i = 0, j = 3; i < 4; j = i++)
        {
            const Vector2f& a = world[i];
            const Vector2f& b = world[j];
            // Counts the edges crossed by a horizontal line from the point; an odd count means
            // inside. The y comparison skips horizontal edges, which also keeps the division from
            // having a zero divisor.
            if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        if (inside)
            return true;
        // The crossing count can go either way for a point exactly on an edge, so a distance of
        // exactly zero to one of the four edges decides.
        float distance = SegmentDistance(point, world[0], world[1]);
        for (int i = 1; i < 4; ++i)
            distance = std::min(distance, SegmentDistance(point, world[i], world[(i + 1) % 4]));
        return distance == 0.0f;
    }
    Vector3f origin;
    Vector3f direction;
    camera->ScreenPointToRay(point.x, point.y, origin, direction);
    const Vector3f localDirection = rect->InverseTransformDirection(direction);
    const float length = localDirection.x * localDirection.x + localDirection.y * localDirection.y + localDirection.z * localDirection.z;
    // A direction that shrinks to almost nothing in local space can't be normalised, so it counts
    // as a miss.
    if (length <= kMinDirectionSqrLength)
        return false;
    const Ray ray(rect->InverseTransformPoint(origin), localDirection * (1.0f / std::sqrt(length)));
    float distance = 0.0f;
    // The two triangles share the diagonal from corner 0 to corner 2 and together cover the
    // rectangle.
    return IntersectRayTriangle(ray, corners[0], corners[1], corners[2], distance) || IntersectRayTriangle(ray, corners[0], corners[2], corners[3], distance);
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas)
{
    Canvas* reference = ReferenceCanvas(element, canvas);
    if (reference == nullptr)
        return point;
    return MakeSnapper(*element, *reference).Snap(point);
}

Rectf PixelAdjustRect(RectTransform* element, Canvas* canvas)
{
    if (element == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const Rectf r = element->GetRect();
    Canvas* reference = ReferenceCanvas(element, canvas);
    if (reference == nullptr)
        return r;
    const Snapper snapper = MakeSnapper(*element, *reference);
    // Each midpoint gives one coordinate: left and right give x, bottom and top give y. The edges
    // are rounded, not the size: unrotated at scale 1 and origin 0, x 0.3 and width 10.4 snap to
    // edges 0 and 11, so the width becomes 11, not 10.
    const Vector2f left = snapper.Snap(Vector2f(r.x, r.y + r.height * 0.5f));
    const Vector2f bottom = snapper.Snap(Vector2f(r.x + r.width * 0.5f, r.y));
    const Vector2f right = snapper.Snap(Vector2f(r.x + r.width, r.y + r.height * 0.5f));
    const Vector2f top = snapper.Snap(Vector2f(r.x + r.width * 0.5f, r.y + r.height));
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}
} // namespace UI
