/*
 * Builds a plane from a normal and a point, and finds where a ray meets it. The constructor stores
 * the normal normalised and derives the distance from it, and the raycast relies on both. Printing
 * goes through a shared float formatter.
 */
#include "Scripts/Engine/Plane.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Vector.h"

namespace KestuEngine
{
void Plane_ctor(Plane_t* self, Vector3_t inNormal, Vector3_t inPoint)
{
    // A normal too short to normalise stays zero, and so does the distance.
    self->m_Normal = Vector3_Normalize(inNormal);
    // Uses the stored unit normal, not inNormal. Normal (0, 2, 0) through point (0, 2, 0) gives
    // (0, 1, 0) and distance -2.
    self->m_Distance = -Vector3_Dot(self->m_Normal, inPoint);
}

bool Plane_Raycast(Plane_t* self, Ray_t ray, float* enter)
{
    VURDEL_METHOD_FRAME(Plane_Raycast);
    const float vdot = Vector3_Dot(ray.direction, self->m_Normal);
    // With that plane, a ray from (0, 5, 0) along (0, -1, 0) has vdot -1 and ndot -5 + 2 = -3, so
    // enter is 3.
    const float ndot = -Vector3_Dot(ray.origin, self->m_Normal) - self->m_Distance;
    if (Mathf_Approximately(vdot, 0.0f))
    {
        *enter = 0.0f;
        // A ray parallel to the plane counts as a miss, even when it lies in it.
        return false;
    }
    // Measured in units of the direction's length, which need not be 1.
    *enter = ndot / vdot;
    // A plane behind the origin gives false but leaves a negative enter; an origin on the plane
    // also gives false.
    return *enter > 0.0f;
}

namespace
{
Vector3_t Plane_get_normal(Plane_t* self) { return self->m_Normal; }
float Plane_get_distance(Plane_t* self) { return self->m_Distance; }
VurdelString* Plane_ToString(Plane_t* self)
{
    const float values[] = {self->m_Normal.x, self->m_Normal.y, self->m_Normal.z, self->m_Distance};
    // The order of the four values has to match {0} to {3} in FormatText.
    return FormatFloats(vurdel::ClassOf<Plane_t>(), values, 4);
}
}

VURDEL_CLASS(Plane_t, "KestuEngine.dll", "public struct KestuEngine.Plane")
{
    VURDEL_CONSTANT("private const string FormatText = \"(normal:({0:F1}, {1:F1}, {2:F1}), distance:{3:F1})\"");
    VURDEL_FIELD("private Vector3 m_Normal", m_Normal);
    VURDEL_FIELD("private float m_Distance", m_Distance);
    VURDEL_METHOD("public .ctor(Vector3 inNormal, Vector3 inPoint)", Plane_ctor);
    VURDEL_METHOD("public Vector3 get_normal()", Plane_get_normal);
    VURDEL_METHOD("public float get_distance()", Plane_get_distance);
    VURDEL_METHOD("public bool Raycast(Ray ray, out float enter)", Plane_Raycast);
    VURDEL_METHOD("public override string ToString()", Plane_ToString);
}
}
