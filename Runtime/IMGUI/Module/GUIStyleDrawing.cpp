/*
 * Draws GUI styles and measures them: background, text, image, cursor, selection and composition
 * underline. A style is drawn by preparing the rect, picking a GUIStyleState from the control's
 * flags, then drawing the background and the content over it. Text goes through GetStyleTextMesh
 * for drawing, sizing and cursor lookup alike, so these agree when they pass the same rect, style
 * and colour. The tints come from the display's GUIState. The clip rect given to the clip
 * materials is shared, so a helper that narrows it puts the visible rect back.
 */
#include "Runtime/IMGUI/Module/GUIStyleDrawing.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/TextRenderingModule.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Graphics/Drawing/DirectDraws.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/Module/GUIClipMaterials.h"
#include "Runtime/IMGUI/Module/GUIContent.h"
#include "Runtime/IMGUI/Module/GUIContentText.h"
#include "Runtime/IMGUI/Module/GUIState.h"
#include "Runtime/IMGUI/Module/GUITexture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextLimits.h"
#include "Runtime/TextRendering/TextMeshCache.h"

namespace
{
StaticMeshVertexFormat s_TextVertexFormat(kTextVertexChannelMask);
// Kept as IDs and resolved at each use, so a font destroyed meanwhile resolves to null and
// GetStyleFont moves on to its next choice.
InstanceID s_DefaultFont = kInstanceIDNone;
InstanceID s_BuiltinFont = kInstanceIDNone;
constexpr int32_t kMaxFontSize = 500;
constexpr float kMinWrappedWidth = 32.0f;

// The anchors' column and row fractions; anything else places at the origin.
constexpr float kAlignX[9] = {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1};
// Indexed like kAlignX: alignment 5 gives column 1 and row 0.5, the right edge at mid height.
constexpr float kAlignY[9] = {0, 0, 0, 0.5f, 0.5f, 0.5f, 1, 1, 1};

Texture* ResolveTexture(InstanceID id) { return id != kInstanceIDNone ? PPtr<Texture>(id).Get() : nullptr; }

bool HasBackground(const GUIStyleState& state) { return state.m_Background.Get() != nullptr; }

ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b) { return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

ColorRGBAf HalvedWhenDisabled(ColorRGBAf color, const GUIState& state)
{
    if (state.enabled == 0)
        color.a *= 0.5f;
    return color;
}

// Unscaled texture size; zero for a text-only style or a missing image, which the layout code
// takes as no image.
Vector2f ImageSize(const GUIContent& content, const GUIStyle& style)
{
    if (style.m_ImagePosition == kTextOnly)
        return Vector2f(0, 0);
    const Texture* image = ResolveTexture(content.image);
    return image != nullptr ? Vector2f(static_cast<float>(image->GetDataWidth()), static_cast<float>(image->GetDataHeight())) : Vector2f(0, 0);
}

bool HasText(const GUIContent& content, const GUIStyle& style) { return style.m_ImagePosition != kImageOnly && content.text.GetLength() > 0; }

// Rounds to whole units with halves going up: 33 at scale 0.5 is 16.5 and becomes 17.
float ScaledSide(float side, float scale) { return std::floor(side * scale + 0.5f); }

// Rects that do not overlap give a zero width or height instead of a negative one, so a caller can
// test the sides against zero.
Rectf Intersect(const Rectf& a, const Rectf& b)
{
    const float x = std::max(a.x, b.x);
    const float y = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float bottom = std::min(a.y + a.height, b.y + b.height);
    return Rectf(x, y, std::max(right - x, 0.0f), std::max(bottom - y, 0.0f));
}

Rectf Shifted(const Rectf& rect, const Vector2f& by) { return Rectf(rect.x + by.x, rect.y + by.y, rect.width, rect.height); }

GUITextStyleValues TextValues(const GUIStyle& style, const ColorRGBAf& color)
{
    GUITextStyleValues values;
    values.fontStyle = style.m_FontStyle;
    values.alignment = style.m_Alignment;
    values.richText = style.m_RichText;
    values.color = color;
    return values;
}

float TextScale(const GUIState& state)
{
    const float clipScale = state.clip.clips.empty() ? 1.0f : state.clip.clips.back().scale;
    return state.pixelsPerPoint * clipScale;
}

// The colour measuring passes, so that drawing usually finds the same cached layout.
ColorRGBAf MeasuringColor(const GUIStyle& style, const GUIState& state)
{
    return HalvedWhenDisabled(Multiply(Multiply(state.color, state.contentColor), style.m_Normal.m_TextColor), state);
}

Vector2f TextSize(const CachedTextMesh* layout) { return layout != nullptr ? Vector2f(layout->textRect.width, layout->textRect.height) : Vector2f(0, 0); }

Vector2f MeasuredTextSize(const GUIStyle& style, GUIState& state, const GUIContent& content, const Rectf& rect)
{
    if (!HasText(content, style))
        return Vector2f(0, 0);
    return TextSize(GetStyleTextMesh(style, state, rect, content, MeasuringColor(style, state)));
}

void DrawRect(const Rectf& rect, const ColorRGBAf& color)
{
    DrawGUITexture(rect, GetWhiteTexture(), ColorRGBA32::FromColorRGBAf(color), GetGUITextureClipMaterial());
}

void DrawStyleBackground(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIStyleState& styleState)
{
    // Set before the background test: a style without a background still leaves the visible rect
    // as the clip, which CursorContentRect relies on when the style does not clip its text.
    SetGUIClipTextureMatrix(state.clip.visibleRect);
    Texture2D* background = styleState.m_Background.Get();
    if (background == nullptr)
        return;
    const ColorRGBAf color = HalvedWhenDisabled(Multiply(state.color, state.backgroundColor), state);
    const RectOffset& overflow = style.m_Overflow;
    // Overflow grows the drawn rect outwards without touching the layout: left 2 and right 3 turn
    // x 10, width 100 into x 8, width 105.
    const Rectf grown(rect.x - static_cast<float>(overflow.m_Left), rect.y - static_cast<float>(overflow.m_Top),
                      rect.width + static_cast<float>(overflow.m_Left + overflow.m_Right), rect.height + static_cast<float>(overflow.m_Top + overflow.m_Bottom));
    const RectOffset& border = style.m_Border;
    DrawGUITexture(grown, background, border.m_Left, border.m_Right, border.m_Top, border.m_Bottom, ColorRGBA32::FromColorRGBAf(color),
                   GetGUITextureClipMaterial());
}

// Draws the cached mesh by moving the view to the text's anchor point, which the mesh's own
// coordinates are relative to. Horizontally that point is the left, middle or right of textRect,
// by the layout's anchor; vertically it is the top of the text block after placing it in textRect.
void DrawStyleText(const GUIStyle& style, const Rectf& textRect, CachedTextMesh& layout)
{
    Material* material = GetGUITextureClipTextMaterial();
    GfxDevice* device = GetGfxDevicePtr();
    ShaderPassContext* context = GetGlobalPassContextPtr();
    MeshVertexFormat* format = s_TextVertexFormat.GetVertexFormat();
    if (material == nullptr || device == nullptr || context == nullptr || layout.mesh == nullptr || format == nullptr)
        return;
    TextRendering::Font* font = GetStyleFont(style);
    if (font == nullptr)
        font = PPtr<TextRendering::Font>(layout.fontID).Get();
    // White, because the text colour already went into the layout through TextValues.
    material->SetColor(FastPropertyName::FromName("_Color"), ColorRGBAf(1, 1, 1, 1));
    material->SetTexture(FastPropertyName::FromName("_MainTex"), font != nullptr ? font->m_Texture.Get() : nullptr);

    // Anchor 5 is column 2, row 1. With textRect at 10, 10 sized 100 by 30 and a layout 20 high, x
    // is 110 and y is 10 + (30 - 20) / 2 = 15.
    const int32_t column = layout.anchor >= 0 && layout.anchor < 9 ? layout.anchor % 3 : 0;
    const int32_t row = layout.anchor >= 0 && layout.anchor < 9 ? layout.anchor / 3 : 0;
    const float height = layout.textRect.height;
    const float x = textRect.x + textRect.width * 0.5f * static_cast<float>(column);
    const float y = row == 0 ? textRect.y : (row == 1 ? textRect.y + (textRect.height - height) * 0.5f : textRect.y + textRect.height - height);
    const Vector2f anchor = PixelRoundPoint(Vector2f(x, y));

    // The matrices belong to the device, so both are put back after the passes; otherwise later
    // drawing would be shifted by the anchor.
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    const Matrix4x4f savedView = device->GetViewMatrix();
    Matrix4x4f view;
    view.SetTranslate(Vector3f(anchor.x, anchor.y, 0.0f));
    device->SetViewMatrix(view);
    device->SetWorldMatrix(Matrix4x4f::identity);
    Shader* shader = material->GetShader();
    const int32_t subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    for (int32_t pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const uint32_t channels = material->SetPass(pass, *context, subShader);
        if (channels != kApplyPassNothingToDraw)
            DrawTextMeshStreamed(channels, *layout.mesh, *format);
    }
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

void DrawStyleContent(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyleState& styleState)
{
    const ColorRGBAf contentColor = HalvedWhenDisabled(Multiply(state.color, state.contentColor), state);
    const ColorRGBAf textColor = HalvedWhenDisabled(Multiply(styleState.m_TextColor, Multiply(state.color, state.contentColor)), state);
    CachedTextMesh* layout = HasText(content, style) ? GetStyleTextMesh(style, state, rect, content, textColor) : nullptr;
    const Vector2f textSize = TextSize(layout);
    const Vector2f imageSize = ImageSize(content, style);
    const Rectf contentRect = GetStyleContentRect(style, rect);
    const GUIContentPlacement placement =
        LayoutImageAndText(contentRect, imageSize, textSize, style.m_Alignment, style.m_ImagePosition, style.m_ContentOffset);
    const Rectf textRect = PixelRoundRect(placement.textRect);

    const Rectf& visible = state.clip.visibleRect;
    Rectf clipRect = visible;
    // The clip tightens only for a clipping style whose content does not fit: a needed width of
    // 120 in a content rect 100 wide narrows it, while 80 does not if the height fits too.
    const bool narrowed =
        style.m_TextClipping != 0 && (contentRect.width < placement.needed.x || contentRect.height < placement.needed.y);
    if (narrowed)
    {
        // ContentOffset moves the clip along with the content. ClipOffset moves the clip alone,
        // since the placement does not include it.
        clipRect = Intersect(Shifted(contentRect, style.m_ContentOffset + style.m_ClipOffset), visible);
        if (clipRect.width <= 0.0f || clipRect.height <= 0.0f)
            return;
    }
    SetGUIClipTextureMatrix(clipRect);
    if (layout != nullptr && textRect.width != 0.0f)
        DrawStyleText(style, textRect, *layout);
    if (placement.imageRect.width != 0.0f)
        DrawGUITexture(placement.imageRect, ResolveTexture(content.image), ColorRGBA32::FromColorRGBAf(contentColor), GetGUITextureClipMaterial());
    if (narrowed)
        SetGUIClipTextureMatrix(visible);
}

// The content rect cursors and selections are drawn in, and the clip it sets.
Rectf CursorContentRect(const GUIStyle& style, GUIState& state, const Rectf& rect)
{
    Rectf contentRect = GetStyleContentRect(style, rect);
    if (style.m_TextClipping != 0)
    {
        contentRect = Intersect(Shifted(contentRect, style.m_ContentOffset + style.m_ClipOffset), state.clip.visibleRect);
        SetGUIClipTextureMatrix(contentRect);
    }
    return contentRect;
}

// Equal positions draw a cursor one unit wide, different ones a selection, and first may lie after
// last. Positions from GetStyleCursorPixelPosition include ClipOffset, which is taken off again to
// match where DrawStyleContent puts the text.
void DrawCursorOrSelection(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, int32_t first, int32_t last,
                           const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor)
{
    if (state.enabled == 0)
        return;
    const Rectf area = CursorContentRect(style, state, rect);
    const float lineHeight = GetStyleLineHeight(style);
    if (first == last)
    {
        Vector2f p = GetStyleCursorPixelPosition(style, state, rect, content, first) - style.m_ClipOffset;
        // At the end of the text the cursor can land on the right edge, outside the clip; one unit
        // to the left keeps it visible. With an area from 0 to 100, x 100 becomes 99.
        if (first == content.text.GetLength() && p.x >= area.x + area.width)
            p.x -= 1.0f;
        DrawRect(Rectf(p.x, p.y, 1.0f, lineHeight), Multiply(cursorColor, state.color));
    }
    else
    {
        const ColorRGBAf color = Multiply(selectionColor, state.color);
        const Vector2f p1 = GetStyleCursorPixelPosition(style, state, rect, content, std::min(first, last)) - style.m_ClipOffset;
        const Vector2f p2 = GetStyleCursorPixelPosition(style, state, rect, content, std::max(first, last)) - style.m_ClipOffset;
        if (p1.y == p2.y)
            DrawRect(Rectf(p1.x, p1.y, p2.x - p1.x + 1.0f, lineHeight), color);
        else
        {
            DrawRect(Rectf(p1.x, p1.y, area.x + area.width - p1.x, lineHeight), color);
            DrawRect(Rectf(area.x, p1.y + lineHeight, area.width, p2.y - p1.y - lineHeight), color);
            // A selection that ends at the start of a line marks nothing on that line.
            if (p2.x != area.x)
                DrawRect(Rectf(area.x, p2.y, p2.x - area.x + 1.0f, lineHeight), color);
        }
    }
    SetGUIClipTextureMatrix(state.clip.visibleRect);
}

// Draws one underline per text line between the two positions, in the normal state's text colour
// under the current tints. The first begins at the start position and the last ends one unit past
// the end position; lines between run the full width of the area.
void DrawCompositionUnderline(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, int32_t first, int32_t last)
{
    if (state.enabled == 0)
        return;
    const Rectf area = CursorContentRect(style, state, rect);
    const ColorRGBAf color = Multiply(style.m_Normal.m_TextColor, Multiply(state.color, state.contentColor));
    const float lineHeight = GetStyleLineHeight(style);
    // Three percent of the line height but at least 1: a height of 20 gives 0.6, so 1, while 100
    // gives 3.
    const float thickness = std::max(lineHeight * 0.03f, 1.0f);
    const Vector2f start = GetStyleCursorPixelPosition(style, state, rect, content, std::min(first, last)) - style.m_ClipOffset;
    const Vector2f end = GetStyleCursorPixelPosition(style, state, rect, content, std::max(first, last)) - style.m_ClipOffset;
    // With a line height of zero, as when there is no font, the step becomes larger than the whole
    // span, so the loop ends after one pass instead of running forever.
    for (float top = start.y; top <= end.y; top += lineHeight > 0.0f ? lineHeight : end.y - start.y + 1.0f)
    {
        const float left = top == start.y ? start.x : area.x;
        const float right = top == end.y ? end.x + 1.0f : area.x + area.width + 1.0f;
        DrawRect(Rectf(left, top + lineHeight * 0.95f - thickness, right - left, thickness), color);
    }
    SetGUIClipTextureMatrix(state.clip.visibleRect);
}

UTF16String* CopyText(const UTF16String& text) { return KESTU_NEW(UTF16String, kMemManager)(text); }

// The text must not be the string that tooltip points to, as that is freed before the copy is
// made. The state owns the copy until it is replaced or ClearTooltips frees it.
void ReplaceTooltip(UTF16String*& tooltip, const UTF16String& text)
{
    KESTU_DELETE(tooltip, kMemManager);
    tooltip = CopyText(text);
}
}

// The order is the style's font, the default set through SetGUIDefaultFont, the built-in font
// found earlier, then a load from the built-in resources. A failed load is not remembered, so the
// next call tries again. The result can be null.
TextRendering::Font* GetStyleFont(const GUIStyle& style)
{
    if (TextRendering::Font* font = style.m_Font.Get())
        return font;
    if (TextRendering::Font* font = PPtr<TextRendering::Font>(s_DefaultFont).Get())
        return font;
    if (TextRendering::Font* font = PPtr<TextRendering::Font>(s_BuiltinFont).Get())
        return font;
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    Object* loaded = resources != nullptr ? resources->GetResource(TextRendering::Font::GetTypeRecordStatic(), "Arial.ttf") : nullptr;
    auto* font = dynamic_cast<TextRendering::Font*>(loaded);
    if (font == nullptr)
    {
        LogString("Couldn't load default font or font material!");
        return nullptr;
    }
    s_BuiltinFont = font->GetInstanceID();
    return font;
}

void SetGUIDefaultFont(InstanceID font) { s_DefaultFont = font; }

const GUIContent& GUIContentOrEmpty(const GUIContent* content)
{
    static const GUIContent empty;
    if (content != nullptr)
        return *content;
    WarningString("GUIContent is null. Use GUIContent.none.");
    return empty;
}

// A fixed side of 0 means not fixed, so the rect's own side is kept. With fixed width 50 and fixed
// height 0, a 120 by 20 rect becomes 50 by 20 before the pixel rounding.
Rectf PrepareStyleRect(const GUIStyle& style, const Rectf& rect)
{
    return PixelRoundRect(Rectf(rect.x, rect.y, style.m_FixedWidth != 0.0f ? style.m_FixedWidth : rect.width,
                                style.m_FixedHeight != 0.0f ? style.m_FixedHeight : rect.height));
}

Rectf GetStyleContentRect(const GUIStyle& style, const Rectf& rect)
{
    const RectOffset& padding = style.m_Padding;
    return Rectf(rect.x + static_cast<float>(padding.m_Left), rect.y + static_cast<float>(padding.m_Top),
                 rect.width - static_cast<float>(padding.m_Left + padding.m_Right), rect.height - static_cast<float>(padding.m_Top + padding.m_Bottom));
}

// Later choices override earlier ones: hover, then focus, then active, which needs hover as well.
// A state other than normal must have a background to be picked, so one that sets just a text
// colour is passed over. Focus without a focused background borrows the hover look even when the
// pointer is elsewhere. The result refers into the style and lives no longer than it.
const GUIStyleState& SelectGUIStyleState(const GUIStyle& style, const GUIState& state, bool hover, bool active, bool on, bool focus)
{
    const GUIStyleState& hoverState = on ? style.m_OnHover : style.m_Hover;
    const GUIStyleState& focusedState = on ? style.m_OnFocused : style.m_Focused;
    const GUIStyleState& activeState = on ? style.m_OnActive : style.m_Active;
    const GUIStyleState* chosen = nullptr;
    if (hover && HasBackground(hoverState))
        chosen = &hoverState;
    if (focus)
    {
        if (HasBackground(focusedState))
            chosen = &focusedState;
        else if (HasBackground(hoverState))
            chosen = &hoverState;
    }
    if (hover && active && HasBackground(activeState))
        chosen = &activeState;
    const bool enabled = state.enabled != 0;
    if (!on)
        return enabled && chosen != nullptr && HasBackground(*chosen) ? *chosen : style.m_Normal;
    // An on control has its own resting state: when disabled or with nothing chosen it takes
    // OnNormal, and normal only if OnNormal has no background.
    if (chosen == nullptr || !HasBackground(*chosen) || !enabled)
        chosen = &style.m_OnNormal;
    return HasBackground(*chosen) ? *chosen : style.m_Normal;
}

// Fits the image into the space the text leaves, then aligns both as one block of size needed.
// Text keeps its size; the image shrinks in proportion but is not enlarged. Take content 100 by 20
// at 0, 0, an image 32 by 32, text 40 by 16, image left and alignment 4. The scale is min(20 / 32,
// 60 / 32) = 0.625, so the image is 20 by 20 and the block 60 by 20. The image lands at x 20 and
// the text at x 41, y 2.
GUIContentPlacement LayoutImageAndText(const Rectf& contentRect, const Vector2f& imageSize, const Vector2f& textSize, int32_t alignment,
                                       int32_t imagePosition, const Vector2f& contentOffset)
{
    const float iw = imageSize.x, ih = imageSize.y, tw = textSize.x, th = textSize.y;
    float scale = 0.0f;
    if (iw > 0.0f && ih > 0.0f)
    {
        switch (imagePosition)
        {
            // The text takes its width first: text as wide as the content rect leaves scale 0, and
            // the image is not drawn.
            case kImageLeft: scale = std::clamp(std::min(contentRect.height / ih, (contentRect.width - tw) / iw), 0.0f, 1.0f); break;
            case kImageAbove: scale = std::clamp(std::min(contentRect.width / iw, (contentRect.height - th) / ih), 0.0f, 1.0f); break;
            case kImageOnly: scale = std::min({contentRect.height / ih, contentRect.width / iw, 1.0f}); break;
            default: break;
        }
    }
    const float imageWidth = scale > 0.0f || imagePosition == kImageOnly ? ScaledSide(iw, scale) : 0.0f;
    const float imageHeight = scale > 0.0f || imagePosition == kImageOnly ? ScaledSide(ih, scale) : 0.0f;

    GUIContentPlacement placement{Rectf(0, 0, 0, 0), Rectf(0, 0, 0, 0), Vector2f(0, 0)};
    switch (imagePosition)
    {
        case kImageLeft: placement.needed = Vector2f(imageWidth + tw, std::max(imageHeight, th)); break;
        case kImageAbove: placement.needed = Vector2f(std::max(imageWidth, tw), imageHeight + th); break;
        case kImageOnly: placement.needed = Vector2f(imageWidth, imageHeight); break;
        case kTextOnly: placement.needed = Vector2f(tw, th); break;
        default: break;
    }
    const bool known = alignment >= 0 && alignment < 9;
    const float fx = known ? kAlignX[alignment] : 0.0f;
    const float fy = known ? kAlignY[alignment] : 0.0f;
    // A block larger than the rect gives a negative remainder, so a centred one sticks out equally
    // on both sides: 100 minus 120 at fraction 0.5 starts it at -10.
    const float ox = contentOffset.x + contentRect.x + fx * (contentRect.width - placement.needed.x);
    const float oy = contentOffset.y + contentRect.y + fy * (contentRect.height - placement.needed.y);
    const float nw = placement.needed.x, nh = placement.needed.y;
    if (imageWidth > 0.0f)
    {
        if (imagePosition == kImageLeft)
            placement.imageRect = Rectf(ox, oy + (nh - imageHeight) * 0.5f, imageWidth, imageHeight);
        else if (imagePosition == kImageAbove || imagePosition == kImageOnly)
            placement.imageRect = Rectf(std::floor(ox + (nw - imageWidth) * 0.5f + 0.5f), oy, imageWidth, imageHeight);
    }
    if (tw > 0.0f)
    {
        if (imagePosition == kImageLeft)
            placement.textRect = Rectf(imageWidth > 0.0f ? ox + imageWidth + 1.0f : ox, oy + (nh - th) * 0.5f, tw, th);
        else if (imagePosition == kImageAbove)
            placement.textRect = Rectf(ox + (nw - tw) * 0.5f, oy + imageHeight, tw, th);
        else if (imagePosition == kTextOnly)
            placement.textRect = Rectf(ox, oy, tw, th);
    }
    return placement;
}

CachedTextMesh* GetStyleTextMesh(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, const ColorRGBAf& color)
{
    const Rectf contentRect = PixelRoundRect(GetStyleContentRect(style, rect));
    return DrawGUIContentText(contentRect, content.text, ImageSize(content, style), GetStyleFont(style), style.m_FontSize, style.m_WordWrap,
                              TextValues(style, color), style.m_ImagePosition, TextScale(state));
}

void DrawGUIStyle(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
                  bool hasKeyboardFocus)
{
    const Rectf prepared = PrepareStyleRect(style, rect);
    // Active needs hover in SelectGUIStyleState, so switching allowHover off also hides the active
    // look.
    const bool hover = isHover && state.global->allowHover;
    const GUIStyleState& styleState = SelectGUIStyleState(style, state, hover, isActive, on, hasKeyboardFocus);
    DrawStyleBackground(style, state, prepared, styleState);
    DrawStyleContent(style, state, prepared, content, styleState);
}

void DrawStylePrefixed(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, int32_t controlID, bool on)
{
    const Vector2f mouse = state.currentEvent->mousePosition;
    const bool mouseInRect = rect.Contains(mouse.x, mouse.y);
    const int32_t hotControl = state.global->hotControl;
    bool hover = false;
    if (mouseInRect && state.clip.mouseInsideClip != 0)
    {
        // Noted even while another control is hot; hover is decided separately below.
        state.mouseOverGUI = 1;
        // With no hot control, the control under the mouse hovers; while one is hot, no other
        // does. With hotControl 7, control 7 can hover and control 8 cannot.
        hover = controlID == hotControl || hotControl == 0;
    }
    const bool enabled = state.enabled != 0;
    const bool active = controlID == hotControl && mouseInRect && enabled;
    const bool focus = controlID == state.keyboardControl && enabled && state.focusedContainer != 0;
    DrawGUIStyle(style, state, rect, content, hover, active, on, focus);
    if (content.tooltip.GetLength() == 0)
        return;
    // The hot control keeps setting the mouse tooltip after the mouse has left its rect.
    if (controlID == hotControl || (mouseInRect && state.clip.mouseInsideClip != 0))
        ReplaceTooltip(state.mouseTooltip, content.tooltip);
    if (focus)
        ReplaceTooltip(state.keyboardTooltip, content.tooltip);
}

void DrawStyleWithTextSelection(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, int32_t firstPosition,
                                int32_t lastPosition, const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor, bool isHover, bool isActive,
                                bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition)
{
    const Rectf prepared = PrepareStyleRect(style, rect);
    const bool hover = isHover && state.global->allowHover;
    const GUIStyleState& styleState = SelectGUIStyleState(style, state, hover, isActive, on, hasKeyboardFocus);
    DrawStyleBackground(style, state, prepared, styleState);
    // Cursor and selection go between background and content, so the text is drawn on top of the
    // selection. Without keyboard focus neither appears.
    if (hasKeyboardFocus)
    {
        int32_t cursor = firstPosition;
        if (drawSelectionAsComposition)
        {
            DrawCompositionUnderline(style, state, prepared, content, firstPosition, lastPosition);
            // Equal positions make DrawCursorOrSelection draw a cursor at the composition's end
            // instead of a selection box.
            cursor = lastPosition;
        }
        DrawCursorOrSelection(style, state, prepared, content, cursor, lastPosition, cursorColor, selectionColor);
    }
    DrawStyleContent(style, state, prepared, content, styleState);
}

// Draws the cursor alone, under the clip already set: unlike DrawCursorOrSelection, it neither
// narrows the clip to the content rect nor nudges a cursor at the right edge.
void DrawStyleCursor(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, int32_t index,
                     const ColorRGBAf& cursorColor)
{
    if (state.enabled == 0)
        return;
    const Rectf prepared = PrepareStyleRect(style, rect);
    const Vector2f p = GetStyleCursorPixelPosition(style, state, prepared, content, index) - style.m_ClipOffset;
    DrawRect(Rectf(p.x, p.y, 1.0f, GetStyleLineHeight(style)), Multiply(cursorColor, state.color));
}

// The position has both ContentOffset and ClipOffset added, and drawing code subtracts ClipOffset
// again. With x offsets of 2 and -10, a layout position of 60 is returned as 52 and drawn at 62.
// Without a text module or a layout the result is 0, 0.
Vector2f GetStyleCursorPixelPosition(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, int32_t index)
{
    TextRenderingModule* module = GetTextRenderingModule();
    const ColorRGBAf color = Multiply(style.m_Normal.m_TextColor, Multiply(state.color, state.contentColor));
    CachedTextMesh* layout = module != nullptr ? GetStyleTextMesh(style, state, rect, content, HalvedWhenDisabled(color, state)) : nullptr;
    if (layout == nullptr)
        return Vector2f(0, 0);
    return module->GetCursorPosition(*layout, GetStyleContentRect(style, rect), index) + style.m_ContentOffset + style.m_ClipOffset;
}

// The reverse of GetStyleCursorPixelPosition: both offsets come off the point first, so with 2 and
// -10 a point at x 52 asks the layout about 60. Without a layout the index is 0.
int32_t GetStyleCursorStringIndex(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, const Vector2f& point)
{
    TextRenderingModule* module = GetTextRenderingModule();
    const ColorRGBAf color = Multiply(style.m_Normal.m_TextColor, Multiply(state.color, state.contentColor));
    CachedTextMesh* layout = module != nullptr ? GetStyleTextMesh(style, state, rect, content, HalvedWhenDisabled(color, state)) : nullptr;
    if (layout == nullptr)
        return 0;
    return module->GetCursorIndexAtPosition(*layout, GetStyleContentRect(style, rect), point - (style.m_ContentOffset + style.m_ClipOffset));
}

// The text counts at its measured size, the image may shrink to meet the constraints, and padding
// and fixed sides come last. A constraint of 0 or less means that side is unconstrained.
Vector2f CalcStyleSize(const GUIStyle& style, GUIState& state, const GUIContent& content, const Vector2f& constraints)
{
    if (style.m_FixedWidth != 0.0f && style.m_FixedHeight != 0.0f)
        return Vector2f(style.m_FixedWidth, style.m_FixedHeight);
    const Vector2f text = MeasuredTextSize(style, state, content, Rectf(0, 0, 0, 0));
    Vector2f image = ImageSize(content, style);
    const float cw = constraints.x, ch = constraints.y;
    const float tw = text.x, th = text.y;
    Vector2f size(0, 0);
    switch (style.m_ImagePosition)
    {
        case kImageLeft:
            // The image gives way to the text: with a width constraint of 72, no height
            // constraint, text 40 wide and an image 64 by 64, 32 is left and the image becomes 32
            // by 32.
            if (image.x > 0.0f)
            {
                if (ch > 0.0f && image.y > ch)
                {
                    if (cw > 0.0f && tw + image.x > cw && ch / image.y >= cw / image.x)
                        image = Vector2f(cw - tw, image.y * (cw - tw) / image.x);
                    else
                        image = Vector2f(image.x * ch / image.y, ch);
                }
                else if (cw > 0.0f && tw + image.x > cw)
                    image = Vector2f(cw - tw, image.y * (cw - tw) / image.x);
            }
            size = Vector2f(tw + image.x, std::max(th, image.y));
            break;
        case kImageAbove:
            if (image.y > 0.0f)
            {
                if (ch > 0.0f && th + image.y > ch)
                {
                    if (cw > 0.0f && image.x > cw && ch / image.y >= cw / image.x)
                        image = Vector2f(cw, image.y * cw / image.x);
                    else
                        image = Vector2f(image.x * (ch - th) / image.y, ch - th);
                }
                else if (cw > 0.0f && tw > cw)
                    image = Vector2f(cw, image.y * cw / image.x);
            }
            size = Vector2f(std::max(tw, image.x), th + image.y);
            break;
        case kImageOnly: size = image; break;
        case kTextOnly: size = text; break;
        default: break;
    }
    // Empty content still gets one line of height, so an empty field does not collapse to its
    // padding.
    if (style.m_ImagePosition != kImageOnly && content.text.GetLength() == 0 && ResolveTexture(content.image) == nullptr)
        size.y = GetStyleLineHeight(style);
    const RectOffset& padding = style.m_Padding;
    size.x += static_cast<float>(padding.m_Left + padding.m_Right);
    size.y += static_cast<float>(padding.m_Top + padding.m_Bottom);
    // Applied after the padding, as a fixed side is the full outer size.
    if (style.m_FixedWidth != 0.0f)
        size.x = style.m_FixedWidth;
    if (style.m_FixedHeight != 0.0f)
        size.y = style.m_FixedHeight;
    return size;
}

// The outer width goes in as the rect's width, and GetStyleTextMesh takes the padding off before
// the text is laid out. The vertical padding is therefore added back at the end, while a fixed
// height is returned as it is.
float CalcStyleHeight(const GUIStyle& style, GUIState& state, const GUIContent& content, float width)
{
    if (style.m_FixedHeight != 0.0f)
        return style.m_FixedHeight;
    const float ih = ImageSize(content, style).y;
    const float th = MeasuredTextSize(style, state, content, Rectf(0, 0, width, 1000)).y;
    float height = 0.0f;
    switch (style.m_ImagePosition)
    {
        case kImageLeft: height = std::max(ih, th); break;
        case kImageAbove: height = ih + th; break;
        case kImageOnly: height = ih; break;
        case kTextOnly: height = th; break;
        default: break;
    }
    return height + static_cast<float>(style.m_Padding.m_Top + style.m_Padding.m_Bottom);
}

// Text 120 wide in a wrapping style gives 32 to 120. An image 16 wide to its left makes that 48 to
// 136, and padding of 4 on both sides ends at 56 to 144. Without wrapping, text has the same
// minimum and maximum.
void CalcStyleMinMaxWidth(const GUIStyle& style, GUIState& state, const GUIContent& content, float& minWidth, float& maxWidth)
{
    if (style.m_FixedWidth != 0.0f)
    {
        minWidth = maxWidth = style.m_FixedWidth;
        return;
    }
    minWidth = maxWidth = 0.0f;
    if (TextRenderingModule* module = GetTextRenderingModule(); module != nullptr && content.text.GetLength() > 0)
    {
        CachedTextMesh* layout = module->GetCachedTextMesh(content.text, GetStyleFont(style), style.m_Alignment, 3, style.m_RichText, true,
                                                           ColorRGBA32(255, 255, 255, 255), style.m_FontSize, 0.0f, 16.0f, 1.0f,
                                                           state.pixelsPerPoint, style.m_FontStyle);
        maxWidth = TextSize(layout).x;
        minWidth = style.m_WordWrap ? std::min(maxWidth, kMinWrappedWidth) : maxWidth;
    }
    if (const Texture* image = ResolveTexture(content.image))
    {
        const float iw = static_cast<float>(image->GetDataWidth());
        switch (style.m_ImagePosition)
        {
            case kImageOnly: minWidth = maxWidth = iw; break;
            case kImageAbove:
                minWidth = std::max(minWidth, iw);
                maxWidth = std::max(maxWidth, iw);
                break;
            case kImageLeft:
                minWidth += iw;
                maxWidth += iw;
                break;
            default: break;
        }
    }
    const float padding = static_cast<float>(style.m_Padding.m_Left + style.m_Padding.m_Right);
    minWidth += padding;
    maxWidth += padding;
}

// The font's line spacing scales with the style's font size: spacing 18 at font size 16 becomes 36
// for a style of 32, and a style size of 600 counts as 500. If either size is 0 the font's own
// spacing is used. Without a font the result is 0, which callers that step by it must allow for.
float GetStyleLineHeight(const GUIStyle& style)
{
    const TextRendering::Font* font = GetStyleFont(style);
    if (font == nullptr)
        return 0.0f;
    if (style.m_FontSize != 0 && font->GetFontSize() != 0)
        return static_cast<float>(std::min(style.m_FontSize, kMaxFontSize)) * font->GetLineSpacing() / static_cast<float>(font->GetFontSize());
    return font->GetLineSpacing();
}
