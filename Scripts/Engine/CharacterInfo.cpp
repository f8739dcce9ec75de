#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/ScriptValueTypes.h"

namespace KestuEngine
{
namespace
{
// One glyph as scripts see it: the font's glyph record without the cache's
// own bookkeeping (scale and last used frame).
struct CharacterInfo_t
{
    int32_t index;
    Rect_t uv;
    Rect_t vert;
    float advance;
    int32_t size;
    int32_t style;
    bool flipped;
};
}

VURDEL_CLASS(CharacterInfo_t, "KestuEngine.dll", "public struct KestuEngine.CharacterInfo")
{
    VURDEL_FIELD("public int index", index);
    VURDEL_FIELD("public Rect uv", uv);
    VURDEL_FIELD("public Rect vert", vert);
    VURDEL_FIELD("public float advance", advance);
    VURDEL_FIELD("public int size", size);
    VURDEL_FIELD("public int style", style);
    VURDEL_FIELD("public bool flipped", flipped);
}
}
