/*
 * Bounds how far a velocity or force curve can carry a particle over the longest lifetime, as a
 * box around zero displacement in the emitter's local axes.
 */
#include "Runtime/ParticleSystem/Modules/MotionDisplacement.h"

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/CurveRanges.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"

void MotionDisplacementBox(const MinMaxCurve* const (&curves)[3], bool twice, bool inWorldSpace, const Matrix4x4f& worldToLocal, float longestLifetime,
                           Vector3f& minimum, Vector3f& maximum)
{
    // For a lifetime of 5, a range of -1 to 2 becomes -5 to 10 with the single integral and -25 to
    // 50 with the double one.
    const float factor = twice ? longestLifetime * longestLifetime : longestLifetime;
    MinMaxAABB box;
    for (int a = 0; a < 3; ++a)
    {
        // The range builders rebuild cubic forms in the curve they are given.
        MinMaxCurve copy(*curves[a]);
        const MinMaxCurveRange range = twice ? GetDoubleIntegralRange(copy) : GetIntegralRange(copy);
        box.m_Min[a] = factor * range.min;
        box.m_Max[a] = factor * range.max;
    }
    if (inWorldSpace)
    {
        Matrix4x4f turn = worldToLocal;
        // A displacement has no origin, so the translation must not shift it.
        turn.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        MinMaxAABB turned;
        TransformAABBCorners(box, turn, turned);
        box = turned;
    }
    minimum = box.m_Min;
    maximum = box.m_Max;
}
