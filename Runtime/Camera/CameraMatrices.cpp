/*
 * Derives a camera's view, projection, clip and culling matrices and converts points between
 * world, screen and viewport space. Implicit matrices come from the transform and the lens values;
 * a matrix set from outside clears its implicit flag and is then returned as it stands. The const
 * getters refresh cached members through dirty flags, and the view getter can itself mark the
 * combined clip matrix stale, so it has to run before that flag is tested. Screen conversions
 * share the rounded pixel rect, and the screen-to-world direction goes through Unproject.
 */
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Geometry/Plane.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Platform/ShellDisplayFunctions.h"
#include "Runtime/Settings/ScreenManager.h"

namespace
{
// Clip depth of the helper point in Unproject. The point only fixes the pixel's line, because the
// result is rescaled to the requested distance afterwards.
constexpr float kUnprojectDepth = 0.95f;
constexpr float kMinClipW = 1e-7f;
constexpr float kMinForwardDistance = 1e-6f;
// Distance past the near plane of the second point that gives a perspective ray its direction.
constexpr float kRayFarOffset = 1000.0f;

// Null when the camera has no game object or the object has no transform; callers then use an
// identity placement.
const Transform* CameraTransform(const Camera& camera)
{
    const GameObject* gameObject = camera.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// True when the last row is exactly (0, 0, 0, 1), so w stays 1 as in an orthographic projection. A
// perspective matrix has -1 in the third entry and fails the test.
bool IsAffineRow(const Matrix4x4f& m)
{
    return m.Get(3, 0) == 0.0f && m.Get(3, 1) == 0.0f && m.Get(3, 2) == 0.0f && m.Get(3, 3) == 1.0f;
}

Vector4f RowOf(const Matrix4x4f& m, int row)
{
    return m.GetRow(row);
}

Vector4f Add(const Vector4f& a, const Vector4f& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
Vector4f Sub(const Vector4f& a, const Vector4f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }

// Divides all four numbers by the normal's length so that the distance is in world units: (0, 0,
// 2, 6) becomes normal (0, 0, 1) with distance 3. A zero normal is passed on unscaled to avoid
// dividing by zero.
Plane NormalizedPlane(const Vector4f& p)
{
    const Vector3f normal(p.x, p.y, p.z);
    const float length = Magnitude(normal);
    return length > 0.0f ? Plane(normal / length, p.w / length) : Plane(normal, p.w);
}

} // namespace

// ---- matrices

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    if (!m_ImplicitWorldToCamera)
        return m_WorldToCameraMatrix;
    // The transform is read on every call: a move between two getters must
    // show even when no change message reached the camera.
    Matrix4x4f view;
    // The transform looks down its positive z axis while view space looks down negative z, hence
    // the flip. It is the left factor, so it applies after the world-to-local step.
    view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    if (const Transform* transform = CameraTransform(*this))
        view.MultiplyInPlace(transform->GetWorldToLocalMatrixNoScale());
    // The clip matrix is marked stale only when the view really differs or was flagged dirty, so a
    // camera at rest does not multiply its matrices again on every call.
    if (m_DirtyWorldToCamera || std::memcmp(&view, &m_WorldToCameraMatrix, sizeof(view)) != 0)
    {
        m_WorldToCameraMatrix = view;
        m_DirtyWorldToClip = true;
    }
    m_DirtyWorldToCamera = false;
    return m_WorldToCameraMatrix;
}

// From here on the getter ignores the transform, until the implicit flag is set again.
void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCamera = false;
    m_DirtyWorldToClip = true;
}

