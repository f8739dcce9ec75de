/*
 * Checks what an input field shows while it is edited: the visible part of the value, the hint,
 * the caret and selection quads, blinking, drag scrolling and the cut of very long values. The
 * tests build a field through the fixture, move the caret or selection with the field's setters,
 * refresh the label and run a canvas pass, then compare label text and quad corners with positions
 * worked out by hand. Glyphs are 10 units wide, so a caret's x is the rect's left edge plus ten
 * times the characters shown before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/TextGeneration.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/UI/Controls/InputField.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Tests/Scripts/UI/Controls/InputFieldTest.h"
#include "Tests/Support/CapturedLog.h"

using namespace KestuEngine;
using namespace KestuEngine::UI;
using namespace KestuEngine::EventSystems;

namespace
{
// The text rects are centred on the field: a 200-wide rect starts at x -100,
// a 50-wide one at -25; one-line rects 30 high have their top at 15.
constexpr float kGlyph = 10;

class InputFieldDrawingTest : public InputFieldTest
{
protected:
    // Editing with the caret at the index, the label laid out and drawn.
    void EditWithCaretAt(int32_t index)
    {
        // Editing has to be running before the caret is placed. StartEditing also switches to the
        // desktop platform, so a test that needs another platform can't go through this helper.
        StartEditing();
        InputField_set_caretIndex(field, index);
        InputField_RefreshLabel(field);
        RunCanvasPass();
    }
    // Leaves editing and the current scroll window as they are, so the label drawn next depends on
    // where the previous caret position left the window.
    void MoveCaretTo(int32_t index)
    {
        InputField_set_caretIndex(field, index);
        InputField_RefreshLabel(field);
        RunCanvasPass();
    }
    // The left x of each quad's first corner.
    static std::vector<float> QuadLefts(const std::vector<Vector3_t>& corners)
    {
        std::vector<float> lefts;
        // Quads are runs of four corners. The test i + 3 < size skips an incomplete tail and,
        // unlike size - 3, cannot wrap around on an empty list.
        for (size_t i = 0; i + 3 < corners.size(); i += 4)
            lefts.push_back(corners[i].x);
        return lefts;
    }
};

TEST_F(InputFieldDrawingTest, AnEmptyValueShowsTheHintAndAnEmptyLabelWithoutLayingItOut)
{
    NewField("");
    // Switched off by hand first, so the refresh itself has to turn the hint back on.
    Behaviour_set_enabled(hint, false);
    InputField_RefreshLabel(field);
    EXPECT_TRUE(Behaviour_get_enabled(hint));
    EXPECT_EQ(Label(), "");
    // Still null after the refresh, so the empty value took the path without layout.
    EXPECT_EQ(field->m_LabelGenerator, nullptr);
    EXPECT_EQ(field->m_VisibleStart, 0);
    EXPECT_EQ(field->m_VisibleEnd, 0);
    // No refresh call follows: assigning the value has to update the hint and the label by itself.
    InputField_set_currentText(field, vurdel::NewString("x"));
    EXPECT_FALSE(Behaviour_get_enabled(hint));
    EXPECT_EQ(Label(), "x");
}

TEST_F(InputFieldDrawingTest, AMaskedValueShowsOneMaskPerCharacterAndTheCaretFollowsTheMask)
{
    NewField("pass");
    InputField_set_contentKind(field, kSecretText);
    InputField_set_maskChar(field, u'#');
    EXPECT_EQ(Label(), "####");
    EditWithCaretAt(2);
    EXPECT_EQ(Label(), "####");
    // Corners run bottom left, bottom right, then the top. Behind two masks the caret's x goes
    // from -80 to -79 and its y from 5 up to 15.
    const std::vector<Vector3_t> caret = CaretCorners();
    ASSERT_EQ(caret.size(), 4u);
    EXPECT_FLOAT_EQ(caret[0].x, -100 + 2 * kGlyph);
    EXPECT_FLOAT_EQ(caret[1].x, -100 + 2 * kGlyph + 1) << "one unit thick";
    EXPECT_FLOAT_EQ(caret[2].y, 15) << "the line's top";
    EXPECT_FLOAT_EQ(caret[0].y, 15 - kGlyph) << "one line high";
    // Setting anchor and focus apart turns the caret quad into a selection quad over masks 1 and
    // 2, from x -90 to -70.
    InputField_set_anchorIndex(field, 1);
    InputField_set_focusIndex(field, 3);
    const std::vector<Vector3_t> selection = CaretCorners();
    ASSERT_EQ(selection.size(), 4u);
    EXPECT_FLOAT_EQ(selection[0].x, -100 + kGlyph);
    EXPECT_FLOAT_EQ(selection[1].x, -100 + 3 * kGlyph);
}

TEST_F(InputFieldDrawingTest, AOneLineValueWiderThanTheRectScrollsToKeepTheCaretInView)
{
    // Fifty units hold five glyphs, and the window moves no further than the caret needs: index 7
    // makes it 2 to 7, and index 1 then makes it 1 to 6.
    NewField("abcdefghij", {50, 30});
    EditWithCaretAt(0);
    EXPECT_EQ(Label(), "abcde");
    MoveCaretTo(7);
    EXPECT_EQ(Label(), "cdefg") << "moving right past the end shows the caret at the right edge";
    std::vector<Vector3_t> caret = CaretCorners();
    ASSERT_EQ(caret.size(), 4u);
    // Five glyphs stand before the caret: -25 + 5 * 10 = 25.
    EXPECT_FLOAT_EQ(caret[0].x, 25);
    MoveCaretTo(1);
    EXPECT_EQ(Label(), "bcdef") << "moving left past the start shows the caret at the left edge";
    caret = CaretCorners();
    ASSERT_EQ(caret.size(), 4u);
    // The window now starts at the caret's own index, so no glyph stands before it.
    EXPECT_FLOAT_EQ(caret[0].x, -25);
}

TEST_F(InputFieldDrawingTest, ABlinkRateOfZeroDrawsTheCaretSteadily)
{
    NewField("ab");
    InputField_set_blinkRate(field, 0);
    EditWithCaretAt(1);
    // Sixty frames of 0.05 s cover 3 s, three periods at the rate of 1 used below, so a blink
    // would be caught.
    for (int frame = 0; frame < 60; ++frame)
    {
        RunFrame(0.05);
        ASSERT_TRUE(field->m_CaretShown) << "frame " << frame;
    }
    EXPECT_EQ(field->m_BlinkRoutine, nullptr);

    InputField_set_blinkRate(field, 1);
    EXPECT_NE(field->m_BlinkRoutine, nullptr) << "a rate set while editing starts blinking at once";
    // Restarting the period at the current time fixes the phase. About 0.65 s later the caret is
    // in the hidden half of the 1 s period; another 0.5 s brings it about 0.15 s into the next
    // one, shown again.
    field->m_BlinkStart = Time_get_unscaledTime();
    RunFrame(0.05);
    RunFrame(0.6);
    EXPECT_FALSE(field->m_CaretShown) << "hidden in the second half of the period";
    RunFrame(0.5);
    EXPECT_TRUE(field->m_CaretShown);
}

TEST_F(InputFieldDrawingTest, DraggingLeftOfAOneLineFieldExtendsTheSelectionEveryFiftiethOfASecond)
{
    NewField("abcdefghijklmnopqrst", {50, 30});
    EditWithCaretAt(20);
    // With the caret at the end of twenty characters, 15 to 20 are visible; the drag's first focus
    // is worked out from this start.
    ASSERT_EQ(field->m_VisibleStart, 15);
    PointerEventRecord_t* record = PointerRecord(kLeftButton, field);
    // Far left of the rect's edge at -25, so the point maps to the first visible character, 15,
    // and the immediate step then gives 14.
    record->m_ScreenPoint = {-200, 0};
    InputField_HandleDragBegan(field, record);
    InputField_HandleDragged(field, record);
    EXPECT_TRUE(field->m_DragOutside);
    EXPECT_EQ(InputField_get_liveAnchorIndex(field), 20);
    EXPECT_EQ(InputField_get_liveFocusIndex(field), 14) << "the point's character, then one step at once";
    // One step per wait of 0.05 s: the frames of 0.01 s see each step
    // within a frame of its due time.
    std::vector<int> stepFrames;
    int32_t focus = InputField_get_liveFocusIndex(field);
    // Thirty frames make 0.3 s. At 5 or 6 frames a step that is at least five steps, taking the
    // focus from 14 to 9 or below.
    for (int frame = 1; frame <= 30; ++frame)
    {
        RunFrame(0.01);
        const int32_t now = InputField_get_liveFocusIndex(field);
        if (now != focus)
        {
            EXPECT_EQ(now, focus - 1) << "one character per step";
            stepFrames.push_back(frame);
            focus = now;
        }
    }
    ASSERT_GE(stepFrames.size(), 5u);
    // Gaps are measured from step to step, so the time before the first one does not count. A wait
    // that ends just after a frame is seen one frame later, hence 5 or 6.
    for (size_t i = 1; i < stepFrames.size(); ++i)
    {
        EXPECT_GE(stepFrames[i] - stepFrames[i - 1], 5);
        EXPECT_LE(stepFrames[i] - stepFrames[i - 1], 6);
    }
    record->m_ScreenPoint = {0, 0};
    InputField_HandleDragged(field, record);
    EXPECT_FALSE(field->m_DragOutside);
    const int32_t inside = InputField_get_liveFocusIndex(field);
    // Two frames as long as the wait give a step still due the time to happen, and the routine the
    // time to end.
    RunFrame(0.05);
    RunFrame(0.05);
    EXPECT_EQ(InputField_get_liveFocusIndex(field), inside) << "back inside, the scrolling stops";
    EXPECT_EQ(field->m_DragRoutine, nullptr);
}

TEST_F(InputFieldDrawingTest, ASelectionOverThreeLinesDrawsThreeQuads)
{
    NewField("", {200, 60});
    // The line mode has to come before the value: a one-line field drops line breaks on
    // assignment, which would leave a single line.
    InputField_set_lineMode(field, kMultiNewline);
    InputField_set_currentText(field, vurdel::NewString("abc\ndefg\nhij"));
    EditWithCaretAt(0);
    // The line breaks at 3 and 8 count as characters, so 1 to 11 takes in "bc", "defg" and "hi".
    // The first quad starts one glyph in, at -90, the other two at the rect's edge.
    InputField_set_anchorIndex(field, 1);
    InputField_set_focusIndex(field, 11);
    const std::vector<Vector3_t> corners = CaretCorners();
    ASSERT_EQ(corners.size(), 12u);
    EXPECT_EQ(QuadLefts(corners), std::vector<float>({-100 + kGlyph, -100, -100}));
    // Corners 2, 6 and 10 are the same top corner of successive quads. A rect 60 high has its top
    // at 30, and the lines go down from there by 10.
    EXPECT_FLOAT_EQ(corners[2].y, 30) << "the first line's top";
    EXPECT_FLOAT_EQ(corners[6].y, 30 - kGlyph);
    EXPECT_FLOAT_EQ(corners[10].y, 30 - 2 * kGlyph);
    EXPECT_FLOAT_EQ(corners[9].x, -100 + 2 * kGlyph) << "the last quad ends at its last character's right edge";
}

TEST_F(InputFieldDrawingTest, TheCaretObjectIsMadeOnlyWhereTheKeyboardsTextBoxIsHidden)
{
    NewField("ab");
    EditWithCaretAt(1);
    EXPECT_NE(field->m_CaretRenderer, nullptr) << "no on-screen keyboard: the field draws its caret";
    ASSERT_NE(field->m_CaretRect, nullptr);
    EXPECT_EQ(std::string(vurdel::ToUTF8(Object_get_name(Component_get_gameObject(field->m_CaretRect)))), "field Caret");

    SetTestPlatform(kKeyboardPlatform);
    // A second field is needed because the first already has its caret object.
    NewField("cd");
    InputField_set_hideNativeInput(field, false);
    // Set directly, since StartEditing would switch the platform back to desktop. No real editing
    // was begun, so the flag is cleared by hand at the end too.
    field->m_Editing = true;
    InputField_MarkCaretDirty(field);
    RunCanvasPass();
    EXPECT_EQ(field->m_CaretRenderer, nullptr) << "the keyboard's own text box shows the text";
    // The same mark and pass as before, with only this setting changed, now have to make the
    // object.
    InputField_set_hideNativeInput(field, true);
    InputField_MarkCaretDirty(field);
    RunCanvasPass();
    EXPECT_NE(field->m_CaretRenderer, nullptr);
    field->m_Editing = false;
}

TEST_F(InputFieldDrawingTest, AScreenPointReachesTheLabelsLocalSpaceOnAnOverlayAndNothingOnACameraCanvasWithoutItsCamera)
{
    field = NewField("abc");
    Transform_t* label = Component_get_transform(field->m_DisplayText);
    // With the label at (30, 40), the overlay point (50, 45) lies (20, 5) away from it: on an
    // overlay, screen units serve as world units.
    Transform_set_position(label, {30, 40, 0});
    ::UI::Canvas* canvas = canvasObject->QueryComponent<::UI::Canvas>();
    // The canvas belongs to the fixture, so its mode is kept here and put back at the end.
    const ::UI::CanvasRenderMode mode = canvas->GetRenderMode();
    canvas->SetRenderMode(::UI::kRenderModeScreenOverlay);
    const Vector2_t local = InputField_ScreenToLabelPoint(field, {50, 45});
    EXPECT_FLOAT_EQ(local.x, 20);
    EXPECT_FLOAT_EQ(local.y, 5);
    canvas->SetRenderMode(::UI::kRenderModeWorld);
    // Zero stands for no conversion. The same point gave (20, 5) above, so a result carried over
    // would show.
    const Vector2_t none = InputField_ScreenToLabelPoint(field, {50, 45});
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    canvas->SetRenderMode(mode);
}
}

namespace
{
using Journal = std::vector<std::string>;
constexpr int32_t kBackspaceKey = 8;
// The text generator lays out at most this many characters.
constexpr size_t kGeneratorLimit = 16382;

// Letters that name their place, so a label shows which part of the value it is.
std::string Alphabet(size_t count)
{
    std::string text(count, 'a');
    // The letters repeat every 26 places: index 16381, the last one kept at the generator's limit,
    // is 'b', as 16381 = 630 * 26 + 1. A label shifted by fewer than 26 places therefore differs.
    for (size_t i = 0; i < count; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

// The size check comes first because the subtraction would wrap around on a shorter text. An empty
// end matches every text, which is why the test asserts a non-empty label before calling this.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A value longer than the text generator lays out is cut once, where the
// field keeps it: the label, the caret, the scroll and the events then agree
// with the value, and the label goes on following edits.
TEST_F(InputFieldDrawingTest, AValuePastTheTextGeneratorsLimitIsKeptCutAtItAndTheLabelCaretAndEventsAgree)
{
    struct Case
    {
        const char* what;
        // 0 means the field sets no limit of its own.
        int32_t maxChars;
        int32_t lineMode;
        bool masked;
        // The smaller of the generator's limit and the field's own, if it has one: 16390 still
        // keeps 16382, while 100 keeps 100.
        size_t kept;
    };
    const Case cases[] = {
        {"no limit", 0, kOneLine, false, kGeneratorLimit},
        {"a limit past the generator's", 20000, kOneLine, false, kGeneratorLimit},
        {"a limit just past the generator's", 16390, kOneLine, false, kGeneratorLimit},
        {"a limit below the generator's", 100, kOneLine, false, 100},
        {"masked", 0, kOneLine, true, kGeneratorLimit},
        {"several lines", 0, kMultiNewline, false, kGeneratorLimit},
    };
    // Longer than the generator's limit and the 16390 case but shorter than 20000, so in that case
    // only the generator's limit can cut it.
    const std::string assigned = Alphabet(16400);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Made before the field, so the counts at the end take in messages from the setup as well.
        CapturedLog log;
        NewField("");
        InputField_set_maxChars(field, c.maxChars);
        InputField_set_lineMode(field, c.lineMode);
        if (c.masked)
        {
            InputField_set_contentKind(field, kSecretText);
            InputField_set_maskChar(field, u'#');
        }
        ControlJournal().clear();
        InputField_set_currentText(field, vurdel::NewString(assigned.c_str()));
        const std::string kept = assigned.substr(0, c.kept);
        ASSERT_EQ(Value(), kept);
        EXPECT_EQ(ControlJournal(), Journal({"changed:" + kept})) << "one event, with the value kept";

        // The caret asked for past the end stands at the value's end, in view.
        EditWithCaretAt(16400);
        EXPECT_EQ(InputField_get_liveAnchorIndex(field), static_cast<int32_t>(c.kept));
        EXPECT_EQ(InputField_get_liveFocusIndex(field), static_cast<int32_t>(c.kept));
        EXPECT_FALSE(field->m_LabelUpdateGuard);
        EXPECT_LE(field->m_VisibleStart, field->m_VisibleEnd);
        EXPECT_EQ(field->m_VisibleEnd, static_cast<int32_t>(c.kept));
        const std::string shownValue = c.masked ? std::string(c.kept, '#') : kept;
        ASSERT_FALSE(Label().empty());
        EXPECT_TRUE(EndsWith(shownValue, Label())) << Label();
        // One line shows 200 / 10 = 20 glyphs, which puts the caret at -100 + 20 * 10 = 100. With
        // several lines neither number is expected.
        if (c.lineMode == kOneLine)
        {
            EXPECT_EQ(Label().size(), 20u) << "the rect's twenty glyphs up to the caret";
            const std::vector<Vector3_t> caret = CaretCorners();
            ASSERT_EQ(caret.size(), 4u);
            EXPECT_FLOAT_EQ(caret[0].x, 100) << "at the rect's right edge";
        }

        // No room for another character: nothing changes and nothing is sent.
        ControlJournal().clear();
        Type("z");
        EXPECT_EQ(Value(), kept);
        EXPECT_TRUE(ControlJournal().empty());

        // Erasing goes on as anywhere else, and the label follows.
        Key(kBackspaceKey);
        const std::string erased = kept.substr(0, c.kept - 1);
        ASSERT_EQ(Value(), erased);
        EXPECT_EQ(ControlJournal(), Journal({"changed:" + erased}));
        EXPECT_EQ(InputField_get_liveFocusIndex(field), static_cast<int32_t>(c.kept - 1));
        // Key runs no canvas pass, so the label is compared only after this one.
        RunCanvasPass();
        EXPECT_FALSE(field->m_LabelUpdateGuard);
        ASSERT_FALSE(Label().empty());
        EXPECT_TRUE(EndsWith(c.masked ? std::string(c.kept - 1, '#') : erased, Label())) << Label();
        EXPECT_EQ(log.CountContaining("String too long for TextMeshGenerator"), 0u) << "the generator never cuts the kept value again";
        EXPECT_EQ(log.CountContaining("ArgumentOutOfRange"), 0u);
    }
}
}
