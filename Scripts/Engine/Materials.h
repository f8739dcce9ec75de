#pragma once
#include <cstdint>

#include "Scripts/Engine/RenderingObjects.h"

// The material, shader and blit calls other translated classes make: the
// UI's stencil variants (a copy of a material, property tests and integer
// values by identifier, keywords) and image effects (a material of a
// shader, its values by name, the blit).
namespace KestuEngine
{
int32_t Shader_PropertyToID(VurdelString* name);
void Material_Internal_CreateWithMaterial(Material_t* self, Material_t* source);
// The constructor Material(Material source) on a new, unconstructed object.
void Material_ctorMaterial(Material_t* self, Material_t* source);
void Material_SetFloat(Material_t* self, VurdelString* name, float value);
void Material_SetVector(Material_t* self, VurdelString* name, Vector4_t value);
void Material_SetTexture(Material_t* self, VurdelString* name, Texture_t* texture);
bool Material_HasPropertyID(Material_t* self, int32_t nameID);
void Material_SetIntImpl(Material_t* self, int32_t nameID, int32_t value);
void Material_EnableKeyword(Material_t* self, VurdelString* keyword);
void Material_DisableKeyword(Material_t* self, VurdelString* keyword);
Shader_t* Shader_Find(VurdelString* name);
// `new Material(shader)`: the managed object gets its engine material.
void Material_ctorShader(Material_t* self, Shader_t* shader);
// The source drawn into the destination (null: the screen) with the pass
// of the material's shader.
void Graphics_Blit(Texture_t* source, RenderTexture_t* dest, Material_t* mat, int32_t pass);
}
