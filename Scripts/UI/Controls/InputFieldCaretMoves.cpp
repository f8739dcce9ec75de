// Where the caret and the selection are and how they move: the two live
// indexes (offset by a composition under way), their clamped setters that
// editing shares, the caret moves the keys and the drag auto-scroll ask
// for (by character, word, line and to either end), the selected text, and
// the caret following the on-screen keyboard's own selection.
#include "Scripts/UI/Controls/InputField.h"
#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>
#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/TextRendering/TextLimits.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/IMGUI/GUIEvent.h"
#include "Scripts/Engine/IMGUI/GUIFrame.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/TextGeneration.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/UISystemProfilerApi.h"
#include "Scripts/UI/Controls/ControlCalls.h"
#include "Scripts/UI/Controls/InputFieldText.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/PropertySetTools.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Scripts/UI/Events/FieldAccessors.h"
#include "Scripts/UI/Events/InputModuleBase.h"
#include "Scripts/UI/Events/InputSource.h"

namespace KestuEngine::UI
{
namespace
{
// The upper bound is inclusive, since an index is a gap between characters: "abc" allows 0 to 3,
// with 3 after the last character. The bound comes from the current value, so a new text must be
// stored before the indexes that refer to it.
void ClampIndex(InputField_t* self, int32_t* index) { *index = std::clamp(*index, 0, ValueLength(self)); }
}

int32_t ValueLength(InputField_t* self) { return TextLength(self->m_CurrentText); }
// Stores the index as given and clamps it, whereas the live getter adds the composition length;
// the two agree only when no composition is under way. Unlike InputField_set_anchorIndex it does
// not check for one, and it redraws nothing.
void SetLiveAnchor(InputField_t* self, int32_t value)
{
    self->m_AnchorIndex = value;
    ClampIndex(self, &self->m_AnchorIndex);
}
void SetLiveFocus(InputField_t* self, int32_t value)
{
    self->m_FocusIndex = value;
    ClampIndex(self, &self->m_FocusIndex);
}
// Equal indexes mean a plain caret with no selection. Both get the same clamp, so an out-of-range
// value still leaves them equal.
void SetBoth(InputField_t* self, int32_t value)
{
    SetLiveAnchor(self, value);
    SetLiveFocus(self, value);
}
// Shift moves only the focus; otherwise the caret moves whole.
void MoveTo(InputField_t* self, int32_t target, bool shift)
{
    // Targets may lie outside the text, as the setters clamp them. With anchor 2 and focus 4, a
    // target of 5 selects 2 to 5 with shift, and without it puts both indexes at 5.
    if (shift)
        SetLiveFocus(self, target);
    else
        SetBoth(self, target);
}
// Word searches start from the focus, the end that moves, so repeated shifted word moves keep
// extending the same selection.
int32_t NextWordStart(InputField_t* self) { return NextWordStartIn(TextView(self->m_CurrentText), InputField_get_liveFocusIndex(self)); }
int32_t PreviousWordStart(InputField_t* self) { return PreviousWordStartIn(TextView(self->m_CurrentText), InputField_get_liveFocusIndex(self)); }

// A stored index of 4 with a two-character composition reads as 6. Both getters add the same
// length, so the distance between anchor and focus is unchanged.
int32_t InputField_get_liveAnchorIndex(InputField_t* self) { return self->m_AnchorIndex + TextLength(InputField_get_liveComposition(self)); }
int32_t InputField_get_liveFocusIndex(InputField_t* self) { return self->m_FocusIndex + TextLength(InputField_get_liveComposition(self)); }

// While a composition is under way its indexes belong to the input method.
void InputField_set_anchorIndex(InputField_t* self, int32_t value)
{
    if (TextLength(InputField_get_liveComposition(self)) == 0)
        SetLiveAnchor(self, value);
}
void InputField_set_focusIndex(InputField_t* self, int32_t value)
{
    if (TextLength(InputField_get_liveComposition(self)) == 0)
        SetLiveFocus(self, value);
}
void InputField_set_caretIndex(InputField_t* self, int32_t value)
{
    InputField_set_anchorIndex(self, value);
    InputField_set_focusIndex(self, value);
}

// Without shift, a selection collapses to its left edge and the move ends there, even for a word
// move: anchor 5 and focus 2 give a caret at 2, not 1.
void InputField_CaretLeft(InputField_t* self, bool shift, bool word)
{
    if (ShowsSelection(self) && !shift)
    {
        SetBoth(self, std::min(InputField_get_liveAnchorIndex(self), InputField_get_liveFocusIndex(self)));
        return;
    }
    // At the start of the text the target is -1, which the clamp turns back into 0.
    MoveTo(self, word ? PreviousWordStart(self) : InputField_get_liveFocusIndex(self) - 1, shift);
}

// Mirrors InputField_CaretLeft: a selection from 2 to 5 collapses to 5, whichever end is the
// focus, and a step past the end is clamped to the length.
void InputField_CaretRight(InputField_t* self, bool shift, bool word)
{
    if (ShowsSelection(self) && !shift)
    {
        SetBoth(self, std::max(InputField_get_liveAnchorIndex(self), InputField_get_liveFocusIndex(self)));
        return;
    }
    MoveTo(self, word ? NextWordStart(self) : InputField_get_liveFocusIndex(self) + 1, shift);
}

void InputField_CaretUp(InputField_t* self, bool shift, bool toFirst)
{
    // Unlike the sideways moves, this one does not stop after collapsing. It has to come first,
    // because the line search below starts from the focus, which is now the selection's upper
    // edge.
    if (ShowsSelection(self) && !shift)
        SetBoth(self, std::min(InputField_get_liveAnchorIndex(self), InputField_get_liveFocusIndex(self)));
    // A single-line field has no line above, so the caret goes to the start of the text and
    // toFirst has no effect.
    const int32_t target = InputField_get_isMultiLine(self) ? InputField_CharAboveCaret(self, InputField_get_liveFocusIndex(self), toFirst) : 0;
    MoveTo(self, target, shift);
}

void InputField_CaretDown(InputField_t* self, bool shift, bool toLast)
{
    // The collapse goes to the later edge, so the move down starts from the selection's last line.
    if (ShowsSelection(self) && !shift)
        SetBoth(self, std::max(InputField_get_liveAnchorIndex(self), InputField_get_liveFocusIndex(self)));
    // In a single-line field, down means the end of the text.
    const int32_t target =
        InputField_get_isMultiLine(self) ? InputField_CharBelowCaret(self, InputField_get_liveFocusIndex(self), toLast) : ValueLength(self);
    MoveTo(self, target, shift);
}

void InputField_CaretToStart(InputField_t* self, bool shift)
{
    if (shift)
        SetLiveFocus(self, 0);
    else
    {
        SetLiveAnchor(self, 0);
        SetLiveFocus(self, InputField_get_liveAnchorIndex(self));
    }
    // The label is refreshed here, while the character, word and line moves leave that to their
    // caller.
    InputField_RefreshLabel(self);
}

void InputField_CaretToEnd(InputField_t* self, bool shift)
{
    const int32_t length = ValueLength(self);
    if (shift)
        SetLiveFocus(self, length);
    else
    {
        SetLiveAnchor(self, length);
        SetLiveFocus(self, InputField_get_liveAnchorIndex(self));
    }
    InputField_RefreshLabel(self);
}

// The anchor goes to the end and the focus to the start, so the caret sits at 0. For "abc" that is
// anchor 3 and focus 0, and a shifted step right then leaves "bc" selected.
void InputField_SelectEverything(InputField_t* self)
{
    SetLiveAnchor(self, ValueLength(self));
    SetLiveFocus(self, 0);
}

// Yields an empty string, not null, when nothing is selected. The indexes may be in either order,
// so the smaller one becomes the start.
VurdelString* InputField_SelectedText(InputField_t* self)
{
    if (!ShowsSelection(self))
        return NewText(u"");
    const std::u16string_view value = TextView(self->m_CurrentText);
    const int32_t length = static_cast<int32_t>(value.size());
    // Live indexes include the composition length and can pass the end of the value, where substr
    // would throw. With length 5, stored indexes 2 and 5 and a composition of 2, the live 4 and 7
    // become 4 and 5.
    const int32_t from = std::clamp(std::min(InputField_get_liveAnchorIndex(self), InputField_get_liveFocusIndex(self)), 0, length);
    const int32_t to = std::clamp(std::max(InputField_get_liveAnchorIndex(self), InputField_get_liveFocusIndex(self)), 0, length);
    return NewText(value.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

// The keyboard reports a start and a length, so the start becomes the anchor and the end becomes
// the focus: start 2 with length 3 gives 2 and 5. m_NativeKeyboard must be set before the call.
void PullCaretFromKeyboard(InputField_t* self)
{
    const IntRange_t selection = TouchScreenKeyboard_get_selection(self->m_NativeKeyboard);
    const int32_t start = selection.start;
    const int32_t end = selection.start + selection.length;
    bool changed = false;
    if (start != InputField_get_liveAnchorIndex(self))
    {
        SetLiveAnchor(self, start);
        changed = true;
    }
    if (end != InputField_get_liveFocusIndex(self))
    {
        SetLiveFocus(self, end);
        changed = true;
    }
    // The label is refreshed only when an index differed, so polling an unchanged selection costs
    // no rebuild and does not hold the blink at its start.
    if (changed)
    {
        self->m_BlinkStart = Time_get_unscaledTime();
        InputField_RefreshLabel(self);
    }
}
}
