/*
 * Lays out a string with a font and turns the generated glyphs into a mesh in canvas units.
 * Setters store a value and mark geometry or layout dirty; the later rebuild reaches
 * TextOnPopulateMesh_Body, which fills the draw generator and hands its vertices to
 * AppendTextGlyphQuads. Preferred sizes are measured with a second generator, so measuring leaves
 * the drawn glyphs alone. Both paths take their settings from Text_BuildGenerationSettings and
 * divide by Text_get_pixelsPerUnit. FontRebuildTracker links an enabled text to its font, and
 * Text_OnFontTextureRebuilt discards the old glyphs when the font's texture changes.
 */
#include "Scripts/UI/Core/Text.h"

#include <algorithm>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/TextRendering/TextLimits.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/FontRebuildTracker.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/PropertySetTools.h"

namespace KestuEngine::UI
{
namespace
{
// Below this squared length a snap offset is the zero vector.
constexpr float kTextZeroOffsetSquared = 9.99999944e-11f;

// The native setters and getters of the font settings go through here, so the text is checked for
// null before its settings are read.
TextFontSettings_t* FontSettingsOf(Text_t* self)
{
    vurdel::CheckNotNull(self);
    return self->m_FontSettings;
}

// The body the nearest base class declares, as C#'s base.Name() calls it.
template <typename Function>
Function TextBaseBody(const char* name, int32_t parameterCount)
{
    // Starts at the parent of Text, because starting at Text itself would find the calling
    // override and recurse without end. A declaration without a body is passed over in favour of
    // one further up.
    for (VurdelClass* klass = vurdel_class_get_parent(vurdel::ClassOf<Text_t>()); klass != nullptr; klass = vurdel_class_get_parent(klass))
        if (const VurdelMethod* method = vurdel::FindMethod(klass, name, parameterCount); method != nullptr && method->body != nullptr)
            return reinterpret_cast<Function>(method->body);
    return nullptr;
}

// The element's RefreshGeometry, through its class's table (the override).
void RefreshTextGeometry(Text_t* self)
{
    static const VurdelMethod* declared = vurdel::FindMethod(vurdel::ClassOf<Graphic_t>(), "RefreshGeometry", 0);
    reinterpret_cast<void (*)(Text_t*)>(VirtualBody(self, declared))(self);
}

bool TextIsNullOrEmpty(VurdelString* value) { return value == nullptr || value->length == 0; }

TextGenerator_t* NewTextGenerator(int32_t capacity)
{
    auto* generator = static_cast<TextGenerator_t*>(vurdel::NewObject(vurdel::ClassOf<TextGenerator_t>()));
    // The capacity is a starting size for the generator; 0 or less takes the default constructor.
    if (capacity > 0)
        TextGenerator_ctorCapacity(generator, capacity);
    else
        TextGenerator_ctor(generator);
    return generator;
}

// The setting changes the layout too: geometry first, layout second.
template <typename T>
void AssignTextLayoutSetting(Text_t* self, T* field, T value)
{
    // Where the value does not change, nothing is marked dirty, so repeated assignments cost no
    // rebuild. Values are stored as given, without a range check.
    if (!PropertySetTools_AssignValue(field, value))
        return;
    Graphic_MarkGeometryDirty(self);
    Graphic_MarkLayoutDirty(self);
}

// ---- bodies of the virtuals (the calls of the header dispatch to them) ----

VurdelString* Text_Get(Text_t* self) { VURDEL_RECEIVER(Text_Get); return self->m_Text; }
void Text_Set(Text_t* self, VurdelString* value)
{
    VURDEL_RECEIVER(Text_Set);
    // Null and the empty string count as the same text. Either is stored as an empty string, so a
    // set never leaves null in m_Text, and setting one over the other does nothing.
    if (TextIsNullOrEmpty(value))
    {
        if (TextIsNullOrEmpty(self->m_Text))
            return;
        self->m_Text = vurdel_string_new_wrapper("");
        Graphic_MarkGeometryDirty(self);
        return;
    }
    // An equal text returns early and so triggers no rebuild.
    if (vurdel::StringsEqual(self->m_Text, value))
        return;
    self->m_Text = value;
    Graphic_MarkGeometryDirty(self);
    Graphic_MarkLayoutDirty(self);
}

Font_t* TextFont_Get(Text_t* self) { VURDEL_RECEIVER(TextFont_Get); return FontSettingsOf(self)->m_Font; }
void TextFont_Set(Text_t* self, Font_t* value)
{
    VURDEL_RECEIVER(TextFont_Set);
    // The same font again must not go on, or the text would be rebuilt without need.
    if (Object_op_Equality(FontSettingsOf(self)->m_Font, value))
        return;
    // The text is untracked while m_Font still holds the old font and tracked only after the new
    // one is stored, which moves it from one font's set to the other's.
    FontRebuildTracker_Untrack(self);
    FontSettingsOf(self)->m_Font = value;
    // Only an enabled text belongs to a font's set; OnEnable tracks the others.
    if (UIComponent_IsLive(self))
        FontRebuildTracker_Track(self);
    // Another font changes the glyphs, the size and the texture drawn, so everything is marked.
    Graphic_MarkAllDirty(self);
}

// Tries the font material's texture first, since that holds the glyphs, then the text's own
// material, and last the base class. Each step is taken only when the one before has nothing to
// give.
Texture_t* TextDrawTexture_Get(Text_t* self)
{
    VURDEL_RECEIVER(TextDrawTexture_Get);
    static const auto fontMaterial = ClassBody<Material_t* (*)(Font_t*)>(vurdel::ClassOf<Font_t>(), "get_material", 0);
    static const auto mainTexture = ClassBody<Texture_t* (*)(Material_t*)>(vurdel::ClassOf<Material_t>(), "get_mainTexture", 0);
    Font_t* font = Text_get_font(self);
    if (Object_op_Implicit(font))
    {
        // The material and its texture are each tested, as a font may lack either; a failed test
        // falls through to m_Material.
        Material_t* material = fontMaterial(font);
        if (Object_op_Implicit(material))
            if (Texture_t* texture = mainTexture(material); Object_op_Implicit(texture))
                return texture;
    }
    if (Object_op_Implicit(self->m_Material))
        return mainTexture(self->m_Material);
    static const auto base = TextBaseBody<Texture_t* (*)(Text_t*)>("get_drawTexture", 0);
    return base(self);
}

void TextOnEnable_Body(Text_t* self)
{
    VURDEL_METHOD_FRAME(TextOnEnable_Body);
    static const auto base = TextBaseBody<void (*)(Text_t*)>("OnEnable", 0);
    // The base body runs first on enabling, and last on disabling, so tracking lies inside the
    // time the base part is active.
    base(self);
    // The font's texture may have been rebuilt while the text was untracked and got no notice, so
    // glyphs kept from before are discarded.
    TextGenerator_Invalidate(Text_get_drawGenerator(self));
    FontRebuildTracker_Track(self);
}
void TextOnDisable_Body(Text_t* self)
{
    VURDEL_METHOD_FRAME(TextOnDisable_Body);
    // Untracked before the base body runs, so no rebuild notice arrives for a text that is partly
    // disabled.
    FontRebuildTracker_Untrack(self);
    static const auto base = TextBaseBody<void (*)(Text_t*)>("OnDisable", 0);
    base(self);
}

// Without a font the mesh is left as it was.
void TextRefreshGeometry_Body(Text_t* self)
{
    VURDEL_RECEIVER(TextRefreshGeometry_Body);
    if (Object_op_Equality(Text_get_font(self), nullptr))
        return;
    // Looked up once and kept; the base class's body does not change between texts.
    static const auto base = TextBaseBody<void (*)(Text_t*)>("RefreshGeometry", 0);
    base(self);
}

// The generator's quads, scaled to canvas units and moved by one offset
// that puts the first glyph's corner on a pixel. Its last quad, after the
// last character, is never drawn.
void AppendTextGlyphQuads(Text_t* self, VertexHelper_t* vertexHelper, const UIVertex_t* source, int32_t size)
{
    // The generator works in pixels and the mesh in canvas units. With 2 pixels per unit the
    // factor is 0.5, and a vertex at x 10 goes to x 5.
    const float unitsPerPixel = 1.0f / Text_get_pixelsPerUnit(self);
    // Leaves out the last quad: 12 vertices give 8 to draw, which is two quads. Size 4 gives 0 and
    // size 0 gives -4, both caught by the test below.
    const int32_t count = size - 4;
    Vector2_t offset{};
    // The first vertex exists only when the size is above 0; without it the offset stays zero.
    if (size > 0)
    {
        const Vector3_t first = source[0].position;
        const Vector2_t point{first.x * unitsPerPixel, first.y * unitsPerPixel};
        const Vector2_t snapped = Graphic_SnapPointToPixels(self, point);
        // One offset serves all glyphs, so their spacing is kept. If the first corner (10.25, 5)
        // snaps to (10, 5), the whole text moves by (-0.25, 0).
        offset = Vector2_t{snapped.x - point.x, snapped.y - point.y};
    }
    // Compares squared lengths and so needs no root; an offset shorter than about 0.00001 units is
    // dropped.
    const bool moves = offset.x * offset.x + offset.y * offset.y >= kTextZeroOffsetSquared;
    // Reset before the early return, so a text with nothing to draw also clears the mesh it had.
    VertexHelper_Reset(vertexHelper);
    // The loop reads below the list's size and writes the scratch's four
    // entries (the last one's access checks that they exist): in place.
    if (count <= 0)
        return;
    UIVertex_t* quad = &vurdel::ArrayAt<UIVertex_t>(self->m_QuadScratch, 3) - 3;
    // Works on a copy, so the generator's own vertices stay unscaled and can be used for another
    // mesh. Only the position is changed.
    auto placed = [&](int32_t i) {
        UIVertex_t vertex = source[i];
        vertex.position = Vector3_t{vertex.position.x * unitsPerPixel, vertex.position.y * unitsPerPixel, vertex.position.z * unitsPerPixel};
        if (moves)
        {
            vertex.position.x += offset.x;
            vertex.position.y += offset.y;
        }
        return vertex;
    };
    // Every whole quad at once where the helper's lists have the room; the
    // scratch is left holding what the quad by quad loop leaves in it.
    if (VertexHelper_AppendScaledQuads(vertexHelper, source, count / 4, unitsPerPixel, offset, moves))
    {
        // Repeats the last four vertices into the slots the loop below would have left them in.
        // For count 10 these are vertices 6 to 9, in slots 2, 3, 0 and 1.
        for (int32_t i = std::max(count - 4, 0); i < count; ++i)
            quad[i & 3] = placed(i);
        return;
    }
    // The slower path starts again at vertex 0, so it relies on a refusal above having appended
    // nothing.
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t slot = i & 3;
        quad[slot] = placed(i);
        // A quad is appended only when its fourth vertex is in place; the scratch array is then
        // used again for the next one.
        if (slot == 3)
            VertexHelper_AppendQuad(vertexHelper, self->m_QuadScratch);
    }
}

void TextOnPopulateMesh_Body(Text_t* self, VertexHelper_t* vertexHelper)
{
    VURDEL_METHOD_FRAME(TextOnPopulateMesh_Body);
    if (Object_op_Equality(Text_get_font(self), nullptr))
        return;
    // Filling the generator can make the font rebuild its texture, which would call
    // Text_OnFontTextureRebuilt on this same text. The flag makes that call return, so the glyphs
    // being generated are not invalidated halfway.
    self->m_SuppressRebuildNotice = true;
    const Rect_t rect = RectTransform_get_rect(Graphic_get_cachedRectTransform(self));
    const TextGenerationSettings_t settings = Text_BuildGenerationSettings(self, Vector2_t{rect.width, rect.height});
    TextGenerator_t* generator = Text_get_drawGenerator(self);
    // Text_get_text dispatches, so a subclass that overrides the getter decides what is drawn.
    TextGenerator_PopulateWithErrors(generator, Text_get_text(self), settings, Component_get_gameObject(self));
    // The generator's vertices as its verts list holds them, without filling it.
    int32_t size = 0;
    // The pointer leads into the generator's own storage, so it is used at once, before anything
    // can fill the generator again.
    const UIVertex_t* vertices = TextGenerator_VerticesInPlace(generator, &size);
    AppendTextGlyphQuads(self, vertexHelper, vertices, size);
    // Lowered only after the vertices have been read; from here on a rebuild of the font's texture
    // has to reach this text again.
    self->m_SuppressRebuildNotice = false;
}

// Nothing is prepared in advance for layout; the preferred sizes are measured when they are asked
// for.
void TextComputeInputs(Text_t*) {}
// Minimum and flexible values do not depend on the text, so one body each serves both width and
// height in the class table.
float TextMinimum_Get(Text_t*) { return 0.0f; }
float TextFlexible_Get(Text_t*) { return -1.0f; }
int32_t TextPriority_Get(Text_t*) { return 0; }

float TextWidthPreferred_Get(Text_t* self)
{
    VURDEL_RECEIVER(TextWidthPreferred_Get);
    // Zero extents mean that no given width shapes the measurement, unlike for the height below.
    const TextGenerationSettings_t settings = Text_BuildGenerationSettings(self, Vector2_t{0.0f, 0.0f});
    // The measurement is in generator pixels: 200 pixels at 2 pixels per unit are a preferred
    // width of 100.
    return TextGenerator_MeasurePreferredWidth(Text_get_layoutGenerator(self), self->m_Text, settings) / Text_get_pixelsPerUnit(self);
}
float TextHeightPreferred_Get(Text_t* self)
{
    VURDEL_RECEIVER(TextHeightPreferred_Get);
    // The height depends on where lines break, so it is measured at the text's present width. That
    // width therefore has to be settled before the height is asked for.
    const float width = Graphic_GetPixelSnappedRect(self).width;
    const TextGenerationSettings_t settings = Text_BuildGenerationSettings(self, Vector2_t{width, 0.0f});
    return TextGenerator_MeasurePreferredHeight(Text_get_layoutGenerator(self), self->m_Text, settings) / Text_get_pixelsPerUnit(self);
}

template <typename T, T TextFontSettings_t::*Field>
T TextSettingOf(Text_t* self)
{
    return FontSettingsOf(self)->*Field;
}

void Text_ctor(Text_t* self)
{
    VURDEL_METHOD_FRAME(Text_ctor);
    // The base constructor runs first, so nothing it sets can overwrite the values below.
    MaskAwareGraphic_ctor(self);
    self->m_FontSettings = TextFontSettings_get_defaultSettings();
    self->m_Text = vurdel_string_new_wrapper("");
    // Four vertices, one quad; AppendTextGlyphQuads indexes slots 0 to 3 and relies on this
    // length.
    self->m_QuadScratch = vurdel::NewArray(vurdel::ClassOf<UIVertex_t>(), 4);
    self->legacyMeshPath = false;
}
}

