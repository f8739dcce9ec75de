#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

struct InputEvent;

// One nested clip rectangle of a GUI call (a group, window or scroll view).
struct GUIClip
{
    Rectf screenRect;      // in base-clip (absolute GUI point) coordinates, cut to its parent
    Rectf requestedRect;   // as pushed, in the parent's local coordinates
    Vector2f scrollOffset; // content coordinate = local coordinate minus this
    Vector2f globalScrollOffset;
    Vector2f renderOffset;
    float scale;           // mean scale of the visible matrix, written when applied
};

// The clip stack of one display's GUI state, with the GUI matrix. It maps the
// event's mouse into the innermost clip and, in a repaint, sets the device's
// projection and the clip shaders' mask matrix.
struct GUIClipState
{
    GUIClipState();

    dynamic_array<GUIClip> clips;  // innermost last
    Matrix4x4f matrix;
    Matrix4x4f inverseMatrix;
    Matrix4x4f visibleMatrix;      // baseMatrix x matrix
    Matrix4x4f inverseVisibleMatrix;
    Vector2f absoluteMousePosition;
    Vector2f absoluteLastMousePosition;
    Rectf visibleRect;             // the visible part of the innermost clip, in its content coordinates
    Rectf enclosingRect;
    Matrix4x4f baseMatrix;
    int32_t mouseInsideClip;
};

// The bounds of all GUI drawing, in absolute GUI points.
constexpr Rectf kGUIEnclosingRect(-10000.0f, -10000.0f, 40000.0f, 40000.0f);

// An OnGUI call or window pass begins: identity matrices and the base clip.
void BeginGUIClips(GUIClipState& state, InputEvent& event);
// It ends: reports an unbalanced stack (not for ignore and used events),
// removes one clip and gives the event back its absolute mouse.
void EndGUIClips(GUIClipState& state, InputEvent& event);
// After a script exception.
void ClearGUIClips(GUIClipState& state);
// scrollOffset is updated by what the parent cuts off (and, with
// resetOffset, replaced by the matrix translation undone).
void PushGUIClip(GUIClipState& state, InputEvent& event, const Rectf& rect, Vector2f& scrollOffset, const Vector2f& renderOffset, bool resetOffset);
void PopGUIClip(GUIClipState& state, InputEvent& event);
// A matrix that cannot be inverted is reported and ignored.
void SetGUIMatrix(GUIClipState& state, InputEvent& event, const Matrix4x4f& matrix);
// An absolute GUI point in the innermost clip's coordinates; (0, 0) without clips.
Vector2f UnclipPoint(const GUIClipState& state, const Vector2f& point);
// Maps the event's mouse into the clip and, in a repaint, sets the device up for it.
void ApplyGUIClip(GUIClipState& state, InputEvent& event, GUIClip& top);

// The rect the clip shaders let through, as the built-in clip texture matrix.
void SetGUIClipTextureMatrix(const Rectf& rect);
const Rectf& GetGUIClipTextureRect();
// The scale of the innermost clip last applied (1 before any).
float GetGUIPixelScale();
