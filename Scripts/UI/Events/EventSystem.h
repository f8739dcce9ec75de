#pragma once
#include <cstdint>

#include "Scripts/UI/Core/UIComponent.h"

// KestuEngine.EventSystems.EventSystem, the component that drives the UI's
// input once per frame: it picks the active input module of its object,
// keeps the selected object and raycasts under a pointer through every
// registered raycaster. Only EventSystem.current works. Main thread.
namespace KestuEngine::EventSystems
{
struct InputModuleBase_t;
struct BasicEventRecord_t;

struct EventSystem_t : UI::UIComponent_t
{
    struct Statics
    {
        vurdel::Ref<EventSystem_t> s_Current;
        vurdel::Ref<VurdelObject> s_ResultComparer;  // Comparison<RaycastResult>
    };
    vurdel::Ref<VurdelList> m_AttachedModules;  // List<InputModuleBase>, rebuilt by RefreshModules
    vurdel::Ref<InputModuleBase_t> m_ActiveModule;
    vurdel::Ref<GameObject_t> m_InitialSelection;
    bool m_NavigationEnabled;
    int32_t m_DragThresholdPixels;
    vurdel::Ref<GameObject_t> m_SelectedObject;
    bool m_HasFocus;
    bool m_IsSelecting;
    vurdel::Ref<BasicEventRecord_t> m_SharedBasicRecord;  // made on first use
};

VurdelClass* EventSystemClass();
}

namespace KestuEngine::EventSystems
{
struct PointerEventRecord_t;

// EventSystem.current: the one that runs, or none.
EventSystem_t* EventSystem_get_current();
void EventSystem_set_current(EventSystem_t* value);

// The input modules of this object in component order, without destroyed
// or not live ones.
void EventSystem_RefreshModules(EventSystem_t* self);
// Deselect to the old and select to the new object with the record; the
// same object sends nothing, and a call from inside a select or deselect
// receiver is logged and dropped.
void EventSystem_Select(EventSystem_t* self, GameObject_t* selection, BasicEventRecord_t* record);
void EventSystem_SelectShared(EventSystem_t* self, GameObject_t* selection);
BasicEventRecord_t* EventSystem_get_sharedBasicRecord(EventSystem_t* self);
// Clears the caller's list of RaycastResult and fills it with every live
// registered raycaster's hits, best first.
void EventSystem_RaycastEverything(EventSystem_t* self, PointerEventRecord_t* record, VurdelList* results);
bool EventSystem_IsPointerOverObject(EventSystem_t* self, int32_t pointerKey);
// The frame: tick every module, pick the active one, let it process (not in
// a frame in which it changed).
void EventSystem_Update(EventSystem_t* self);
void EventSystem_SwitchActiveModule(EventSystem_t* self, InputModuleBase_t* module);
}