void Camera::ComputeProjection(Matrix4x4f& output) const
{
    if (m_Orthographic)
    {
        // The orthographic size is half the height of the view: size 5 with aspect 2 spans -10 to
        // 10 across and -5 to 5 upwards.
        const float s = m_OrthographicSize;
        output.SetOrtho(-s * m_Aspect, s * m_Aspect, -s, s, m_NearClip, m_FarClip);
    }
    else
    {
        output.SetPerspective(m_FieldOfView, m_Aspect, m_NearClip, m_FarClip);
    }
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    // An explicit projection is never recomputed here, even when the dirty flag is set.
    if (m_DirtyProjection && m_ImplicitProjection)
    {
        ComputeProjection(m_ProjectionMatrix);
        m_DirtyProjection = false;
    }
    return m_ProjectionMatrix;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjection = false;
    m_DirtyWorldToClip = true;
    // Zeros in these two entries mean that the near plane is not tilted, so the matrix also serves
    // as the non-oblique one. A tilted matrix leaves the previous non-oblique projection in place.
    if (matrix.Get(2, 0) == 0.0f && matrix.Get(2, 1) == 0.0f)
    {
        m_NonObliqueProjectionMatrix = matrix;
        m_ImplicitNonObliqueProjection = false;
    }
}

// Both flags return to implicit before the dirty mark, so that the next getter rebuilds each
// projection from the lens values.
void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjection = true;
    m_ImplicitNonObliqueProjection = true;
    MarkProjectionDirty();
}

Matrix4x4f Camera::GetNonObliqueProjectionMatrix(float nearDistance) const
{
    if (m_DirtyNonObliqueProjection && m_ImplicitNonObliqueProjection)
    {
        ComputeProjection(m_NonObliqueProjectionMatrix);
        m_DirtyNonObliqueProjection = false;
    }
    // The changes below go into a copy; the cached matrix keeps its own near plane for the next
    // call.
    Matrix4x4f m = m_NonObliqueProjectionMatrix;
    const float d = nearDistance;
    const float farClip = m_FarClip;
    if (IsAffineRow(m))
    {
        // Only the depth row depends on the near distance in an orthographic projection. With d =
        // 1 and a far clip of 11 the entries are -0.2 and -1.2, which takes view z -1 to -1 and
        // view z -11 to 1.
        m.Get(2, 2) = -2.0f / (farClip - d);
        m.Get(2, 3) = -(d + farClip) / (farClip - d);
        return m;
    }
    // The same side slopes, cut at the new near distance.
    const float left = d * (m.Get(0, 2) - 1.0f) / m.Get(0, 0);
    // The edges are read back from the matrix, so an off-centre projection keeps its shift. With a
    // horizontal scale of 1, no shift and d = 0.5, left is -0.5 and right is 0.5.
    const float right = d * (m.Get(0, 2) + 1.0f) / m.Get(0, 0);
    const float bottom = d * (m.Get(1, 2) - 1.0f) / m.Get(1, 1);
    const float top = d * (m.Get(1, 2) + 1.0f) / m.Get(1, 1);
    m.SetFrustum(left, right, top, bottom, d, farClip);
    return m;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    // Both getters run before the test because fetching the view may set m_DirtyWorldToClip.
    // Testing the flag first could return a matrix for an old transform.
    const Matrix4x4f& view = GetWorldToCameraMatrix();
    const Matrix4x4f& projection = GetProjectionMatrix();
    if (m_DirtyWorldToClip)
    {
        m_WorldToClipMatrix = projection;
        m_WorldToClipMatrix.MultiplyInPlace(view);
        m_DirtyWorldToClip = false;
    }
    return m_WorldToClipMatrix;
}

// An implicit culling matrix follows the clip matrix on every call, while an explicit one is
// returned untouched.
const Matrix4x4f& Camera::GetCullingMatrix() const
{
    if (m_ImplicitCullingMatrix)
        m_CullingMatrix = GetWorldToClipMatrix();
    return m_CullingMatrix;
}

// Inverts the view matrix instead of reading the transform, so an explicit view matrix is honoured
// too.
Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f inverse;
    Matrix4x4f::InvertFull(GetWorldToCameraMatrix(), inverse);
    return inverse;
}

const Matrix4x4f& Camera::GetStereoViewMatrix(int32_t eye) const
{
    return m_StereoViewMatrices[eye != 0 ? 1 : 0];
}

