#pragma once
#include "Runtime/Core/Math/Vector3.h"

// How a camera looks at each cube face, in face order +X, -X, +Y, -Y, +Z,
// -Z: its right and up axes and the axis behind it (the face lies along
// -back). Up is -Y for the X and Z faces, +Z for +Y and -Z for -Y. Point
// light shadows and the GI environment render their cubes with it.
struct CubeFaceBasis
{
    Vector3f right, up, back;
};

inline const CubeFaceBasis& GetCubeFaceBasis(int face)
{
    static const CubeFaceBasis kFaces[6] = {
        {Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0)}, {Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(1, 0, 0)},
        {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0)},   {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)},
        {Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1)},  {Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1)}};
    return kFaces[face];
}
