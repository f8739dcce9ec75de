#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Objects/InstanceID.h"

class CachedTextMesh;
struct GUIContent;
struct GUIState;
struct GUIStyle;
struct GUIStyleState;
namespace TextRendering { class Font; }

// How a GUI style draws, measures and places a cursor in content, on the
// current GUI state's colours and clip. Main thread, inside OnGUI calls.

// The style's font, else the one set as the GUI's default, else the
// built-in "Arial.ttf" (null, reported, when that cannot be loaded).
TextRendering::Font* GetStyleFont(const GUIStyle& style);
void SetGUIDefaultFont(InstanceID font);

// A null content is reported and read as empty.
const GUIContent& GUIContentOrEmpty(const GUIContent* content);

// Fixed sizes applied, then the edges rounded to pixels.
Rectf PrepareStyleRect(const GUIStyle& style, const Rectf& rect);
// Less the padding.
Rectf GetStyleContentRect(const GUIStyle& style, const Rectf& rect);
const GUIStyleState& SelectGUIStyleState(const GUIStyle& style, const GUIState& state, bool hover, bool active, bool on, bool focus);

// Where an image of size imageSize and text of size textSize go in the content rect.
struct GUIContentPlacement
{
    Rectf imageRect;
    Rectf textRect;
    Vector2f needed;
};
GUIContentPlacement LayoutImageAndText(const Rectf& contentRect, const Vector2f& imageSize, const Vector2f& textSize, int32_t alignment,
                                       int32_t imagePosition, const Vector2f& contentOffset);

void DrawGUIStyle(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
                  bool hasKeyboardFocus);
// Hover, active and focus worked out from the control ID; tooltips noted.
void DrawStylePrefixed(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, int32_t controlID, bool on);
void DrawStyleWithTextSelection(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, int32_t firstPosition,
                                int32_t lastPosition, const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor, bool isHover, bool isActive,
                                bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition);
void DrawStyleCursor(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, int32_t index,
                     const ColorRGBAf& cursorColor);
Vector2f GetStyleCursorPixelPosition(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, int32_t index);
int32_t GetStyleCursorStringIndex(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, const Vector2f& point);

// Constraints of 0 mean none.
Vector2f CalcStyleSize(const GUIStyle& style, GUIState& state, const GUIContent& content, const Vector2f& constraints = Vector2f(0, 0));
float CalcStyleHeight(const GUIStyle& style, GUIState& state, const GUIContent& content, float width);
void CalcStyleMinMaxWidth(const GUIStyle& style, GUIState& state, const GUIContent& content, float& minWidth, float& maxWidth);
float GetStyleLineHeight(const GUIStyle& style);

// The layout of the content's text in the rect's content area (null without text or text module).
CachedTextMesh* GetStyleTextMesh(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, const ColorRGBAf& color);
