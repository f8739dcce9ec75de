/*
 * Declares the two colour structs to the script runtime, Color with four float channels and
 * Color32 with four byte channels; each entry pairs a managed field with its C++ member.
 */
#include "Scripts/Engine/RenderingObjects.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/ScriptValueTypes.h"

namespace KestuEngine
{
VURDEL_CLASS(Color_t, "KestuEngine.dll", "public struct KestuEngine.Color")
{
    VURDEL_FIELD("public float r", r);
    VURDEL_FIELD("public float g", g);
    VURDEL_FIELD("public float b", b);
    VURDEL_FIELD("public float a", a);
}

VURDEL_CLASS(Color32_t, "KestuEngine.dll", "public struct KestuEngine.Color32")
{
    VURDEL_FIELD("public byte r", r);
    VURDEL_FIELD("public byte g", g);
    VURDEL_FIELD("public byte b", b);
    VURDEL_FIELD("public byte a", a);
}
}
