#include "Scripts/UI/Controls/Selectable.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Controls/ControlCalls.h"
#include "Scripts/UI/Controls/SelectableNavigation.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/Image.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/PropertySetTools.h"
#include "Scripts/UI/Events/EventLists.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Scripts/UI/Events/FieldAccessors.h"

namespace KestuEngine::UI
{
using EventSystems::AxisEventRecord_t;
using EventSystems::BasicEventRecord_t;
using EventSystems::EventSystem_t;
using EventSystems::FieldGet;
using EventSystems::FieldSet;
using EventSystems::PointerEventRecord_t;

namespace
{
GameObject_t* Selectable_OwnObject(Selectable_t* self) { return Component_get_gameObject(self); }

bool Selectable_IsLive(Selectable_t* self) { return UIComponent_IsLive(self); }

// ---- bodies of the virtuals (the calls of the header dispatch to them) ----

bool CanInteract_Body(Selectable_t* self) { VURDEL_RECEIVER(CanInteract_Body); return self->m_ParentGroupsAllowInteraction && self->m_InteractionEnabled; }

// None restores the image's own sprite.
void ShowStateSprite(Selectable_t* self, Sprite_t* sprite)
{
    VURDEL_RECEIVER(ShowStateSprite);
    Image_t* image = Selectable_get_stateImage(self);
    if (!IsGone(image))
        Image_set_substituteSprite(image, sprite);
}

void TintTo(Selectable_t* self, Color_t color, bool instant)
{
    VURDEL_RECEIVER(TintTo);
    if (IsGone(self->m_StateGraphic))
        return;
    Graphic_FadeColorTo(self->m_StateGraphic, color, instant ? 0.0f : self->m_StateColors.m_TintFadeTime, true, true, true);
}

Animator_t* StateAnimator(Selectable_t* self)
{
    static VurdelReflectionType* animatorType = TypeObject(vurdel::ClassOf<Animator_t>());
    return static_cast<Animator_t*>(Component_GetComponent(self, animatorType));
}

bool IsNullOrEmpty(VurdelString* text) { return text == nullptr || text->length == 0; }

void FireStateTrigger(Selectable_t* self, VurdelString* name)
{
    VURDEL_METHOD_FRAME(FireStateTrigger);
    if (self->m_TransitionKind != kAnimatorTriggers)
        return;
    Animator_t* animator = StateAnimator(self);
    if (IsGone(animator) || !Behaviour_get_isActiveAndEnabled(animator) || !Animator_get_hasBoundPlayables(animator) || IsNullOrEmpty(name))
        return;
    StateTriggerNames_t* names = Checked(self->m_StateTriggers);
    Animator_ResetTrigger(animator, names->m_IdleTriggerName);
    Animator_ResetTrigger(animator, names->m_PressTriggerName);
    Animator_ResetTrigger(animator, names->m_HoverTriggerName);
    Animator_ResetTrigger(animator, names->m_DisabledTriggerName);
    Animator_SetTrigger(animator, name);
}

struct StateLook
{
    Color_t color;
    vurdel::Ref<Sprite_t> sprite;
    vurdel::Ref<VurdelString> trigger;
};

StateLook LookOf(Selectable_t* self, int32_t state)
{
    const StateColorSet_t& colors = self->m_StateColors;
    const SpriteState_t& sprites = self->m_StateSprites;
    StateTriggerNames_t* names = Checked(self->m_StateTriggers);
    switch (state)
    {
    case kStateIdle: return {colors.m_IdleTint, nullptr, names->m_IdleTriggerName};
    case kStateHovered: return {colors.m_HoverTint, sprites.m_HighlightedSprite, names->m_HoverTriggerName};
    case kStateHeldDown: return {colors.m_PressTint, sprites.m_PressedDownSprite, names->m_PressTriggerName};
    case kStateUnavailable: return {colors.m_DisabledTint, sprites.m_DisabledStateSprite, names->m_DisabledTriggerName};
    default: return {Color_t{0, 0, 0, 1}, nullptr, ClassLiteral(SelectableClass(), "NoTrigger")};
    }
}

void ApplyStateVisuals_Body(Selectable_t* self, int32_t state, bool instant)
{
    VURDEL_METHOD_FRAME(ApplyStateVisuals_Body);
    const StateLook look = LookOf(self, state);
    if (!GameObject_get_activeInHierarchy(Selectable_OwnObject(self)))
        return;
    switch (self->m_TransitionKind)
    {
    case kTintColor: TintTo(self, Color_op_Multiply(look.color, self->m_StateColors.m_TintMultiplier), instant); break;
    case kSwapSprite: ShowStateSprite(self, look.sprite); break;
    case kAnimatorTriggers: FireStateTrigger(self, look.trigger); break;
    default: break;
    }
}

// The multiplier is not applied: the graphic goes back to its own colour.
void ClearStateVisuals_Body(Selectable_t* self)
{
    VURDEL_METHOD_FRAME(ClearStateVisuals_Body);
    VurdelString* idleTrigger = Checked(self->m_StateTriggers)->m_IdleTriggerName;
    self->m_PointerOver = false;
    self->m_PointerHeld = false;
    self->m_HoldsSelection = false;
    switch (self->m_TransitionKind)
    {
    case kTintColor: TintTo(self, Color_t{1, 1, 1, 1}, true); break;
    case kSwapSprite: ShowStateSprite(self, nullptr); break;
    case kAnimatorTriggers: FireStateTrigger(self, idleTrigger); break;
    default: break;
    }
}

// ---- construction and messages ----

void Selectable_cctor()
{
    VURDEL_METHOD_FRAME(Selectable_cctor);
    StaticStorageOf<Selectable_t>().s_EnabledSelectables = vurdel::NewList(SelectableClass());
}

void Selectable_Awake(Selectable_t* self)
{
    VURDEL_RECEIVER(Selectable_Awake);
    if (!IsGone(self->m_StateGraphic))
        return;
    static VurdelReflectionType* graphicType = TypeObject(vurdel::ClassOf<Graphic_t>());
    self->m_StateGraphic = static_cast<Graphic_t*>(Component_GetComponent(self, graphicType));
}

// Every group on each transform counts; a non-interactable or ignoring one
// ends the climb after its transform.
void Selectable_OnCanvasGroupChanged(Selectable_t* self)
{
    VURDEL_METHOD_FRAME(Selectable_OnCanvasGroupChanged);
    static VurdelReflectionType* groupType = TypeObject(vurdel::ClassOf<CanvasGroup_t>());
    static const auto interactable = ClassBody<bool (*)(CanvasGroup_t*)>(vurdel::ClassOf<CanvasGroup_t>(), "get_interactable", 0);
    static const auto ignoreParents = ClassBody<bool (*)(CanvasGroup_t*)>(vurdel::ClassOf<CanvasGroup_t>(), "get_ignoreParentGroups", 0);
    bool allow = true;
    for (Transform_t* transform = Component_get_transform(self); transform != nullptr; transform = Transform_get_parent(transform))
    {
        vurdel::Ref<VurdelList> groups = self->m_CanvasGroupScratch;
        Component_GetComponentsList(transform, groupType, groups);
        bool stop = false;
        for (int32_t i = 0; i < groups->size; ++i)
        {
            auto* group = EventSystems::EventListAt<CanvasGroup_t*>(groups, i);
            if (!interactable(group))
            {
                allow = false;
                stop = true;
            }
            if (ignoreParents(group))
                stop = true;
        }
        if (stop)
            break;
    }
    if (allow != self->m_ParentGroupsAllowInteraction)
    {
        self->m_ParentGroupsAllowInteraction = allow;
        Selectable_OnSettingChanged(self);
    }
}

// ---- receivers ----

bool IsLeftPress(PointerEventRecord_t* record) { return Checked(record)->m_PressedButton == EventSystems::kLeftButton; }

template <bool Selectable_t::*Flag, bool Value, typename Record>
void SetFlagAndApply(Selectable_t* self, Record* record)
{
    self->*Flag = Value;
    Selectable_RecomputeAndApply(self, record);
}

bool IsHeldDownObsolete(Selectable_t* self, BasicEventRecord_t*) { return Selectable_IsHeldDown(self); }
StateTriggerNames_t* get_stateTriggers(Selectable_t* self) { VURDEL_RECEIVER(get_stateTriggers); return self->m_StateTriggers; }
void set_stateTriggers(Selectable_t* self, StateTriggerNames_t* value)
{
    VURDEL_RECEIVER(set_stateTriggers);
    if (PropertySetTools_AssignReference(reinterpret_cast<VurdelObject**>(&self->m_StateTriggers), value))
        Selectable_OnSettingChanged(self);
}
void set_stateImage(Selectable_t* self, Image_t* value) { VURDEL_RECEIVER(set_stateImage); self->m_StateGraphic = value; }
Animator_t* get_stateAnimator(Selectable_t* self) { VURDEL_RECEIVER(get_stateAnimator); return StateAnimator(self); }
}

VurdelClass* SelectableClass() { return vurdel::ClassOf<Selectable_t>(); }
void Selectable_AwakeBase(Selectable_t* self) { Selectable_Awake(self); }

void Selectable_ctor(Selectable_t* self)
{
    VURDEL_METHOD_FRAME(Selectable_ctor);
    self->m_NavigationSettings = Navigation_get_spatialDefault();
    self->m_TransitionKind = kTintColor;
    self->m_StateColors = StateColorSet_get_standardSet();
    self->m_StateSprites = SpriteState_t{};
    self->m_StateTriggers = StateTriggerNames_New();
    self->m_InteractionEnabled = true;
    self->m_ParentGroupsAllowInteraction = true;
    self->m_EvaluatedState = kStateIdle;
    self->m_CanvasGroupScratch = vurdel::NewList(vurdel::ClassOf<CanvasGroup_t>());
}

VurdelList* Selectable_get_enabledSelectables() { return StaticsOf<Selectable_t>().s_EnabledSelectables; }

void Selectable_set_interactionEnabled(Selectable_t* self, bool value)
{
    VURDEL_METHOD_FRAME(Selectable_set_interactionEnabled);
    if (!PropertySetTools_AssignValue(&self->m_InteractionEnabled, value))
        return;
    EventSystem_t* current = EventSystems::EventSystem_get_current();
    if (!value && !IsGone(current) && Object_op_Equality(current->m_SelectedObject, Selectable_OwnObject(self)))
        EventSystems::EventSystem_SelectShared(current, nullptr);
    if (value)
        Selectable_RecomputeState(self, nullptr);
    Selectable_OnSettingChanged(self);
}

void Selectable_set_transitionKind(Selectable_t* self, int32_t value)
{
    VURDEL_RECEIVER(Selectable_set_transitionKind);
    if (PropertySetTools_AssignValue(&self->m_TransitionKind, value))
        Selectable_OnSettingChanged(self);
}

void Selectable_set_stateColors(Selectable_t* self, StateColorSet_t value)
{
    VURDEL_RECEIVER(Selectable_set_stateColors);
    if (StateColorSet_Equals(self->m_StateColors, value))
        return;
    self->m_StateColors = value;
    Selectable_OnSettingChanged(self);
}

void Selectable_set_navigationSettings(Selectable_t* self, Navigation_t value)
{
    VURDEL_RECEIVER(Selectable_set_navigationSettings);
    if (Navigation_Equals(self->m_NavigationSettings, value))
        return;
    self->m_NavigationSettings = value;
    Selectable_OnSettingChanged(self);
}

void Selectable_set_stateGraphic(Selectable_t* self, Graphic_t* value)
{
    VURDEL_RECEIVER(Selectable_set_stateGraphic);
    if (PropertySetTools_AssignReference(reinterpret_cast<VurdelObject**>(&self->m_StateGraphic), value))
        Selectable_OnSettingChanged(self);
}

void Selectable_set_stateSprites(Selectable_t* self, SpriteState_t value)
{
    VURDEL_RECEIVER(Selectable_set_stateSprites);
    if (SpriteState_Equals(self->m_StateSprites, value))
        return;
    self->m_StateSprites = value;
    Selectable_OnSettingChanged(self);
}

Image_t* Selectable_get_stateImage(Selectable_t* self)
{
    VURDEL_RECEIVER(Selectable_get_stateImage);
    return static_cast<Image_t*>(vurdel_object_isinst(self->m_StateGraphic, vurdel::ClassOf<Image_t>()));
}

bool Selectable_CanInteract(Selectable_t* self) { return ControlVirtual<&CanInteract_Body>(self)(self); }
void Selectable_ApplyStateVisualsBase(Selectable_t* self, int32_t state, bool instant) { ApplyStateVisuals_Body(self, state, instant); }

bool Selectable_IsHeldDown(Selectable_t* self) { VURDEL_RECEIVER(Selectable_IsHeldDown); return Selectable_IsLive(self) && self->m_PointerOver && self->m_PointerHeld; }

bool Selectable_IsHoverLit(Selectable_t* self, BasicEventRecord_t* record)
{
    VURDEL_METHOD_FRAME(Selectable_IsHoverLit);
    if (!Selectable_IsLive(self) || Selectable_IsHeldDown(self))
        return false;
    bool lit = self->m_HoldsSelection;
    if (auto* pointer = static_cast<PointerEventRecord_t*>(vurdel_object_isinst(record, EventSystems::PointerEventRecordClass())); pointer != nullptr)
    {
        vurdel::Ref<GameObject_t> press = pointer->m_PressTarget;
        const bool pressedHere = Object_op_Equality(press, Selectable_OwnObject(self));
        lit = lit || (self->m_PointerHeld && !self->m_PointerOver && pressedHere) || (!self->m_PointerHeld && self->m_PointerOver && pressedHere) ||
              (!self->m_PointerHeld && self->m_PointerOver && Object_op_Equality(press, nullptr));
    }
    else
    {
        lit = lit || self->m_PointerOver;
    }
    return lit;
}

void Selectable_RecomputeState(Selectable_t* self, BasicEventRecord_t* record)
{
    VURDEL_RECEIVER(Selectable_RecomputeState);
    if (Selectable_IsLive(self) && self->m_PointerOver && self->m_PointerHeld)
        self->m_EvaluatedState = kStateHeldDown;
    else
        self->m_EvaluatedState = Selectable_IsHoverLit(self, record) ? kStateHovered : kStateIdle;
}

void Selectable_RecomputeAndApply(Selectable_t* self, BasicEventRecord_t* record)
{
    VURDEL_RECEIVER(Selectable_RecomputeAndApply);
    if (!Selectable_IsLive(self) || !Selectable_CanInteract(self))
        return;
    Selectable_RecomputeState(self, record);
    Selectable_ApplyEvaluatedState(self, false);
}

void Selectable_ApplyEvaluatedState(Selectable_t* self, bool instant)
{
    VURDEL_RECEIVER(Selectable_ApplyEvaluatedState);
    int32_t state = self->m_EvaluatedState;
    if (Selectable_IsLive(self) && !Selectable_CanInteract(self))
        state = kStateUnavailable;
    Selectable_ApplyStateVisuals(self, state, instant);
}

void Selectable_OnSettingChanged(Selectable_t* self) { VURDEL_RECEIVER(Selectable_OnSettingChanged); Selectable_ApplyEvaluatedState(self, false); }

void Selectable_ApplyStateVisuals(Selectable_t* self, int32_t state, bool instant)
{
    ControlVirtual<&ApplyStateVisuals_Body>(self)(self, state, instant);
}

void Selectable_ClearStateVisuals(Selectable_t* self) { ControlVirtual<&ClearStateVisuals_Body>(self)(self); }

void Selectable_TakeSelection(Selectable_t* self)
{
    VURDEL_RECEIVER(Selectable_TakeSelection);
    EventSystem_t* current = EventSystems::EventSystem_get_current();
    if (IsGone(current) || current->m_IsSelecting)
        return;
    EventSystems::EventSystem_SelectShared(current, Selectable_OwnObject(self));
}

void Selectable_HandleSelected(Selectable_t* self, BasicEventRecord_t* record) { VURDEL_RECEIVER(Selectable_HandleSelected); SetFlagAndApply<&Selectable_t::m_HoldsSelection, true>(self, record); }
void Selectable_HandleDeselected(Selectable_t* self, BasicEventRecord_t* record) { VURDEL_RECEIVER(Selectable_HandleDeselected); SetFlagAndApply<&Selectable_t::m_HoldsSelection, false>(self, record); }

void Selectable_HandlePointerPressed(Selectable_t* self, PointerEventRecord_t* record)
{
    VURDEL_METHOD_FRAME(Selectable_HandlePointerPressed);
    if (!IsLeftPress(record))
        return;
    EventSystem_t* current = EventSystems::EventSystem_get_current();
    if (Selectable_CanInteract(self) && self->m_NavigationSettings.m_NavigationMode != kNavigationOff && !IsGone(current))
        EventSystems::EventSystem_Select(current, Selectable_OwnObject(self), record);
    self->m_PointerHeld = true;
    Selectable_RecomputeAndApply(self, record);
}

void Selectable_HandlePointerReleased(Selectable_t* self, PointerEventRecord_t* record)
{
    VURDEL_RECEIVER(Selectable_HandlePointerReleased);
    if (!IsLeftPress(record))
        return;
    self->m_PointerHeld = false;
    Selectable_RecomputeAndApply(self, record);
}

void Selectable_OnEnable(Selectable_t* self)
{
    VURDEL_METHOD_FRAME(Selectable_OnEnable);
    vurdel::ListAdd(Selectable_get_enabledSelectables(), &self);
    self->m_EvaluatedState = self->m_HoldsSelection ? kStateHovered : kStateIdle;
    Selectable_ApplyEvaluatedState(self, true);
}

void Selectable_OnDisable(Selectable_t* self)
{
    VURDEL_METHOD_FRAME(Selectable_OnDisable);
    VurdelList* enabled = Selectable_get_enabledSelectables();
    if (const int32_t index = EventSystems::EventListIndexOf(enabled, self); index >= 0)
        EventSystems::EventListRemoveAt(enabled, index);
    Selectable_ClearStateVisuals(self);
}

void Selectable_OnDidApplyAnimationProperties(Selectable_t* self) { VURDEL_RECEIVER(Selectable_OnDidApplyAnimationProperties); Selectable_OnSettingChanged(self); }

VURDEL_CLASS(Selectable_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"UI/Selectable\", 70)] public class KestuEngine.UI.Selectable : UIComponent, IMoveReceiver, IPointerDownReceiver, "
             "IPointerUpReceiver, IPointerEnterReceiver, IPointerExitReceiver, ISelectReceiver, IDeselectReceiver")
{
    VURDEL_CONSTANT("private const string NoTrigger = \"\"");
    VURDEL_STATIC_FIELD("private static List<Selectable> s_EnabledSelectables", s_EnabledSelectables);
    VURDEL_FIELD("[FormerlySerializedAs(\"navigation\")] [SerializeField] private Navigation m_NavigationSettings", m_NavigationSettings);
    VURDEL_FIELD("[FormerlySerializedAs(\"transition\")] [SerializeField] private StateTransitionKind m_TransitionKind", m_TransitionKind);
    VURDEL_FIELD("[FormerlySerializedAs(\"colors\")] [SerializeField] private StateColorSet m_StateColors", m_StateColors);
    VURDEL_FIELD("[FormerlySerializedAs(\"spriteState\")] [SerializeField] private SpriteState m_StateSprites", m_StateSprites);
    VURDEL_FIELD("[FormerlySerializedAs(\"animationTriggers\")] [SerializeField] private StateTriggerNames m_StateTriggers", m_StateTriggers);
    VURDEL_FIELD("[Tooltip(\"Can the Selectable be interacted with?\")] [SerializeField] private bool m_InteractionEnabled", m_InteractionEnabled);
    VURDEL_FIELD("[FormerlySerializedAs(\"highlightGraphic\")] [FormerlySerializedAs(\"m_HighlightGraphic\")] [SerializeField] private Graphic "
                 "m_StateGraphic",
                 m_StateGraphic);
    VURDEL_FIELD("private bool m_ParentGroupsAllowInteraction", m_ParentGroupsAllowInteraction);
    VURDEL_FIELD("private InteractionState m_EvaluatedState", m_EvaluatedState);
    VURDEL_FIELD("private bool m_PointerOver", m_PointerOver);
    VURDEL_FIELD("private bool m_PointerHeld", m_PointerHeld);
    VURDEL_FIELD("private bool m_HoldsSelection", m_HoldsSelection);
    VURDEL_FIELD("private readonly List<CanvasGroup> m_CanvasGroupScratch", m_CanvasGroupScratch);
    VURDEL_METHOD("private static .cctor()", Selectable_cctor);
    VURDEL_METHOD("protected .ctor()", Selectable_ctor);
    VURDEL_METHOD("public static List<Selectable> get_enabledSelectables()", Selectable_get_enabledSelectables);
    VURDEL_METHOD("public Navigation get_navigationSettings()", FieldGet<&Selectable_t::m_NavigationSettings>);
    VURDEL_METHOD("public void set_navigationSettings(Navigation value)", Selectable_set_navigationSettings);
    VURDEL_METHOD("public StateTransitionKind get_transitionKind()", FieldGet<&Selectable_t::m_TransitionKind>);
    VURDEL_METHOD("public void set_transitionKind(StateTransitionKind value)", Selectable_set_transitionKind);
    VURDEL_METHOD("public StateColorSet get_stateColors()", FieldGet<&Selectable_t::m_StateColors>);
    VURDEL_METHOD("public void set_stateColors(StateColorSet value)", Selectable_set_stateColors);
    VURDEL_METHOD("public SpriteState get_stateSprites()", FieldGet<&Selectable_t::m_StateSprites>);
    VURDEL_METHOD("public void set_stateSprites(SpriteState value)", Selectable_set_stateSprites);
    VURDEL_METHOD("public StateTriggerNames get_stateTriggers()", get_stateTriggers);
    VURDEL_METHOD("public void set_stateTriggers(StateTriggerNames value)", set_stateTriggers);
    VURDEL_METHOD("public Graphic get_stateGraphic()", FieldGet<&Selectable_t::m_StateGraphic>);
    VURDEL_METHOD("public void set_stateGraphic(Graphic value)", Selectable_set_stateGraphic);
    VURDEL_METHOD("public bool get_interactionEnabled()", FieldGet<&Selectable_t::m_InteractionEnabled>);
    VURDEL_METHOD("public void set_interactionEnabled(bool value)", Selectable_set_interactionEnabled);
    VURDEL_METHOD("public Image get_stateImage()", Selectable_get_stateImage);
    VURDEL_METHOD("public void set_stateImage(Image value)", set_stateImage);
    VURDEL_METHOD("public Animator get_stateAnimator()", get_stateAnimator);
    VURDEL_METHOD("protected bool get_pointerOver()", FieldGet<&Selectable_t::m_PointerOver>);
    VURDEL_METHOD("protected void set_pointerOver(bool value)", FieldSet<&Selectable_t::m_PointerOver>);
    VURDEL_METHOD("protected bool get_pointerHeld()", FieldGet<&Selectable_t::m_PointerHeld>);
    VURDEL_METHOD("protected void set_pointerHeld(bool value)", FieldSet<&Selectable_t::m_PointerHeld>);
    VURDEL_METHOD("protected bool get_holdsSelection()", FieldGet<&Selectable_t::m_HoldsSelection>);
    VURDEL_METHOD("protected void set_holdsSelection(bool value)", FieldSet<&Selectable_t::m_HoldsSelection>);
    VURDEL_METHOD("protected InteractionState get_evaluatedState()", FieldGet<&Selectable_t::m_EvaluatedState>);
    VURDEL_METHOD("public virtual bool CanInteract()", CanInteract_Body);
    VURDEL_METHOD("protected virtual void ClearStateVisuals()", ClearStateVisuals_Body);
    VURDEL_METHOD("protected virtual void ApplyStateVisuals(InteractionState state, bool instant)", ApplyStateVisuals_Body);
    VURDEL_METHOD("public virtual Selectable NeighbourLeft()", SelectableNavigation_NeighbourLeft);
    VURDEL_METHOD("public virtual Selectable NeighbourRight()", SelectableNavigation_NeighbourRight);
    VURDEL_METHOD("public virtual Selectable NeighbourUp()", SelectableNavigation_NeighbourUp);
    VURDEL_METHOD("public virtual Selectable NeighbourDown()", SelectableNavigation_NeighbourDown);
    VURDEL_METHOD("protected bool IsHeldDown()", Selectable_IsHeldDown);
    VURDEL_METHOD("[Obsolete(\"Is Pressed no longer requires eventData\")] protected bool IsHeldDown(BasicEventRecord eventData)", IsHeldDownObsolete);
    VURDEL_METHOD("protected bool IsHoverLit(BasicEventRecord eventData)", Selectable_IsHoverLit);
    VURDEL_METHOD("protected void RecomputeState(BasicEventRecord eventData)", Selectable_RecomputeState);
    VURDEL_METHOD("private void RecomputeAndApply(BasicEventRecord eventData)", Selectable_RecomputeAndApply);
    VURDEL_METHOD("private void ApplyEvaluatedState(bool instant)", Selectable_ApplyEvaluatedState);
    VURDEL_METHOD("private void OnSettingChanged()", Selectable_OnSettingChanged);
    VURDEL_METHOD("private void TintTo(Color targetColor, bool instant)", TintTo);
    VURDEL_METHOD("private void ShowStateSprite(Sprite newSprite)", ShowStateSprite);
    VURDEL_METHOD("private void FireStateTrigger(string triggername)", FireStateTrigger);
    VURDEL_METHOD("public Selectable FindNeighbour(Vector3 dir)", Selectable_FindNeighbour);
    VURDEL_METHOD("private static Vector3 EdgePointToward(RectTransform rect, Vector2 dir)", Selectable_EdgePointToward);
    VURDEL_METHOD("private static void MoveSelectionTo(AxisEventRecord eventData, Selectable sel)", Selectable_MoveSelectionTo);
    VURDEL_METHOD("public virtual void TakeSelection()", Selectable_TakeSelection);
    VURDEL_METHOD("public virtual void HandleMoved(AxisEventRecord eventData)", Selectable_HandleMoved);
    VURDEL_METHOD("public virtual void HandlePointerPressed(PointerEventRecord eventData)", Selectable_HandlePointerPressed);
    VURDEL_METHOD("public virtual void HandlePointerReleased(PointerEventRecord eventData)", Selectable_HandlePointerReleased);
    c.Method<&SetFlagAndApply<&Selectable_t::m_PointerOver, true, PointerEventRecord_t>>(
        "public virtual void HandlePointerEntered(PointerEventRecord eventData)");
    c.Method<&SetFlagAndApply<&Selectable_t::m_PointerOver, false, PointerEventRecord_t>>(
        "public virtual void HandlePointerExited(PointerEventRecord eventData)");
    VURDEL_METHOD("public virtual void HandleSelected(BasicEventRecord eventData)", Selectable_HandleSelected);
    VURDEL_METHOD("public virtual void HandleDeselected(BasicEventRecord eventData)", Selectable_HandleDeselected);
    VURDEL_METHOD("protected override void Awake()", Selectable_Awake);
    VURDEL_METHOD("protected override void OnEnable()", Selectable_OnEnable);
    VURDEL_METHOD("protected override void OnDisable()", Selectable_OnDisable);
    VURDEL_METHOD("protected override void OnCanvasGroupChanged()", Selectable_OnCanvasGroupChanged);
    VURDEL_METHOD("protected override void OnDidApplyAnimationProperties()", Selectable_OnDidApplyAnimationProperties);
}
}
