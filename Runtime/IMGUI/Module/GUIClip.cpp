/*
 * Keeps the stack of nested GUI clip rectangles and derives from its top entry the local mouse
 * position, the visible rect and, on repaint, the device's projection and clip mask. BeginGUIClips
 * must come first, because it records the absolute mouse position and pushes the base clip that
 * PushGUIClip needs. Pushing, popping or changing the matrix then ends in ApplyGUIClip, which
 * works everything out again for the new top. EndGUIClips removes the base clip and gives the
 * event its absolute mouse values back.
 */
#include "Runtime/IMGUI/Module/GUIClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/IMGUI/Module/GUIState.h"
#include "Runtime/Input/GUI/InputEvent.h"
#include "Runtime/Platform/ShellDisplayFunctions.h"
#include "Runtime/Settings/ScreenManager.h"

namespace
{
Rectf s_ClipTextureRect(0.0f, 0.0f, 1.0f, 1.0f);
// Scale of the clip applied last, shared by all clip states; it keeps its value after the clips
// end.
float s_PixelScale = 1.0f;

constexpr float kTinyW = 0.0000001f;

// The point through the matrix, divided by w; (0, 0) when w is about 0.
Vector2f MapPoint(const Matrix4x4f& matrix, const Vector2f& point)
{
    const Vector4f q = matrix.MultiplyVector4(Vector4f(point.x, point.y, 0.0f, 1.0f));
    if (std::fabs(q.w) <= kTinyW)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(q.x / q.w, q.y / q.w);
}

Vector2f MapProjected(const Matrix4x4f& matrix, float x, float y)
{
    return MapPoint(matrix, Vector2f(x, y));
}

// Where the repaint draws: the active render target, else the event's display.
void GetTargetSize(GfxDevice& device, int32_t display, int32_t& width, int32_t& height)
{
    const RenderSurfaceHandle color = device.GetActiveRenderColorSurface(0);
    if (color.IsValid() && !color.object->backBuffer)
    {
        width = color.object->width;
        height = color.object->height;
        return;
    }
    // The size stays 0 x 0 when there is no screen manager; the caller raises its divisors to 1
    // for that case.
    width = 0;
    height = 0;
    if (display > 0 && display < ShellDisplayCount() && GetDisplayRenderingSize(display, width, height))
        return;
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        width = screen->GetWidth();
        height = screen->GetHeight();
    }
}

void SetUpDeviceForClip(GUIClipState& state, const InputEvent& event, const GUIClip& top)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    int32_t width = 0;
    int32_t height = 0;
    GetTargetSize(*device, event.displayIndex, width, height);
    device->SetViewport(RectInt{0, 0, width, height});
    const float w = static_cast<float>(std::max(width, 1));
    const float h = static_cast<float>(std::max(height, 1));

    // Origin and corner both go through visibleMatrix. The projection adds one and subtracts the
    // other, so the matrix's translation counts once for a drawn point, not twice.
    const Vector2f origin = MapProjected(state.visibleMatrix, top.screenRect.x - top.renderOffset.x, top.screenRect.y - top.renderOffset.y);
    // The clip's size cancels out against the ortho extent below. With an 800 pixel target, a 400
    // wide clip at x 100, no offsets and an identity matrix, the scale is 0.5: local x 0 is placed
    // at 50, which is 50 / 400 of the extent and so pixel 100.
    const Vector3f scale(std::max(top.screenRect.width, 0.0f) / w, std::max(top.screenRect.height, 0.0f) / h, 1.0f);
    Matrix4x4f place;
    place.SetScale(scale);
    place.SetPosition(Vector3f(scale.x * origin.x, scale.y * origin.y, 0.0f));

    const Vector2f corner = MapProjected(state.visibleMatrix, -top.scrollOffset.x, -top.scrollOffset.y);
    const float left = scale.x * corner.x;
    const float topEdge = scale.y * corner.y;
    const float pixelsPerPoint = GUIStatesExist() ? GetGUIState().pixelsPerPoint : 1.0f;
    Matrix4x4f projection;
    // The larger y is passed as the bottom, so y grows downwards. Dividing by pixelsPerPoint
    // shrinks the extent: at 2, one point covers two pixels.
    projection.SetOrtho(left, left + top.screenRect.width / pixelsPerPoint, topEdge + top.screenRect.height / pixelsPerPoint, topEdge, -1.0f, 100.0f);
    projection.MultiplyInPlace(place);
    projection.MultiplyInPlace(state.visibleMatrix);
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(Matrix4x4f::identity);
    SetGUIClipTextureMatrix(state.visibleRect);
}
}

