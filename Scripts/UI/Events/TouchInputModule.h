#pragma once
#include "Scripts/UI/Events/PointerInputModuleBase.h"

// KestuEngine.EventSystems.TouchInputModule, the obsolete module of old
// scenes: touches only, or one touch emulated with the left mouse button
// where the device has no touch support. Main thread.
namespace KestuEngine::EventSystems
{
struct TouchInputModule_t : PointerInputModuleBase_t
{
    Vector2_t m_PreviousMousePoint;
    Vector2_t m_CurrentMousePoint;
    bool m_ForceActivation;
};

VurdelClass* TouchInputModuleClass();
}
