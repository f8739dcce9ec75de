#pragma once
#include <cstdint>
#include <string_view>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace KestuEngine
{
struct RectTransform_t;
}

// What the input field's files share: strings as UTF-16 views, the
// drawing file's members of the class declaration, and the label's rect
// and selection test the blink and the pointer handling also need.
namespace KestuEngine::UI
{
struct InputField_t;

// Null reads as the empty string.
inline std::u16string_view TextView(const VurdelString* text)
{
    return text != nullptr ? std::u16string_view(text->chars, static_cast<size_t>(text->length)) : std::u16string_view();
}
inline int32_t TextLength(const VurdelString* text) { return text != nullptr ? text->length : 0; }
inline VurdelString* NewText(std::u16string_view text) { return vurdel::NewStringUTF16(text.data(), text.size()); }

void InputFieldDrawingMembers(vurdel::ClassMembers<InputField_t>& c);

RectTransform_t* TextRect(InputField_t* self);
bool ShowsSelection(InputField_t* self);

// The caret's index helpers (InputFieldCaretMoves.cpp) that editing also uses.
int32_t ValueLength(InputField_t* self);
void SetLiveAnchor(InputField_t* self, int32_t value);
void SetLiveFocus(InputField_t* self, int32_t value);
void SetBoth(InputField_t* self, int32_t value);
void MoveTo(InputField_t* self, int32_t target, bool shift);
int32_t NextWordStart(InputField_t* self);
int32_t PreviousWordStart(InputField_t* self);
// The caret follows the on-screen keyboard's selection while it is open.
void PullCaretFromKeyboard(InputField_t* self);
}
