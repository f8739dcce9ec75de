#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/IMGUI/RectOffset.h"

// How a style draws in one interaction state.
struct GUIStyleState
{
    PPtr<Texture2D> m_Background;             // none by default
    ColorRGBAf m_TextColor{0.0f, 0.0f, 0.0f, 1.0f};
};

// The native record behind a script GUIStyle: what the immediate-mode GUI
// draws with. Copies carry every member, m_ClipOffset included although it is
// not serialized; only m_Name owns memory. The serialized order of the fields
// differs from the member order (the style's transfer lives with the script
// field serialization). Used on the thread that owns the style.
struct GUIStyle
{
    // The defaults: no name, texts black and opaque, no backgrounds, offsets
    // zero, rich text and width stretching on, everything else 0 or off.
    GUIStyle();
    // The name's copy takes over the source name's memory label.
    GUIStyle(const GUIStyle& other) = default;
    // The name is assigned and keeps this record's label.
    GUIStyle& operator=(const GUIStyle& other) = default;

    core::string m_Name;
    GUIStyleState m_Normal;
    GUIStyleState m_Hover;
    GUIStyleState m_Active;
    GUIStyleState m_Focused;
    GUIStyleState m_OnNormal;
    GUIStyleState m_OnHover;
    GUIStyleState m_OnActive;
    GUIStyleState m_OnFocused;
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    PPtr<TextRendering::Font> m_Font;
    int32_t m_Alignment;
    bool m_WordWrap;
    bool m_RichText;
    int32_t m_TextClipping;
    int32_t m_ImagePosition;
    Vector2f m_ContentOffset;
    Vector2f m_ClipOffset; // set by the GUI while it draws; never serialized
    float m_FixedWidth;
    float m_FixedHeight;
    int32_t m_FontSize;
    int32_t m_FontStyle;
    bool m_StretchWidth;
    bool m_StretchHeight;
};
