#include "Scripts/UI/Core/UIImage.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"

// Signatures of the UI image name the engine's and the UI's namespaces
// without qualification.
VURDEL_IMAGE("KestuEngine.UI.dll", "KestuEngine; KestuEngine.Events; KestuEngine.Serialization; KestuEngine.UI; KestuEngine.UI.Collections");

namespace KestuEngine::UI
{
VurdelClass* UIImageClass(const char* name)
{
    VurdelAssembly* assembly = vurdel_domain_assembly_open(vurdel_domain_get(), kUIImageName);
    return assembly != nullptr ? vurdel_class_from_name(vurdel_assembly_get_image(assembly), "KestuEngine.UI", name) : nullptr;
}
}