// ---- the calls of the header ----

VurdelString* Text_get_text(Text_t* self) { return OverrideOf<&Text_Get>(self)(self); }
// The exported calls dispatch through OverrideOf, so an override in a subclass runs instead of the
// body above. Code in this file that reads m_Text or m_FontSettings directly bypasses such
// overrides.
void Text_set_text(Text_t* self, VurdelString* value) { OverrideOf<&Text_Set>(self)(self, value); }
Font_t* Text_get_font(Text_t* self) { return OverrideOf<&TextFont_Get>(self)(self); }
void Text_set_font(Text_t* self, Font_t* value) { OverrideOf<&TextFont_Set>(self)(self, value); }
// This and the similar setters below differ only in the field; AssignTextLayoutSetting does the
// comparison and the marking.
void Text_set_fontSize(Text_t* self, int32_t value) { VURDEL_RECEIVER(Text_set_fontSize); AssignTextLayoutSetting(self, &FontSettingsOf(self)->m_FontSize, value); }
void Text_set_fontStyle(Text_t* self, int32_t value) { VURDEL_RECEIVER(Text_set_fontStyle); AssignTextLayoutSetting(self, &FontSettingsOf(self)->m_FontStyle, value); }
void Text_set_autoSize(Text_t* self, bool value) { VURDEL_RECEIVER(Text_set_autoSize); AssignTextLayoutSetting(self, &FontSettingsOf(self)->m_AutoSize, value); }
void Text_set_autoSizeMin(Text_t* self, int32_t value) { VURDEL_RECEIVER(Text_set_autoSizeMin); AssignTextLayoutSetting(self, &FontSettingsOf(self)->m_AutoSizeMin, value); }
void Text_set_autoSizeMax(Text_t* self, int32_t value) { VURDEL_RECEIVER(Text_set_autoSizeMax); AssignTextLayoutSetting(self, &FontSettingsOf(self)->m_AutoSizeMax, value); }
void Text_set_anchor(Text_t* self, int32_t value) { VURDEL_RECEIVER(Text_set_anchor); AssignTextLayoutSetting(self, &FontSettingsOf(self)->m_Anchor, value); }
// Glyph-bound alignment moves the glyphs, never the text's size.
void Text_set_glyphBoundsAlign(Text_t* self, bool value)
{
    VURDEL_RECEIVER(Text_set_glyphBoundsAlign);
    if (PropertySetTools_AssignValue(&FontSettingsOf(self)->m_GlyphBoundsAlign, value))
        Graphic_MarkGeometryDirty(self);
}
void Text_set_richText(Text_t* self, bool value) { VURDEL_RECEIVER(Text_set_richText); AssignTextLayoutSetting(self, &FontSettingsOf(self)->m_RichText, value); }
void Text_set_lineWrapMode(Text_t* self, int32_t value) { VURDEL_RECEIVER(Text_set_lineWrapMode); AssignTextLayoutSetting(self, &FontSettingsOf(self)->m_LineWrapMode, value); }
void Text_set_verticalClipMode(Text_t* self, int32_t value) { VURDEL_RECEIVER(Text_set_verticalClipMode); AssignTextLayoutSetting(self, &FontSettingsOf(self)->m_VerticalClipMode, value); }
void Text_set_lineSpacing(Text_t* self, float value) { VURDEL_RECEIVER(Text_set_lineSpacing); AssignTextLayoutSetting(self, &FontSettingsOf(self)->m_LineSpacing, value); }

