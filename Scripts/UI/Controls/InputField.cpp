/*
 * Keeps a text field's value and turns key events, pastes and on-screen keyboard changes into
 * edits of it. A selection or submit only asks for editing. LateUpdate then starts it, and from
 * there text comes either from the event queue in HandleSelectionTick or, where a touch keyboard
 * is supported, from comparing that keyboard's text with the value once a frame. Edits share
 * m_CurrentText and the anchor and focus indices: a change is stored first, then the indices are
 * moved, then listeners are told and the label is refreshed. StopEditing is the common way out,
 * restoring the text from activation after a cancel. The tail binds these functions and fields to
 * the managed class.
 */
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
using EventSystems::BasicEventRecord_t;
using EventSystems::PointerEventRecord_t;

namespace
{
// Platform codes whose players keep the keyboard's own text box unless the
// field hides it, and the one that never activates on selection.
constexpr int32_t kTextBoxPlatforms[] = {8, 11, 23, 31};
constexpr int32_t kNoSelectActivationPlatform = 31;
constexpr int32_t kDecimalPadKeyboard = 8;
// StartEditingNow switches composition on when there is no touch keyboard, and StopEditing hands
// it back to the automatic mode.
constexpr int32_t kCompositionAuto = 0;
constexpr int32_t kCompositionOn = 1;
// Channels are byte values divided by 255, so 50 becomes about 0.196. The selection tint's alpha
// of 192 becomes about 0.753, which leaves it partly transparent.
constexpr Color_t kDefaultCaretTint{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
constexpr Color_t kDefaultSelectionTint{168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f};

// The declared body of the virtual TypeChar, which overrides replace.
void TypeChar_Body(InputField_t* self, char16_t ch) { VURDEL_RECEIVER(TypeChar_Body); InputField_TypeChar(self, ch); }

bool IsLiveAndInteractable(InputField_t* self) { return UIComponent_IsLive(self) && Selectable_CanInteract(self); }
// The two ends may stand in either order, so code that needs a range has to sort them first, as
// RemoveSelection does.
bool HasSelection(InputField_t* self) { return InputField_get_liveAnchorIndex(self) != InputField_get_liveFocusIndex(self); }
// Stores and nothing more: no event, no label refresh, no limit and no index correction. Each
// caller has to take care of those that apply to it.
void StoreValue(InputField_t* self, const std::u16string& value) { self->m_CurrentText = NewText(value); }
// The most characters the field keeps: its own limit, and never more than
// the text generator lays out (past that it would cut the label alone, and
// the caret, the scroll and the value would no longer agree with it).
int32_t KeptLimit(InputField_t* self) { return self->m_MaxChars > 0 ? std::min(self->m_MaxChars, kMaxTextMeshCharacters) : kMaxTextMeshCharacters; }
// Counts UTF-16 units and drops the tail: with a limit of 5, "abcdefg" becomes "abcde". An
// m_MaxChars of 0 sets no limit of its own, which leaves kMaxTextMeshCharacters in force.
void CutToKeptLimit(InputField_t* self, std::u16string& value)
{
    // The size test matters because resize on a shorter string would pad it with null characters.
    if (value.size() > static_cast<size_t>(KeptLimit(self)))
        value.resize(static_cast<size_t>(KeptLimit(self)));
}

// Calls an input source method by name. The cast is unchecked, so Function must spell out the
// method's exact signature with the source as first parameter, and parameterCount must agree with
// it.
template <typename Function>
Function SourceCall(EventSystems::InputSource_t* source, const char* name, int32_t parameterCount)
{
    return reinterpret_cast<Function>(VirtualBody(source, vurdel::FindMethod(EventSystems::InputSourceClass(), name, parameterCount)));
}
// Does nothing when there is no event system or no active input module, since there is then no
// source to tell.
void SetCompositionMode(InputField_t* self, int32_t mode)
{
    if (EventSystems::InputSource_t* source = InputField_get_inputSource(self))
        SourceCall<void (*)(EventSystems::InputSource_t*, int32_t)>(source, "set_compositionMode", 1)(source, mode);
}

int32_t OperatingSystemFamily()
{
    // The class and the method body are looked up once and kept in function statics. Only the call
    // itself is repeated.
    static VurdelClass* systemInfo = vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Object_t>()), "KestuEngine", "SystemInfo");
    static const auto family = ClassBody<int32_t (*)()>(systemInfo, "get_operatingSystemFamily", 0);
    return family();
}

// The validator of typed and assigned characters: the script's delegate,
// else the filter when one is set; false when there is none.
bool HasValidator(InputField_t* self) { return self->m_CharValidator != nullptr || self->m_CharFilter != kNoFilter; }
// The script's delegate wins: while one is set, the built-in filter is not asked. The answer may
// be a different character, and 0 means the character is dropped.
char16_t Validate(InputField_t* self, VurdelString* text, int32_t pos, char16_t ch)
{
    if (self->m_CharValidator != nullptr)
        return CallDelegate<char16_t>(self->m_CharValidator, text, pos, ch);
    return InputField_FilterChar(self, text, pos, ch);
}

// The marker argument is the name of a constant declared on the class, not the marker text itself,
// so renaming the constant in the registration below breaks the lookup here. The profiler marker
// is added even when there is no event object to invoke.
void RaiseWithMarker(InputField_t* self, const char* marker, KestuTypedEventOf_t<1>* event)
{
    UISystemProfilerApi_AddMarker(ClassLiteral(InputFieldClass(), marker), self);
    if (event != nullptr)
    {
        // The event takes its argument by address, so the value is copied to a local reference
        // first. A listener that assigns new text changes the field but not the string being
        // delivered.
        vurdel::Ref<VurdelString> value = self->m_CurrentText;
        KestuTypedEvent1_Invoke(event, vurdel::GenericArgument{&value});
    }
}
void RaiseValueChanged(InputField_t* self) { RaiseWithMarker(self, "ValueChangedMarker", self->m_ValueChangedEvent); }
void RaiseEditEnded(InputField_t* self) { RaiseWithMarker(self, "EditEndedMarker", self->m_EditEndedEvent); }

// Once a single setting is changed by hand, the named preset no longer describes the field, so the
// kind falls back to user defined. This goes through the setter, which in turn runs
// ApplyContentKind.
void DemoteContentKind(InputField_t* self)
{
    if (self->m_ContentKind != kUserDefined)
        InputField_set_contentKind(self, kUserDefined);
}
// Used for line mode changes. The two free text kinds keep their name with any line mode, while
// the other presets become user defined.
void DemoteContentKindUnlessFreeText(InputField_t* self)
{
    if (self->m_ContentKind != kUserDefined && self->m_ContentKind != kFreeText && self->m_ContentKind != kFreeTextAutocorrect)
        InputField_set_contentKind(self, kUserDefined);
}

// A setting's setter: assigned only on a change, which the follow-up answers.
template <typename T, T InputField_t::*Field, void (*FollowUp)(InputField_t*)>
void AssignSetting(InputField_t* self, T value)
{
    // Colours have their own compare-and-assign helper, so the branch is chosen at compile time.
    // The field and the follow-up are template arguments, which makes each instance a plain
    // function that can be registered as a setter.
    bool changed;
    if constexpr (std::is_same_v<T, Color_t>)
        changed = PropertySetTools_AssignColor(&(self->*Field), value);
    else
        changed = PropertySetTools_AssignValue(&(self->*Field), value);
    if (changed)
        FollowUp(self);
}
// A setter whose follow-up redraws the caret. The caret and selection appearance settings are
// registered with it below.
template <typename T, T InputField_t::*Field>
constexpr auto kCaretSetting = &AssignSetting<T, Field, &InputField_MarkCaretDirty>;

// Inserts one character that has already passed validation. It raises the change event but leaves
// the label to the caller, so a run of characters can share one refresh.
void PutChar(InputField_t* self, char16_t ch)
{
    if (self->m_ReadOnlyMode)
        return;
    // The selection goes before the length test so that a full field can still be typed over. With
    // a limit of 5, "hello" and "ll" selected, typing X first leaves "heo" and then gives "heXo".
    InputField_RemoveSelection(self);
    if (ValueLength(self) >= KeptLimit(self))
        return;
    std::u16string value(TextView(self->m_CurrentText));
    // The index is clamped to the current length because inserting past the end of a
    // std::u16string throws.
    value.insert(static_cast<size_t>(std::clamp(self->m_AnchorIndex, 0, static_cast<int32_t>(value.size()))), 1, ch);
    StoreValue(self, value);
    // Both ends move behind the new character, which leaves a caret and no selection.
    SetBoth(self, InputField_get_liveAnchorIndex(self) + 1);
    RaiseValueChanged(self);
}

// A masked field does not put its selected text on the clipboard, which would reveal what the mask
// hides.
void CopySelection(InputField_t* self)
{
    InputField_set_clipboardText(self->m_EntryKind == kMaskedEntry ? NewText(u"") : InputField_SelectedText(self));
}

