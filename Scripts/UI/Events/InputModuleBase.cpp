#include "Scripts/UI/Events/InputModuleBase.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"

namespace KestuEngine::EventSystems
{
namespace
{
void InputModuleBase_ctor(InputModuleBase_t*) {}
}

VurdelClass* InputModuleBaseClass() { return vurdel::ClassOf<InputModuleBase_t>(); }

VURDEL_CLASS(InputModuleBase_t, "KestuEngine.UI.dll", "public abstract class KestuEngine.EventSystems.InputModuleBase : UIComponent")
{
    VURDEL_METHOD("protected .ctor()", InputModuleBase_ctor);
}
}
