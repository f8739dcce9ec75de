#pragma once
#include "Scripts/Engine/ScriptValueTypes.h"

// A plane as a unit normal and the signed distance term: points p on it
// satisfy Dot(m_Normal, p) + m_Distance = 0.
namespace KestuEngine
{
struct Plane_t
{
    Vector3_t m_Normal;
    float m_Distance;
};

void Plane_ctor(Plane_t* self, Vector3_t inNormal, Vector3_t inPoint);
bool Plane_Raycast(Plane_t* self, Ray_t ray, float* enter);
}