TextGenerator_t* Text_get_drawGenerator(Text_t* self)
{
    VURDEL_RECEIVER(Text_get_drawGenerator);
    if (self->m_DrawGenerator == nullptr)
        self->m_DrawGenerator = NewTextGenerator(TextIsNullOrEmpty(self->m_Text) ? 0 : self->m_Text->length);
    return self->m_DrawGenerator;
}
TextGenerator_t* Text_get_layoutGenerator(Text_t* self)
{
    VURDEL_RECEIVER(Text_get_layoutGenerator);
    // Separate from the draw generator because it is filled with other extents, such as zero for
    // the preferred width, which would spoil the glyphs laid out for drawing.
    if (self->m_LayoutGenerator == nullptr)
        self->m_LayoutGenerator = NewTextGenerator(0);
    return self->m_LayoutGenerator;
}

// The number of generator pixels in one canvas unit, by which vertices and measurements are
// divided. A dynamic font, or none, uses the canvas's scale; a fixed font uses the ratio of its
// own size to the requested one.
float Text_get_pixelsPerUnit(Text_t* self)
{
    VURDEL_RECEIVER(Text_get_pixelsPerUnit);
    static const auto scaleFactor = ClassBody<float (*)(Canvas_t*)>(vurdel::ClassOf<Canvas_t>(), "get_scaleFactor", 0);
    Canvas_t* canvas = Graphic_get_owningCanvas(self);
    // Without a canvas there is no scale to apply, so pixels and units are the same.
    if (!Object_op_Implicit(canvas))
        return 1.0f;
    Font_t* font = Text_get_font(self);
    if (!Object_op_Implicit(font) || Font_get_dynamic(font))
        return scaleFactor(canvas);
    const int32_t requested = FontSettingsOf(self)->m_FontSize;
    const int32_t own = Font_get_fontSize(font);
    // Guards the division, and also keeps the result from being 0, since callers divide by it.
    if (requested <= 0 || own <= 0)
        return 1.0f;
    // A fixed font made at size 16 and requested at 32 gives 0.5; dividing by that doubles its
    // glyphs.
    return static_cast<float>(own) / static_cast<float>(requested);
}

