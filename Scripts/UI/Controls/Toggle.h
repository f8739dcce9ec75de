#pragma once
#include <cstdint>

#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/UI/Controls/Selectable.h"

// KestuEngine.UI.Toggle: the on/off control. A left click or a submit flips
// it, its check mark shows the value (faded on unscaled time unless it
// snaps), and onValueChanged raises the value; in a ToggleGroup it behaves
// as a radio button. Main thread.
namespace KestuEngine::UI
{
struct ToggleGroup_t;

enum CheckMarkTransition : int32_t
{
    kCheckMarkSnap = 0,
    kCheckMarkCrossFade = 1,
};

// A KestuTypedEvent<bool>.
struct ToggleValueEvent_t : KestuTypedEventOf_t<1>
{
};

struct Toggle_t : Selectable_t
{
    int32_t m_CheckMarkTransition;  // CheckMarkTransition
    vurdel::Ref<Graphic_t> m_CheckMark;
    vurdel::Ref<ToggleGroup_t> m_OwningGroup;
    vurdel::Ref<ToggleValueEvent_t> onValueChanged;
    bool m_SwitchedOn;
};

VurdelClass* ToggleClass();
void Toggle_set_owningGroup(Toggle_t* self, ToggleGroup_t* value);
void Toggle_set_switchedOn(Toggle_t* self, bool value);
// An unchanged value does nothing. In a group, switching the last member
// that is on off is refused unless the group permits all off; the event
// raises the value the toggle ends with.
void Toggle_AssignSwitch(Toggle_t* self, bool value, bool notify);
void Toggle_Flip(Toggle_t* self);
// Leaves the previous group and, when live, joins the new one; storeField
// keeps the new group in m_OwningGroup.
void Toggle_JoinGroup(Toggle_t* self, ToggleGroup_t* group, bool storeField);
void Toggle_ShowCheckMark(Toggle_t* self, bool instant);
}
