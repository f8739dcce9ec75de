#include "Scripts/UI/Controls/ToggleGroup.h"

#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Controls/ControlCalls.h"
#include "Scripts/UI/Controls/Toggle.h"
#include "Scripts/UI/Events/EventLists.h"
#include "Scripts/UI/Events/FieldAccessors.h"

namespace KestuEngine::UI
{
using EventSystems::EventListAt;
using EventSystems::EventListIndexOf;

namespace
{
void ToggleGroup_ctor(ToggleGroup_t* self)
{
    VURDEL_METHOD_FRAME(ToggleGroup_ctor);
    self->m_PermitAllOff = false;
    self->m_Members = vurdel::NewList(ToggleClass());
}

bool IsMember(ToggleGroup_t* self, Toggle_t* toggle) { return toggle != nullptr && EventListIndexOf(self->m_Members, toggle) >= 0; }

ToggleGroupMembersOn_t* NewMembersOn(ToggleGroup_t* group)
{
    auto* sequence = static_cast<ToggleGroupMembersOn_t*>(vurdel::NewObject(vurdel::ClassOf<ToggleGroupMembersOn_t>()));
    sequence->m_Group = group;
    sequence->m_Index = -1;
    return sequence;
}

// Each enumeration starts from the group's members as they are then.
VurdelObject* MembersOn_GetEnumerator(ToggleGroupMembersOn_t* self) { VURDEL_RECEIVER(MembersOn_GetEnumerator); return NewMembersOn(self->m_Group); }
bool MembersOn_MoveNext(ToggleGroupMembersOn_t* self)
{
    VURDEL_RECEIVER(MembersOn_MoveNext);
    VurdelList* members = Checked(self->m_Group)->m_Members;
    while (++self->m_Index < members->size)
    {
        Toggle_t* toggle = EventListAt<Toggle_t*>(members, self->m_Index);
        if (toggle != nullptr && toggle->m_SwitchedOn)
        {
            self->m_Current = toggle;
            return true;
        }
    }
    self->m_Current = nullptr;
    return false;
}
VurdelObject* MembersOn_get_Current(ToggleGroupMembersOn_t* self) { VURDEL_RECEIVER(MembersOn_get_Current); return self->m_Current; }
void MembersOn_Reset(ToggleGroupMembersOn_t* self)
{
    VURDEL_RECEIVER(MembersOn_Reset);
    self->m_Index = -1;
    self->m_Current = nullptr;
}
void MembersOn_ctor(ToggleGroupMembersOn_t*) {}
}

VurdelClass* ToggleGroupClass() { return vurdel::ClassOf<ToggleGroup_t>(); }

void ToggleGroup_AddMember(ToggleGroup_t* self, Toggle_t* toggle)
{
    VURDEL_METHOD_FRAME(ToggleGroup_AddMember);
    if (!IsMember(self, toggle))
        vurdel::ListAdd(self->m_Members, &toggle);
}

void ToggleGroup_RemoveMember(ToggleGroup_t* self, Toggle_t* toggle)
{
    VURDEL_RECEIVER(ToggleGroup_RemoveMember);
    if (const int32_t index = toggle != nullptr ? EventListIndexOf(self->m_Members, toggle) : -1; index >= 0)
        EventSystems::EventListRemoveAt(self->m_Members, index);
}

void ToggleGroup_RequireMember(ToggleGroup_t* self, Toggle_t* toggle)
{
    VURDEL_METHOD_FRAME(ToggleGroup_RequireMember);
    if (IsMember(self, toggle))
        return;
    VurdelArray* args = vurdel::NewArray(vurdel::Corlib().object, 2);
    vurdel::ArraySetReference(args, 0, toggle);
    vurdel::ArraySetReference(args, 1, self);
    const std::string message = vurdel::ToUTF8(vurdel::FormatString(ClassLiteral(ToggleGroupClass(), "NotAMember"), args));
    vurdel::RaiseArgument(message.c_str());
}

void ToggleGroup_MemberSwitchedOn(ToggleGroup_t* self, Toggle_t* toggle)
{
    VURDEL_METHOD_FRAME(ToggleGroup_MemberSwitchedOn);
    ToggleGroup_RequireMember(self, toggle);
    vurdel::Ref<VurdelList> members = self->m_Members;
    for (int32_t i = 0; i < members->size; ++i)
    {
        Toggle_t* member = EventListAt<Toggle_t*>(members, i);
        if (!Object_op_Equality(member, toggle))
            Toggle_AssignSwitch(Checked(member), false, true);
    }
}

bool ToggleGroup_AnyMemberOn(ToggleGroup_t* self)
{
    VURDEL_RECEIVER(ToggleGroup_AnyMemberOn);
    vurdel::Ref<VurdelList> members = self->m_Members;
    for (int32_t i = 0; i < members->size; ++i)
    {
        if (Toggle_t* member = EventListAt<Toggle_t*>(members, i); member != nullptr && member->m_SwitchedOn)
            return true;
    }
    return false;
}

VurdelObject* ToggleGroup_MembersOn(ToggleGroup_t* self) { VURDEL_RECEIVER(ToggleGroup_MembersOn); return NewMembersOn(self); }

void ToggleGroup_SwitchAllOff(ToggleGroup_t* self)
{
    VURDEL_METHOD_FRAME(ToggleGroup_SwitchAllOff);
    const bool permitted = self->m_PermitAllOff;
    self->m_PermitAllOff = true;
    vurdel::Ref<VurdelList> members = self->m_Members;
    for (int32_t i = 0; i < members->size; ++i)
        Toggle_AssignSwitch(Checked(EventListAt<Toggle_t*>(members, i)), false, true);
    self->m_PermitAllOff = permitted;
}

VURDEL_CLASS(ToggleGroupMembersOn_t, "KestuEngine.UI.dll", "internal sealed class KestuEngine.UI.ToggleGroupMembersOn : IEnumerable, IEnumerator")
{
    VURDEL_FIELD("private ToggleGroup m_Group", m_Group);
    VURDEL_FIELD("private int m_Index", m_Index);
    VURDEL_FIELD("private Toggle m_Current", m_Current);
    VURDEL_METHOD("public .ctor()", MembersOn_ctor);
    VURDEL_METHOD("public IEnumerator GetEnumerator()", MembersOn_GetEnumerator);
    VURDEL_METHOD("public bool MoveNext()", MembersOn_MoveNext);
    VURDEL_METHOD("public object get_Current()", MembersOn_get_Current);
    VURDEL_METHOD("public void Reset()", MembersOn_Reset);
}

VURDEL_CLASS(ToggleGroup_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"UI/Toggle Group\", 32)] [DisallowMultipleInclusion] public class KestuEngine.UI.ToggleGroup : UIComponent")
{
    VURDEL_CONSTANT("private const string NotAMember = \"Toggle {0} is not a member of the toggle group {1}.\"");
    VURDEL_FIELD("[SerializeField] private bool m_PermitAllOff", m_PermitAllOff);
    VURDEL_FIELD("private List<Toggle> m_Members", m_Members);
    VURDEL_METHOD("protected .ctor()", ToggleGroup_ctor);
    VURDEL_METHOD("public bool get_permitAllOff()", EventSystems::FieldGet<&ToggleGroup_t::m_PermitAllOff>);
    VURDEL_METHOD("public void set_permitAllOff(bool value)", EventSystems::FieldSet<&ToggleGroup_t::m_PermitAllOff>);
    VURDEL_METHOD("private void RequireMember(Toggle toggle)", ToggleGroup_RequireMember);
    VURDEL_METHOD("public void MemberSwitchedOn(Toggle toggle)", ToggleGroup_MemberSwitchedOn);
    VURDEL_METHOD("public void RemoveMember(Toggle toggle)", ToggleGroup_RemoveMember);
    VURDEL_METHOD("public void AddMember(Toggle toggle)", ToggleGroup_AddMember);
    VURDEL_METHOD("public bool AnyMemberOn()", ToggleGroup_AnyMemberOn);
    VURDEL_METHOD("public IEnumerable MembersOn()", ToggleGroup_MembersOn);
    VURDEL_METHOD("public void SwitchAllOff()", ToggleGroup_SwitchAllOff);
}
}