const Matrix4x4f& Camera::GetStereoProjectionMatrix(int32_t eye) const
{
    return m_StereoProjectionMatrices[eye != 0 ? 1 : 0];
}

// Multiplied anew on each call, with no dirty flag. The returned reference is to a per-eye member
// that the next call for the same eye overwrites.
const Matrix4x4f& Camera::GetStereoWorldToClipMatrix(int32_t eye) const
{
    const int32_t index = eye != 0 ? 1 : 0;
    m_StereoWorldToClipMatrices[index] = GetStereoProjectionMatrix(index);
    m_StereoWorldToClipMatrices[index].MultiplyInPlace(GetStereoViewMatrix(index));
    return m_StereoWorldToClipMatrices[index];
}

float Camera::GetProjectionNear() const
{
    const Matrix4x4f& p = GetProjectionMatrix();
    // The planes are read out of the matrix only when it is explicit and these entries are zero.
    // An implicit, off-centre or tilted projection answers with the clip value.
    if (m_ImplicitProjection || p.Get(0, 1) != 0.0f || p.Get(0, 2) != 0.0f || p.Get(1, 0) != 0.0f || p.Get(1, 2) != 0.0f ||
        p.Get(2, 0) != 0.0f || p.Get(2, 1) != 0.0f)
        return m_NearClip;
    // The fourth row plus the third is the near plane. For near 1 and far 3 the rows are (0, 0,
    // -1, 0) and (0, 0, -2, -3); the sum is (0, 0, -3, -3) and the result 3 / 3 = 1.
    const Vector4f sum = Add(RowOf(p, 3), RowOf(p, 2));
    return -sum.w / Magnitude(Vector3f(sum.x, sum.y, sum.z));
}

float Camera::GetProjectionFar() const
{
    const Matrix4x4f& p = GetProjectionMatrix();
    if (m_ImplicitProjection || p.Get(0, 1) != 0.0f || p.Get(0, 2) != 0.0f || p.Get(1, 0) != 0.0f || p.Get(1, 2) != 0.0f ||
        p.Get(2, 0) != 0.0f || p.Get(2, 1) != 0.0f)
        return m_FarClip;
    // The fourth row minus the third is the far plane. The same matrix gives (0, 0, 1, 3), so the
    // result is 3.
    const Vector4f difference = Sub(RowOf(p, 3), RowOf(p, 2));
    return difference.w / Magnitude(Vector3f(difference.x, difference.y, difference.z));
}

void Camera::CalculateProjectionMatrix(Matrix4x4f& output, float nearClip, float farClip, float fieldOfView, float aspect) const
{
    if (m_Orthographic)
    {
        const float s = m_OrthographicSize;
        output.SetOrtho(-s * m_Aspect, s * m_Aspect, -s, s, nearClip, farClip);
    }
    else
    {
        output.SetPerspective(fieldOfView, aspect, nearClip, farClip);
    }
}