// Decides for typed characters only. Pasted text goes from InsertTyped straight to TypeChar and is
// not checked against the font.
bool CanDisplayChar(InputField_t* self, char16_t ch)
{
    if (ch == 127)
        return false;
    // Tab and line break need no glyph, so they are accepted before the font is consulted. Without
    // a label or a font, the remaining characters are refused.
    if (ch == u'\t' || ch == u'\n')
        return true;
    Font_t* font = IsGone(self->m_DisplayText) ? nullptr : Text_get_font(self->m_DisplayText);
    return !IsGone(font) && Font_HasCharacter(font, ch);
}

// Handles a key that has no editing action of its own. The raw character is kept beside the
// converted one because a raw 0 has a meaning here that a rejected character does not.
int32_t HandleCharacter(InputField_t* self, Event_t* event)
{
    const char16_t raw = Event_get_character(event);
    const char16_t ch = TypedCharacter(raw, InputField_get_isMultiLine(self));
    // Goes through the virtual method so that a script's override of TypeChar sees typed
    // characters too.
    if (ch != 0 && CanDisplayChar(self, ch))
        ControlVirtual<&TypeChar_Body>(self)(self, ch);
    // A key event without a character can still belong to a running composition. That text is not
    // part of the value yet, so the label has to be refreshed for it to show.
    if (raw == 0 && TextLength(InputField_get_liveComposition(self)) > 0)
        InputField_RefreshLabel(self);
    return kKeepEditing;
}

// The keyboard's text differs from the value: rebuild the value from it
// through the filter. Answers false when a submitting line break ended
// editing.
bool TakeKeyboardText(InputField_t* self, VurdelString* keyboardText)
{
    // A read-only field overwrites the keyboard's edit with its own value. Answering true lets
    // LateUpdate go on to check whether the keyboard was closed.
    if (self->m_ReadOnlyMode)
    {
        TouchScreenKeyboard_set_text(self->m_NativeKeyboard, self->m_CurrentText);
        return true;
    }
    std::u16string built;
    for (char16_t ch : TextView(keyboardText))
    {
        // Carriage return and character 3 are treated as line breaks, so the submit test below has
        // one character to look for.
        if (ch == u'\r' || ch == 3)
            ch = u'\n';
        // Each character is validated against what has been accepted so far, at its end, as if the
        // whole text were being typed from the start. A validator therefore sees the keyboard's
        // text many times over during one session.
        if (HasValidator(self))
            ch = Validate(self, NewText(built), static_cast<int32_t>(built.size()), ch);
        // The value is rebuilt in place: a submitting line break ends
        // editing with what was built before it.
        if (self->m_LineMode == kMultiSubmit && ch == u'\n')
        {
            // The value is stored before editing ends because the end event passes m_CurrentText
            // to its listeners.
            StoreValue(self, built);
            TouchScreenKeyboard_set_text(self->m_NativeKeyboard, self->m_CurrentText);
            InputField_HandleDeselected(self, nullptr);
            return false;
        }
        // Zero is the validator's answer for a refused character and must not enter the text.
        if (ch != 0)
            built.push_back(ch);
    }
    // The cut comes after filtering, so refused characters do not use up the limit.
    CutToKeptLimit(self, built);
    StoreValue(self, built);
    // Some keyboards report where their selection is, and the field follows it. For the others the
    // caret goes behind the last character.
    if (TouchScreenKeyboard_get_canGetSelection(self->m_NativeKeyboard))
        PullCaretFromKeyboard(self);
    else
        SetBoth(self, ValueLength(self));
    // Written back only when filtering or the limit changed something. Without this the keyboard
    // would keep the refused characters and differ from the value again on the next frame.
    if (built != TextView(keyboardText))
        TouchScreenKeyboard_set_text(self->m_NativeKeyboard, self->m_CurrentText);
    RaiseValueChanged(self);
    InputField_RefreshLabel(self);
    return true;
}

// Makes a new delegate on each call, so removing a listener depends on delegates comparing by
// target and method, not by identity.
VurdelObject* TextCallback(InputField_t* self, const VurdelMethod* method)
{
    static VurdelClass* callbackClass = vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Object_t>()), "KestuEngine.Events", "KestuEventCallback");
    return vurdel::NewDelegate(callbackClass, self, method);
}
// Follows the label so that the field reacts when the label's geometry or material changes.
// RemoveTextCallbacks must name the same methods on the same lists, or a listener stays behind on
// a label the field has left.
void RegisterTextCallbacks(InputField_t* self)
{
    if (IsGone(self->m_DisplayText))
        return;
    Graphic_AddGeometryDirtyListener(self->m_DisplayText, TextCallback(self, vurdel::tMethodOf<&InputField_MarkCaretDirty>));
    Graphic_AddGeometryDirtyListener(self->m_DisplayText, TextCallback(self, vurdel::tMethodOf<&InputField_RefreshLabel>));
    Graphic_AddMaterialDirtyListener(self->m_DisplayText, TextCallback(self, vurdel::tMethodOf<&InputField_RefreshCaretMaterial>));
}
void RemoveTextCallbacks(InputField_t* self)
{
    if (IsGone(self->m_DisplayText))
        return;
    Graphic_RemoveGeometryDirtyListener(self->m_DisplayText, TextCallback(self, vurdel::tMethodOf<&InputField_MarkCaretDirty>));
    Graphic_RemoveGeometryDirtyListener(self->m_DisplayText, TextCallback(self, vurdel::tMethodOf<&InputField_RefreshLabel>));
    Graphic_RemoveMaterialDirtyListener(self->m_DisplayText, TextCallback(self, vurdel::tMethodOf<&InputField_RefreshCaretMaterial>));
}

// ---- construction and behaviour messages ----

void NewEvents(InputField_t* self)
{
    // Both events exist from construction on, so scripts can add listeners at once. The setters
    // can still replace them, which is why RaiseWithMarker tests for null.
    auto* ended = static_cast<TextEditEndedEvent_t*>(vurdel::NewObject(vurdel::ClassOf<TextEditEndedEvent_t>()));
    KestuTypedEventOf_ctor<1>(ended);
    self->m_EditEndedEvent = ended;
    auto* changed = static_cast<TextChangedEvent_t*>(vurdel::NewObject(vurdel::ClassOf<TextChangedEvent_t>()));
    KestuTypedEventOf_ctor<1>(changed);
    self->m_ValueChangedEvent = changed;
}

// Class initialiser: copies the native separator table into the managed static array, element by
// element and in the same order.
void InputField_cctor()
{
    auto& statics = StaticStorageOf<InputField_t>();
    statics.s_WordSeparators = vurdel::NewArray(vurdel::Corlib().charClass, std::size(InputFieldTexts::kWordSeparators));
    for (size_t i = 0; i < std::size(InputFieldTexts::kWordSeparators); ++i)
        vurdel::ArrayAt<char16_t>(statics.s_WordSeparators, static_cast<intptr_t>(i)) = InputFieldTexts::kWordSeparators[i];
}

// Sets the defaults of a new field.
void InputField_ctor(InputField_t* self)
{
    VURDEL_METHOD_FRAME(InputField_ctor);
    self->m_ContentKind = kFreeText;
    self->m_EntryKind = kPlainEntry;
    self->m_MaskChar = u'*';
    self->m_LineMode = kOneLine;
    self->m_CharFilter = kNoFilter;
    NewEvents(self);
    self->m_CaretTint = kDefaultCaretTint;
    self->m_SelectionTint = kDefaultSelectionTint;
    // The value starts as an empty string and not as null. OnEnable restores this when the field
    // comes back with a null value.
    self->m_CurrentText = NewText(u"");
    self->m_BlinkRate = 0.85f;
    self->m_CaretThickness = 1;
    self->m_TextAtActivation = NewText(u"");
    auto* scratch = static_cast<Event_t*>(vurdel::NewObject(vurdel::ClassOf<Event_t>()));
    Event_ctor(scratch);
    // HandleSelectionTick pops queued events into this one object, so reading input does not
    // allocate an event each time.
    self->m_EventScratch = scratch;
    // The base constructor runs after the defaults are set, the order C# gives field initialisers
    // and base constructors.
    Selectable_ctor(self);
    InputField_ApplyLineOverflow(self);
}

void InputField_OnEnable(InputField_t* self)
{
    VURDEL_METHOD_FRAME(InputField_OnEnable);
    Selectable_OnEnable(self);
    if (self->m_CurrentText == nullptr)
        self->m_CurrentText = NewText(u"");
    // Treats the whole value as visible to begin with. The label refresh at the end of this method
    // works from this range.
    self->m_VisibleStart = 0;
    self->m_VisibleEnd = ValueLength(self);
    if (!IsGone(self->m_CaretRenderer))
        InputField_RefreshCaretMaterial(self);
    RegisterTextCallbacks(self);
    InputField_RefreshLabel(self);
}

