#include "PlatformLayer/Vurdel/VurdelDeclare.h"

namespace KestuEngine
{
// Stands for a script object whose class could not be loaded, so a reference
// to it still has an Object to point at; it adds nothing of its own.
VURDEL_TYPE("KestuEngine.dll", "internal class KestuEngine.FailedToLoadScriptObject : Object") {}
}
