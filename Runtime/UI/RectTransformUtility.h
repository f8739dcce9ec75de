#pragma once
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

class Camera;
class RectTransform;
class Transform;

// Hit testing and pixel snapping of rect-transform rectangles for the
// translated UI library. Main thread.
namespace UI
{
class Canvas;

// Without a camera the rectangle is tested in world x and y (its edges
// count as inside); with one, the camera's ray through the point.
bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& screenPoint, Camera* camera);
// Snapped to the pixels of the highest canvas where pixel-perfect applies;
// unchanged outside that scope.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas);
// The element's rectangle with its edge midpoints snapped; all zeros without an element.
Rectf PixelAdjustRect(RectTransform* element, Canvas* canvas);
} // namespace UI
