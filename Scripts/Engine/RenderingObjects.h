#pragma once
#include "Scripts/Engine/EngineObject.h"

// The rendering objects the canvas classes take and give. Their own members
// are translated with their families; here they are only the types.
namespace KestuEngine
{
struct Camera_t : Behaviour_t
{
};
struct Material_t : Object_t
{
};
struct Texture_t : Object_t
{
};
struct Mesh_t : Object_t
{
};
}
