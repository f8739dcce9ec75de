#pragma once
#include <cstdint>

#include "Scripts/Engine/RenderingObjects.h"

// The material and shader calls other translated classes make (the UI's
// stencil variants): a copy of a material, property tests and integer
// values by identifier, and keywords.
namespace KestuEngine
{
int32_t Shader_PropertyToID(VurdelString* name);
void Material_Internal_CreateWithMaterial(Material_t* self, Material_t* source);
// The constructor Material(Material source) on a new, unconstructed object.
void Material_ctorMaterial(Material_t* self, Material_t* source);
bool Material_HasPropertyID(Material_t* self, int32_t nameID);
void Material_SetIntImpl(Material_t* self, int32_t nameID, int32_t value);
void Material_EnableKeyword(Material_t* self, VurdelString* keyword);
void Material_DisableKeyword(Material_t* self, VurdelString* keyword);
}
