#pragma once
#include <cstdint>

#include "Scripts/UI/Core/UIComponent.h"

// KestuEngine.EventSystems.InputModuleBase, what every input module has:
// its input source, its event system, two shared records, hover tracking,
// and the operations the event system chooses and runs modules by. A module
// whose object has no event system does nothing. Main thread.
namespace KestuEngine::EventSystems
{
struct AxisEventRecord_t;
struct BasicEventRecord_t;
struct EventSystem_t;
struct InputSource_t;
struct PointerEventRecord_t;

struct InputModuleBase_t : UI::UIComponent_t
{
    vurdel::Ref<VurdelList> m_ResultScratch;  // List<RaycastResult>, reused by every cast and cleared after it
    vurdel::Ref<AxisEventRecord_t> m_AxisRecord;    // made on first use
    vurdel::Ref<EventSystem_t> m_OwnerEventSystem;  // the event system of the module's object, taken at OnEnable
    vurdel::Ref<BasicEventRecord_t> m_BasicRecord;  // made on first use
    vurdel::Ref<InputSource_t> m_SourceOverride;    // used instead of the default source when present
    vurdel::Ref<InputSource_t> m_DefaultSource;     // found or added on first use
};

VurdelClass* InputModuleBaseClass();
void InputModuleBase_ctor(InputModuleBase_t* self);

// The override when present; else the first component of the object whose
// class is exactly InputSource, added when there is none.
InputSource_t* InputModuleBase_get_source(InputModuleBase_t* self);
// Enabled and on an object active in the hierarchy.
bool InputModuleBase_WantsActivation_Base(InputModuleBase_t* self);
// The owner event system, or none (then the module does nothing).
EventSystem_t* InputModuleBase_LiveOwner(InputModuleBase_t* self);

// The virtual slots.
void InputModuleBase_ProcessFrame(InputModuleBase_t* self);
AxisEventRecord_t* InputModuleBase_PrepareAxisRecord(InputModuleBase_t* self, float x, float y, float deadZone);
BasicEventRecord_t* InputModuleBase_PrepareBasicRecord(InputModuleBase_t* self);
bool InputModuleBase_IsPointerOverObject(InputModuleBase_t* self, int32_t pointerKey);
bool InputModuleBase_WantsActivation(InputModuleBase_t* self);
void InputModuleBase_Deactivate(InputModuleBase_t* self);
void InputModuleBase_Activate(InputModuleBase_t* self);
void InputModuleBase_TickModule(InputModuleBase_t* self);
bool InputModuleBase_IsSupported(InputModuleBase_t* self);

// Pointer exit to what the pointer left and enter to what it reached, each
// object getting its own delivery: between two children of one parent only
// the two children hear of it.
void InputModuleBase_UpdateHover(InputModuleBase_t* self, PointerEventRecord_t* record, GameObject_t* newTarget);
}
