/*
 * Turns touches into pointer presses, moves and drags, or lets the left mouse button stand in for
 * one finger when the input source reports no touch support. The tick hands two mouse points to
 * the shared tracker, and the activation test compares those points to see whether the mouse
 * moved. ProcessFrame then takes either the real touches or the emulated one, asking the source
 * afresh instead of keeping the answer. Tick, activation test, frame and deactivation all do
 * nothing without a live owner. The class declaration at the end binds these functions to the
 * managed method names.
 */
#include "Scripts/UI/Events/TouchInputModule.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/KestuString.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/FieldAccessors.h"
#include "Scripts/UI/Events/InputSource.h"
#include "Scripts/UI/Events/PointerPresses.h"

namespace KestuEngine::EventSystems
{
namespace
{
using LegacyTouchModule = TouchInputModule_t;

void TouchModule_ctor(LegacyTouchModule* self) { VURDEL_RECEIVER(TouchModule_ctor); PointerInputModuleBase_ctor(self); }

void TouchModule_TickModule(LegacyTouchModule* self)
{
    VURDEL_METHOD_FRAME(TouchModule_TickModule);
    // Nothing else here passes the two points on for writing, so the motion test in
    // TouchModule_WantsActivation is only as recent as the last tick.
    if (InputModuleBase_LiveOwner(self) != nullptr)
        PointerInputModuleBase_TrackMousePoint(self, self->m_PreviousMousePoint, self->m_CurrentMousePoint);
}

bool TouchModule_IsSupported(LegacyTouchModule* self)
{
    VURDEL_METHOD_FRAME(TouchModule_IsSupported);
    // The forced flag is tested first, so a forced module counts as supported even where the
    // source has no touch.
    return self->m_ForceActivation || InputSource_get_hasTouch(InputModuleBase_get_source(self));
}

bool TouchModule_EmulatesTouches(LegacyTouchModule* self)
{
    VURDEL_METHOD_FRAME(TouchModule_EmulatesTouches);
    return !InputSource_get_hasTouch(InputModuleBase_get_source(self));
}

bool TouchModule_WantsActivation(LegacyTouchModule* self)
{
    VURDEL_METHOD_FRAME(TouchModule_WantsActivation);
    // The forced flag comes after this test on purpose: forcing replaces the need for input, not
    // the need for a live owner or the base conditions.
    if (InputModuleBase_LiveOwner(self) == nullptr || !InputModuleBase_WantsActivation_Base(self))
        return false;
    if (self->m_ForceActivation)
        return true;
    InputSource_t* source = InputModuleBase_get_source(self);
    if (TouchModule_EmulatesTouches(self))
    {
        // Squared length is enough because it is compared with 0. A move from (10, 10) to (13, 14)
        // gives 9 + 16 = 25 and activates; there is no dead zone, so the smallest recorded motion
        // counts too.
        const float dx = self->m_CurrentMousePoint.x - self->m_PreviousMousePoint.x;
        const float dy = self->m_CurrentMousePoint.y - self->m_PreviousMousePoint.y;
        return InputSource_MouseButtonWentDown(source, 0) || dx * dx + dy * dy > 0.0f;
    }
    // With touch support, mouse motion and clicks are ignored here; one active touch is enough.
    return InputSource_get_activeTouchCount(source) > 0;
}

// The left mouse button as one finger.
void TouchModule_EmulateTouches(LegacyTouchModule* self)
{
    VURDEL_METHOD_FRAME(TouchModule_EmulateTouches);
    MouseButtonSet_t* buttons = PointerInputModuleBase_ReadMouse(self, 0);
    MouseButtonFrame_t* left = MouseButtonSet_SlotFor(buttons, kLeftButton)->frame;
    vurdel::Ref<PointerEventRecord_t> record = left->record;
    // A finger has no position before it lands. Without this reset, the distance the mouse covered
    // on its way to the press would reach the press and drag handling as finger motion.
    if (MouseButtonFrame_WentDownThisFrame(left))
        record->m_FrameDelta = Vector2_t{0.0f, 0.0f};
    // The press is handled before move and drag, so those two work on a record that already knows
    // about this frame's press.
    HandleTouchPress(self, record, MouseButtonFrame_WentDownThisFrame(left), MouseButtonFrame_WentUpThisFrame(left));
    // A lifted finger cannot hover, so the emulated one moves and drags only while the button is
    // held. This differs from a real mouse, which would also send moves with no button down.
    if (InputSource_MouseButtonHeld(InputModuleBase_get_source(self), 0))
    {
        PointerInputModuleBase_HandlePointerMove(self, record);
        PointerInputModuleBase_HandlePointerDrag(self, record);
    }
}

void TouchModule_ProcessFrame(LegacyTouchModule* self)
{
    VURDEL_METHOD_FRAME(TouchModule_ProcessFrame);
    if (InputModuleBase_LiveOwner(self) == nullptr)
        return;
    // One path runs per frame, never both: a device with touch support gets no mouse emulation,
    // even in a frame without touches.
    if (TouchModule_EmulatesTouches(self))
        TouchModule_EmulateTouches(self);
    else
        HandleTouches(self);
}

void TouchModule_Deactivate(LegacyTouchModule* self)
{
    VURDEL_METHOD_FRAME(TouchModule_Deactivate);
    // Pointers are reset when the module gives up control, so that a press begun under it is not
    // carried on by a module that takes over.
    if (InputModuleBase_LiveOwner(self) != nullptr)
        PointerInputModuleBase_ResetAllPointers(self);
}

VurdelString* TouchModule_ToString(LegacyTouchModule* self)
{
    VURDEL_METHOD_FRAME(TouchModule_ToString);
    VurdelClass* klass = TouchInputModuleClass();
    if (!TouchModule_EmulatesTouches(self))
    {
        // The base body is looked up once and called directly. A virtual call to ToString on this
        // object would come back to this function and recurse without end.
        static const VurdelMethod* baseText = vurdel::FindMethod(PointerInputModuleBaseClass(), "ToString", 0);
        auto* records = reinterpret_cast<VurdelString* (*)(PointerInputModuleBase_t*)>(baseText->body)(self);
        return vurdel::ConcatStrings(ClassLiteral(klass, "TouchesText"), records);
    }
    // The left button's record may not exist yet, for instance before the first emulated frame;
    // the heading is then returned alone.
    PointerEventRecord_t* left = PointerInputModuleBase_PeekRecord(self, kMouseKeyLeft);
    VurdelString* text = ClassLiteral(klass, "EmulatedText");
    return left == nullptr ? text : vurdel::ConcatStrings(text, PointerEventRecord_ToString(left));
}
}

VurdelClass* TouchInputModuleClass() { return vurdel::ClassOf<LegacyTouchModule>(); }

VURDEL_CLASS(TouchInputModule_t, "KestuEngine.UI.dll",
             "[Obsolete(\"TouchInputModule is no longer required as Touch input is now handled in StandaloneInputModule.\")] "
             "[ComponentMenuEntry(\"Event/Touch Input LegacyTouchModule\")] public class KestuEngine.EventSystems.TouchInputModule : PointerInputModuleBase")
{
    // TouchModule_ToString fetches both texts by these constant names, so a rename has to be made
    // in both places.
    VURDEL_CONSTANT("private const string EmulatedText = \"Input: touches emulated with the mouse\\n\"");
    VURDEL_CONSTANT("private const string TouchesText = \"Input: touches\\n\"");
    VURDEL_FIELD("private Vector2 m_PreviousMousePoint", m_PreviousMousePoint);
    VURDEL_FIELD("private Vector2 m_CurrentMousePoint", m_CurrentMousePoint);
    // The former name lets data saved under m_AllowActivationOnStandalone still load into this
    // field.
    VURDEL_FIELD("[FormerlySerializedAs(\"m_AllowActivationOnStandalone\")] [SerializeField] private bool m_ForceActivation", m_ForceActivation);
    VURDEL_METHOD("protected .ctor()", TouchModule_ctor);
    VURDEL_METHOD("public bool get_forceModuleActive()", FieldGet<&LegacyTouchModule::m_ForceActivation>);
    VURDEL_METHOD("public void set_forceModuleActive(bool value)", FieldSet<&LegacyTouchModule::m_ForceActivation>);
    // The obsolete property reads and writes the same field as forceModuleActive, so the two names
    // cannot disagree.
    VURDEL_METHOD("[Obsolete(\"Use forceModuleActive\")] public bool get_allowActivationOnStandalone()", FieldGet<&LegacyTouchModule::m_ForceActivation>);
    VURDEL_METHOD("[Obsolete(\"Use forceModuleActive\")] public void set_allowActivationOnStandalone(bool value)", FieldSet<&LegacyTouchModule::m_ForceActivation>);
    VURDEL_METHOD("public override void TickModule()", TouchModule_TickModule);
    VURDEL_METHOD("public override bool IsSupported()", TouchModule_IsSupported);
    VURDEL_METHOD("public override bool WantsActivation()", TouchModule_WantsActivation);
    VURDEL_METHOD("public override void Deactivate()", TouchModule_Deactivate);
    VURDEL_METHOD("public override void ProcessFrame()", TouchModule_ProcessFrame);
    VURDEL_METHOD("protected bool EmulatesTouches()", TouchModule_EmulatesTouches);
    VURDEL_METHOD("protected void EmulateTouches()", TouchModule_EmulateTouches);
    VURDEL_METHOD("public override string ToString()", TouchModule_ToString);
}
}