// Read from the transform even when the view matrix is explicit; without a transform it is the
// world origin.
Vector3f Camera::GetPosition() const
{
    const Transform* transform = CameraTransform(*this);
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f Camera::GetForward() const
{
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    // View space looks down negative z, so the negated z axis points ahead. An explicit view
    // matrix with scale gives a vector that is not of unit length, which is why some callers
    // normalize it.
    return -cameraToWorld.GetAxisZ();
}

void Camera::SaveMatrices(MatrixSnapshot& snapshot) const
{
    // These two go through the getters so that the snapshot holds current values and not stale
    // caches.
    snapshot.worldToCamera = GetWorldToCameraMatrix();
    snapshot.projection = GetProjectionMatrix();
    snapshot.nonObliqueProjection = m_NonObliqueProjectionMatrix;
    snapshot.implicitWorldToCamera = m_ImplicitWorldToCamera;
    snapshot.implicitProjection = m_ImplicitProjection;
    snapshot.implicitNonObliqueProjection = m_ImplicitNonObliqueProjection;
}

void Camera::RestoreMatrices(const MatrixSnapshot& snapshot)
{
    m_WorldToCameraMatrix = snapshot.worldToCamera;
    m_ProjectionMatrix = snapshot.projection;
    m_NonObliqueProjectionMatrix = snapshot.nonObliqueProjection;
    m_ImplicitWorldToCamera = snapshot.implicitWorldToCamera;
    m_ImplicitProjection = snapshot.implicitProjection;
    m_ImplicitNonObliqueProjection = snapshot.implicitNonObliqueProjection;
    // The flags are back in place by now, so implicit matrices are rebuilt on demand while
    // explicit ones keep the restored values.
    MarkAllMatricesDirty();
}

void Camera::SetCurrentStereoNonJitteredWorldToClip(int32_t eye, const Matrix4x4f& matrix)
{
    m_StereoCurrentNonJitteredWorldToClip[eye != 0 ? 1 : 0] = matrix;
}

// Moves this frame's matrices into the previous-frame slots, so it has to run before the current
// ones are overwritten. A stereo camera moves its two eyes and leaves the mono pair alone.
void Camera::CopyCurrentToPreviousWorldToClip()
{
    if (IsStereoEnabled())
    {
        m_StereoPreviousNonJitteredWorldToClip[0] = m_StereoCurrentNonJitteredWorldToClip[0];
        m_StereoPreviousNonJitteredWorldToClip[1] = m_StereoCurrentNonJitteredWorldToClip[1];
        return;
    }
    m_PreviousNonJitteredWorldToClip = m_CurrentNonJitteredWorldToClip;
}

// Falls back to the ordinary projection until a separate one has been set.
const Matrix4x4f& Camera::GetNonJitteredProjectionMatrix() const
{
    return m_HasNonJitteredProjection ? m_NonJitteredProjectionMatrix : GetProjectionMatrix();
}

void Camera::SetNonJitteredProjectionMatrix(const Matrix4x4f& matrix)
{
    m_NonJitteredProjectionMatrix = matrix;
    m_HasNonJitteredProjection = true;
}

float Camera::CalculateCullingPlanes(const Matrix4x4f& matrix, bool forceExactPlanes, float farDistance, Plane planes[6]) const
{
    const Vector4f r0 = RowOf(matrix, 0);
    const Vector4f r1 = RowOf(matrix, 1);
    const Vector4f r2 = RowOf(matrix, 2);
    const Vector4f r3 = RowOf(matrix, 3);
    // A point is inside when -w <= x <= w, and likewise for y and z, so each plane is the fourth
    // row plus or minus another row. The order is left, right, bottom, top, near, far, with
    // normals pointing inwards.
    planes[0] = NormalizedPlane(Add(r3, r0));
    planes[1] = NormalizedPlane(Sub(r3, r0));
    planes[2] = NormalizedPlane(Add(r3, r1));
    planes[3] = NormalizedPlane(Sub(r3, r1));
    planes[4] = NormalizedPlane(Add(r3, r2));
    planes[5] = NormalizedPlane(Sub(r3, r2));
    // With an explicit view matrix the near and far planes from the matrix stay. The far plane's
    // distance is the camera's offset along the view direction plus the far distance, so the
    // subtraction returns the same kind of value as the end of the method.
    if (!m_ImplicitWorldToCamera && !forceExactPlanes)
        return planes[5].distance - farDistance;
    const Vector3f p = GetPosition();
    Vector3f d = GetForward();
    const float length = Magnitude(d);
    d = length > 1e-5f ? d / length : Vector3f(0.0f, 0.0f, 0.0f);
    const float base = Dot(d, p);
    // Near and far are placed by distance along the view direction. At z = 10 looking along
    // positive z, with near 1 and far distance 100, base is 10 and the plane distances are -11 and
    // 110, so z from 11 to 110 is inside.
    planes[4] = Plane(d, -base - m_NearClip);
    planes[5] = Plane(-d, base + farDistance);
    return base;
}

// ---- rectangles

void Camera::GetTargetSize(float& width, float& height) const
{
    if (const RenderTexture* target = GetTargetTexture())
    {
        width = static_cast<float>(target->GetWidth());
        height = static_cast<float>(target->GetHeight());
        return;
    }
    const RenderSurfaceBase* color = m_TargetColorSurfaces[0].object;
    if (color != nullptr)
    {
        // An explicit surface, or the back buffer's own size.
        width = static_cast<float>(color->width);
        height = static_cast<float>(color->height);
        return;
    }
    int displayWidth = 0;
    int displayHeight = 0;
    if (m_TargetDisplay != 0 && GetDisplayRenderingSize(m_TargetDisplay, displayWidth, displayHeight))
    {
        width = static_cast<float>(displayWidth);
        height = static_cast<float>(displayHeight);
        return;
    }
    const ScreenManager* screen = GetScreenManagerPtr();
    width = screen != nullptr ? static_cast<float>(screen->GetWidth()) : 0.0f;
    height = screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0f;
}

Rectf Camera::GetPixelRect() const
{
    float w = 0.0f;
    float h = 0.0f;
    GetTargetSize(w, h);
    const Rectf& v = m_NormalizedViewPortRect;
    const float x = w * v.x;
    const float y = h * v.y;
    // The far edges are computed before clamping, so a viewport that overhangs the target is cut
    // and not shifted. On a 100 wide target, x -0.1 with width 0.5 runs from -10 to 40 and becomes
    // 0 to 40. A viewport fully outside gets zero size.
    const float right = x + w * v.width;
    const float top = y + h * v.height;
    Rectf rect;
    rect.x = std::max(x, 0.0f);
    rect.y = std::max(y, 0.0f);
    rect.width = std::max(0.0f, std::min(right, w) - rect.x);
    rect.height = std::max(0.0f, std::min(top, h) - rect.y);
    return rect;
}

RectInt Camera::GetRoundedPixelRect() const
{
    return RoundRectToPixelRect(GetPixelRect());
}

Rectf Camera::GetRenderRectangle() const
{
    const RenderTexture* current = GetCurrentTargetTexture();
    // A current target that is neither the camera's texture nor its first colour texture is
    // covered in full, from its own corner; the viewport applies to the camera's own targets.
    if (current != nullptr && current != GetTargetTexture() && current != GetTargetColorTexture(0))
        return Rectf(0.0f, 0.0f, static_cast<float>(current->GetWidth()), static_cast<float>(current->GetHeight()));
    return GetPixelRect();
}

// ---- conversions

bool Camera::Unproject(const RectInt& rect, float x, float y, float distance, Vector3f& out) const
{
    Matrix4x4f clipToWorld;
    Matrix4x4f::InvertFull(GetWorldToClipMatrix(), clipToWorld);
    // Maps the rect to -1..1: with x = 50 in a rect that starts at 0 and is 200 wide, clip x is
    // -0.5.
    const Vector4f clip((x - static_cast<float>(rect.x)) * 2.0f / static_cast<float>(rect.width) - 1.0f,
                        (y - static_cast<float>(rect.y)) * 2.0f / static_cast<float>(rect.height) - 1.0f, kUnprojectDepth, 1.0f);
    const Vector4f world = clipToWorld.MultiplyVector4(clip);
    // Written as a negated comparison so that a NaN fails as well. On failure the output is left
    // untouched.
    if (!(std::abs(world.w) > kMinClipW))
        return false;
    const Vector3f q(world.x / world.w, world.y / world.w, world.z / world.w);
    const Vector3f p = GetPosition();
    const Vector3f d = GetForward();
    const float t = Dot(d, q - p);
    if (!(std::abs(t) >= kMinForwardDistance))
        return false;
    // t is how far ahead of the camera q lies. A perspective point is scaled along the line from
    // the camera, so t = 4 and distance 2 halve the offset; an orthographic point slides along the
    // view direction, here by -2.
    out = IsAffineRow(clipToWorld) ? q + d * (distance - t) : p + (q - p) * (distance / t);
    return true;
}

void Camera::ScreenPointToRay(float x, float y, Vector3f& origin, Vector3f& direction) const
{
    const RectInt rect = GetRoundedPixelRect();
    Vector3f far;
    if (Unproject(rect, x, y, m_NearClip, origin))
    {
        // Orthographic rays are parallel, so the view direction holds for every pixel.
        if (m_Orthographic)
        {
            direction = Normalize(GetForward());
            return;
        }
        if (Unproject(rect, x, y, m_NearClip + kRayFarOffset, far))
        {
            direction = Normalize(far - origin);
            return;
        }
    }
    // Reached when either point fails; it overwrites an origin the first call may have filled in.
    origin = GetPosition();
    direction = Vector3f(0.0f, 0.0f, 1.0f);
}

// screen.z is the distance ahead of the camera, not a depth-buffer value. Failure returns the zero
// vector, which a caller cannot tell from a real point at the origin.
Vector3f Camera::ScreenToWorldPoint(const Vector3f& screen) const
{
    Vector3f out;
    return Unproject(GetRoundedPixelRect(), screen.x, screen.y, screen.z, out) ? out : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& viewport) const
{
    const Rectf f = GetPixelRect();
    return ScreenToWorldPoint(Vector3f(f.x + viewport.x * f.width, f.y + viewport.y * f.height, viewport.z));
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& world, bool* ok) const
{
    const Vector4f clip = GetWorldToClipMatrix().MultiplyVector4(Vector4f(world, 1.0f));
    // A w near zero means the point cannot be divided into screen space. A point behind a
    // perspective camera has a negative w and still passes; its negative z in the result tells it
    // apart.
    if (!(std::abs(clip.w) > kMinClipW))
    {
        if (ok != nullptr)
            *ok = false;
        return Vector3f(0.0f, 0.0f, 0.0f);
    }
    if (ok != nullptr)
        *ok = true;
    const RectInt r = GetRoundedPixelRect();
    return Vector3f(static_cast<float>(r.x) + (clip.x / clip.w + 1.0f) * static_cast<float>(r.width) * 0.5f,
                    static_cast<float>(r.y) + (clip.y / clip.w + 1.0f) * static_cast<float>(r.height) * 0.5f, Dot(GetForward(), world - GetPosition()));
}

// Needs a pixel rect of non-zero size, since both axes are divided by it.
Vector3f Camera::ScreenToViewportPoint(const Vector3f& screen) const
{
    const Rectf f = GetPixelRect();
    return Vector3f((screen.x - f.x) / f.width, (screen.y - f.y) / f.height, screen.z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& world) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(world));
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& viewport) const
{
    Matrix4x4f inverse;
    Matrix4x4f::InvertFull(GetProjectionMatrix(), inverse);
    const Vector4f n(2.0f * viewport.x - 1.0f, 2.0f * viewport.y - 1.0f, 2.0f * (viewport.z - m_NearClip) / m_FarClip - 1.0f, 1.0f);
    const Vector4f c = inverse.MultiplyVector4(n);
    // The requested depth is returned unchanged; only x and y come from the inverse projection. A
    // w near zero gives the point on the view axis.
    if (std::abs(c.w) > kMinClipW)
        return Vector3f(c.x / c.w, c.y / c.w, viewport.z);
    return Vector3f(0.0f, 0.0f, viewport.z);
}

// Measures between the two bottom corners at the far clip distance: a 90 degree horizontal view
// with far clip 100 gives 200.
float Camera::GetFrustumWidthAtFarPlane() const
{
    const Rectf f = GetPixelRect();
    const Vector3f left = ScreenToWorldPoint(Vector3f(f.x, f.y, m_FarClip));
    const Vector3f right = ScreenToWorldPoint(Vector3f(f.x + f.width, f.y, m_FarClip));
    return Magnitude(right - left);
}
