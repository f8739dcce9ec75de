// The input field's drawing: the label's visible range and scroll, the
// caret and selection mesh on its own object over the label, and the
// field's layout sizes; also the line and point lookups over the label's
// generator that caret moves and pointer hits use.
#include <algorithm>
#include <cmath>
#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/Plane.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/TextGeneration.h"
#include "Scripts/Engine/Textures.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Controls/ControlCalls.h"
#include "Scripts/UI/Controls/InputField.h"
#include "Scripts/UI/Controls/InputFieldText.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/MaskAwareGraphic.h"
#include "Scripts/UI/Core/TargetDisplay.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Core/VertexHelper.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Scripts/UI/Events/InputSource.h"
#include "Scripts/UI/Layout/LayoutElement.h"

namespace KestuEngine::UI
{
// Shared with the blink and the pointer handling: the label's rect and whether a selection is drawn.
RectTransform_t* TextRect(InputField_t* self) { return Graphic_get_cachedRectTransform(self->m_DisplayText); }
// Equal indexes mean a bare caret. InputField_FillCaretVertices picks between the caret quad and
// the selection quads on this answer, so the two are never drawn together.
bool ShowsSelection(InputField_t* self) { return InputField_get_liveAnchorIndex(self) != InputField_get_liveFocusIndex(self); }

namespace
{
constexpr int32_t kCaretHideFlags = 52;
constexpr int32_t kRenderLateStage = 4;

// ---- generator records ----
int32_t LineCount(TextGenerator_t* generator) { return TextGenerator_get_lineCount(generator); }
// The index is not clamped here, so it must already lie within the line count.
const UILineInfo_t& LineAt(TextGenerator_t* generator, int32_t line)
{
    return *static_cast<const UILineInfo_t*>(vurdel::ListElementAddress(TextGenerator_get_lines(generator), line));
}
const UICharInfo_t& CharAt(TextGenerator_t* generator, int32_t index)
{
    return *static_cast<const UICharInfo_t*>(vurdel::ListElementAddress(TextGenerator_get_characters(generator), index));
}

int32_t LineOfChar(int32_t index, TextGenerator_t* generator)
{
    const int32_t count = LineCount(generator);
    for (int32_t i = 0; i + 1 < count; ++i)
    {
        if (LineAt(generator, i + 1).startCharIdx > index)
            return i;
    }
    return count - 1;
}
// Out-of-range lines are pulled to the nearest real one. There must be at least one line, or the
// clamp's upper bound would fall below its lower one.
int32_t LineFirstChar(int32_t line, TextGenerator_t* generator)
{
    return LineAt(generator, std::clamp(line, 0, LineCount(generator) - 1)).startCharIdx;
}
int32_t LineLastChar(TextGenerator_t* generator, int32_t line)
{
    line = std::max(line, 0);
    if (line + 1 < LineCount(generator))
        return LineAt(generator, line + 1).startCharIdx - 1;
    return TextGenerator_get_characterCountVisible(generator);
}
// The last line's bottom takes its leading in.
float LineBottom(TextGenerator_t* generator, int32_t line)
{
    // y grows upward, so the height is subtracted. A top of -20 with height 18 and leading 2 gives
    // -38, or -36 when the line is the last.
    const UILineInfo_t& info = LineAt(generator, line);
    return info.topY - static_cast<float>(info.height) + (line == LineCount(generator) - 1 ? info.leading : 0.0f);
}

// The generator measures in pixels and the label's rect in local units. Dividing by this goes from
// generator to label, multiplying goes back.
float PixelsPerUnit(InputField_t* self) { return Text_get_pixelsPerUnit(self->m_DisplayText); }

// Moves the visible range by whole lines so that the line holding index is inside it. Height is in
// generator pixels, like the line tops it is compared with.
void ScrollMultiLine(InputField_t* self, TextGenerator_t* generator, int32_t index, float height)
{
    const int32_t line = LineOfChar(index, generator);
    int32_t start;
    float bottom;
    if (index > self->m_VisibleEnd)
    {
        self->m_VisibleEnd = LineLastChar(generator, line);
        bottom = LineBottom(generator, line);
        start = line;
    }
    else
    {
        if (index < self->m_VisibleStart)
            self->m_VisibleStart = LineFirstChar(line, generator);
        // Here the top line is the fixed end and the range grows downward from it. The start line
        // is kept even when it alone is taller than the height.
        start = LineOfChar(self->m_VisibleStart, generator);
        const float top = LineAt(generator, start).topY;
        bottom = LineBottom(generator, start);
        int32_t end = start;
        while (end < LineCount(generator) - 1)
        {
            // When the break is taken, bottom already belongs to the line that did not fit, so the
            // upward loop below finds no room and leaves start alone. Only when the last line has
            // been reached can that loop pull in earlier lines to fill spare height.
            bottom = LineBottom(generator, end + 1);
            if (top - bottom > height)
                break;
            ++end;
        }
        self->m_VisibleEnd = LineLastChar(generator, end);
    }
    while (start > 0 && LineAt(generator, start - 1).topY - bottom <= height)
        --start;
    // Written back from the line, so a start that pointed into the middle of a line after an edit
    // snaps to that line's first character.
    self->m_VisibleStart = LineFirstChar(start, generator);
}

// Works like the multi-line scroll but by character widths. Both branches set the start and a
// provisional end, and the last loop extends the end as far as the width allows.
void ScrollOneLine(InputField_t* self, TextGenerator_t* generator, int32_t index, float width)
{
    // Only what the generator laid out has widths: a composition past its
    // limit is cut there, and the caret scrolls to the last it produced.
    const int32_t visible = std::max(0, TextGenerator_get_characterCountVisible(generator));
    index = std::clamp(index, 0, visible);
    // The stored range may come from a longer text, so it is cut to what the generator now holds
    // before it is used as an index.
    self->m_VisibleStart = std::clamp(self->m_VisibleStart, 0, visible);
    self->m_VisibleEnd = std::min(self->m_VisibleEnd, visible);
    float sum = 0;
    // The second condition covers a caret sitting at the right edge of a scrolled range. Measuring
    // back from it again brings hidden characters in from the left after a deletion at the end.
    // With the start at 0 there is nothing hidden to bring back.
    if (index > self->m_VisibleEnd || (index == self->m_VisibleEnd && self->m_VisibleStart > 0))
    {
        self->m_VisibleEnd = index;
        int32_t start = index;
        // Walks left from the caret while the characters still fit. With widths of 10, a width of
        // 35 and the caret at 6, characters 5, 4 and 3 add up to 30 and the start becomes 3.
        for (int32_t i = index - 1; i >= 0; --i)
        {
            const float next = sum + CharAt(generator, i).charWidth;
            if (next > width)
                break;
            sum = next;
            start = i;
        }
        self->m_VisibleStart = start;
    }
    else
    {
        if (index < self->m_VisibleStart)
            self->m_VisibleStart = index;
        // The end falls back to the start because sum is still 0 in this branch, so the loop below
        // must measure the range from its first character.
        self->m_VisibleEnd = self->m_VisibleStart;
    }
    // Continues with the sum from above: after the backward walk it already covers start to caret,
    // so only the width left over is filled.
    while (self->m_VisibleEnd < visible)
    {
        sum += CharAt(generator, self->m_VisibleEnd).charWidth;
        if (sum > width)
            break;
        ++self->m_VisibleEnd;
    }
}

// ---- caret geometry ----
Mesh_t* CaretMesh(InputField_t* self)
{
    // Made on first use and kept between rebuilds. InputField_ClearCaretObject destroys it and
    // nulls the field, after which the next rebuild makes a new one here.
    if (IsGone(self->m_CaretMesh))
    {
        auto* mesh = static_cast<Mesh_t*>(vurdel::NewObject(vurdel::ClassOf<Mesh_t>()));
        vurdel::Invoke(vurdel::FindMethod(vurdel::ClassOf<Mesh_t>(), ".ctor", 0), mesh, nullptr);
        self->m_CaretMesh = mesh;
    }
    return self->m_CaretMesh;
}

// The four vertices are made once and reused. Fields other than colour and position are set only
// here, since BuildCaretQuad overwrites just those two on each build.
void MakeCaretVerts(InputField_t* self)
{
    UIVertex_t vertex = StaticsOf<UIVertex_t>().simpleVert;
    vertex.uv0 = {0, 0};
    self->m_CaretVerts = vurdel::NewArray(vurdel::ClassOf<UIVertex_t>(), 4);
    for (intptr_t i = 0; i < 4; ++i)
        vurdel::ArrayAt<UIVertex_t>(self->m_CaretVerts, i) = vertex;
}

void ReportCompositionCaret(InputField_t* self, float x, float top)
{
    EventSystems::InputSource_t* source = InputField_get_inputSource(self);
    if (IsGone(source))
        return;
    // A canvas on a secondary display reports against that display's height.
    Canvas_t* canvas = IsGone(self->m_DisplayText) ? nullptr : Graphic_get_owningCanvas(self->m_DisplayText);
    static const auto targetDisplay = ClassBody<int32_t (*)(Canvas_t*)>(vurdel::ClassOf<Canvas_t>(), "get_targetDisplay", 0);
    // Without a canvas the main screen's height is used. The y is then measured from the top: a
    // height of 1080 and a caret top of 15 report 1065.
    const float screenHeight = IsGone(canvas) ? static_cast<float>(Screen_get_height()) : TargetDisplayRenderingSize(targetDisplay(canvas)).y;
    const Vector2_t caret{x, screenHeight - top};
    // The setter is looked up once, but its body is resolved for each source, so a derived input
    // source's override is the one that runs.
    static const VurdelMethod* setter = vurdel::FindMethod(EventSystems::InputSourceClass(), "set_compositionCaret", 1);
    reinterpret_cast<void (*)(EventSystems::InputSource_t*, Vector2_t)>(VirtualBody(source, setter))(source, caret);
}

void BuildCaretQuad(InputField_t* self, VertexHelper_t* vertices, Vector2_t snap)
{
    // Adding no vertices leaves the mesh empty, which is how the caret disappears while
    // m_CaretShown is false. The composition position is not reported then either.
    if (!self->m_CaretShown)
        return;
    if (self->m_CaretVerts == nullptr)
        MakeCaretVerts(self);
    // The label's draw generator holds only the visible slice, so indexes are shifted by its
    // start: anchor 12 with a visible start of 5 reads character 7. An anchor left of the slice is
    // held at 0.
    const int32_t pos = std::max(0, InputField_get_liveAnchorIndex(self) - self->m_VisibleStart);
    TextGenerator_t* generator = Text_get_drawGenerator(self->m_DisplayText);
    if (generator == nullptr || LineCount(generator) == 0)
        return;
    const float ppu = PixelsPerUnit(self);
    // A position with no character record leaves x at 0 instead of reading past the list.
    float x = pos < TextGenerator_get_characterCount(generator) ? CharAt(generator, pos).cursorPos.x : 0.0f;
    x /= ppu;
    const Rect_t rect = RectTransform_get_rect(TextRect(self));
    // Keeps the caret's left side from passing the label's right edge when the text runs beyond
    // it.
    x = std::min(x, rect.x + rect.width);
    const UILineInfo_t& line = LineAt(generator, LineOfChar(pos, generator));
    const float top = line.topY / ppu;
    const float height = static_cast<float>(line.height) / ppu;
    const float thickness = static_cast<float>(self->m_CaretThickness);
    const Color32_t color = ColorToBytes(InputField_get_caretTint(self));
    // Starts at the lower left and goes round counter-clockwise, hanging from the line's top. The
    // thickness is used as it is, not divided by the pixels per unit.
    const Vector3_t corners[4] = {{x, top - height, 0}, {x + thickness, top - height, 0}, {x + thickness, top, 0}, {x, top, 0}};
    for (intptr_t i = 0; i < 4; ++i)
    {
        UIVertex_t& vertex = vurdel::ArrayAt<UIVertex_t>(self->m_CaretVerts, i);
        vertex.color = color;
        vertex.position = corners[i];
        if (snap.x != 0 || snap.y != 0)
        {
            vertex.position.x += snap.x;
            vertex.position.y += snap.y;
        }
    }
    VertexHelper_AppendQuad(vertices, self->m_CaretVerts);
    // The position without the pixel snap is the one reported.
    ReportCompositionCaret(self, x, top);
}

// Adds one quad for each line the selection touches. With lines starting at 0 and 6 and a
// selection covering 3 to 8, the loop emits a quad for 3 to 5 and another for 6 to 8.
void BuildSelectionQuads(InputField_t* self, VertexHelper_t* vertices, Vector2_t snap)
{
    const int32_t anchor = std::max(0, InputField_get_liveAnchorIndex(self) - self->m_VisibleStart);
    const int32_t focus = std::max(0, InputField_get_liveFocusIndex(self) - self->m_VisibleStart);
    int32_t start = std::min(anchor, focus);
    // The higher index is exclusive: anchor 2 and focus 5 cover characters 2, 3 and 4. A selection
    // wholly left of the visible slice clamps to 0 and 0, making last -1, and nothing is drawn.
    const int32_t last = std::max(anchor, focus) - 1;
    TextGenerator_t* generator = Text_get_drawGenerator(self->m_DisplayText);
    if (last < start || generator == nullptr || LineCount(generator) == 0)
        return;
    const float ppu = PixelsPerUnit(self);
    const Rect_t rect = RectTransform_get_rect(TextRect(self));
    const float xMin = rect.x;
    const float xMax = rect.x + rect.width;
    const Color32_t color = ColorToBytes(self->m_SelectionTint);
    int32_t line = LineOfChar(start, generator);
    int32_t lineEnd = LineLastChar(generator, line);
    const int32_t count = TextGenerator_get_characterCount(generator);
    for (int32_t c = start; c <= last && c < count; ++c)
    {
        // Only a line's end or the selection's end closes a quad; the characters between are
        // covered by its width.
        if (c != lineEnd && c != last)
            continue;
        const UILineInfo_t& info = LineAt(generator, std::min(line, LineCount(generator) - 1));
        const float left = CharAt(generator, start).cursorPos.x / ppu;
        const float top = info.topY / ppu;
        float right = (CharAt(generator, c).cursorPos.x + CharAt(generator, c).charWidth) / ppu;
        const float bottom = top - static_cast<float>(info.height) / ppu;
        // A right edge that falls outside the label on either side is replaced by the label's own
        // right edge.
        if (right > xMax || right < xMin)
            right = xMax;
        // Triangle indexes are absolute in the helper, so they start from the vertices already
        // added. The second line's quad has n at 4 and uses 4, 5, 6 and 6, 7, 4.
        const int32_t n = VertexHelper_get_vertexCount(vertices);
        const Vector2_t corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
        for (const Vector2_t& corner : corners)
            VertexHelper_AppendVertex(vertices, {corner.x + snap.x, corner.y + snap.y, 0}, color, {0, 0});
        VertexHelper_AppendTriangle(vertices, n, n + 1, n + 2);
        VertexHelper_AppendTriangle(vertices, n + 2, n + 3, n);
        start = c + 1;
        ++line;
        lineEnd = LineLastChar(generator, line);
    }
}

// The default material goes through the label's own mask adjustment, so the caret is masked as the
// label is. A white texture leaves the vertex colours unchanged.
void SetCaretMaterial(InputField_t* self)
{
    Material_t* material = MaskAwareGraphic_AdjustRenderMaterial(self->m_DisplayText, Graphic_get_sharedDefaultMaterial());
    static const auto whiteTexture = ClassBody<Texture2D_t* (*)()>(vurdel::ClassOf<Texture2D_t>(), "get_whiteTexture", 0);
    CanvasRenderer_SetMaterialAndTexture(self->m_CaretRenderer, material, whiteTexture());
}

// Builds the caret's object once and stores its rect and renderer. The steps after that rely on
// both fields being set.
void MakeCaretObject(InputField_t* self)
{
    GameObject_t* own = Component_get_gameObject(self);
    auto* caret = static_cast<GameObject_t*>(vurdel::NewObject(vurdel::ClassOf<GameObject_t>()));
    VurdelString* suffix = ClassLiteral(InputFieldClass(), "CaretSuffix");
    GameObject_ctor(caret, vurdel::ConcatStrings(Object_get_name(own), suffix));
    self->m_CaretRect = static_cast<RectTransform_t*>(GameObject_AddComponent(caret, TypeObject(vurdel::ClassOf<RectTransform_t>())));
    self->m_CaretRenderer = static_cast<CanvasRenderer_t*>(GameObject_AddComponent(caret, TypeObject(vurdel::ClassOf<CanvasRenderer_t>())));
    Object_set_hideFlags(caret, kCaretHideFlags);
    Transform_SetParentStays(self->m_CaretRect, Transform_get_parent(Component_get_transform(self->m_DisplayText)), false);
    // Siblings draw in order, so being first puts the caret and selection behind the label's
    // glyphs.
    Transform_SetAsFirstSibling(self->m_CaretRect);
    GameObject_set_layer(caret, GameObject_get_layer(own));
    SetCaretMaterial(self);
    // Keeps a layout group on the shared parent from giving the caret a place of its own.
    auto* element = static_cast<LayoutElement_t*>(GameObject_AddComponent(caret, TypeObject(vurdel::ClassOf<LayoutElement_t>())));
    LayoutElement_set_skipsLayout(element, true);
    // Comes after the parenting, because the copied position and anchors are relative to the
    // parent shared with the label.
    InputField_SyncCaretRect(self);
}

void FillCaretMesh(InputField_t* self, Mesh_t* mesh)
{
    VertexHelper_t* vertices = VertexHelper_New();
    // Releases the helper's lists however the fill ends, an exception included. Running at scope
    // exit, it also comes after the vertices have been written to the mesh.
    struct Release
    {
        vurdel::Ref<VertexHelper_t> helper;
        ~Release() { VertexHelper_ReleaseLists(helper); }
    } release{vertices};
    InputField_FillCaretVertices(self, vertices);
    VertexHelper_WriteToMesh(vertices, mesh);
}

// Calls for other stages do nothing. The caret mesh reads the label's draw generator, so it is
// left to the late stage.
void RunRebuildStage(InputField_t* self, int32_t stage)
{
    if (stage == kRenderLateStage)
        InputField_RebuildCaretMesh(self);
}

// ---- layout ----
void NoLayoutInputs(InputField_t*) {}
float ZeroSize(InputField_t*) { return 0.0f; }
// A negative value tells the layout system that the property is not supplied, while 0 would count
// as an answer.
float NoFlexibility(InputField_t*) { return -1.0f; }
int32_t LayoutPriority(InputField_t*) { return 1; }
// Measures the whole of m_CurrentText and not the slice the label shows, so scrolling does not
// change the field's size. Zero extents put no width limit on the measurement, and the layout
// generator is used so that the draw generator's records stay as they are.
float PreferredWidth(InputField_t* self)
{
    VURDEL_RECEIVER(PreferredWidth);
    if (IsGone(self->m_DisplayText))
        return 0.0f;
    const TextGenerationSettings_t settings = Text_BuildGenerationSettings(self->m_DisplayText, {0, 0});
    return TextGenerator_MeasurePreferredWidth(Text_get_layoutGenerator(self->m_DisplayText), self->m_CurrentText, settings) / PixelsPerUnit(self);
}
// Wrapping depends on the label's present width, so the answer holds only once that width has been
// settled.
float PreferredHeight(InputField_t* self)
{
    VURDEL_RECEIVER(PreferredHeight);
    if (IsGone(self->m_DisplayText))
        return 0.0f;
    const TextGenerationSettings_t settings = Text_BuildGenerationSettings(self->m_DisplayText, {RectTransform_get_rect(TextRect(self)).width, 0});
    return TextGenerator_MeasurePreferredHeight(Text_get_layoutGenerator(self->m_DisplayText), self->m_CurrentText, settings) / PixelsPerUnit(self);
}

// Returns -1 above the first line and the line count below the last, which
// InputField_CharIndexAtPoint turns into the start and end of the text. A single-line field
// ignores y altogether.
int32_t LineAtPoint(InputField_t* self, Vector2_t point, TextGenerator_t* generator)
{
    if (!InputField_get_isMultiLine(self))
        return 0;
    const float y = point.y * PixelsPerUnit(self);
    float previousBottom = 0;
    for (int32_t i = 0; i < LineCount(generator); ++i)
    {
        const UILineInfo_t& line = LineAt(generator, i);
        const float top = line.topY;
        const float bottom = top - static_cast<float>(line.height);
        // The point lies in the gap above line i and goes to the nearer line. With the previous
        // bottom at -18 and this top at -20 the middle is -19, so -18.5 picks the line above and
        // -19.5 picks this one.
        if (y > top)
            return y > top - 0.5f * (top - previousBottom) ? i - 1 : i;
        if (y > bottom)
            return i;
        previousBottom = bottom;
    }
    return LineCount(generator);
}
}

// ---- label ----

void InputField_RefreshLabel(InputField_t* self)
{
    // Lays out the full text in the field's own generator, scrolls the visible range to the focus,
    // then hands the label just that slice. The order matters: scrolling needs the new layout, and
    // the cut needs the scrolled range.
    VURDEL_METHOD_FRAME(InputField_RefreshLabel);
    vurdel::Ref<Text_t> text = self->m_DisplayText;
    // The guard is held for the whole refresh, so a call that arrives while the label is being
    // changed returns here.
    if (IsGone(text) || IsGone(Text_get_font(text)) || self->m_LabelUpdateGuard)
        return;
    // Lifted however the refresh ends: a guard left set would freeze the label.
    struct Guard
    {
        vurdel::Ref<InputField_t> field;
        explicit Guard(InputField_t* owner) : field(owner) { field->m_LabelUpdateGuard = true; }
        ~Guard() { field->m_LabelUpdateGuard = false; }
    } guard(self);
    std::u16string full(TextView(self->m_CurrentText));
    const std::u16string_view composition = TextView(InputField_get_liveComposition(self));
    // The composition is only inserted into this copy, and m_CurrentText stays untouched. With
    // "abcd", anchor 2 and composition "xy" the label gets "abxycd". The clamp covers an anchor
    // beyond a shortened text.
    if (!composition.empty())
        full.insert(static_cast<size_t>(std::clamp(self->m_AnchorIndex, 0, static_cast<int32_t>(full.size()))), composition);
    // One mask character per UTF-16 unit keeps the length the same, so every index means the same
    // place in the masked and the real text.
    std::u16string shown = self->m_EntryKind == kMaskedEntry ? std::u16string(full.size(), self->m_MaskChar) : full;
    // The hint depends on the text with the composition in it, so it goes away as soon as
    // composing starts.
    if (!IsGone(self->m_EmptyHint))
        Behaviour_set_enabled(self->m_EmptyHint, full.empty());
    // Outside editing the range goes back to the beginning, and the scroll below then trims its
    // end to what fits.
    if (!self->m_Editing)
    {
        self->m_VisibleStart = 0;
        self->m_VisibleEnd = TextLength(self->m_CurrentText);
    }
    if (!full.empty())
    {
        const Rect_t rect = RectTransform_get_rect(TextRect(self));
        TextGenerationSettings_t settings = Text_BuildGenerationSettings(text, {rect.width, rect.height});
        // Characters outside the rect must be laid out as well, since scrolling needs the widths
        // and lines of hidden text.
        settings.generateOutOfBounds = true;
        if (self->m_LabelGenerator == nullptr)
        {
            auto* generator = static_cast<TextGenerator_t*>(vurdel::NewObject(vurdel::ClassOf<TextGenerator_t>()));
            TextGenerator_ctor(generator);
            self->m_LabelGenerator = generator;
        }
        TextGenerator_PopulateWithErrors(self->m_LabelGenerator, NewText(shown), settings, Component_get_gameObject(self));
        InputField_ScrollVisibleRangeTo(self, InputField_get_liveFocusIndex(self));
        // Negative values are raised to 0 before the cast, which would otherwise wrap them to huge
        // sizes. Keeping the end at or above from stops the length from wrapping too.
        const size_t from = std::min(static_cast<size_t>(std::max(self->m_VisibleStart, 0)), shown.size());
        const size_t to = std::clamp(static_cast<size_t>(std::max(self->m_VisibleEnd, 0)), from, shown.size());
        shown = shown.substr(from, to - from);
        InputField_RestartBlink(self);
    }
    Text_set_text(text, NewText(shown));
    // Done even when the label's text is the same, because the caret or selection may have moved.
    InputField_MarkCaretDirty(self);
}

// Only queues the work. The mesh is rebuilt when the registry runs the field's late stage.
void InputField_MarkCaretDirty(InputField_t* self) { CanvasRebuildRegistry_QueueGraphicRebuild(self); }

// Expects m_LabelGenerator to hold the current full text; index counts in that text, not in the
// visible slice.
void InputField_ScrollVisibleRangeTo(InputField_t* self, int32_t index)
{
    VURDEL_RECEIVER(InputField_ScrollVisibleRangeTo);
    vurdel::Ref<TextGenerator_t> generator = self->m_LabelGenerator;
    if (generator == nullptr || LineCount(generator) == 0)
        return;
    const Rect_t extents = TextGenerator_get_rectExtents(generator);
    if (InputField_get_isMultiLine(self))
        ScrollMultiLine(self, generator, index, extents.height);
    else
        ScrollOneLine(self, generator, index, extents.width);
}

// ---- caret object ----

void InputField_RebuildCaretMesh(InputField_t* self)
{
    VURDEL_METHOD_FRAME(InputField_RebuildCaretMesh);
    // Returns before a caret object is made or its mesh touched when the native input is not
    // hidden.
    if (!InputField_get_hideNativeInput(self))
        return;
    if (IsGone(self->m_CaretRenderer) && !IsGone(self->m_DisplayText))
        MakeCaretObject(self);
    if (IsGone(self->m_CaretRenderer))
        return;
    Mesh_t* mesh = CaretMesh(self);
    // The mesh is set even when no vertices were added, which is what removes an old caret or
    // selection from the screen.
    FillCaretMesh(self, mesh);
    static const auto setMesh = ClassBody<void (*)(CanvasRenderer_t*, Mesh_t*)>(vurdel::ClassOf<CanvasRenderer_t>(), "SetMesh", 1);
    setMesh(self->m_CaretRenderer, mesh);
}

void InputField_FillCaretVertices(InputField_t* self, VertexHelper_t* vertices)
{
    // Leaving the helper empty clears the caret once editing has stopped.
    if (!self->m_Editing || IsGone(self->m_DisplayText))
        return;
    // Snapping the origin yields the shift itself, which is then added to every vertex so the
    // quads line up with the label's pixels.
    const Vector2_t snap = Graphic_SnapPointToPixels(self->m_DisplayText, {0, 0});
    if (!ShowsSelection(self))
        BuildCaretQuad(self, vertices, snap);
    else
        BuildSelectionQuads(self, vertices, snap);
}

// Makes the caret's rect match the label's, so positions read from the label's generator are right
// in the caret's own space.
void InputField_SyncCaretRect(InputField_t* self)
{
    VURDEL_RECEIVER(InputField_SyncCaretRect);
    if (IsGone(self->m_DisplayText) || IsGone(self->m_CaretRect))
        return;
    RectTransform_t* from = TextRect(self);
    vurdel::Ref<RectTransform_t> to = self->m_CaretRect;
    const Vector3_t position = Transform_get_localPosition(from);
    const Quaternion_t rotation = Transform_get_localRotation(from);
    const Vector3_t scale = Transform_get_localScale(from);
    const Vector2_t anchorMin = RectTransform_get_anchorMin(from);
    const Vector2_t anchorMax = RectTransform_get_anchorMax(from);
    const Vector2_t anchored = RectTransform_get_anchoredPosition(from);
    const Vector2_t size = RectTransform_get_sizeDelta(from);
    const Vector2_t pivot = RectTransform_get_pivot(from);
    auto same2 = [](Vector2_t a, Vector2_t b) { return a.x == b.x && a.y == b.y; };
    auto same3 = [](Vector3_t a, Vector3_t b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    const Quaternion_t caretRotation = Transform_get_localRotation(to);
    const bool sameRotation =
        caretRotation.x == rotation.x && caretRotation.y == rotation.y && caretRotation.z == rotation.z && caretRotation.w == rotation.w;
    // Comparing first avoids marking the transform as changed on calls where nothing moved. One
    // difference is enough to write all the values again.
    if (same3(Transform_get_localPosition(to), position) && sameRotation && same3(Transform_get_localScale(to), scale) &&
        same2(RectTransform_get_anchorMin(to), anchorMin) && same2(RectTransform_get_anchorMax(to), anchorMax) &&
        same2(RectTransform_get_anchoredPosition(to), anchored) && same2(RectTransform_get_sizeDelta(to), size) &&
        same2(RectTransform_get_pivot(to), pivot))
        return;
    Transform_set_localPosition(to, position);
    Transform_set_localRotation(to, rotation);
    Transform_set_localScale(to, scale);
    // Anchors go in before the anchored position and size delta, as both of those are measured
    // relative to them.
    RectTransform_set_anchorMin(to, anchorMin);
    RectTransform_set_anchorMax(to, anchorMax);
    RectTransform_set_anchoredPosition(to, anchored);
    RectTransform_set_sizeDelta(to, size);
    RectTransform_set_pivot(to, pivot);
}

void InputField_RefreshCaretMaterial(InputField_t* self)
{
    // SetCaretMaterial uses the label and the renderer without checking either, so both are tested
    // here.
    if (!IsGone(self->m_DisplayText) && !IsGone(self->m_CaretRenderer))
        SetCaretMaterial(self);
}

// The renderer lets go of the mesh before it is destroyed. The caret object, its rect and its
// renderer stay for the next rebuild.
void InputField_ClearCaretObject(InputField_t* self)
{
    if (!IsGone(self->m_CaretRenderer))
    {
        static const auto clear = ClassBody<void (*)(CanvasRenderer_t*)>(vurdel::ClassOf<CanvasRenderer_t>(), "Clear", 0);
        clear(self->m_CaretRenderer);
    }
    if (!IsGone(self->m_CaretMesh))
        Object_DestroyImmediate1(self->m_CaretMesh);
    self->m_CaretMesh = nullptr;
}

// ---- lines and points ----

int32_t InputField_CharAboveCaret(InputField_t* self, int32_t index, bool toFirst)
{
    VURDEL_RECEIVER(InputField_CharAboveCaret);
    vurdel::Ref<TextGenerator_t> generator = self->m_LabelGenerator;
    // Indexes here count in the full text held by m_LabelGenerator, so lines scrolled out of view
    // can be reached.
    if (generator == nullptr || index >= TextGenerator_get_characterCount(generator) || LineCount(generator) == 0)
        return 0;
    const float x = CharAt(generator, index).cursorPos.x;
    const int32_t line = LineOfChar(index, generator);
    if (line <= 0)
        return toFirst ? 0 : index;
    // The character before this line's start is the last one of the line above. It is the answer
    // when that line is too short to reach x.
    const int32_t end = LineAt(generator, line).startCharIdx - 1;
    // Takes the first character at or right of the caret's x. From a caret at x 20, a line above
    // with characters at 0, 10 and 20 gives its third one.
    for (int32_t i = LineAt(generator, line - 1).startCharIdx; i < end; ++i)
    {
        if (CharAt(generator, i).cursorPos.x >= x)
            return i;
    }
    return end;
}

int32_t InputField_CharBelowCaret(InputField_t* self, int32_t index, bool toLast)
{
    VURDEL_RECEIVER(InputField_CharBelowCaret);
    vurdel::Ref<TextGenerator_t> generator = self->m_LabelGenerator;
    const int32_t length = TextLength(self->m_CurrentText);
    // A caret at or after the last visible character has no record to read an x from, so it goes
    // to the end of the text.
    if (generator == nullptr || index >= TextGenerator_get_characterCountVisible(generator) || LineCount(generator) == 0)
        return length;
    const float x = CharAt(generator, index).cursorPos.x;
    const int32_t line = LineOfChar(index, generator);
    if (line + 1 >= LineCount(generator))
        return toLast ? length : index;
    // When the line below is the last, this is the visible count, so the caret can land after the
    // final character.
    const int32_t end = LineLastChar(generator, line + 1);
    for (int32_t i = LineAt(generator, line + 1).startCharIdx; i < end; ++i)
    {
        if (CharAt(generator, i).cursorPos.x >= x)
            return i;
    }
    return end;
}

int32_t InputField_CharIndexAtPoint(InputField_t* self, Vector2_t point)
{
    VURDEL_RECEIVER(InputField_CharIndexAtPoint);
    // Reads the label's draw generator, so the result counts from the start of the visible slice;
    // m_VisibleStart is not added here.
    TextGenerator_t* generator = Text_get_drawGenerator(self->m_DisplayText);
    if (generator == nullptr || LineCount(generator) == 0)
        return 0;
    const int32_t line = LineAtPoint(self, point, generator);
    if (line < 0)
        return 0;
    const int32_t visible = TextGenerator_get_characterCountVisible(generator);
    if (line >= LineCount(generator))
        return visible;
    const float ppu = PixelsPerUnit(self);
    // On lines other than the last, a point past the right end gives the line's final character,
    // so the caret stays on that line.
    const int32_t end = LineLastChar(generator, line);
    for (int32_t i = LineAt(generator, line).startCharIdx; i < end && i < visible; ++i)
    {
        const float x = CharAt(generator, i).cursorPos.x / ppu;
        const float width = CharAt(generator, i).charWidth / ppu;
        // Compares the distances to the character's two sides. For one at 10 with width 8, a point
        // at 13 is 3 from the left and 5 from the right and gives i, while 15 moves on to the next
        // character.
        if (point.x - x < x + width - point.x)
            return i;
    }
    return end;
}

// The canvas render mode drawn over everything, in screen pixels.
constexpr int32_t kCanvasScreenSpaceOverlay = 0;

Vector2_t InputField_ScreenToLabelPoint(InputField_t* self, Vector2_t screenPoint)
{
    vurdel::Ref<Text_t> label = self->m_DisplayText;
    Canvas_t* canvas = IsGone(label) ? nullptr : Graphic_get_owningCanvas(label);
    // With no canvas there is nothing to convert by, and the point comes back unchanged.
    if (IsGone(canvas))
        return screenPoint;
    Transform_t* transform = Component_get_transform(label);
    const Vector3_t point{screenPoint.x, screenPoint.y, 0.0f};
    // On an overlay canvas screen pixels are world positions, so the label's inverse transform is
    // enough.
    if (Canvas_get_renderMode(canvas) == kCanvasScreenSpaceOverlay)
    {
        const Vector3_t local = Transform_InverseTransformPoint(transform, point);
        return {local.x, local.y};
    }
    Camera_t* camera = Canvas_get_worldCamera(canvas);
    if (IsGone(camera))
        return {0.0f, 0.0f};
    Ray_t ray = Camera_ScreenPointToRay(camera, point);
    // Under a camera the point stands for a ray. Where it meets the plane through the label,
    // facing along the label's forward, is the point taken into local space.
    Plane_t plane;
    Plane_ctor(&plane, Transform_get_forward(transform), Transform_get_position(transform));
    float enter = 0.0f;
    Plane_Raycast(&plane, ray, &enter);
    const Vector3_t local = Transform_InverseTransformPoint(transform, Ray_PointAlong(&ray, enter));
    return {local.x, local.y};
}

// Ties the managed signatures to the functions above. The parameters in each string follow self in
// the C++ function, so the two have to change together.
void InputFieldDrawingMembers(vurdel::ClassMembers<InputField_t>& c)
{
    CONTROL_REBUILDABLE_MEMBERS(InputField_t, &RunRebuildStage);
    VURDEL_METHOD("[Obsolete(\"This function is no longer used. Please use RectTransformUtility.ScreenPointToLocalPointInRectangle() instead.\")] "
                  "protected Vector2 ScreenToLabelPoint(Vector2 screen)",
                  InputField_ScreenToLabelPoint);
    VURDEL_METHOD("private void RebuildCaretMesh()", InputField_RebuildCaretMesh);
    VURDEL_METHOD("private void SyncCaretRect()", InputField_SyncCaretRect);
    VURDEL_METHOD("private void EnsureBlinking()", InputField_EnsureBlinking);
    VURDEL_METHOD("private void RestartBlink()", InputField_RestartBlink);
    VURDEL_METHOD("private void ScrollVisibleRangeTo(int index)", InputField_ScrollVisibleRangeTo);
    VURDEL_METHOD("protected int CharIndexAtPoint(Vector2 pos)", InputField_CharIndexAtPoint);
    VURDEL_METHOD("private int CharAboveCaret(int originalPos, bool goToFirstChar)", InputField_CharAboveCaret);
    VURDEL_METHOD("private int CharBelowCaret(int originalPos, bool goToLastChar)", InputField_CharBelowCaret);
    // Both passes share one empty body because the preferred sizes are measured when they are
    // asked for.
    VURDEL_METHOD("public virtual void ComputeWidthInputs()", NoLayoutInputs);
    VURDEL_METHOD("public virtual void ComputeHeightInputs()", NoLayoutInputs);
    VURDEL_METHOD("public virtual float get_widthMinimum()", ZeroSize);
    VURDEL_METHOD("public virtual float get_widthPreferred()", PreferredWidth);
    VURDEL_METHOD("public virtual float get_widthFlexible()", NoFlexibility);
    VURDEL_METHOD("public virtual float get_heightMinimum()", ZeroSize);
    VURDEL_METHOD("public virtual float get_heightPreferred()", PreferredHeight);
    VURDEL_METHOD("public virtual float get_heightFlexible()", NoFlexibility);
    VURDEL_METHOD("public virtual int get_providerPriority()", LayoutPriority);
}

}
