#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"

// The 3D text component the game's titles and scores use. Main thread.
namespace KestuEngine
{
struct TextMesh_t : Component_t
{
};

void TextMesh_set_text(TextMesh_t* self, VurdelString* value);
void TextMesh_set_fontSize(TextMesh_t* self, int32_t value);
void TextMesh_INTERNAL_get_color(TextMesh_t* self, Color_t* value);
void TextMesh_INTERNAL_set_color(TextMesh_t* self, Color_t* value);
Color_t TextMesh_get_color(TextMesh_t* self);
void TextMesh_set_color(TextMesh_t* self, Color_t value);
}
