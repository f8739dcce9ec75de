#pragma once
#include "Scripts/UI/Core/UIComponent.h"

// KestuEngine.EventSystems.InputModuleBase, what every input module has:
// its input source, its event system, shared records and hover tracking,
// and the operations the event system chooses and runs modules by. Main
// thread.
namespace KestuEngine::EventSystems
{
struct InputModuleBase_t : UI::UIComponent_t
{
};

VurdelClass* InputModuleBaseClass();
}