GUIClipState::GUIClipState()
    : clips(kMemManager),
      absoluteMousePosition(0.0f, 0.0f),
      absoluteLastMousePosition(0.0f, 0.0f),
      visibleRect(0.0f, 0.0f, 0.0f, 0.0f),
      enclosingRect(kGUIEnclosingRect),
      mouseInsideClip(0)
{
    matrix.SetIdentity();
    inverseMatrix.SetIdentity();
    visibleMatrix.SetIdentity();
    inverseVisibleMatrix.SetIdentity();
    baseMatrix.SetIdentity();
}

void BeginGUIClips(GUIClipState& state, InputEvent& event)
{
    state.absoluteMousePosition = event.mousePosition;
    state.absoluteLastMousePosition = event.mousePosition - event.delta;
    // Each matrix is reset together with its inverse. ApplyGUIClip skips the inversion when
    // visibleMatrix has not changed, so a stale inverse would stay in use.
    state.visibleMatrix.SetIdentity();
    state.inverseVisibleMatrix.SetIdentity();
    state.matrix.SetIdentity();
    state.inverseMatrix.SetIdentity();
    state.baseMatrix.SetIdentity();
    state.clips.clear();
    GUIClip base;
    base.screenRect = kGUIEnclosingRect;
    base.requestedRect = kGUIEnclosingRect;
    // The scroll offset cancels the rect's own position, so local coordinates in the base clip
    // equal absolute ones.
    base.scrollOffset = Vector2f(-kGUIEnclosingRect.x, -kGUIEnclosingRect.y);
    base.globalScrollOffset = Vector2f(0.0f, 0.0f);
    base.renderOffset = Vector2f(0.0f, 0.0f);
    base.scale = 1.0f;
    state.clips.push_back(base);
    state.enclosingRect = kGUIEnclosingRect;
    ApplyGUIClip(state, event, state.clips.back());
}

void EndGUIClips(GUIClipState& state, InputEvent& event)
{
    // Balance is not checked for ignored or used events. Otherwise exactly the base clip should be
    // left; extra clips are reported, one is popped, and the next BeginGUIClips clears the rest.
    if (event.type != kEventIgnore && event.type != kEventUsed)
    {
        if (state.clips.size() >= 2)
            ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
        else if (state.clips.empty())
        {
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
            return;
        }
    }
    if (!state.clips.empty())
        state.clips.pop_back();
    event.mousePosition = state.absoluteMousePosition;
    // Absolute position minus absolute last position is the delta the event had when BeginGUIClips
    // ran.
    event.delta = state.absoluteMousePosition - state.absoluteLastMousePosition;
}

void ClearGUIClips(GUIClipState& state) { state.clips.clear(); }

