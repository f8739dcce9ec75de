/*
 * Connects the input side to the GUI: it decides which event type scripts see, lays out content
 * text through the text module, and runs a behaviour's GUI method. A GUI call works on the state
 * of one display, makes the event current there, calls the script entry points in order and puts
 * the previous event back. The caller's event is passed by pointer, so a type changed during the
 * call is what decides the result.
 */
#include "Runtime/Input/GUI/GUIHooks.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/TextRenderingModule.h"

int32_t GetEventTypeForScripts(const GUIState& state, const InputEvent& event)
{
    const int32_t type = event.type;
    if (state.setUpForEvent == 0)
        return type == kEventRepaint || type == kEventLayout || type == kEventUsed ? type : kEventIgnore;
    if (state.passAllEventTypes)
        return type;
    // Only these five types are hidden; mouse moves, drags, scrolls and key presses still reach
    // scripts with their own type.
    switch (type)
    {
        case kEventMouseDown:
        case kEventMouseUp:
        case kEventDragUpdated:
        case kEventDragPerform:
        case kEventContextClick: return kEventIgnore;
        default: return type;
    }
}

float GetGUIContentWrapWidth(const Rectf& rectangle, const GUIContent& content, bool wordWrap, int32_t imagePosition)
{
    if (!wordWrap)
        return 0.0f;
    if (imagePosition == kImageLeft && content.hasImage)
    {
        float imageWidth = GetGUIFixedImageWidth();
        // A fixed width, when set, wins over the image's size. The checks for positive sizes also
        // keep the divisions below from dividing by zero.
        if (imageWidth == 0.0f && content.imageWidth > 0.0f && content.imageHeight > 0.0f)
        {
            // The image is scaled down to fit the rectangle, never up.
            float scale = std::min(rectangle.width / content.imageWidth, rectangle.height / content.imageHeight);
            // In a 200 by 50 rectangle a 100 by 100 image gets scale min(2, 0.5) = 0.5, so it is
            // 50 wide and leaves 150 for text. A 30 by 20 image would get 2.5, is held at 1 and
            // leaves 170.
            scale = std::clamp(scale, 0.0f, 1.0f);
            imageWidth = std::floor(content.imageWidth * scale + 0.5f);
        }
        return rectangle.width - imageWidth;
    }
    return rectangle.width;
}

CachedTextMesh* DrawGUIContentText(const Rectf& rectangle, const GUIContent& content, TextRendering::Font* font, int32_t fontSize,
                                   bool wordWrap, const GUITextStyleValues& style, int32_t imagePosition, float scale)
{
    if (wordWrap && imagePosition == kImageOnly)
        return nullptr;
    TextRenderingModule* text = GetTextRenderingModule();
    if (text == nullptr)
        return nullptr;
    const float wrapWidth = GetGUIContentWrapWidth(rectangle, content, wordWrap, imagePosition);
    const UTF16String characters(content.text.c_str(), kMemTempAlloc);
    return text->GetCachedTextMesh(characters, font, style.alignment, 3, style.richText, true, ColorRGBA32::FromColorRGBAf(style.color),
                                   fontSize, wrapWidth, 16.0f, 1.0f, scale, style.fontStyle);
}

bool CallGUIMethod(int32_t display, InputEvent& event, int32_t valueA, int32_t valueB, ScriptingMethodPtr method, int32_t callOptions,
                   int32_t instanceID)
{
    // Tested before any state is touched, so a blocked call leaves the display's state and the
    // event as they were.
    if (GetGUIBlockingFlag())
        return false;
    Object* behaviour = Object::IDToPointer(instanceID);
    ScriptingObjectPtr target = behaviour != nullptr ? behaviour->GetScriptingObjectHandle().Resolve() : nullptr;

    GUIState& state = GetGUIState(display);
    // The push has to come before the set-up: it saves the outer current event, which the set-up
    // then overwrites. A nested call on the same display thus returns to the outer event.
    PushGUIStateEvent(state, &event);
    SetUpGUIStateForEvent(state, &event);

    const IMGUIScriptCalls& calls = GetIMGUIScriptCalls();
    ScriptingExceptionPtr exception = calls.beginGUI != nullptr ? calls.beginGUI(valueB, instanceID, valueA) : nullptr;
    if (exception == nullptr && calls.invokeMethod != nullptr)
        exception = calls.invokeMethod(target, method, callOptions);

    // An exception from beginGUI skips the method itself. Either way endGUIFromException takes the
    // place of endGUI, the exception is logged only if that call did not deal with it, and the
    // result is false even when the event was used.
    if (exception != nullptr)
    {
        const bool handled = calls.endGUIFromException != nullptr && calls.endGUIFromException(exception);
        PopGUIStateEvent(state);
        RestoreGUIState(state);
        if (!handled && calls.logScriptingException != nullptr)
            calls.logScriptingException(exception, instanceID);
        return false;
    }

    if (calls.endGUI != nullptr)
        calls.endGUI(valueA);
    RestoreGUIState(state);
    PopGUIStateEvent(state);
    return event.type == kEventUsed;
}
