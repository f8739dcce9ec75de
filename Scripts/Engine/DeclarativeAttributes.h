#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/RectTransform.h"

// Classes that only declare something about other code: the menu and
// context-menu attributes, the job-system container attributes, and the
// tracker with which layout components record what they drive, whose calls
// change nothing here.
namespace KestuEngine
{
// The priority a context-menu item gets when none is given: one million.
constexpr int32_t kContextMenuDefaultPriority = 1000000;

struct ContextMenu_t : VurdelObject
{
    vurdel::Ref<VurdelString> menuItem;
    bool validate;
    int32_t priority;
};
void ContextMenu_ctor(ContextMenu_t* self, VurdelString* itemName);
void ContextMenu_ctorValidate(ContextMenu_t* self, VurdelString* itemName, bool isValidateFunction);
void ContextMenu_ctorPriority(ContextMenu_t* self, VurdelString* itemName, bool isValidateFunction, int32_t priority);

struct ComponentMenuEntry_t : VurdelObject
{
    vurdel::Ref<VurdelString> menuPath;
    int32_t order;
};
void ComponentMenuEntry_ctor(ComponentMenuEntry_t* self, VurdelString* menuPath);
void ComponentMenuEntry_ctorOrder(ComponentMenuEntry_t* self, VurdelString* menuPath, int32_t order);

// No state: the tracker's calls do nothing.
struct DrivenPropertiesTracker_t
{
    uint8_t unused;
};
void DrivenPropertiesTracker_Add(DrivenPropertiesTracker_t* self, Object_t* driver, RectTransform_t* rectTransform, int32_t drivenProperties);
void DrivenPropertiesTracker_Clear(DrivenPropertiesTracker_t* self);
}