// Undoes OnEnable and ends any editing in progress.
void InputField_OnDisable(InputField_t* self)
{
    VURDEL_METHOD_FRAME(InputField_OnDisable);
    self->m_BlinkRoutine = nullptr;
    // Editing ends while the label's listeners and the caret object still exist, since StopEditing
    // marks the caret dirty as its last step. The rebuild is dequeued afterwards, so one asked for
    // by that step is withdrawn as well.
    InputField_StopEditing(self);
    RemoveTextCallbacks(self);
    CanvasRebuildRegistry_DequeueRebuild(self);
    InputField_ClearCaretObject(self);
    Selectable_OnDisable(self);
}

// Once the field was pressed it keeps the hovered look until editing ends.
void InputField_ApplyStateVisuals(InputField_t* self, int32_t state, bool instant)
{
    VURDEL_RECEIVER(InputField_ApplyStateVisuals);
    // The press itself is shown as pressed; states that follow it are replaced by the hovered
    // look. StopEditing clears the flag.
    if (state == kStateHeldDown)
        self->m_FocusLookApplied = true;
    else if (self->m_FocusLookApplied)
        state = kStateHovered;
    Selectable_ApplyStateVisualsBase(self, state, instant);
}

void InputField_HandleSelected(InputField_t* self, BasicEventRecord_t* record)
{
    VURDEL_RECEIVER(InputField_HandleSelected);
    // The base handles the selection first. BeginEditing then only leaves a request, so editing
    // does not start inside this event.
    Selectable_HandleSelected(self, record);
    if (InputField_get_activatesOnSelect(self))
        InputField_BeginEditing(self);
}

// Submit on a field that is not being edited asks for activation. While editing it does nothing
// here, since the key handling decides whether a line break ends the edit.
void InputField_HandleSubmitted(InputField_t* self, BasicEventRecord_t*)
{
    VURDEL_RECEIVER(InputField_HandleSubmitted);
    if (IsLiveAndInteractable(self) && !self->m_Editing)
        self->m_ActivatePending = true;
}

// ---- properties without further effect ----
Text_t* get_displayText(InputField_t* self) { VURDEL_RECEIVER(get_displayText); return self->m_DisplayText; }
Graphic_t* get_emptyHint(InputField_t* self) { VURDEL_RECEIVER(get_emptyHint); return self->m_EmptyHint; }
TextEditEndedEvent_t* get_onEditEnded(InputField_t* self) { VURDEL_RECEIVER(get_onEditEnded); return self->m_EditEndedEvent; }
// Replaces the whole event object, so listeners added to the old one are no longer called. The
// cast is needed because the helper works on plain object references.
void set_onEditEnded(InputField_t* self, TextEditEndedEvent_t* value)
{
    VURDEL_RECEIVER(set_onEditEnded);
    PropertySetTools_AssignReference(reinterpret_cast<VurdelObject**>(&self->m_EditEndedEvent), value);
}
TextChangedEvent_t* get_onValueChanged(InputField_t* self) { VURDEL_RECEIVER(get_onValueChanged); return self->m_ValueChangedEvent; }
void set_onValueChanged(InputField_t* self, TextChangedEvent_t* value)
{
    VURDEL_RECEIVER(set_onValueChanged);
    PropertySetTools_AssignReference(reinterpret_cast<VurdelObject**>(&self->m_ValueChangedEvent), value);
}
VurdelObject* get_charValidator(InputField_t* self) { VURDEL_RECEIVER(get_charValidator); return self->m_CharValidator; }
void set_charValidator(InputField_t* self, VurdelObject* value) { VURDEL_RECEIVER(set_charValidator); PropertySetTools_AssignReference(self->m_CharValidator.Address(), value); }
// Answers the live index and not the stored field, as does the focus getter below.
int32_t get_anchorIndex(InputField_t* self) { VURDEL_RECEIVER(get_anchorIndex); return InputField_get_liveAnchorIndex(self); }
int32_t get_focusIndex(InputField_t* self) { VURDEL_RECEIVER(get_focusIndex); return InputField_get_liveFocusIndex(self); }
void ForceLabelUpdate(InputField_t* self) { VURDEL_RECEIVER(ForceLabelUpdate); InputField_RefreshLabel(self); }
// Lets a script feed one event by hand. An answer of kEndEditing is just reported: the caller has
// to stop editing, and to refresh the label after typed characters.
int32_t ProcessKeyEvent(InputField_t* self, Event_t* event) { VURDEL_RECEIVER(ProcessKeyEvent); return InputField_HandleKey(self, event); }
}

VurdelClass* InputFieldClass() { return vurdel::ClassOf<InputField_t>(); }

// ---- value and settings ----

VurdelString* InputField_get_currentText(InputField_t* self) { VURDEL_RECEIVER(InputField_get_currentText); return self->m_CurrentText; }

// Assigning from code takes the same validation and limit as typing, and raises the change event.
// An equal string returns early, with neither event nor refresh.
void InputField_set_currentText(InputField_t* self, VurdelString* value)
{
    VURDEL_METHOD_FRAME(InputField_set_currentText);
    if (vurdel::StringsEqual(self->m_CurrentText, value))
        return;
    // Cleaning depends on whether the field holds a single line, so the line mode should be set
    // before the text.
    const std::u16string incoming = CleanAssignedValue(std::u16string(TextView(value)), self->m_LineMode == kOneLine);
    if (!HasValidator(self))
    {
        std::u16string stored = incoming;
        CutToKeptLimit(self, stored);
        StoreValue(self, stored);
    }
    else
    {
        std::u16string built;
        // A filter rule also receives the caret indices, so both are put at the end of the
        // incoming text while it is validated. They are brought back within the accepted length
        // further down.
        self->m_AnchorIndex = self->m_FocusIndex = static_cast<int32_t>(incoming.size());
        // The limit counts characters examined here, not characters accepted. With a limit of 3
        // and a validator that refuses letters, "a1b2c3" is read as far as "a1b" and yields "1".
        const size_t count = std::min(incoming.size(), static_cast<size_t>(KeptLimit(self)));
        for (size_t i = 0; i < count; ++i)
        {
            const char16_t ch = Validate(self, NewText(built), static_cast<int32_t>(built.size()), incoming[i]);
            if (ch != 0)
                built.push_back(ch);
        }
        StoreValue(self, built);
    }
    // An open keyboard gets the accepted text at once. Otherwise the next LateUpdate would see a
    // difference and put the old keyboard text back.
    if (self->m_NativeKeyboard != nullptr)
        TouchScreenKeyboard_set_text(self->m_NativeKeyboard, self->m_CurrentText);
    const int32_t length = ValueLength(self);
    // Pulls the indices inside the new text. With length 5, anchor 8 and focus 3 both become 5,
    // while anchor 2 and focus 8 become 2 and 5, which keeps that part selected.
    if (self->m_AnchorIndex > length)
        self->m_AnchorIndex = self->m_FocusIndex = length;
    else if (self->m_FocusIndex > length)
        self->m_FocusIndex = length;
    // Raised even when validation or the limit brought the text back to what it was: with a limit
    // of 3, assigning "abcd" to a field holding "abc" still tells the listeners.
    RaiseValueChanged(self);
    InputField_RefreshLabel(self);
}

// The old label loses its listeners before the reference is replaced, because the removal works on
// m_DisplayText. The new label then gets the wrap mode and its own listeners.
void InputField_set_displayText(InputField_t* self, Text_t* value)
{
    VURDEL_METHOD_FRAME(InputField_set_displayText);
    if (Object_op_Equality(self->m_DisplayText, value))
        return;
    RemoveTextCallbacks(self);
    self->m_DisplayText = value;
    InputField_ApplyLineOverflow(self);
    RegisterTextCallbacks(self);
}

void InputField_set_emptyHint(InputField_t* self, Graphic_t* value)
{
    VURDEL_RECEIVER(InputField_set_emptyHint);
    PropertySetTools_AssignReference(reinterpret_cast<VurdelObject**>(&self->m_EmptyHint), value);
}

// Negative limits become 0, which means no limit of the field's own. The stored value is not cut
// here; the new limit takes effect on the next edit or assignment.
void InputField_set_maxChars(InputField_t* self, int32_t value)
{
    VURDEL_RECEIVER(InputField_set_maxChars);
    if (PropertySetTools_AssignValue(&self->m_MaxChars, std::max(0, value)))
        InputField_RefreshLabel(self);
}

void InputField_set_contentKind(InputField_t* self, int32_t value)
{
    VURDEL_RECEIVER(InputField_set_contentKind);
    AssignSetting<int32_t, &InputField_t::m_ContentKind, &InputField_ApplyContentKind>(self, value);
}

