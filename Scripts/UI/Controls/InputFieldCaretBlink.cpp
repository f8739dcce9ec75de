// The caret blink while editing: a coroutine the field starts when it
// gains the caret, which shows the caret at once and then flips it on
// unscaled time at the field's blink rate, redrawing only when no selection
// hides the caret.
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

// The caret blink: shows the caret, then flips it on unscaled time each
// frame while editing with a positive rate.
struct InputFieldBlink_t : VurdelObject
{
    // The field whose caret this routine drives. It has to be set before the first step, because
    // Blink_MoveNext reads it through Checked on every call.
    vurdel::Ref<InputField_t> m_Field;
    // Tells the first step, which only shows the caret, from the later ones that test the clock.
    bool m_Started;
};

namespace
{
// One step of the blink; true keeps the routine alive and false ends it. The rate is read again on
// each later step, so a new rate takes effect without a restart.
bool Blink_MoveNext(InputFieldBlink_t* self)
{
    VURDEL_METHOD_FRAME(Blink_MoveNext);
    InputField_t* field = Checked(self->m_Field);
    if (!self->m_Started)
    {
        self->m_Started = true;
        field->m_CaretShown = true;
        return true;
    }
    if (!field->m_Editing || field->m_BlinkRate <= 0)
    {
        // EnsureBlinking starts a routine only while this is null, so leaving the old handle here
        // would keep the caret from blinking again.
        field->m_BlinkRoutine = nullptr;
        return false;
    }
    // The exit above has ruled out a zero rate, so the division is safe to make.
    const float period = 1.0f / field->m_BlinkRate;
    // The caret shows in the first half of each period. At rate 2 the period is 0.5 s: 0.6 s after
    // m_BlinkStart the remainder is 0.1, below 0.25, so it shows; at 0.8 s it is 0.3, so it hides.
    const bool shown = std::fmod(Time_get_unscaledTime() - field->m_BlinkStart, period) < period / 2;
    if (shown != field->m_CaretShown)
    {
        field->m_CaretShown = shown;
        // The flag flips even under a selection, so the phase is right once the selection
        // collapses.
        if (!ShowsSelection(field))
            InputField_MarkCaretDirty(field);
    }
    return true;
}
VurdelObject* Routine_get_Current(VurdelObject*) { return nullptr; }
void Routine_Reset(VurdelObject*) {}
void Routine_ctor(VurdelObject*) {}
}

// Keeps at most one routine per field, so repeated calls are harmless. A rate of zero or less
// needs no routine and leaves the caret steadily on.
void InputField_EnsureBlinking(InputField_t* self)
{
    if (!self->m_Editing)
        return;
    if (self->m_BlinkRate > 0)
    {
        if (self->m_BlinkRoutine == nullptr)
        {
            auto* routine = static_cast<InputFieldBlink_t*>(vurdel::NewObject(vurdel::ClassOf<InputFieldBlink_t>()));
            routine->m_Field = self;
            self->m_BlinkRoutine = VurdelBehaviour_StartCoroutine_Auto(self, routine);
        }
    }
    else
        self->m_CaretShown = true;
}

// Restarts the phase, not the routine: a running one carries on and measures from the new
// m_BlinkStart, so the caret stays visible for a full half period. Redrawing is left to the
// caller.
void InputField_RestartBlink(InputField_t* self)
{
    if (!self->m_Editing)
        return;
    self->m_CaretShown = true;
    self->m_BlinkStart = Time_get_unscaledTime();
    InputField_EnsureBlinking(self);
}

VURDEL_CLASS(InputFieldBlink_t, "KestuEngine.UI.dll", "internal sealed class KestuEngine.UI.InputFieldBlink : IEnumerator")
{
    VURDEL_FIELD("public InputField m_Field", m_Field);
    VURDEL_FIELD("private bool m_Started", m_Started);
    VURDEL_METHOD("public .ctor()", Routine_ctor);
    VURDEL_METHOD("public bool MoveNext()", Blink_MoveNext);
    VURDEL_METHOD("public object get_Current()", Routine_get_Current);
    VURDEL_METHOD("public void Reset()", Routine_Reset);
}
}
