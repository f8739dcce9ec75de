#pragma once
#include <cstdint>

#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/TextGeneration.h"
#include "Scripts/UI/Core/MaskAwareGraphic.h"
#include "Scripts/UI/Core/TextFontSettings.h"

// KestuEngine.UI.Text: a string in one font. The engine's text generator
// lays it out in pixels; the text turns each glyph quad into canvas units,
// moves the whole block so its first glyph's corner lands on a pixel, and
// reports its preferred size to the layout (priority 0, so a layout element
// overrides it). One generator draws, another measures, so a measurement
// never throws away the drawn layout. Main thread.
namespace KestuEngine::UI
{
struct Text_t : MaskAwareGraphic_t
{
    vurdel::Ref<TextFontSettings_t> m_FontSettings;
    vurdel::Ref<VurdelString> m_Text;
    vurdel::Ref<TextGenerator_t> m_DrawGenerator;    // made on first use
    vurdel::Ref<TextGenerator_t> m_LayoutGenerator;  // made on first use
    bool m_SuppressRebuildNotice;        // set while the mesh is populated
    vurdel::Ref<VurdelArray> m_QuadScratch;          // UIVertex[4]: one glyph quad at a time
};

// Null and empty are one value: clearing a text marks its geometry only.
VurdelString* Text_get_text(Text_t* self);
void Text_set_text(Text_t* self, VurdelString* value);
Font_t* Text_get_font(Text_t* self);
// Moves the text to the new font's set of the tracker while it is live.
void Text_set_font(Text_t* self, Font_t* value);
void Text_set_fontSize(Text_t* self, int32_t value);
void Text_set_fontStyle(Text_t* self, int32_t value);
void Text_set_autoSize(Text_t* self, bool value);
void Text_set_autoSizeMin(Text_t* self, int32_t value);
void Text_set_autoSizeMax(Text_t* self, int32_t value);
void Text_set_anchor(Text_t* self, int32_t value);
void Text_set_glyphBoundsAlign(Text_t* self, bool value);
void Text_set_richText(Text_t* self, bool value);
void Text_set_lineWrapMode(Text_t* self, int32_t value);
void Text_set_verticalClipMode(Text_t* self, int32_t value);
void Text_set_lineSpacing(Text_t* self, float value);

TextGenerator_t* Text_get_drawGenerator(Text_t* self);
TextGenerator_t* Text_get_layoutGenerator(Text_t* self);
// Generator pixels per canvas unit: 1 without a canvas; the canvas's scale
// factor for a dynamic font (or none); a fixed-size font's own size over
// the requested one.
float Text_get_pixelsPerUnit(Text_t* self);
TextGenerationSettings_t Text_BuildGenerationSettings(Text_t* self, Vector2_t extents);
// The normalised point of the rect the anchor names; (0, 0) for any other value.
Vector2_t Text_AnchorToPivot(int32_t anchor);
// Sets the font to the engine's built-in one (kBuiltinFontName).
void Text_AssignBuiltinFont(Text_t* self);
// The tracker's notice that the text's font texture was rebuilt.
void Text_OnFontTextureRebuilt(Text_t* self);
// The layout's preferred sizes, in canvas units.
float Text_get_widthPreferred(Text_t* self);
float Text_get_heightPreferred(Text_t* self);
}
