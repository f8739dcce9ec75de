#pragma once
#include "Scripts/UI/Core/UIComponent.h"

// KestuEngine.UI.ToggleGroup: makes its members radio buttons. Switching
// one on switches the others off; unless all-off is permitted, the last one
// on stays on. Members are the toggles currently enabled and active that
// name the group. Main thread.
namespace KestuEngine::UI
{
struct Toggle_t;

struct ToggleGroup_t : UIComponent_t
{
    bool m_PermitAllOff;
    vurdel::Ref<VurdelList> m_Members;  // List<Toggle>, in registration order
};

// The lazy sequence of MembersOn: it reads the members when enumerated.
struct ToggleGroupMembersOn_t : VurdelObject
{
    vurdel::Ref<ToggleGroup_t> m_Group;
    int32_t m_Index;
    vurdel::Ref<Toggle_t> m_Current;
};

VurdelClass* ToggleGroupClass();
void ToggleGroup_AddMember(ToggleGroup_t* self, Toggle_t* toggle);
void ToggleGroup_RemoveMember(ToggleGroup_t* self, Toggle_t* toggle);
// System.ArgumentException naming both when the toggle is none or not a member.
void ToggleGroup_RequireMember(ToggleGroup_t* self, Toggle_t* toggle);
// Every other member is switched off, with its event.
void ToggleGroup_MemberSwitchedOn(ToggleGroup_t* self, Toggle_t* toggle);
bool ToggleGroup_AnyMemberOn(ToggleGroup_t* self);
VurdelObject* ToggleGroup_MembersOn(ToggleGroup_t* self);
// Switches every member off with its event, permitting all off meanwhile.
void ToggleGroup_SwitchAllOff(ToggleGroup_t* self);
}