// Changing the line mode can also change the content kind, and the label's wrapping has to follow.
void InputField_set_lineMode(InputField_t* self, int32_t value)
{
    VURDEL_RECEIVER(InputField_set_lineMode);
    if (!PropertySetTools_AssignValue(&self->m_LineMode, value))
        return;
    DemoteContentKindUnlessFreeText(self);
    // Needed even though a demotion already applies the wrapping through ApplyContentKind: free
    // text and user defined kinds are not demoted and would otherwise miss it.
    InputField_ApplyLineOverflow(self);
}

// The entry kind, the character filter and the keyboard kind are all settings a preset fills in,
// so changing any of them by hand makes the content kind user defined.
void InputField_set_inputEntryKind(InputField_t* self, int32_t value) { VURDEL_RECEIVER(InputField_set_inputEntryKind); AssignSetting<int32_t, &InputField_t::m_EntryKind, &DemoteContentKind>(self, value); }

void InputField_set_charFilter(InputField_t* self, int32_t value) { VURDEL_RECEIVER(InputField_set_charFilter); AssignSetting<int32_t, &InputField_t::m_CharFilter, &DemoteContentKind>(self, value); }

void InputField_set_keyboardKind(InputField_t* self, int32_t value)
{
    VURDEL_RECEIVER(InputField_set_keyboardKind);
    // The warning does not stop the assignment. It is logged whenever this kind is assigned, even
    // if the field already has it.
    if (value == kDecimalPadKeyboard)
        LogThroughDebugHandler(2, ClassLiteral(InputFieldClass(), "DecimalPadWarning"), nullptr);
    if (PropertySetTools_AssignValue(&self->m_KeyboardKind, value))
        DemoteContentKind(self);
}

void InputField_set_maskChar(InputField_t* self, char16_t value) { VURDEL_RECEIVER(InputField_set_maskChar); AssignSetting<char16_t, &InputField_t::m_MaskChar, &InputField_RefreshLabel>(self, value); }

void InputField_set_blinkRate(InputField_t* self, float value)
{
    VURDEL_RECEIVER(InputField_set_blinkRate);
    // A running blink is restarted for the new rate only while editing; otherwise StartEditingNow
    // begins the blink when it is needed.
    if (PropertySetTools_AssignValue(&self->m_BlinkRate, value) && self->m_Editing)
        InputField_EnsureBlinking(self);
}

// Needs no follow-up, since the editing methods test the flag themselves each time they run.
void InputField_set_readOnlyMode(InputField_t* self, bool value) { VURDEL_RECEIVER(InputField_set_readOnlyMode); self->m_ReadOnlyMode = value; }
void InputField_set_hideNativeInput(InputField_t* self, bool value) { VURDEL_RECEIVER(InputField_set_hideNativeInput); PropertySetTools_AssignValue(&self->m_HideNativeInput, value); }

// The stored choice counts only on the listed platforms. Elsewhere the answer is true whatever the
// field holds.
bool InputField_get_hideNativeInput(InputField_t* self)
{
    VURDEL_RECEIVER(InputField_get_hideNativeInput);
    const int32_t platform = Application_get_platform();
    if (std::find(std::begin(kTextBoxPlatforms), std::end(kTextBoxPlatforms), platform) != std::end(kTextBoxPlatforms))
        return self->m_HideNativeInput;
    return true;
}

bool InputField_get_activatesOnSelect(InputField_t*) { return Application_get_platform() != kNoSelectActivationPlatform; }
bool InputField_get_isMultiLine(InputField_t* self) { VURDEL_RECEIVER(InputField_get_isMultiLine); return self->m_LineMode == kMultiSubmit || self->m_LineMode == kMultiNewline; }

// The caret follows the label's colour unless a tint of its own is switched on. Without a label
// there is no colour to follow, so the stored tint is used.
Color_t InputField_get_caretTint(InputField_t* self)
{
    VURDEL_RECEIVER(InputField_get_caretTint);
    if (self->m_UseCaretTint || IsGone(self->m_DisplayText))
        return self->m_CaretTint;
    return Graphic_get_color(self->m_DisplayText);
}

// Answers null without a current event system or an active input module. Callers have to handle
// that.
EventSystems::InputSource_t* InputField_get_inputSource(InputField_t*)
{
    EventSystems::EventSystem_t* system = EventSystems::EventSystem_get_current();
    if (IsGone(system) || IsGone(system->m_ActiveModule))
        return nullptr;
    return EventSystems::InputModuleBase_get_source(system->m_ActiveModule);
}

// Asks the active input source first, so a replaced source can supply its own composition text,
// and falls back to the engine's input otherwise.
VurdelString* InputField_get_liveComposition(InputField_t* self)
{
    VURDEL_RECEIVER(InputField_get_liveComposition);
    if (EventSystems::InputSource_t* source = InputField_get_inputSource(self); !IsGone(source))
        return SourceCall<VurdelString* (*)(EventSystems::InputSource_t*)>(source, "get_compositionText", 0)(source);
    return Input_get_compositionString();
}

VurdelString* InputField_get_clipboardText()
{
    // The accessor is found by name on GUIUtility the first time and kept for later calls.
    static const auto body = ClassBody<VurdelString* (*)()>(vurdel::ClassOf<GUIUtility_t>(), "get_systemCopyBuffer", 0);
    return body();
}
void InputField_set_clipboardText(VurdelString* value)
{
    static const auto body = ClassBody<void (*)(VurdelString*)>(vurdel::ClassOf<GUIUtility_t>(), "set_systemCopyBuffer", 1);
    body(value);
}

// Writes the fields directly and not through their setters. The setters would demote the content
// kind to user defined and undo the preset being applied.
void InputField_ApplyContentKind(InputField_t* self)
{
    VURDEL_RECEIVER(InputField_ApplyContentKind);
    ContentPreset preset;
    // A kind without a preset leaves the individual settings as they are, so preset is read only
    // after a true answer.
    if (ContentPresetFor(self->m_ContentKind, &preset))
    {
        self->m_EntryKind = preset.entryKind;
        self->m_KeyboardKind = preset.keyboardKind;
        // A negative line mode means the preset has no opinion, and the field keeps its current
        // one.
        if (preset.lineMode >= 0)
            self->m_LineMode = preset.lineMode;
        self->m_CharFilter = preset.charFilter;
    }
    InputField_ApplyLineOverflow(self);
}

// The wrap mode is derived from the line mode and stored on the label, so it has to be applied
// again whenever either of them changes.
void InputField_ApplyLineOverflow(InputField_t* self)
{
    VURDEL_RECEIVER(InputField_ApplyLineOverflow);
    if (!IsGone(self->m_DisplayText))
        Text_set_lineWrapMode(self->m_DisplayText, InputField_get_isMultiLine(self) ? 0 : 1);
}

// ---- editing ----

char16_t InputField_FilterChar(InputField_t* self, VurdelString* text, int32_t pos, char16_t ch)
{
    VURDEL_RECEIVER(InputField_FilterChar);
    // A disabled field lets every character through unfiltered, as does a field with no filter.
    if (self->m_CharFilter == kNoFilter || !Behaviour_get_enabled(self))
        return ch;
    // The rule gets both ends of the selection as well as the position, so it can take into
    // account text that is about to be replaced.
    return FilterCharRule(self->m_CharFilter, TextView(text), pos, {InputField_get_liveAnchorIndex(self), InputField_get_liveFocusIndex(self)}, ch);
}

// Validates one character and inserts it. Where a touch keyboard is supported this does nothing,
// since text then arrives through TakeKeyboardText.
void InputField_TypeChar(InputField_t* self, char16_t ch)
{
    VURDEL_METHOD_FRAME(InputField_TypeChar);
    if (self->m_ReadOnlyMode || TouchScreenKeyboard_get_isSupported())
        return;
    // The lower end is where the character will land once the selection is gone. In "hello" with
    // anchor 4 and focus 2 that is 2. The validator still gets the text with the selection in it.
    const int32_t pos = std::min(InputField_get_liveFocusIndex(self), InputField_get_liveAnchorIndex(self));
    if (HasValidator(self))
        ch = Validate(self, self->m_CurrentText, pos, ch);
    // A refused character leaves the selection untouched, because it is PutChar that removes it.
    if (ch != 0)
        PutChar(self, ch);
}