TextGenerationSettings_t Text_BuildGenerationSettings(Text_t* self, Vector2_t extents)
{
    VURDEL_RECEIVER(Text_BuildGenerationSettings);
    const TextFontSettings_t& font = *FontSettingsOf(self);
    // Zero-initialised, so for a fixed font the three size fields below stay 0 and its scaling
    // comes from Text_get_pixelsPerUnit alone.
    TextGenerationSettings_t settings{};
    settings.generationExtents = extents;
    // Only a dynamic font lays out at another size.
    if (Object_op_Implicit(font.m_Font) && Font_get_dynamic(font.m_Font))
    {
        settings.fontSize = font.m_FontSize;
        settings.resizeTextMinSize = font.m_AutoSizeMin;
        settings.resizeTextMaxSize = font.m_AutoSizeMax;
    }
    settings.textAnchor = font.m_Anchor;
    settings.alignByGeometry = font.m_GlyphBoundsAlign;
    // The same value the results are later divided by; changing one without the other would draw
    // and measure the text at the wrong size.
    settings.scaleFactor = Text_get_pixelsPerUnit(self);
    settings.color = Graphic_get_color(self);
    settings.font = font.m_Font;
    settings.pivot = RectTransform_get_pivot(Graphic_get_cachedRectTransform(self));
    settings.richText = font.m_RichText;
    settings.lineSpacing = font.m_LineSpacing;
    settings.fontStyle = font.m_FontStyle;
    // The switch is passed on for fixed fonts too, though their size limits stay 0.
    settings.resizeTextForBestFit = font.m_AutoSize;
    settings.updateBounds = false;
    settings.horizontalOverflow = font.m_LineWrapMode;
    settings.verticalOverflow = font.m_VerticalClipMode;
    return settings;
}

