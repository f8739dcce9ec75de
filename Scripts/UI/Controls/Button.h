#pragma once
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/UI/Controls/Selectable.h"

// KestuEngine.UI.Button: a selectable that raises onPressed on a left click
// or a submit; a submit also shows the held-down look for one tint fade,
// timed in unscaled seconds. Main thread.
namespace KestuEngine::UI
{
// A KestuTypedEvent without arguments.
struct ButtonPressedEvent_t : KestuTypedEvent_t
{
};

struct Button_t : Selectable_t
{
    vurdel::Ref<ButtonPressedEvent_t> m_OnPressed;
};

// The coroutine of one submit: its button, the fade time read on the first
// step and the unscaled time waited.
struct FadeBackAfterSubmit_t : VurdelObject
{
    vurdel::Ref<Button_t> m_Button;
    float m_FadeTime;
    float m_Elapsed;
    bool m_Started;
};

VurdelClass* ButtonClass();
// The constructor, which a derived constructor calls first.
void Button_ctor(Button_t* self);
ButtonPressedEvent_t* Button_get_onPressed(Button_t* self);
// Raises onPressed when live and interactable.
void Button_FirePress(Button_t* self);
void Button_HandlePointerClicked(Button_t* self, EventSystems::PointerEventRecord_t* record);
void Button_HandleSubmitted(Button_t* self, EventSystems::BasicEventRecord_t* record);
}
