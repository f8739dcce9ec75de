#pragma once
#include <cstdint>

#include "Scripts/UI/Controls/SelectableRecords.h"
#include "Scripts/UI/Core/UIComponent.h"

// KestuEngine.UI.Selectable: the base of every interactive control. It
// works out the interaction state from pointer, selection and canvas-group
// facts, shows it (a tint of the state graphic, a sprite of the state image
// or animator triggers), and navigates to neighbouring controls by explicit
// links or a spatial search over every enabled selectable. The calls marked
// virtual dispatch to the control's overrides. Main thread.
namespace KestuEngine
{
struct RectTransform_t;
}

namespace KestuEngine::EventSystems
{
struct BasicEventRecord_t;
struct PointerEventRecord_t;
struct AxisEventRecord_t;
}

namespace KestuEngine::UI
{
struct Graphic_t;
struct Image_t;

struct Selectable_t : UIComponent_t
{
    struct Statics
    {
        vurdel::Ref<VurdelList> s_EnabledSelectables;  // List<Selectable>, in the order enabled
    };
    Navigation_t m_NavigationSettings;
    int32_t m_TransitionKind;  // StateTransitionKind
    StateColorSet_t m_StateColors;
    SpriteState_t m_StateSprites;
    vurdel::Ref<StateTriggerNames_t> m_StateTriggers;
    bool m_InteractionEnabled;
    vurdel::Ref<Graphic_t> m_StateGraphic;
    bool m_ParentGroupsAllowInteraction;
    int32_t m_EvaluatedState;  // InteractionState
    bool m_PointerOver;
    bool m_PointerHeld;
    bool m_HoldsSelection;
    vurdel::Ref<VurdelList> m_CanvasGroupScratch;  // List<CanvasGroup>
};

VurdelClass* SelectableClass();
// The constructor every derived constructor calls after its own fields.
void Selectable_ctor(Selectable_t* self);
VurdelList* Selectable_get_enabledSelectables();

void Selectable_set_interactionEnabled(Selectable_t* self, bool value);
void Selectable_set_transitionKind(Selectable_t* self, int32_t value);
void Selectable_set_stateColors(Selectable_t* self, StateColorSet_t value);
void Selectable_set_navigationSettings(Selectable_t* self, Navigation_t value);
void Selectable_set_stateGraphic(Selectable_t* self, Graphic_t* value);
void Selectable_set_stateSprites(Selectable_t* self, SpriteState_t value);
// The state graphic when it is an Image, else none.
Image_t* Selectable_get_stateImage(Selectable_t* self);

bool Selectable_CanInteract(Selectable_t* self);  // virtual
bool Selectable_IsHeldDown(Selectable_t* self);
bool Selectable_IsHoverLit(Selectable_t* self, EventSystems::BasicEventRecord_t* record);
void Selectable_RecomputeState(Selectable_t* self, EventSystems::BasicEventRecord_t* record);
// Nothing unless live and interactable.
void Selectable_RecomputeAndApply(Selectable_t* self, EventSystems::BasicEventRecord_t* record);
// The evaluated state, or Unavailable while live and not interactable.
void Selectable_ApplyEvaluatedState(Selectable_t* self, bool instant);
void Selectable_OnSettingChanged(Selectable_t* self);
void Selectable_ApplyStateVisuals(Selectable_t* self, int32_t state, bool instant);  // virtual
// The base body, which overrides call.
void Selectable_ApplyStateVisualsBase(Selectable_t* self, int32_t state, bool instant);
void Selectable_ClearStateVisuals(Selectable_t* self);                              // virtual
void Selectable_TakeSelection(Selectable_t* self);
// The base press and release handling (left button only), which overrides call.
void Selectable_HandlePointerPressed(Selectable_t* self, EventSystems::PointerEventRecord_t* record);
void Selectable_HandlePointerReleased(Selectable_t* self, EventSystems::PointerEventRecord_t* record);
void Selectable_HandleSelected(Selectable_t* self, EventSystems::BasicEventRecord_t* record);
void Selectable_HandleDeselected(Selectable_t* self, EventSystems::BasicEventRecord_t* record);

// The base handling of the behaviour messages, which overrides call.
// The base Awake, which overrides call.
void Selectable_AwakeBase(Selectable_t* self);
void Selectable_OnEnable(Selectable_t* self);
void Selectable_OnDisable(Selectable_t* self);
void Selectable_OnDidApplyAnimationProperties(Selectable_t* self);

// ---- navigation (SelectableNavigation.cpp) ----
// The best enabled, interactable, navigable control in the world direction
// from this control's edge point, or none.
Selectable_t* Selectable_FindNeighbour(Selectable_t* self, Vector3_t direction);
// The point of the rect's edge in the local direction (the larger component
// scaled to ±1); the centre for a zero direction, zero without a rect.
Vector3_t Selectable_EdgePointToward(RectTransform_t* rect, Vector2_t direction);
// The four are virtual.
Selectable_t* Selectable_NeighbourLeft(Selectable_t* self);
Selectable_t* Selectable_NeighbourRight(Selectable_t* self);
Selectable_t* Selectable_NeighbourUp(Selectable_t* self);
Selectable_t* Selectable_NeighbourDown(Selectable_t* self);
// Selects the target through the record when it is live.
void Selectable_MoveSelectionTo(EventSystems::AxisEventRecord_t* record, Selectable_t* target);
void Selectable_HandleMoved(Selectable_t* self, EventSystems::AxisEventRecord_t* record);
}
