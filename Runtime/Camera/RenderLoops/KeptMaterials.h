#pragma once
#include "Runtime/Core/Objects/InstanceID.h"

class Material;
class Shader;

// The hidden materials the render loops make once and keep by instance ID,
// so that one destroyed behind their back is made again.

// The kept material while it lives; else one made from the shader the
// script mapper finds by name (or the fallback when it finds none), kept.
// Null when there is no shader.
Material* KeptHiddenMaterial(InstanceID& kept, const char* shaderName, Shader* fallback = nullptr);
// Destroys a kept material and forgets it.
void DestroyKeptMaterial(InstanceID& kept);
