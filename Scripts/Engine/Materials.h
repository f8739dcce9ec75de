#pragma once
#include <cstdint>

#include "Scripts/Engine/RenderingObjects.h"

// The material, shader and blit calls other scripts make (image effects).
namespace KestuEngine
{
Shader_t* Shader_Find(VurdelString* name);
// `new Material(shader)`: the managed object gets its engine material.
void Material_ctorShader(Material_t* self, Shader_t* shader);
void Material_SetFloat(Material_t* self, VurdelString* name, float value);
void Material_SetVector(Material_t* self, VurdelString* name, Vector4_t value);
void Material_SetTexture(Material_t* self, VurdelString* name, Texture_t* texture);
// The source drawn into the destination (null: the screen) with the pass
// of the material's shader.
void Graphics_Blit(Texture_t* source, RenderTexture_t* dest, Material_t* mat, int32_t pass);
}
