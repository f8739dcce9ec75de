/*
 * Turns left clicks and submits into the button's press event, and gives a submit a visible press.
 * Both inputs go through Button_FirePress, which does nothing unless the button is live and
 * interactable. A submit then applies the held-down look and starts a coroutine, whose state is
 * kept in a FadeBackAfterSubmit_t and which puts the evaluated state's look back once the fade
 * time has passed. The class declarations at the end bind these functions to their managed names
 * and signatures.
 */
#include "Scripts/UI/Controls/Button.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/UISystemProfilerApi.h"
#include "Scripts/UI/Controls/ControlCalls.h"
#include "Scripts/UI/Events/EventRecords.h"

namespace KestuEngine::UI
{
namespace
{
void ButtonPressedEvent_ctor(ButtonPressedEvent_t* self) { VURDEL_RECEIVER(ButtonPressedEvent_ctor); KestuTypedEvent_ctor(self); }

ButtonPressedEvent_t* NewPressedEvent()
{
    auto* event = static_cast<ButtonPressedEvent_t*>(vurdel::NewObject(vurdel::ClassOf<ButtonPressedEvent_t>()));
    ButtonPressedEvent_ctor(event);
    return event;
}

void Button_set_onPressed(Button_t* self, ButtonPressedEvent_t* value) { VURDEL_RECEIVER(Button_set_onPressed); self->m_OnPressed = value; }

bool IsLiveAndInteractable(Button_t* self) { return UIComponent_IsLive(self) && Selectable_CanInteract(self); }

// The state is applied as stored, without the unavailable substitution.
bool FadeBack_MoveNext(FadeBackAfterSubmit_t* self)
{
    VURDEL_METHOD_FRAME(FadeBack_MoveNext);
    Button_t* button = Checked(self->m_Button);
    // m_Started is read before anything here has written it, so a new routine object must arrive
    // with it false. The fade time is copied on the first step, and a later change to the button's
    // colours does not alter a running wait.
    if (!self->m_Started)
    {
        self->m_Started = true;
        self->m_FadeTime = button->m_StateColors.m_TintFadeTime;
        self->m_Elapsed = 0;
    }
    // With a fade time of 0.1 and steps of 0.04 the elapsed time goes 0.04, 0.08, 0.12, and the
    // fourth call ends the wait. A fade time of 0 ends it on the first call.
    if (self->m_Elapsed < self->m_FadeTime)
    {
        self->m_Elapsed += Time_get_unscaledDeltaTime();
        return true;
    }
    // The state is read only now, so the button returns to whatever state it has reached during
    // the wait, not to the one it had at the submit.
    Selectable_ApplyStateVisuals(button, button->m_EvaluatedState, false);
    return false;
}
VurdelObject* FadeBack_get_Current(FadeBackAfterSubmit_t*) { return nullptr; }
void FadeBack_Reset(FadeBackAfterSubmit_t*)
{
    VURDEL_METHOD_FRAME(FadeBack_Reset);
    vurdel::RaiseNew(vurdel::Corlib().notSupportedException, "A submit fade cannot be restarted.");
}
void FadeBack_ctor(FadeBackAfterSubmit_t*) {}

VurdelObject* Button_FadeBackAfterSubmit(Button_t* self)
{
    VURDEL_RECEIVER(Button_FadeBackAfterSubmit);
    // This only builds the routine, as calling a C# iterator does; no step runs until MoveNext is
    // called.
    auto* routine = static_cast<FadeBackAfterSubmit_t*>(vurdel::NewObject(vurdel::ClassOf<FadeBackAfterSubmit_t>()));
    routine->m_Button = self;
    return routine;
}
}

VurdelClass* ButtonClass() { return vurdel::ClassOf<Button_t>(); }

void Button_ctor(Button_t* self)
{
    VURDEL_METHOD_FRAME(Button_ctor);
    // The event is made before the base constructor runs, the order C# gives to field
    // initialisers.
    self->m_OnPressed = NewPressedEvent();
    Selectable_ctor(self);
}

ButtonPressedEvent_t* Button_get_onPressed(Button_t* self) { VURDEL_RECEIVER(Button_get_onPressed); return self->m_OnPressed; }

void Button_FirePress(Button_t* self)
{
    VURDEL_METHOD_FRAME(Button_FirePress);
    if (!IsLiveAndInteractable(self))
        return;
    UISystemProfilerApi_AddMarker(ClassLiteral(ButtonClass(), "PressMarker"), self);
    // The event can be replaced through its setter, and Checked raises a NullReferenceException if
    // it was set to null.
    KestuTypedEvent_Invoke(Checked(self->m_OnPressed));
}

void Button_HandlePointerClicked(Button_t* self, EventSystems::PointerEventRecord_t* record)
{
    VURDEL_RECEIVER(Button_HandlePointerClicked);
    if (Checked(record)->m_PressedButton != EventSystems::kLeftButton)
        return;
    Button_FirePress(self);
}

// A submit has no press to show, so the held-down look stays for one fade.
void Button_HandleSubmitted(Button_t* self, EventSystems::BasicEventRecord_t*)
{
    VURDEL_METHOD_FRAME(Button_HandleSubmitted);
    Button_FirePress(self);
    // The test is repeated because the listeners have just run and may have disabled the button or
    // made it non-interactable; such a button gets neither the held-down look nor a coroutine.
    if (!IsLiveAndInteractable(self))
        return;
    Selectable_ApplyStateVisuals(self, kStateHeldDown, false);
    VurdelBehaviour_StartCoroutine_Auto(self, Button_FadeBackAfterSubmit(self));
}

VURDEL_CLASS(ButtonPressedEvent_t, "KestuEngine.UI.dll", "[Serializable] public class KestuEngine.UI.ButtonPressedEvent : KestuTypedEvent")
{
    VURDEL_METHOD("public .ctor()", ButtonPressedEvent_ctor);
}

VURDEL_CLASS(FadeBackAfterSubmit_t, "KestuEngine.UI.dll", "internal sealed class KestuEngine.UI.ButtonFadeBackAfterSubmit : IEnumerator")
{
    VURDEL_FIELD("public Button m_Button", m_Button);
    VURDEL_FIELD("private float m_FadeTime", m_FadeTime);
    VURDEL_FIELD("private float m_Elapsed", m_Elapsed);
    VURDEL_FIELD("private bool m_Started", m_Started);
    VURDEL_METHOD("public .ctor()", FadeBack_ctor);
    VURDEL_METHOD("public bool MoveNext()", FadeBack_MoveNext);
    VURDEL_METHOD("public object get_Current()", FadeBack_get_Current);
    VURDEL_METHOD("public void Reset()", FadeBack_Reset);
}

VURDEL_CLASS(Button_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"UI/Button\", 30)] public class KestuEngine.UI.Button : Selectable, IPointerClickReceiver, ISubmitReceiver")
{
    // Button_FirePress looks this constant up by its name, PressMarker, so the name must match
    // there.
    VURDEL_CONSTANT("private const string PressMarker = \"Button.FirePress\"");
    // FormerlySerializedAs lets data saved under the name onClick load into this field.
    VURDEL_FIELD("[FormerlySerializedAs(\"onClick\")] [SerializeField] private ButtonPressedEvent m_OnPressed", m_OnPressed);
    VURDEL_METHOD("protected .ctor()", Button_ctor);
    VURDEL_METHOD("public ButtonPressedEvent get_onPressed()", Button_get_onPressed);
    VURDEL_METHOD("public void set_onPressed(ButtonPressedEvent value)", Button_set_onPressed);
    VURDEL_METHOD("private void FirePress()", Button_FirePress);
    VURDEL_METHOD("public virtual void HandlePointerClicked(PointerEventRecord eventData)", Button_HandlePointerClicked);
    VURDEL_METHOD("public virtual void HandleSubmitted(BasicEventRecord eventData)", Button_HandleSubmitted);
    VURDEL_METHOD("private IEnumerator FadeBackAfterSubmit()", Button_FadeBackAfterSubmit);
}
}