// Three rows of three: y goes 1, 0.5, 0 by row and x goes 0, 0.5, 1 within a row. Anchor 5 is row
// 1, column 2, which gives (1, 0.5).
Vector2_t Text_AnchorToPivot(int32_t anchor)
{
    static constexpr Vector2_t kPivots[] = {{0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {0.5f, 0.5f},
                                            {1.0f, 0.5f}, {0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}};
    // Checked because the anchor arrives as a plain integer. A value outside 0 to 8 gives (0, 0),
    // the same as anchor 6.
    if (anchor < 0 || anchor >= static_cast<int32_t>(sizeof kPivots / sizeof kPivots[0]))
        return Vector2_t{0.0f, 0.0f};
    return kPivots[anchor];
}

void Text_AssignBuiltinFont(Text_t* self)
{
    VURDEL_METHOD_FRAME(Text_AssignBuiltinFont);
    static VurdelReflectionType* fontType = TypeObject(vurdel::ClassOf<Font_t>());
    auto* font = static_cast<Font_t*>(Resources_GetBuiltinResource(fontType, vurdel_string_new_wrapper(kBuiltinFontName)));
    // Goes through the setter rather than the field, so the tracking and the dirty marks follow
    // the new font.
    Text_set_font(self, font);
}

void Text_OnFontTextureRebuilt(Text_t* self)
{
    VURDEL_METHOD_FRAME(Text_OnFontTextureRebuilt);
    // A destroyed text must not be touched further, and one in the middle of filling its generator
    // ignores the notice it caused itself.
    if (UIComponent_HasBeenDestroyed(self) || self->m_SuppressRebuildNotice)
        return;
    // Comes before the live test, so a disabled text also drops glyphs that refer to the old font
    // texture.
    TextGenerator_Invalidate(Text_get_drawGenerator(self));
    if (!UIComponent_IsLive(self))
        return;
    // Inside the canvas update the mesh is rebuilt now; queued work would
    // wait for the next update.
    if (CanvasRebuildRegistry_IsGraphicPassRunning() || CanvasRebuildRegistry_IsLayoutPassRunning())
        RefreshTextGeometry(self);
    else
        Graphic_MarkAllDirty(self);
}

// Dispatches like the text and font calls, so a subclass can supply its own preferred size.
float Text_get_widthPreferred(Text_t* self) { return OverrideOf<&TextWidthPreferred_Get>(self)(self); }
float Text_get_heightPreferred(Text_t* self) { return OverrideOf<&TextHeightPreferred_Get>(self)(self); }

VURDEL_CLASS(Text_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"UI/Text\", 10)] public class KestuEngine.UI.Text : MaskAwareGraphic, ILayoutProvider")
{
    // Only this field and m_Text carry SerializeField; the generators are made on demand and the
    // scratch array by the constructor.
    VURDEL_FIELD("[SerializeField] private TextFontSettings m_FontSettings", m_FontSettings);
    VURDEL_FIELD("[TextLines(3, 10)] [SerializeField] protected string m_Text", m_Text);
    VURDEL_FIELD("private TextGenerator m_DrawGenerator", m_DrawGenerator);
    VURDEL_FIELD("private TextGenerator m_LayoutGenerator", m_LayoutGenerator);
    VURDEL_FIELD("private bool m_SuppressRebuildNotice", m_SuppressRebuildNotice);
    VURDEL_FIELD("protected readonly UIVertex[] m_QuadScratch", m_QuadScratch);
    VURDEL_METHOD("protected .ctor()", Text_ctor);
    VURDEL_METHOD("public virtual string get_text()", Text_Get);
    VURDEL_METHOD("public virtual void set_text(string value)", Text_Set);
    VURDEL_METHOD("public virtual Font get_font()", TextFont_Get);
    VURDEL_METHOD("public virtual void set_font(Font value)", TextFont_Set);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument in two; the getters below need them for the same reason.
    VURDEL_METHOD("public int get_fontSize()", (TextSettingOf<int32_t, &TextFontSettings_t::m_FontSize>));
    VURDEL_METHOD("public void set_fontSize(int value)", Text_set_fontSize);
    VURDEL_METHOD("public FontStyle get_fontStyle()", (TextSettingOf<int32_t, &TextFontSettings_t::m_FontStyle>));
    VURDEL_METHOD("public void set_fontStyle(FontStyle value)", Text_set_fontStyle);
    VURDEL_METHOD("public bool get_autoSize()", (TextSettingOf<bool, &TextFontSettings_t::m_AutoSize>));
    VURDEL_METHOD("public void set_autoSize(bool value)", Text_set_autoSize);
    VURDEL_METHOD("public int get_autoSizeMin()", (TextSettingOf<int32_t, &TextFontSettings_t::m_AutoSizeMin>));
    VURDEL_METHOD("public void set_autoSizeMin(int value)", Text_set_autoSizeMin);
    VURDEL_METHOD("public int get_autoSizeMax()", (TextSettingOf<int32_t, &TextFontSettings_t::m_AutoSizeMax>));
    VURDEL_METHOD("public void set_autoSizeMax(int value)", Text_set_autoSizeMax);
    VURDEL_METHOD("public TextAnchor get_anchor()", (TextSettingOf<int32_t, &TextFontSettings_t::m_Anchor>));
    VURDEL_METHOD("public void set_anchor(TextAnchor value)", Text_set_anchor);
    VURDEL_METHOD("public bool get_glyphBoundsAlign()", (TextSettingOf<bool, &TextFontSettings_t::m_GlyphBoundsAlign>));
    VURDEL_METHOD("public void set_glyphBoundsAlign(bool value)", Text_set_glyphBoundsAlign);
    VURDEL_METHOD("public bool get_richText()", (TextSettingOf<bool, &TextFontSettings_t::m_RichText>));
    VURDEL_METHOD("public void set_richText(bool value)", Text_set_richText);
    VURDEL_METHOD("public HorizontalWrapMode get_lineWrapMode()", (TextSettingOf<int32_t, &TextFontSettings_t::m_LineWrapMode>));
    VURDEL_METHOD("public void set_lineWrapMode(HorizontalWrapMode value)", Text_set_lineWrapMode);
    VURDEL_METHOD("public VerticalWrapMode get_verticalClipMode()", (TextSettingOf<int32_t, &TextFontSettings_t::m_VerticalClipMode>));
    VURDEL_METHOD("public void set_verticalClipMode(VerticalWrapMode value)", Text_set_verticalClipMode);
    VURDEL_METHOD("public float get_lineSpacing()", (TextSettingOf<float, &TextFontSettings_t::m_LineSpacing>));
    VURDEL_METHOD("public void set_lineSpacing(float value)", Text_set_lineSpacing);
    VURDEL_METHOD("public TextGenerator get_drawGenerator()", Text_get_drawGenerator);
    VURDEL_METHOD("public TextGenerator get_layoutGenerator()", Text_get_layoutGenerator);
    VURDEL_METHOD("public float get_pixelsPerUnit()", Text_get_pixelsPerUnit);
    VURDEL_METHOD("public override Texture get_drawTexture()", TextDrawTexture_Get);
    VURDEL_METHOD("public void OnFontTextureRebuilt()", Text_OnFontTextureRebuilt);
    VURDEL_METHOD("public TextGenerationSettings BuildGenerationSettings(Vector2 extents)", Text_BuildGenerationSettings);
    VURDEL_METHOD("public static Vector2 AnchorToPivot(TextAnchor anchor)", Text_AnchorToPivot);
    VURDEL_METHOD("public void AssignBuiltinFont()", Text_AssignBuiltinFont);
    VURDEL_METHOD("protected override void OnEnable()", TextOnEnable_Body);
    VURDEL_METHOD("protected override void OnDisable()", TextOnDisable_Body);
    VURDEL_METHOD("protected override void RefreshTextGeometry()", TextRefreshGeometry_Body);
    VURDEL_METHOD("protected override void OnPopulateMesh(VertexHelper toFill)", TextOnPopulateMesh_Body);
    // Both input steps of the layout provider share the one empty body.
    VURDEL_METHOD("public virtual void ComputeWidthInputs()", TextComputeInputs);
    VURDEL_METHOD("public virtual void ComputeHeightInputs()", TextComputeInputs);
    VURDEL_METHOD("public virtual float get_widthMinimum()", TextMinimum_Get);
    VURDEL_METHOD("public virtual float get_widthPreferred()", TextWidthPreferred_Get);
    VURDEL_METHOD("public virtual float get_widthFlexible()", TextFlexible_Get);
    VURDEL_METHOD("public virtual float get_heightMinimum()", TextMinimum_Get);
    VURDEL_METHOD("public virtual float get_heightPreferred()", TextHeightPreferred_Get);
    VURDEL_METHOD("public virtual float get_heightFlexible()", TextFlexible_Get);
    VURDEL_METHOD("public virtual int get_providerPriority()", TextPriority_Get);
}
}
