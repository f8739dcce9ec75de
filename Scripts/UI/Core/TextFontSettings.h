#pragma once
#include <cstdint>

#include "Scripts/Engine/Font.h"

// KestuEngine.UI.TextFontSettings: the font and paragraph settings of a
// text, a plain serialized record. Its setters store without telling
// anybody; the text that owns it notifies. After loading, the sizes are
// clamped to 0..kMaxTextFontSize with the auto-size range around the size.
namespace KestuEngine::UI
{
// Largest font size, auto-size bounds included, a loaded record keeps.
inline constexpr int32_t kMaxTextFontSize = 300;

struct TextFontSettings_t : VurdelObject
{
    vurdel::Ref<Font_t> m_Font;
    int32_t m_FontSize;
    int32_t m_FontStyle;  // FontStyle
    bool m_AutoSize;
    int32_t m_AutoSizeMin;
    int32_t m_AutoSizeMax;
    int32_t m_Anchor;  // TextAnchor
    bool m_GlyphBoundsAlign;
    bool m_RichText;
    int32_t m_LineWrapMode;      // 0 wrap, 1 overflow
    int32_t m_VerticalClipMode;  // 0 truncate, 1 overflow
    float m_LineSpacing;
};

// A new record with the defaults, every call.
TextFontSettings_t* TextFontSettings_get_defaultSettings();
void TextFontSettings_OnAfterDeserialize(TextFontSettings_t* self);
}
