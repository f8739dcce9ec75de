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
        EventSystem_t* s_Current;
        VurdelObject* s_ResultComparer;  // Comparison<RaycastResult>
    };
    VurdelList* m_AttachedModules;  // List<InputModuleBase>, rebuilt by RefreshModules
    InputModuleBase_t* m_ActiveModule;
    GameObject_t* m_InitialSelection;
    bool m_NavigationEnabled;
    int32_t m_DragThresholdPixels;
    GameObject_t* m_SelectedObject;
    bool m_HasFocus;
    bool m_IsSelecting;
    BasicEventRecord_t* m_SharedBasicRecord;  // made on first use
};

VurdelClass* EventSystemClass();
}
