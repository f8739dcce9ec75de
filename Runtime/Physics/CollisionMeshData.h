#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Strings/String.h"

class Mesh;

// The collision geometry of a mesh: positions and 16-bit triangles, every
// sub-mesh as a triangle list, exact duplicate positions welded into one.
struct CollisionMeshData
{
    // Not brace-initialised: a label would become the first 16-bit element.
    CollisionMeshData() : positions(kMemTempAlloc), triangles(kMemTempAlloc), remap(kMemTempAlloc) {}

    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> triangles;
    // The kept vertex each extracted vertex became.
    dynamic_array<uint16_t> remap;
};

// False (with the error, naming the mesh) when the mesh cannot give
// collision data: no CPU copy, a non-finite position, a sub-mesh without
// indices or of a topology other than triangles and strips, or more distinct
// positions than 16-bit triangles reach. A mesh without vertices fails silently.
bool ExtractCollisionMeshData(const Mesh& mesh, CollisionMeshData& data);

// Merges positions that are exactly equal, rewriting the triangles; false
// when more than 65535 distinct positions remain (the data are then unusable).
bool WeldVertices(CollisionMeshData& data);

// "Mesh asset path \"\" Mesh name \"<name>\"", preceded by the scene path
// text of the mesh's owner when it has one: appended to the mesh's messages.
core::string CollisionMeshDescription(const Mesh& mesh);

// Topology names of the messages.
const char* TopologyName(int32_t topology);