void PushGUIClip(GUIClipState& state, InputEvent& event, const Rectf& rect, Vector2f& scrollOffset, const Vector2f& renderOffset, bool resetOffset)
{
    if (state.clips.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClip parent = state.clips.back();
    // The rect is given in the parent's local space; adding the parent's position and scroll makes
    // it absolute. Right and bottom are taken before clamping, so cutting the left or top edge
    // shrinks the clip instead of moving it.
    float left = rect.x + parent.screenRect.x + parent.scrollOffset.x;
    float top = rect.y + parent.screenRect.y + parent.scrollOffset.y;
    float right = left + rect.width;
    float bottom = top + rect.height;
    if (left < parent.screenRect.x)
    {
        // The part cut off goes into the caller's scroll offset, so local 0 keeps its place. With
        // a parent at 100 scrolled by -30, a rect at 10 starts at 80: left becomes 100 and the
        // scroll gets -20, which puts local 20 at the clip's edge.
        scrollOffset.x += left - parent.screenRect.x;
        left = parent.screenRect.x;
    }
    if (top < parent.screenRect.y)
    {
        scrollOffset.y += top - parent.screenRect.y;
        top = parent.screenRect.y;
    }
    // The outer max keeps a rect that lies wholly outside the parent at size 0 instead of a
    // negative one.
    right = std::max(std::min(right, parent.screenRect.x + parent.screenRect.width), left);
    bottom = std::max(std::min(bottom, parent.screenRect.y + parent.screenRect.height), top);
    const float width = right - left;
    const float height = bottom - top;

    GUIClip clip;
    clip.requestedRect = rect;
    clip.scale = 1.0f;
    if (!resetOffset)
    {
        clip.screenRect = Rectf(left, top, width, height);
        clip.scrollOffset = scrollOffset;
        clip.globalScrollOffset = parent.globalScrollOffset + scrollOffset;
        clip.renderOffset = parent.renderOffset + renderOffset;
    }
    else
    {
        // Undo the GUI matrix's scale so the clip keeps its pixel size.
        const float sx = 1.0f / (state.matrix.Get(0, 0) + 0.000001f);
        const float sy = 1.0f / (state.matrix.Get(1, 1) + 0.000001f);
        // Shrinks or grows about the centre: left 100, width 200 and a matrix scale of 2 give x
        // 150 and width 100, with the centre still at 200.
        clip.screenRect = Rectf(left + width * (1.0f - sx) * 0.5f, top + height * (1.0f - sy) * 0.5f, width * sx, height * sy);
        // Replaces the scroll offset, including what the clamping above added to it.
        scrollOffset = Vector2f(state.matrix.Get(0, 3) * sx, state.matrix.Get(1, 3) * sy);
        clip.scrollOffset = scrollOffset;
        // SetUpDeviceForClip subtracts this from the clip's position, so position and scroll drop
        // out there and drawing is placed by the matrix and the passed render offset alone.
        clip.renderOffset = renderOffset + scrollOffset + Vector2f(clip.screenRect.x, clip.screenRect.y);
        clip.globalScrollOffset = scrollOffset + parent.globalScrollOffset;
    }
    state.clips.push_back(clip);
    ApplyGUIClip(state, event, state.clips.back());
}

void PopGUIClip(GUIClipState& state, InputEvent& event)
{
    // The base clip cannot be popped here; only EndGUIClips takes it off.
    if (state.clips.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    state.clips.pop_back();
    // Mouse position, visible rect and projection still belong to the popped clip, so the parent
    // is applied again.
    ApplyGUIClip(state, event, state.clips.back());
}

// A matrix without an inverse is refused and the old pair stays. On an empty stack the matrix is
// stored but not applied, and BeginGUIClips resets it.
void SetGUIMatrix(GUIClipState& state, InputEvent& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    if (!Matrix4x4f::InvertFull(matrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?");
        return;
    }
    state.matrix = matrix;
    state.inverseMatrix = inverse;
    if (!state.clips.empty())
        ApplyGUIClip(state, event, state.clips.back());
}

Vector2f UnclipPoint(const GUIClipState& state, const Vector2f& point)
{
    if (state.clips.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClip& top = state.clips.back();
    const Vector2f q = MapPoint(state.inverseVisibleMatrix, point);
    // Subtracts the clip's local origin: with an identity matrix, a clip at 100 scrolled by -20
    // turns absolute 150 into local 70.
    return Vector2f(q.x - top.screenRect.x - top.scrollOffset.x, q.y - top.screenRect.y - top.scrollOffset.y);
}

// The top parameter must be the last entry of state.clips, because UnclipPoint reads the clip from
// there.
void ApplyGUIClip(GUIClipState& state, InputEvent& event, GUIClip& top)
{
    Matrix4x4f visibleMatrix = state.baseMatrix;
    visibleMatrix.MultiplyInPlace(state.matrix);
    // Pushes and pops keep the matrix: its inverse is only worked out again
    // when it changed (the two are set together everywhere).
    if (std::memcmp(visibleMatrix.GetPtr(), state.visibleMatrix.GetPtr(), sizeof(Matrix4x4f)) != 0)
    {
        state.visibleMatrix = visibleMatrix;
        Matrix4x4f::InvertFull(state.visibleMatrix, state.inverseVisibleMatrix);
    }
    // Mean length of the two axes: a matrix scaling by 2 and 3 gives 2.5.
    top.scale = (Magnitude(state.visibleMatrix.GetAxisX()) + Magnitude(state.visibleMatrix.GetAxisY())) * 0.5f;
    s_PixelScale = top.scale;

    // Starts from the stored absolute position, not the event's current one, so repeated calls do
    // not add up.
    event.mousePosition = UnclipPoint(state, state.absoluteMousePosition);
    const Vector2f absolute = MapPoint(state.inverseVisibleMatrix, state.absoluteMousePosition);
    state.mouseInsideClip = top.screenRect.Contains(absolute.x, absolute.y) ? 1 : 0;
    // A scroll wheel's delta is the wheel's, not a movement to remap.
    if (event.type != kEventScrollWheel)
        event.delta = event.mousePosition - UnclipPoint(state, state.absoluteLastMousePosition);

    const Rectf& enclosing = state.enclosingRect;
    const float cornersX[4] = {enclosing.x, enclosing.x + enclosing.width, enclosing.x, enclosing.x + enclosing.width};
    const float cornersY[4] = {enclosing.y, enclosing.y, enclosing.y + enclosing.height, enclosing.y + enclosing.height};
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = -minX, maxY = -minX;
    // Under a rotation any corner can be the outermost, so all four are mapped and their bounding
    // box is used.
    for (int corner = 0; corner < 4; ++corner)
    {
        const Vector3f p = state.inverseVisibleMatrix.MultiplyPoint3(Vector3f(cornersX[corner], cornersY[corner], 0.0f));
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const float jx = minX - (top.screenRect.x + top.scrollOffset.x);
    const float jy = minY - (top.screenRect.y + top.scrollOffset.y);
    Rectf& visible = state.visibleRect;
    // Intersects that box with the clip, both in local space. With a clip at 100, 50 wide and
    // scrolled by -20, and a box from 0 to 800, jx is -80: x is max(20, -80) = 20 and the right
    // edge min(720, 70) = 70, so the width is 50. Without overlap the width or height goes
    // negative.
    visible.x = std::max(-top.scrollOffset.x, jx);
    visible.y = std::max(-top.scrollOffset.y, jy);
    visible.width = std::min(jx + (maxX - minX), -top.scrollOffset.x + top.screenRect.width) - visible.x;
    visible.height = std::min(jy + (maxY - minY), -top.scrollOffset.y + top.screenRect.height) - visible.y;

    if (event.type == kEventRepaint)
        SetUpDeviceForClip(state, event, top);
}

void SetGUIClipTextureMatrix(const Rectf& rect)
{
    // Stored before the device check, so GetGUIClipTextureRect answers without a device too.
    s_ClipTextureRect = rect;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // The visible rect lands on the mask's opaque texels 1..14; all else on its clear border.
    const float infinity = std::numeric_limits<float>::infinity();
    Matrix4x4f& matrix = device->GetBuiltinParamValues().Matrix(kShaderMatGUIClipTextureMatrix);
    matrix.SetIdentity();
    matrix.Get(0, 0) = rect.width > 0.0f ? 0.875f / rect.width : infinity;
    matrix.Get(1, 1) = rect.height > 0.0f ? 0.875f / rect.height : infinity;
    // For x 20 and width 70 the scale is 0.0125 and the offset 0.0625 - 0.25 = -0.1875, so 20 maps
    // to 0.0625 and 90 to 0.9375.
    matrix.Get(0, 3) = 0.0625f - rect.x * matrix.Get(0, 0);
    matrix.Get(1, 3) = 0.0625f - rect.y * matrix.Get(1, 1);
    matrix.Get(2, 2) = 0.0f;
    matrix.Get(2, 3) = 1.0f;
    device->GetBuiltinParamValues().dirty = true;
}

const Rectf& GetGUIClipTextureRect() { return s_ClipTextureRect; }

float GetGUIPixelScale() { return s_PixelScale; }