// Types a string, such as pasted text, one character at a time. Validation and the limit therefore
// apply to each: with "abc", the caret at the end and a limit of 5, pasting "defg" gives "abcde".
// The change event is raised once per inserted character.
void InputField_InsertTyped(InputField_t* self, VurdelString* text)
{
    VURDEL_METHOD_FRAME(InputField_InsertTyped);
    if (self->m_ReadOnlyMode || TouchScreenKeyboard_get_isSupported())
        return;
    // Works on a copy, as each character can run script code through an override, a validator or a
    // listener.
    const std::u16string typed(TextView(text));
    for (char16_t ch : typed)
    {
        // Control characters other than tab and the line breaks are skipped.
        if (ch >= u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r')
            ControlVirtual<&TypeChar_Body>(self)(self, ch);
    }
}

// Removes the selected text and leaves the caret where it began. It neither raises the change
// event nor refreshes the label, so that callers can do so once for the whole edit.
void InputField_RemoveSelection(InputField_t* self)
{
    VURDEL_RECEIVER(InputField_RemoveSelection);
    if (self->m_ReadOnlyMode || !HasSelection(self))
        return;
    const int32_t anchor = InputField_get_liveAnchorIndex(self);
    const int32_t focus = InputField_get_liveFocusIndex(self);
    const int32_t length = ValueLength(self);
    // Sorts the ends and keeps them inside the value. In "hello", anchor 4 and focus 1 give the
    // range 1 to 4, which leaves "ho".
    const int32_t from = std::clamp(std::min(anchor, focus), 0, length);
    const int32_t to = std::clamp(std::max(anchor, focus), 0, length);
    std::u16string value(TextView(self->m_CurrentText));
    value.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    StoreValue(self, value);
    // Only the later end moves, down to the earlier one, so both now stand at the start of the
    // removed range.
    if (anchor > focus)
        SetLiveAnchor(self, focus);
    else
        SetLiveFocus(self, anchor);
}

// Removes the selection if there is one, else the character before the caret. At the start of the
// text it returns without an event.
void InputField_EraseBackward(InputField_t* self)
{
    VURDEL_RECEIVER(InputField_EraseBackward);
    if (self->m_ReadOnlyMode)
        return;
    if (HasSelection(self))
        InputField_RemoveSelection(self);
    else
    {
        const int32_t anchor = InputField_get_liveAnchorIndex(self);
        if (anchor <= 0)
            return;
        std::u16string value(TextView(self->m_CurrentText));
        // Guards against a caret beyond the stored text, where there is no character to erase. The
        // caret still steps back below.
        if (anchor <= static_cast<int32_t>(value.size()))
            value.erase(static_cast<size_t>(anchor - 1), 1);
        StoreValue(self, value);
        // The caret follows the removed character: "cat" with the caret at 3 becomes "ca" with the
        // caret at 2.
        SetBoth(self, anchor - 1);
    }
    RaiseValueChanged(self);
    InputField_RefreshLabel(self);
}

// Removes the selection or the character after the caret. The caret keeps its index: "cat" with
// the caret at 1 becomes "ct" with the caret still at 1.
void InputField_EraseForward(InputField_t* self)
{
    VURDEL_RECEIVER(InputField_EraseForward);
    if (self->m_ReadOnlyMode)
        return;
    if (HasSelection(self))
        InputField_RemoveSelection(self);
    else
    {
        const int32_t anchor = InputField_get_liveAnchorIndex(self);
        if (anchor >= ValueLength(self))
            return;
        std::u16string value(TextView(self->m_CurrentText));
        // A negative index would turn into a huge unsigned position and make erase throw, so it is
        // raised to 0 first.
        value.erase(static_cast<size_t>(std::max(anchor, 0)), 1);
        StoreValue(self, value);
    }
    RaiseValueChanged(self);
    InputField_RefreshLabel(self);
}

// Carries out one key press and reports whether editing should end. It does not stop the editing
// itself; HandleSelectionTick does that on kEndEditing.
int32_t InputField_HandleKey(InputField_t* self, Event_t* event)
{
    VURDEL_METHOD_FRAME(InputField_HandleKey);
    const int32_t modifiers = Event_get_modifiers(event);
    // The same key combination can mean different things on different systems, so the family goes
    // into both the classification and the word-movement test.
    const int32_t family = OperatingSystemFamily();
    const bool shift = (modifiers & kModifierShift) != 0;
    switch (ClassifyKey(Event_get_keyCode(event), modifiers, family, self->m_LineMode))
    {
    case KeyAction::kEraseBackward: InputField_EraseBackward(self); break;
    case KeyAction::kEraseForward: InputField_EraseForward(self); break;
    case KeyAction::kEndEditing: return kEndEditing;
    // The flag has to be set before editing is stopped, because StopEditing reads it to decide
    // whether to restore the text from activation.
    case KeyAction::kCancel: self->m_EditCancelled = true; return kEndEditing;
    case KeyAction::kSelectAll: InputField_SelectEverything(self); break;
    case KeyAction::kCopy: CopySelection(self); break;
    // Pasting goes through the virtual InsertTyped, so a script's override can change or refuse
    // the text.
    case KeyAction::kPaste: ControlVirtual<&InputField_InsertTyped>(self)(self, InputField_get_clipboardText()); break;
    case KeyAction::kCut:
        // The copy must come first, as the selected text is gone after the removal. The event and
        // the refresh follow here because RemoveSelection leaves both out.
        CopySelection(self);
        InputField_RemoveSelection(self);
        RaiseValueChanged(self);
        InputField_RefreshLabel(self);
        break;
    case KeyAction::kCaretUp: InputField_CaretUp(self, shift, true); break;
    case KeyAction::kCaretDown: InputField_CaretDown(self, shift, true); break;
    // Holding the system's command modifier turns a step by character into a step by word.
    case KeyAction::kCaretRight: InputField_CaretRight(self, shift, CommandHeld(modifiers, family)); break;
    case KeyAction::kCaretLeft: InputField_CaretLeft(self, shift, CommandHeld(modifiers, family)); break;
    case KeyAction::kCaretHome: InputField_CaretToStart(self, shift); break;
    case KeyAction::kCaretEnd: InputField_CaretToEnd(self, shift); break;
    case KeyAction::kCharacter: return HandleCharacter(self, event);
    }
    return kKeepEditing;
}

// Handles the input queued since the last tick while the field is selected. Outside editing it
// returns at once and leaves the record unconsumed.
void InputField_HandleSelectionTick(InputField_t* self, BasicEventRecord_t* record)
{
    VURDEL_METHOD_FRAME(InputField_HandleSelectionTick);
    if (!self->m_Editing)
        return;
    bool handled = false;
    bool ended = false;
    VurdelString* selectAll = ClassLiteral(InputFieldClass(), "SelectAllCommand");
    // Drains the queue, so several keys pressed within one frame are applied in order. Each pop
    // overwrites the shared scratch event, so nothing may hold on to it between rounds.
    while (Event_PopEvent(self->m_EventScratch))
    {
        const int32_t rawType = Event_get_rawType(self->m_EventScratch);
        if (rawType == kGUIEventKeyDown)
        {
            handled = true;
            if (InputField_HandleKey(self, self->m_EventScratch) == kEndEditing)
            {
                // Ending leaves the loop at once, and events behind this one stay in the queue.
                // The label is refreshed here because the shared refresh below is skipped after an
                // end.
                InputField_StopEditing(self);
                InputField_RefreshLabel(self);
                ended = true;
                break;
            }
        }
        const int32_t type = Event_get_type(self->m_EventScratch);
        // Both the validate and the execute step of the select-all command are answered by
        // selecting everything. Doing it twice gives the same result.
        if ((type == kGUIEventValidateCommand || type == kGUIEventExecuteCommand) &&
            vurdel::StringsEqual(Event_get_commandName(self->m_EventScratch), selectAll))
        {
            InputField_SelectEverything(self);
            handled = true;
        }
    }
    // One refresh covers all keys of this tick, which is why PutChar does not refresh on its own.
    if (handled && !ended)
        InputField_RefreshLabel(self);
    // Consumed even when the queue was empty, so an editing field keeps selection ticks to itself.
    if (record != nullptr)
        EventSystems::EventRecord_MarkConsumed(record);
}

// Starts requested editing and, where a touch keyboard is supported, keeps value and keyboard in
// step. Without one, the keys are handled by HandleSelectionTick instead.
void InputField_LateUpdate(InputField_t* self)
{
    VURDEL_METHOD_FRAME(InputField_LateUpdate);
    if (self->m_ActivatePending)
    {
        const bool wasEditing = self->m_Editing;
        // Cleared before editing starts, so a request made during the start is kept for the next
        // frame. A request on a field that is already editing is dropped here and the keyboard
        // check goes on.
        self->m_ActivatePending = false;
        if (!wasEditing)
        {
            InputField_StartEditingNow(self);
            return;
        }
    }
    if (!TouchScreenKeyboard_get_isSupported() || !self->m_Editing)
        return;
    InputField_SyncCaretRect(self);
    // Holds the keyboard in a local reference. Assigning the text runs listeners, and one that
    // ends editing would clear the field's own reference before wasCanceled is read.
    vurdel::Ref<TouchScreenKeyboard_t> keyboard = self->m_NativeKeyboard;
    // A missing keyboard counts as a finished one, so the field does not stay in editing with
    // nothing to type on.
    if (keyboard == nullptr || TouchScreenKeyboard_get_done(keyboard))
    {
        if (keyboard != nullptr)
        {
            // Takes the last text the keyboard held before editing ends, since it may have changed
            // after the previous frame's comparison.
            if (!self->m_ReadOnlyMode)
                InputField_set_currentText(self, TouchScreenKeyboard_get_text(keyboard));
            // Has to be noted before HandleDeselected, which leads to StopEditing and its
            // restoring of the old text.
            if (TouchScreenKeyboard_get_wasCanceled(keyboard))
                self->m_EditCancelled = true;
        }
        InputField_HandleDeselected(self, nullptr);
        return;
    }
    VurdelString* keyboardText = TouchScreenKeyboard_get_text(keyboard);
    if (!vurdel::StringsEqual(self->m_CurrentText, keyboardText))
    {
        // False means editing has ended inside the call, so there is no keyboard left to follow.
        if (!TakeKeyboardText(self, keyboardText))
            return;
    }
    else if (TouchScreenKeyboard_get_canGetSelection(keyboard))
        PullCaretFromKeyboard(self);
    // Reads the field again and not the local, because listeners run by TakeKeyboardText may have
    // stopped editing and released the keyboard.
    if (self->m_NativeKeyboard != nullptr && TouchScreenKeyboard_get_done(self->m_NativeKeyboard))
    {
        if (TouchScreenKeyboard_get_wasCanceled(self->m_NativeKeyboard))
            self->m_EditCancelled = true;
        InputField_HandleDeselected(self, nullptr);
    }
}

// Asks for editing if the field has a label with a font and can be interacted with. Nothing starts
// here: LateUpdate picks up the request.
void InputField_BeginEditing(InputField_t* self)
{
    VURDEL_METHOD_FRAME(InputField_BeginEditing);
    if (IsGone(self->m_DisplayText) || IsGone(Text_get_font(self->m_DisplayText)) || !IsLiveAndInteractable(self))
        return;
    // Covers a field that is still editing while its keyboard was hidden: the keyboard is shown
    // again and given the current value.
    if (self->m_Editing && self->m_NativeKeyboard != nullptr && !TouchScreenKeyboard_get_active(self->m_NativeKeyboard))
    {
        TouchScreenKeyboard_set_active(self->m_NativeKeyboard, true);
        TouchScreenKeyboard_set_text(self->m_NativeKeyboard, self->m_CurrentText);
    }
    self->m_ActivatePending = true;
}

// Does the actual start, called from LateUpdate. Without an event system it does nothing, and as
// the request is already cleared, a new one is needed.
void InputField_StartEditingNow(InputField_t* self)
{
    VURDEL_METHOD_FRAME(InputField_StartEditingNow);
    EventSystems::EventSystem_t* system = EventSystems::EventSystem_get_current();
    if (IsGone(system))
        return;
    GameObject_t* own = Component_get_gameObject(self);
    // The field's object must be the selected one to receive selection ticks. If selecting it
    // leads back to HandleSelected, that just sets the request again, and the next LateUpdate
    // clears it because the field is editing by then.
    if (!Object_op_Equality(system->m_SelectedObject, own))
        EventSystems::EventSystem_SelectShared(system, own);
    if (TouchScreenKeyboard_get_isSupported())
    {
        EventSystems::InputSource_t* source = InputField_get_inputSource(self);
        if (!IsGone(source) && EventSystems::InputSource_get_hasTouch(source))
            TouchScreenKeyboard_set_hideInput(self->m_HideNativeInput);
        const bool masked = self->m_EntryKind == kMaskedEntry;
        self->m_NativeKeyboard = TouchScreenKeyboard_OpenNoPlaceholder(self->m_CurrentText, self->m_KeyboardKind,
                                                                       !masked && self->m_EntryKind == kAutocorrectEntry,
                                                                       InputField_get_isMultiLine(self), masked);
        // With a touch keyboard the caret goes to the end. Otherwise the whole text is selected,
        // so the first typed character replaces it.
        InputField_CaretToEnd(self, false);
    }
    else
    {
        SetCompositionMode(self, kCompositionOn);
        InputField_SelectEverything(self);
    }
    self->m_Editing = true;
    // Remembered for a cancel: StopEditing assigns this text back.
    self->m_TextAtActivation = self->m_CurrentText;
    // Reset on start and not on stop, so scripts can still ask after the edit whether it was
    // cancelled.
    self->m_EditCancelled = false;
    InputField_RestartBlink(self);
    InputField_RefreshLabel(self);
}

// Ends editing, by whichever route it comes. A second call returns at once, which matters because
// the field may be stopped by a key and then deselected.
void InputField_StopEditing(InputField_t* self)
{
    VURDEL_METHOD_FRAME(InputField_StopEditing);
    if (!self->m_Editing)
        return;
    self->m_FocusLookApplied = false;
    // Cleared before any event is raised, so a listener that stops editing again finds nothing to
    // do.
    self->m_Editing = false;
    if (!IsGone(self->m_EmptyHint))
        Behaviour_set_enabled(self->m_EmptyHint, ValueLength(self) == 0);
    // Without a label or while not interactable, the rest is skipped: no restoring, no end event,
    // and the keyboard reference stays.
    if (!IsGone(self->m_DisplayText) && Selectable_CanInteract(self))
    {
        // Restored before the end event, so its listeners receive the old text. The setter raises
        // the change event too if the text had been altered, and it still needs the keyboard
        // reference to pass the text on.
        if (self->m_EditCancelled)
            InputField_set_currentText(self, self->m_TextAtActivation);
        if (self->m_NativeKeyboard != nullptr)
        {
            TouchScreenKeyboard_set_active(self->m_NativeKeyboard, false);
            self->m_NativeKeyboard = nullptr;
        }
        // The selection is dropped before listeners run, so they find both indices at 0.
        self->m_AnchorIndex = self->m_FocusIndex = 0;
        RaiseEditEnded(self);
        SetCompositionMode(self, kCompositionAuto);
    }
    InputField_MarkCaretDirty(self);
}

// Reached through the event system and also directly, with a null record, when the keyboard is
// finished or a line break submits.
void InputField_HandleDeselected(InputField_t* self, BasicEventRecord_t* record)
{
    VURDEL_RECEIVER(InputField_HandleDeselected);
    InputField_StopEditing(self);
    Selectable_HandleDeselected(self, record);
}

// Members of a C# enum without numbers count from 0, so FreeText is 0 and UserDefined is 9. The
// native fields hold plain integers, so the order here must agree with the native constants, and
// saved numbers change meaning if it is altered.
VURDEL_TYPE("KestuEngine.UI.dll",
            "public enum KestuEngine.UI.TextContentKind { FreeText, FreeTextAutocorrect, WholeNumber, FractionalNumber, LettersAndDigits, PersonName, "
            "EmailText, SecretText, SecretDigits, UserDefined }") {}
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.EntryKind { PlainEntry, AutocorrectEntry, MaskedEntry }") {}
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.LineMode { OneLine, MultiSubmit, MultiNewline }") {}
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.CharFilter { NoFilter, IntegerChars, DecimalChars, AlnumChars, NameChars, EmailChars }") {}
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.KeyOutcome { KeepEditing, EndEditing }") {}
// The signature must match the call in Validate: text, position and character in, one character
// out.
VURDEL_TYPE("KestuEngine.UI.dll", "public delegate char KestuEngine.UI.InputField/CharValidator(string text, int charIndex, char addedChar)") {}

// Gives the generic event a concrete class for one string argument, and adds only a constructor to
// it. NewEvents runs that same constructor on the objects it creates.
VURDEL_CLASS(TextChangedEvent_t, "KestuEngine.UI.dll", "[Serializable] public class KestuEngine.UI.InputField/TextChangedEvent : KestuTypedEvent<string>")
{
    c.Method<&KestuTypedEventOf_ctor<1>>("public .ctor()");
}
VURDEL_CLASS(TextEditEndedEvent_t, "KestuEngine.UI.dll",
             "[Serializable] public class KestuEngine.UI.InputField/TextEditEndedEvent : KestuTypedEvent<string>")
{
    c.Method<&KestuTypedEventOf_ctor<1>>("public .ctor()");
}

// Ties the managed declaration to the native functions and fields. Each string must describe the
// signature or type of what stands beside it, because scripts call and read by that description.
VURDEL_CLASS(InputField_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"UI/Input Field\", 31)] public class KestuEngine.UI.InputField : Selectable, IUpdateSelectedReceiver, "
             "IBeginDragReceiver, IDragReceiver, IEndDragReceiver, IPointerClickReceiver, ISubmitReceiver, IRebuildable, ILayoutProvider")
{
    // These constants are read back by name through ClassLiteral, so the names are used by the
    // code above as well as by the declaration.
    VURDEL_CONSTANT("private const string ValueChangedMarker = \"InputField.ValueChanged\"");
    VURDEL_CONSTANT("private const string EditEndedMarker = \"InputField.EditEnded\"");
    VURDEL_CONSTANT("private const string SelectAllCommand = \"SelectAll\"");
    VURDEL_CONSTANT("private const string DecimalPadWarning = \"Keyboard type 8 (decimal pad) is not offered on every device; the default "
                    "keyboard may open instead.\"");
    VURDEL_CONSTANT("private const string CaretSuffix = \" Caret\"");
    VURDEL_STATIC_FIELD("private static readonly char[] s_WordSeparators", s_WordSeparators);
    // Data saved under a FormerlySerializedAs name still loads into the field. Removing such a
    // name loses that setting for data which uses it.
    VURDEL_FIELD("[FormerlySerializedAs(\"text\")] [SerializeField] private Text m_DisplayText", m_DisplayText);
    VURDEL_FIELD("[SerializeField] private Graphic m_EmptyHint", m_EmptyHint);
    VURDEL_FIELD("[SerializeField] private TextContentKind m_ContentKind", m_ContentKind);
    VURDEL_FIELD("[FormerlySerializedAs(\"inputType\")] [SerializeField] private EntryKind m_EntryKind", m_EntryKind);
    VURDEL_FIELD("[FormerlySerializedAs(\"asteriskChar\")] [SerializeField] private char m_MaskChar", m_MaskChar);
    VURDEL_FIELD("[FormerlySerializedAs(\"keyboardType\")] [SerializeField] private TouchScreenKeyboardType m_KeyboardKind", m_KeyboardKind);
    VURDEL_FIELD("[SerializeField] private LineMode m_LineMode", m_LineMode);
    VURDEL_FIELD("[FormerlySerializedAs(\"hideMobileInput\")] [SerializeField] private bool m_HideNativeInput", m_HideNativeInput);
    VURDEL_FIELD("[FormerlySerializedAs(\"validation\")] [SerializeField] private CharFilter m_CharFilter", m_CharFilter);
    VURDEL_FIELD("[FormerlySerializedAs(\"characterLimit\")] [SerializeField] private int m_MaxChars", m_MaxChars);
    VURDEL_FIELD("[FormerlySerializedAs(\"onSubmit\")] [FormerlySerializedAs(\"m_OnSubmit\")] [FormerlySerializedAs(\"m_EndEdit\")] [SerializeField] "
                 "private InputField/TextEditEndedEvent m_EditEndedEvent",
                 m_EditEndedEvent);
    VURDEL_FIELD("[FormerlySerializedAs(\"onValueChange\")] [FormerlySerializedAs(\"m_OnValueChange\")] [SerializeField] private "
                 "InputField/TextChangedEvent m_ValueChangedEvent",
                 m_ValueChangedEvent);
    VURDEL_FIELD("[FormerlySerializedAs(\"onValidateInput\")] [SerializeField] private InputField/CharValidator m_CharValidator", m_CharValidator);
    VURDEL_FIELD("[SerializeField] private Color m_CaretTint", m_CaretTint);
    VURDEL_FIELD("[SerializeField] private bool m_UseCaretTint", m_UseCaretTint);
    VURDEL_FIELD("[FormerlySerializedAs(\"selectionColor\")] [SerializeField] private Color m_SelectionTint", m_SelectionTint);
    VURDEL_FIELD("[FormerlySerializedAs(\"mValue\")] [SerializeField] private string m_CurrentText", m_CurrentText);
    VURDEL_FIELD("[SerializeField] private float m_BlinkRate", m_BlinkRate);
    VURDEL_FIELD("[SerializeField] private int m_CaretThickness", m_CaretThickness);
    VURDEL_FIELD("[SerializeField] private bool m_ReadOnlyMode", m_ReadOnlyMode);
    // From here on the fields carry no SerializeField and are private, so they are state of the
    // running field and not saved with it.
    VURDEL_FIELD("private TouchScreenKeyboard m_NativeKeyboard", m_NativeKeyboard);
    VURDEL_FIELD("private int m_AnchorIndex", m_AnchorIndex);
    VURDEL_FIELD("private int m_FocusIndex", m_FocusIndex);
    VURDEL_FIELD("private bool m_Editing", m_Editing);
    VURDEL_FIELD("private bool m_ActivatePending", m_ActivatePending);
    VURDEL_FIELD("private string m_TextAtActivation", m_TextAtActivation);
    VURDEL_FIELD("private bool m_EditCancelled", m_EditCancelled);
    VURDEL_FIELD("private bool m_FocusLookApplied", m_FocusLookApplied);
    VURDEL_FIELD("private Event m_EventScratch", m_EventScratch);
    VURDEL_FIELD("private RectTransform m_CaretRect", m_CaretRect);
    VURDEL_FIELD("private UIVertex[] m_CaretVerts", m_CaretVerts);
    VURDEL_FIELD("private TextGenerator m_LabelGenerator", m_LabelGenerator);
    VURDEL_FIELD("private CanvasRenderer m_CaretRenderer", m_CaretRenderer);
    VURDEL_FIELD("private bool m_LabelUpdateGuard", m_LabelUpdateGuard);
    VURDEL_FIELD("private Mesh m_CaretMesh", m_CaretMesh);
    VURDEL_FIELD("private bool m_DragActive", m_DragActive);
    VURDEL_FIELD("private bool m_DragOutside", m_DragOutside);
    VURDEL_FIELD("private bool m_CaretShown", m_CaretShown);
    VURDEL_FIELD("private Coroutine m_BlinkRoutine", m_BlinkRoutine);
    VURDEL_FIELD("private float m_BlinkStart", m_BlinkStart);
    VURDEL_FIELD("private int m_VisibleStart", m_VisibleStart);
    VURDEL_FIELD("private int m_VisibleEnd", m_VisibleEnd);
    VURDEL_FIELD("private Coroutine m_DragRoutine", m_DragRoutine);
    VURDEL_METHOD("private static .cctor()", InputField_cctor);
    VURDEL_METHOD("protected .ctor()", InputField_ctor);
    VURDEL_METHOD("public string get_currentText()", InputField_get_currentText);
    VURDEL_METHOD("public void set_currentText(string value)", InputField_set_currentText);
    VURDEL_METHOD("public Text get_displayText()", get_displayText);
    VURDEL_METHOD("public void set_displayText(Text value)", InputField_set_displayText);
    VURDEL_METHOD("public Graphic get_emptyHint()", get_emptyHint);
    VURDEL_METHOD("public void set_emptyHint(Graphic value)", InputField_set_emptyHint);
    VURDEL_METHOD("public InputField/TextEditEndedEvent get_onEditEnded()", get_onEditEnded);
    VURDEL_METHOD("public void set_onEditEnded(InputField/TextEditEndedEvent value)", set_onEditEnded);
    VURDEL_METHOD("public InputField/TextChangedEvent get_onValueChanged()", get_onValueChanged);
    VURDEL_METHOD("public void set_onValueChanged(InputField/TextChangedEvent value)", set_onValueChanged);
    // The obsolete names are bound to the same functions as the current ones, so both reach the
    // same event object.
    VURDEL_METHOD("[Obsolete(\"onValueChange has been renamed to onValueChanged\")] public InputField/TextChangedEvent get_onValueChange()",
                  get_onValueChanged);
    VURDEL_METHOD("[Obsolete(\"onValueChange has been renamed to onValueChanged\")] public void set_onValueChange(InputField/TextChangedEvent value)",
                  set_onValueChanged);
    VURDEL_METHOD("public InputField/CharValidator get_charValidator()", get_charValidator);
    VURDEL_METHOD("public void set_charValidator(InputField/CharValidator value)", set_charValidator);
    // FieldGet reads the member without further work. Properties whose answer depends on more than
    // their field, such as get_caretTint and get_hideNativeInput, have a function of their own.
    VURDEL_METHOD("public int get_maxChars()", EventSystems::FieldGet<&InputField_t::m_MaxChars>);
    VURDEL_METHOD("public void set_maxChars(int value)", InputField_set_maxChars);
    VURDEL_METHOD("public TextContentKind get_contentKind()", EventSystems::FieldGet<&InputField_t::m_ContentKind>);
    VURDEL_METHOD("public void set_contentKind(TextContentKind value)", InputField_set_contentKind);
    VURDEL_METHOD("public LineMode get_lineMode()", EventSystems::FieldGet<&InputField_t::m_LineMode>);
    VURDEL_METHOD("public void set_lineMode(LineMode value)", InputField_set_lineMode);
    VURDEL_METHOD("public EntryKind get_inputEntryKind()", EventSystems::FieldGet<&InputField_t::m_EntryKind>);
    VURDEL_METHOD("public void set_inputEntryKind(EntryKind value)", InputField_set_inputEntryKind);
    VURDEL_METHOD("public CharFilter get_charFilter()", EventSystems::FieldGet<&InputField_t::m_CharFilter>);
    VURDEL_METHOD("public void set_charFilter(CharFilter value)", InputField_set_charFilter);
    VURDEL_METHOD("public TouchScreenKeyboardType get_keyboardKind()", EventSystems::FieldGet<&InputField_t::m_KeyboardKind>);
    VURDEL_METHOD("public void set_keyboardKind(TouchScreenKeyboardType value)", InputField_set_keyboardKind);
    VURDEL_METHOD("public char get_maskChar()", EventSystems::FieldGet<&InputField_t::m_MaskChar>);
    VURDEL_METHOD("public void set_maskChar(char value)", InputField_set_maskChar);
    VURDEL_METHOD("public float get_blinkRate()", EventSystems::FieldGet<&InputField_t::m_BlinkRate>);
    VURDEL_METHOD("public void set_blinkRate(float value)", InputField_set_blinkRate);
    VURDEL_METHOD("public int get_caretThickness()", EventSystems::FieldGet<&InputField_t::m_CaretThickness>);
    // Registered through c.Method directly, as the comma between the template arguments would
    // split them inside a macro call.
    c.Method<kCaretSetting<int32_t, &InputField_t::m_CaretThickness>>("public void set_caretThickness(int value)");
    VURDEL_METHOD("public Color get_caretTint()", InputField_get_caretTint);
    c.Method<kCaretSetting<Color_t, &InputField_t::m_CaretTint>>("public void set_caretTint(Color value)");
    VURDEL_METHOD("public bool get_useCaretTint()", EventSystems::FieldGet<&InputField_t::m_UseCaretTint>);
    c.Method<kCaretSetting<bool, &InputField_t::m_UseCaretTint>>("public void set_useCaretTint(bool value)");
    VURDEL_METHOD("public Color get_selectionTint()", EventSystems::FieldGet<&InputField_t::m_SelectionTint>);
    c.Method<kCaretSetting<Color_t, &InputField_t::m_SelectionTint>>("public void set_selectionTint(Color value)");
    VURDEL_METHOD("public bool get_readOnlyMode()", EventSystems::FieldGet<&InputField_t::m_ReadOnlyMode>);
    VURDEL_METHOD("public void set_readOnlyMode(bool value)", InputField_set_readOnlyMode);
    VURDEL_METHOD("public bool get_hideNativeInput()", InputField_get_hideNativeInput);
    VURDEL_METHOD("public void set_hideNativeInput(bool value)", InputField_set_hideNativeInput);
    VURDEL_METHOD("public bool get_isEditing()", EventSystems::FieldGet<&InputField_t::m_Editing>);
    VURDEL_METHOD("public bool get_wasCancelled()", EventSystems::FieldGet<&InputField_t::m_EditCancelled>);
    VURDEL_METHOD("public bool get_isMultiLine()", InputField_get_isMultiLine);
    VURDEL_METHOD("private bool get_activatesOnSelect()", InputField_get_activatesOnSelect);
    VURDEL_METHOD("protected InputSource get_inputSource()", InputField_get_inputSource);
    VURDEL_METHOD("private string get_liveComposition()", InputField_get_liveComposition);
    VURDEL_METHOD("private static string get_clipboardText()", InputField_get_clipboardText);
    VURDEL_METHOD("private static void set_clipboardText(string value)", InputField_set_clipboardText);
    VURDEL_METHOD("protected int get_liveAnchorIndex()", InputField_get_liveAnchorIndex);
    VURDEL_METHOD("protected void set_liveAnchorIndex(int value)", SetLiveAnchor);
    VURDEL_METHOD("protected int get_liveFocusIndex()", InputField_get_liveFocusIndex);
    VURDEL_METHOD("protected void set_liveFocusIndex(int value)", SetLiveFocus);
    VURDEL_METHOD("public int get_anchorIndex()", get_anchorIndex);
    VURDEL_METHOD("public void set_anchorIndex(int value)", InputField_set_anchorIndex);
    VURDEL_METHOD("public int get_focusIndex()", get_focusIndex);
    VURDEL_METHOD("public void set_focusIndex(int value)", InputField_set_focusIndex);
    // The caret is the focus end of the selection, so both names share one getter. The setters
    // differ.
    VURDEL_METHOD("public int get_caretIndex()", get_focusIndex);
    VURDEL_METHOD("public void set_caretIndex(int value)", InputField_set_caretIndex);
    VURDEL_METHOD("private void BeginEditing()", InputField_BeginEditing);
    VURDEL_METHOD("private void StartEditingNow()", InputField_StartEditingNow);
    VURDEL_METHOD("public void StopEditing()", InputField_StopEditing);
    VURDEL_METHOD("protected KeyOutcome HandleKey(Event evt)", InputField_HandleKey);
    VURDEL_METHOD("public KeyOutcome ProcessKeyEvent(Event e)", ProcessKeyEvent);
    // Bound to the same function that ControlVirtual names when a character is typed. The two must
    // stay the same for overrides to be found; InsertTyped follows the same rule.
    VURDEL_METHOD("protected virtual void TypeChar(char c)", TypeChar_Body);
    VURDEL_METHOD("protected virtual void InsertTyped(string input)", InputField_InsertTyped);
    VURDEL_METHOD("private char FilterChar(string text, int pos, char ch)", InputField_FilterChar);
    VURDEL_METHOD("private void RemoveSelection()", InputField_RemoveSelection);
    VURDEL_METHOD("private void EraseBackward()", InputField_EraseBackward);
    VURDEL_METHOD("private void EraseForward()", InputField_EraseForward);
    VURDEL_METHOD("private void CaretLeft(bool shift, bool word)", InputField_CaretLeft);
    VURDEL_METHOD("private void CaretRight(bool shift, bool word)", InputField_CaretRight);
    VURDEL_METHOD("private void CaretUp(bool shift, bool toFirst)", InputField_CaretUp);
    VURDEL_METHOD("private void CaretDown(bool shift, bool toLast)", InputField_CaretDown);
    VURDEL_METHOD("public void CaretToStart(bool shift)", InputField_CaretToStart);
    VURDEL_METHOD("public void CaretToEnd(bool shift)", InputField_CaretToEnd);
    VURDEL_METHOD("private int NextWordStart()", NextWordStart);
    VURDEL_METHOD("private int PreviousWordStart()", PreviousWordStart);
    VURDEL_METHOD("protected void SelectEverything()", InputField_SelectEverything);
    VURDEL_METHOD("private string SelectedText()", InputField_SelectedText);
    VURDEL_METHOD("private void ApplyContentKind()", InputField_ApplyContentKind);
    VURDEL_METHOD("private void ApplyLineOverflow()", InputField_ApplyLineOverflow);
    VURDEL_METHOD("public void ForceLabelUpdate()", ForceLabelUpdate);
    VURDEL_METHOD("private void RefreshLabel()", InputField_RefreshLabel);
    VURDEL_METHOD("private void MarkCaretDirty()", InputField_MarkCaretDirty);
    VURDEL_METHOD("private void RefreshCaretMaterial()", InputField_RefreshCaretMaterial);
    VURDEL_METHOD("protected override void ApplyStateVisuals(InteractionState state, bool instant)", InputField_ApplyStateVisuals);
    VURDEL_METHOD("public override void HandleSelected(BasicEventRecord eventData)", InputField_HandleSelected);
    VURDEL_METHOD("public override void HandleDeselected(BasicEventRecord eventData)", InputField_HandleDeselected);
    VURDEL_METHOD("public virtual void HandleSelectionTick(BasicEventRecord eventData)", InputField_HandleSelectionTick);
    VURDEL_METHOD("public virtual void HandlePointerClicked(PointerEventRecord eventData)", InputField_HandlePointerClicked);
    VURDEL_METHOD("public virtual void HandleSubmitted(BasicEventRecord eventData)", InputField_HandleSubmitted);
    VURDEL_METHOD("public override void HandlePointerPressed(PointerEventRecord eventData)", InputField_HandlePointerPressed);
    VURDEL_METHOD("public virtual void HandleDragBegan(PointerEventRecord eventData)", InputField_HandleDragBegan);
    VURDEL_METHOD("public virtual void HandleDragged(PointerEventRecord eventData)", InputField_HandleDragged);
    VURDEL_METHOD("public virtual void HandleDragEnded(PointerEventRecord eventData)", InputField_HandleDragEnded);
    VURDEL_METHOD("protected override void OnEnable()", InputField_OnEnable);
    VURDEL_METHOD("protected override void OnDisable()", InputField_OnDisable);
    VURDEL_METHOD("protected virtual void LateUpdate()", InputField_LateUpdate);
    // Passes the same builder on, so further members join this class declaration.
    InputFieldDrawingMembers(c);
}
}
