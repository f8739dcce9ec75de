#pragma once
#include <cstdint>

#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/UI/Controls/InputFieldRules.h"
#include "Scripts/UI/Controls/Selectable.h"

// KestuEngine.UI.InputField: the editable text control. It owns a string
// value shown through a Text, edits it in place from the immediate-mode GUI
// key events or through the platform's on-screen keyboard (the platform
// decides), filters what is typed, and draws its caret or selection as the
// mesh of a separate caret object under the text's parent, so a blink or a
// caret move rebuilds four vertices instead of the text. Main thread.
namespace KestuEngine
{
struct Event_t;
struct TextGenerator_t;
struct Mesh_t;
struct Coroutine_t;
struct RectTransform_t;
}

namespace KestuEngine::EventSystems
{
struct InputSource_t;
}

namespace KestuEngine::UI
{
struct Text_t;
struct Graphic_t;
struct VertexHelper_t;

// KestuTypedEvent<string>, for value changes and the end of editing.
struct TextChangedEvent_t : KestuTypedEventOf_t<1>
{
};
struct TextEditEndedEvent_t : KestuTypedEventOf_t<1>
{
};

struct InputField_t : Selectable_t
{
    struct Statics
    {
        vurdel::Ref<VurdelArray> s_WordSeparators;  // char[6]
    };
    // serialized
    vurdel::Ref<Text_t> m_DisplayText;
    vurdel::Ref<Graphic_t> m_EmptyHint;
    int32_t m_ContentKind;  // TextContentKind
    int32_t m_EntryKind;    // EntryKind
    char16_t m_MaskChar;
    int32_t m_KeyboardKind;
    int32_t m_LineMode;  // LineMode
    bool m_HideNativeInput;
    int32_t m_CharFilter;  // CharFilter
    int32_t m_MaxChars;
    vurdel::Ref<TextEditEndedEvent_t> m_EditEndedEvent;
    vurdel::Ref<TextChangedEvent_t> m_ValueChangedEvent;
    vurdel::Ref<VurdelObject> m_CharValidator;  // InputField.CharValidator, or null
    Color_t m_CaretTint;
    bool m_UseCaretTint;
    Color_t m_SelectionTint;
    vurdel::Ref<VurdelString> m_CurrentText;
    float m_BlinkRate;
    int32_t m_CaretThickness;
    bool m_ReadOnlyMode;
    // editing
    vurdel::Ref<TouchScreenKeyboard_t> m_NativeKeyboard;
    int32_t m_AnchorIndex;
    int32_t m_FocusIndex;
    bool m_Editing;
    bool m_ActivatePending;
    vurdel::Ref<VurdelString> m_TextAtActivation;
    bool m_EditCancelled;
    bool m_FocusLookApplied;
    vurdel::Ref<Event_t> m_EventScratch;
    // drawing
    vurdel::Ref<RectTransform_t> m_CaretRect;
    vurdel::Ref<VurdelArray> m_CaretVerts;  // UIVertex[4], made on first use
    vurdel::Ref<TextGenerator_t> m_LabelGenerator;
    vurdel::Ref<CanvasRenderer_t> m_CaretRenderer;
    bool m_LabelUpdateGuard;
    vurdel::Ref<Mesh_t> m_CaretMesh;
    bool m_DragActive;
    bool m_DragOutside;
    bool m_CaretShown;
    vurdel::Ref<Coroutine_t> m_BlinkRoutine;
    float m_BlinkStart;
    int32_t m_VisibleStart;
    int32_t m_VisibleEnd;
    vurdel::Ref<Coroutine_t> m_DragRoutine;
};

VurdelClass* InputFieldClass();

// ---- value and settings (InputField.cpp) ----
VurdelString* InputField_get_currentText(InputField_t* self);
void InputField_set_currentText(InputField_t* self, VurdelString* value);
void InputField_set_displayText(InputField_t* self, Text_t* value);
void InputField_set_emptyHint(InputField_t* self, Graphic_t* value);
void InputField_set_maxChars(InputField_t* self, int32_t value);
void InputField_set_contentKind(InputField_t* self, int32_t value);
void InputField_set_lineMode(InputField_t* self, int32_t value);
void InputField_set_inputEntryKind(InputField_t* self, int32_t value);
void InputField_set_charFilter(InputField_t* self, int32_t value);
void InputField_set_keyboardKind(InputField_t* self, int32_t value);
void InputField_set_maskChar(InputField_t* self, char16_t value);
void InputField_set_blinkRate(InputField_t* self, float value);
void InputField_set_readOnlyMode(InputField_t* self, bool value);
void InputField_set_hideNativeInput(InputField_t* self, bool value);
bool InputField_get_hideNativeInput(InputField_t* self);
bool InputField_get_activatesOnSelect(InputField_t* self);
bool InputField_get_isMultiLine(InputField_t* self);
Color_t InputField_get_caretTint(InputField_t* self);
int32_t InputField_get_liveAnchorIndex(InputField_t* self);
int32_t InputField_get_liveFocusIndex(InputField_t* self);
void InputField_set_anchorIndex(InputField_t* self, int32_t value);
void InputField_set_focusIndex(InputField_t* self, int32_t value);
void InputField_set_caretIndex(InputField_t* self, int32_t value);
VurdelString* InputField_get_liveComposition(InputField_t* self);
EventSystems::InputSource_t* InputField_get_inputSource(InputField_t* self);
VurdelString* InputField_get_clipboardText();
void InputField_set_clipboardText(VurdelString* value);
void InputField_ApplyContentKind(InputField_t* self);
void InputField_ApplyLineOverflow(InputField_t* self);

// ---- editing (InputField.cpp) ----
char16_t InputField_FilterChar(InputField_t* self, VurdelString* text, int32_t pos, char16_t ch);
void InputField_TypeChar(InputField_t* self, char16_t ch);          // virtual
void InputField_InsertTyped(InputField_t* self, VurdelString* text);  // virtual
void InputField_RemoveSelection(InputField_t* self);
void InputField_EraseBackward(InputField_t* self);
void InputField_EraseForward(InputField_t* self);
void InputField_CaretLeft(InputField_t* self, bool shift, bool word);
void InputField_CaretRight(InputField_t* self, bool shift, bool word);
void InputField_CaretUp(InputField_t* self, bool shift, bool toFirst);
void InputField_CaretDown(InputField_t* self, bool shift, bool toLast);
void InputField_CaretToStart(InputField_t* self, bool shift);
void InputField_CaretToEnd(InputField_t* self, bool shift);
void InputField_SelectEverything(InputField_t* self);
VurdelString* InputField_SelectedText(InputField_t* self);
int32_t InputField_HandleKey(InputField_t* self, Event_t* event);  // KeyOutcome
void InputField_BeginEditing(InputField_t* self);
void InputField_StartEditingNow(InputField_t* self);
void InputField_StopEditing(InputField_t* self);
void InputField_LateUpdate(InputField_t* self);
void InputField_HandleSelectionTick(InputField_t* self, EventSystems::BasicEventRecord_t* record);
void InputField_HandleDeselected(InputField_t* self, EventSystems::BasicEventRecord_t* record);

// ---- drawing (InputFieldDrawing.cpp) ----
void InputField_RefreshLabel(InputField_t* self);
void InputField_MarkCaretDirty(InputField_t* self);
void InputField_ScrollVisibleRangeTo(InputField_t* self, int32_t index);
void InputField_RebuildCaretMesh(InputField_t* self);
// The caret quad or the selection quads, nothing outside edit mode.
void InputField_FillCaretVertices(InputField_t* self, VertexHelper_t* vertices);
void InputField_SyncCaretRect(InputField_t* self);
void InputField_RefreshCaretMaterial(InputField_t* self);
void InputField_EnsureBlinking(InputField_t* self);
void InputField_RestartBlink(InputField_t* self);
void InputField_ClearCaretObject(InputField_t* self);
int32_t InputField_CharAboveCaret(InputField_t* self, int32_t index, bool toFirst);
int32_t InputField_CharBelowCaret(InputField_t* self, int32_t index, bool toLast);
int32_t InputField_CharIndexAtPoint(InputField_t* self, Vector2_t point);
// Obsolete: a screen point in the label's local space (unchanged without a
// canvas, zero on a camera canvas without its camera).
Vector2_t InputField_ScreenToLabelPoint(InputField_t* self, Vector2_t screenPoint);
void InputField_HandlePointerPressed(InputField_t* self, EventSystems::PointerEventRecord_t* record);
void InputField_HandlePointerClicked(InputField_t* self, EventSystems::PointerEventRecord_t* record);
void InputField_HandleDragBegan(InputField_t* self, EventSystems::PointerEventRecord_t* record);
void InputField_HandleDragged(InputField_t* self, EventSystems::PointerEventRecord_t* record);
void InputField_HandleDragEnded(InputField_t* self, EventSystems::PointerEventRecord_t* record);
}
