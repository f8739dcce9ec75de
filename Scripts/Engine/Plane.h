#pragma once
#include "Scripts/Engine/ScriptValueTypes.h"

// Plane: points p with Dot(m_Normal, p) + m_Distance = 0, the normal of unit
// length (zero when made from a normal too short to normalise).
namespace KestuEngine
{
struct Plane_t
{
    Vector3_t m_Normal;
    float m_Distance;
};

void Plane_ctor(Plane_t* self, Vector3_t inNormal, Vector3_t inPoint);
// True when the ray meets the plane ahead of its origin; enter is the
// distance in units of the ray's direction (0 for a parallel ray).
bool Plane_Raycast(Plane_t* self, Ray_t ray, float* enter);
}
