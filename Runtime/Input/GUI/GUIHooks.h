#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Input/GUI/StandIns/IMGUIServices.h"

class CachedTextMesh;
namespace TextRendering { class Font; }

// The event type as scripts read it: outside a GUI set-up only repaint,
// layout and used pass; inside one, mouse down and up, drag updated and
// performed and context clicks read ignore unless the state passes all.
int32_t GetEventTypeForScripts(const GUIState& state, const InputEvent& event);

// Image positions of GUI content.
enum GUIImagePosition : int32_t
{
    kImageLeft = 0,
    kImageAbove = 1,
    kImageOnly = 2,
    kTextOnly = 3,
};

// The cached layout of a GUI content's text from the text module, with the
// wrap width that the word-wrap setting and the content's image leave: the
// style's alignment as anchor, the anchor's column as alignment, pixel
// correct, tab size 16, line spacing 1. Null when word wrap is on for an
// image-only content, or when there is no text module.
CachedTextMesh* DrawGUIContentText(const Rectf& rectangle, const GUIContent& content, TextRendering::Font* font, int32_t fontSize,
                                   bool wordWrap, const GUITextStyleValues& style, int32_t imagePosition, float scale = 1.0f);
// The wrap width alone (0 without word wrap).
float GetGUIContentWrapWidth(const Rectf& rectangle, const GUIContent& content, bool wordWrap, int32_t imagePosition);

// Runs one behaviour's GUI method for an event on a display: true when the
// method used the event. valueA is the layout flag, valueB the skin mode.
bool CallGUIMethod(int32_t display, InputEvent& event, int32_t valueA, int32_t valueB, ScriptingMethodPtr method, int32_t callOptions,
                   int32_t instanceID);
