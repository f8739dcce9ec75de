#include "Scripts/Engine/RenderingObjects.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/ScriptValueTypes.h"

namespace KestuEngine
{
VURDEL_CLASS(Material_t, "KestuEngine.dll", "public class KestuEngine.Material : Object") {}
VURDEL_CLASS(Texture_t, "KestuEngine.dll", "public class KestuEngine.Texture : Object") {}
VURDEL_CLASS(RenderTexture_t, "KestuEngine.dll", "public class KestuEngine.RenderTexture : Texture") {}
VURDEL_CLASS(Mesh_t, "KestuEngine.dll", "public sealed class KestuEngine.Mesh : Object") {}
}
