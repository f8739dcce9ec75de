#include "Scripts/UI/Core/UIImage.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"

// Signatures of the UI image name the engine's and the UI's namespaces
// without qualification.
VURDEL_IMAGE("KestuEngine.UI.dll", "KestuEngine; KestuEngine.Events; KestuEngine.Serialization; KestuEngine.UI; KestuEngine.UI.Collections");
