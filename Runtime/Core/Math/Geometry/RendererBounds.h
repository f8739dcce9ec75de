#pragma once
#include "Runtime/Core/Math/Geometry/AABB.h"

class Matrix4x4f;

// A renderer's bounds in the local space of its game object's transform:
// the renderer's local bounds through its world matrix and then the
// transform's world-to-local matrix. False with a zero box when the renderer
// has no extent. The game-object lookup of the renderer and the refresh of
// its transform information stay with the renderer code.
bool GetLocalBoundsFromRendererBounds(const AABB& rendererLocalBounds, const Matrix4x4f& rendererWorldMatrix,
                                      const Matrix4x4f& worldToLocal, AABB& result);
