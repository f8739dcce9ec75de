#include "Scripts/Engine/Plane.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Vector.h"

namespace KestuEngine
{
void Plane_ctor(Plane_t* self, Vector3_t inNormal, Vector3_t inPoint)
{
    self->m_Normal = Vector3_Normalize(inNormal);
    self->m_Distance = -Vector3_Dot(self->m_Normal, inPoint);
}

bool Plane_Raycast(Plane_t* self, Ray_t ray, float* enter)
{
    const float vdot = Vector3_Dot(ray.direction, self->m_Normal);
    const float ndot = -Vector3_Dot(ray.origin, self->m_Normal) - self->m_Distance;
    if (Mathf_Approximately(vdot, 0.0f))
    {
        *enter = 0.0f;
        return false;
    }
    *enter = ndot / vdot;
    return *enter > 0.0f;
}

VURDEL_CLASS(Plane_t, "KestuEngine.dll", "public struct KestuEngine.Plane")
{
    VURDEL_FIELD("private Vector3 m_Normal", m_Normal);
    VURDEL_FIELD("private float m_Distance", m_Distance);
    VURDEL_METHOD("public .ctor(Vector3 inNormal, Vector3 inPoint)", Plane_ctor);
    VURDEL_METHOD("public bool Raycast(Ray ray, out float enter)", Plane_Raycast);
}
}
