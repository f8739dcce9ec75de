#pragma once
#include "Runtime/Core/Strings/String.h"

class Object;

// Stand-in until mesh colliders exist: the mesh part of a mesh collider's
// deferred message (", Mesh asset path \"...\" Mesh name \"...\""), empty.
core::string PendingMeshDetail(Object& meshCollider);
