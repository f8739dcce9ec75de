#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"

class GameObject;
class Material;
class MadeObjects;
class SerializedFileWriter;

inline ColorRGBAf FixtureColor(const float (&value)[4]) { return ColorRGBAf(value[0], value[1], value[2], value[3]); }

// A fixture level's game object showing the built-in mesh (a file of the
// built-in resources, builtinFile) at the position and scale, drawn with
// the material; null when the mesh components gave it no renderer.
GameObject* AddFixtureMeshObject(MadeObjects& made, SerializedFileWriter& writer, int32_t builtinFile, const char* name, const char* meshName,
                                 const Vector3f& position, const Vector3f& scale, Material& material);
