#pragma once
#include <cstdint>

#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/UI/Controls/Selectable.h"

// KestuEngine.UI.Dropdown: a selectable that shows the chosen option in a
// caption and, on a click or a submit, opens a list cloned from a template
// under its own sorting canvas (above everything, with a transparent
// blocker just under it that closes the list). Each option is a clone of
// the template's item toggle; the list fades in and out on unscaled time
// and is destroyed a moment of real time after it closed. Main thread.
namespace KestuEngine
{
struct Sprite_t;
struct RectTransform_t;
}

namespace KestuEngine::UI
{
struct Text_t;
struct Image_t;
struct Toggle_t;
struct TweenCoroutineRunner_t;

struct DropdownOption_t : VurdelObject
{
    vurdel::Ref<VurdelString> m_Label;
    vurdel::Ref<Sprite_t> m_Icon;
};

struct DropdownOptionList_t : VurdelObject
{
    vurdel::Ref<VurdelList> m_Entries;  // List<DropdownOption>
};

// A KestuTypedEvent<int> of the selected index.
struct DropdownValueEvent_t : KestuTypedEventOf_t<1>
{
};

struct DropdownListItem_t : VurdelBehaviour_t
{
    vurdel::Ref<Text_t> m_Label;
    vurdel::Ref<Image_t> m_Icon;
    vurdel::Ref<RectTransform_t> m_ItemRect;
    vurdel::Ref<Toggle_t> m_ItemToggle;
};

struct Dropdown_t : Selectable_t
{
    struct Statics
    {
        vurdel::Ref<DropdownOption_t> s_EmptyOption;
    };
    vurdel::Ref<RectTransform_t> m_ListTemplate;
    vurdel::Ref<Text_t> m_CaptionLabel;
    vurdel::Ref<Image_t> m_CaptionIcon;
    vurdel::Ref<Text_t> m_ItemLabel;
    vurdel::Ref<Image_t> m_ItemIcon;
    int32_t m_SelectedIndex;
    vurdel::Ref<DropdownOptionList_t> m_OptionList;
    vurdel::Ref<DropdownValueEvent_t> m_SelectionChanged;
    vurdel::Ref<GameObject_t> m_ListRoot;
    vurdel::Ref<GameObject_t> m_ClickShield;
    vurdel::Ref<VurdelList> m_ListItems;  // List<DropdownListItem>
    vurdel::Ref<TweenCoroutineRunner_t> m_FadeRunner;
    bool m_TemplateReady;
};

VurdelClass* DropdownClass();
VurdelClass* DropdownListItemClass();
DropdownOption_t* DropdownOption_New(VurdelString* label, Sprite_t* icon);

VurdelList* Dropdown_get_choices(Dropdown_t* self);
void Dropdown_set_selectedIndex(Dropdown_t* self, int32_t value);
void Dropdown_set_listTemplate(Dropdown_t* self, RectTransform_t* value);
void Dropdown_set_captionLabel(Dropdown_t* self, Text_t* value);
void Dropdown_set_captionIcon(Dropdown_t* self, Image_t* value);
void Dropdown_set_itemLabel(Dropdown_t* self, Text_t* value);
void Dropdown_set_itemIcon(Dropdown_t* self, Image_t* value);
// One option per string, labelled with it.
void Dropdown_AppendLabels(Dropdown_t* self, VurdelList* labels);
void Dropdown_ClearChoices(Dropdown_t* self);
void Dropdown_RefreshCaption(Dropdown_t* self);
bool Dropdown_PrepareTemplate(Dropdown_t* self);
void Dropdown_OpenList(Dropdown_t* self);
void Dropdown_CloseList(Dropdown_t* self);
}
