/*
 * Keeps an on/off state, shows it by fading a check mark and coordinates it with an optional
 * group. Clicks, submits and setters lead to Toggle_AssignSwitch, which stores the state, lets the
 * group overrule a switch-off, updates the check mark and then raises the event. Group membership
 * follows the enabled state: the toggle leaves the group's list on disable and joins again on
 * enable, while the group reference itself stays stored. JoinGroup handles both this and a real
 * change of group.
 */
#include "Scripts/UI/Controls/Toggle.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/UISystemProfilerApi.h"
#include "Scripts/UI/Controls/ControlCalls.h"
#include "Scripts/UI/Controls/ToggleGroup.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/FieldAccessors.h"

namespace KestuEngine::UI
{
namespace
{
// Check-mark fades have their own fixed time, not the tint fade time.
constexpr float kCheckMarkFadeTime = 0.1f;

bool Toggle_IsLive(Toggle_t* self) { return UIComponent_IsLive(self); }

void ToggleValueEvent_ctor(ToggleValueEvent_t* self) { VURDEL_RECEIVER(ToggleValueEvent_ctor); KestuTypedEventOf_ctor<1>(self); }

void Toggle_ctor(Toggle_t* self)
{
    VURDEL_METHOD_FRAME(Toggle_ctor);
    self->m_CheckMarkTransition = kCheckMarkCrossFade;
    auto* event = static_cast<ToggleValueEvent_t*>(vurdel::NewObject(vurdel::ClassOf<ToggleValueEvent_t>()));
    ToggleValueEvent_ctor(event);
    self->onValueChanged = event;
    Selectable_ctor(self);
}

void AssignSwitchNotifying(Toggle_t* self, bool value) { VURDEL_RECEIVER(AssignSwitchNotifying); Toggle_AssignSwitch(self, value, true); }

void Toggle_OnEnable(Toggle_t* self)
{
    VURDEL_RECEIVER(Toggle_OnEnable);
    Selectable_OnEnable(self);
    // Passes the stored group as the new one, so the toggle is removed and added again, which
    // avoids a double entry. Since the group has not changed, the others are not told that this
    // toggle is on.
    Toggle_JoinGroup(self, self->m_OwningGroup, false);
    Toggle_ShowCheckMark(self, true);
}

// Leaves the group's list but keeps the stored group, to rejoin on enable.
void Toggle_OnDisable(Toggle_t* self)
{
    VURDEL_RECEIVER(Toggle_OnDisable);
    Toggle_JoinGroup(self, nullptr, false);
    Selectable_OnDisable(self);
}

void Toggle_Start(Toggle_t* self) { VURDEL_RECEIVER(Toggle_Start); Toggle_ShowCheckMark(self, true); }

// An animation that wrote the check mark's alpha wins over a stale value:
// the value is re-applied through the whole set path, event included.
void Toggle_OnDidApplyAnimationProperties(Toggle_t* self)
{
    VURDEL_METHOD_FRAME(Toggle_OnDidApplyAnimationProperties);
    if (!IsGone(self->m_CheckMark))
    {
        CanvasRenderer_t* renderer = Graphic_get_cachedCanvasRenderer(self->m_CheckMark);
        // A missing renderer counts as not visible, as does an alpha of approximately 0. A
        // half-faded mark counts as visible.
        const bool visible = !IsGone(renderer) && !Mathf_Approximately(CanvasRenderer_GetColor(renderer).a, 0.0f);
        if (visible != self->m_SwitchedOn)
        {
            const bool value = self->m_SwitchedOn;
            // The field is set to the shown state first, because AssignSwitch returns early when
            // the value does not differ. With the field on and the mark hidden, it goes to off and
            // is then assigned on again, which updates the group, the mark and the listeners.
            self->m_SwitchedOn = visible;
            Toggle_AssignSwitch(self, value, true);
        }
    }
    Selectable_OnDidApplyAnimationProperties(self);
}

void Toggle_HandlePointerClicked(Toggle_t* self, EventSystems::PointerEventRecord_t* record)
{
    VURDEL_RECEIVER(Toggle_HandlePointerClicked);
    // Other buttons are ignored. The live and interactable checks are left to Flip, which submit
    // uses too.
    if (Checked(record)->m_PressedButton == EventSystems::kLeftButton)
        Toggle_Flip(self);
}
void Toggle_HandleSubmitted(Toggle_t* self, EventSystems::BasicEventRecord_t*) { VURDEL_RECEIVER(Toggle_HandleSubmitted); Toggle_Flip(self); }

}

VurdelClass* ToggleClass() { return vurdel::ClassOf<Toggle_t>(); }

// Joining before the field changes: the old group must lose the toggle and
// a new group must see a change, or the others would stay on.
void Toggle_set_owningGroup(Toggle_t* self, ToggleGroup_t* value)
{
    VURDEL_RECEIVER(Toggle_set_owningGroup);
    Toggle_JoinGroup(self, value, true);
    Toggle_ShowCheckMark(self, true);
}

void Toggle_set_switchedOn(Toggle_t* self, bool value) { VURDEL_RECEIVER(Toggle_set_switchedOn); Toggle_AssignSwitch(self, value, true); }

// Assigning the current state does nothing. In a live group that does not permit all off,
// switching off the last lit toggle is refused: the field goes to false, no member is on, and the
// field is set back to true.
void Toggle_AssignSwitch(Toggle_t* self, bool value, bool notify)
{
    VURDEL_METHOD_FRAME(Toggle_AssignSwitch);
    if (self->m_SwitchedOn == value)
        return;
    // Written before the group is asked whether a member is on, so that this toggle no longer
    // stands as on at that moment.
    self->m_SwitchedOn = value;
    vurdel::Ref<ToggleGroup_t> group = self->m_OwningGroup;
    if (!IsGone(group) && Toggle_IsLive(self) && (self->m_SwitchedOn || (!ToggleGroup_AnyMemberOn(group) && !group->m_PermitAllOff)))
    {
        self->m_SwitchedOn = true;
        ToggleGroup_MemberSwitchedOn(group, self);
    }
    Toggle_ShowCheckMark(self, self->m_CheckMarkTransition == kCheckMarkSnap);
    if (!notify)
        return;
    UISystemProfilerApi_AddMarker(ClassLiteral(ToggleClass(), "ValueMarker"), self);
    // Read back from the field because the group may have overruled the request: a refused
    // switch-off arrives with value false but is raised as true.
    bool switchedOn = self->m_SwitchedOn;
    KestuTypedEvent1_Invoke(Checked(self->onValueChanged), vurdel::GenericArgument{&switchedOn});
}

// The path for user input, hence the checks. The setter has none, so scripts can switch a toggle
// that is not interactable.
void Toggle_Flip(Toggle_t* self)
{
    VURDEL_RECEIVER(Toggle_Flip);
    if (Toggle_IsLive(self) && Selectable_CanInteract(self))
        Toggle_AssignSwitch(self, !self->m_SwitchedOn, true);
}

// Moves the toggle from its stored group to the given one. With storeField false only the
// membership changes, which is how disabling leaves the group without forgetting it. A group that
// is gone ends the work after the removal.
void Toggle_JoinGroup(Toggle_t* self, ToggleGroup_t* group, bool storeField)
{
    VURDEL_METHOD_FRAME(Toggle_JoinGroup);
    // Kept before the field may be overwritten, because the comparison at the end needs the old
    // group.
    vurdel::Ref<ToggleGroup_t> previous = self->m_OwningGroup;
    if (!IsGone(previous))
        ToggleGroup_RemoveMember(previous, self);
    if (storeField)
        self->m_OwningGroup = group;
    if (IsGone(group))
        return;
    // A toggle that is not live is not listed. The stored reference lets OnEnable add it later.
    if (Toggle_IsLive(self))
        ToggleGroup_AddMember(group, self);
    // Only a toggle that arrives switched on in a different group has to announce itself there.
    // Rejoining the same group on enable is no change.
    if (!Object_op_Equality(group, previous) && self->m_SwitchedOn && Toggle_IsLive(self))
        ToggleGroup_MemberSwitchedOn(group, self);
}

// An instant change is a fade with zero duration, so both cases take the same route to alpha 1 or
// 0. Without a check mark the state still works and is just not shown.
void Toggle_ShowCheckMark(Toggle_t* self, bool instant)
{
    VURDEL_RECEIVER(Toggle_ShowCheckMark);
    if (IsGone(self->m_CheckMark))
        return;
    Graphic_FadeAlphaTo(self->m_CheckMark, self->m_SwitchedOn ? 1.0f : 0.0f, instant ? 0.0f : kCheckMarkFadeTime, true);
}

// Snap is 0 and CrossFade is 1 by their order, and the public field that stores the choice depends
// on these numbers.
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.UI.CheckMarkTransition { Snap, CrossFade }") {}

VURDEL_CLASS(ToggleValueEvent_t, "KestuEngine.UI.dll", "[Serializable] public class KestuEngine.UI.ToggleValueEvent : KestuTypedEvent<bool>")
{
    VURDEL_METHOD("public .ctor()", ToggleValueEvent_ctor);
}

VURDEL_CLASS(Toggle_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"UI/Toggle\", 31)] [RequiredComponents(typeof(RectTransform))] public class KestuEngine.UI.Toggle : Selectable, "
             "IPointerClickReceiver, ISubmitReceiver, IRebuildable")
{
    // AssignSwitch finds this text by the name ValueMarker, so the two have to be renamed
    // together.
    VURDEL_CONSTANT("private const string ValueMarker = \"Toggle.AssignSwitch\"");
    VURDEL_FIELD("public CheckMarkTransition m_CheckMarkTransition", m_CheckMarkTransition);
    VURDEL_FIELD("public Graphic m_CheckMark", m_CheckMark);
    VURDEL_FIELD("[SerializeField] private ToggleGroup m_OwningGroup", m_OwningGroup);
    VURDEL_FIELD("public ToggleValueEvent onValueChanged", onValueChanged);
    // FormerlySerializedAs lets data saved under m_IsActive still load into this field. Removing
    // it would lose the state of such toggles.
    VURDEL_FIELD("[FormerlySerializedAs(\"m_IsActive\")] [Tooltip(\"Is the toggle currently on or off?\")] [SerializeField] private bool m_SwitchedOn",
                 m_SwitchedOn);
    VURDEL_METHOD("protected .ctor()", Toggle_ctor);
    VURDEL_METHOD("public ToggleGroup get_owningGroup()", EventSystems::FieldGet<&Toggle_t::m_OwningGroup>);
    VURDEL_METHOD("public void set_owningGroup(ToggleGroup value)", Toggle_set_owningGroup);
    VURDEL_METHOD("public bool get_switchedOn()", EventSystems::FieldGet<&Toggle_t::m_SwitchedOn>);
    VURDEL_METHOD("public void set_switchedOn(bool value)", Toggle_set_switchedOn);
    // The overload with one argument always raises the event; the next one lets the caller choose.
    VURDEL_METHOD("private void AssignSwitch(bool value)", AssignSwitchNotifying);
    VURDEL_METHOD("private void AssignSwitch(bool value, bool sendCallback)", Toggle_AssignSwitch);
    VURDEL_METHOD("private void Flip()", Toggle_Flip);
    VURDEL_METHOD("private void JoinGroup(ToggleGroup newGroup, bool setMemberValue)", Toggle_JoinGroup);
    VURDEL_METHOD("private void ShowCheckMark(bool instant)", Toggle_ShowCheckMark);
    VURDEL_METHOD("public virtual void HandlePointerClicked(PointerEventRecord eventData)", Toggle_HandlePointerClicked);
    VURDEL_METHOD("public virtual void HandleSubmitted(BasicEventRecord eventData)", Toggle_HandleSubmitted);
    CONTROL_REBUILDABLE_MEMBERS(Toggle_t, &NoRebuildStage<Toggle_t>);
    VURDEL_METHOD("protected override void OnEnable()", Toggle_OnEnable);
    VURDEL_METHOD("protected override void OnDisable()", Toggle_OnDisable);
    VURDEL_METHOD("protected override void Start()", Toggle_Start);
    VURDEL_METHOD("protected override void OnDidApplyAnimationProperties()", Toggle_OnDidApplyAnimationProperties);
}
}
