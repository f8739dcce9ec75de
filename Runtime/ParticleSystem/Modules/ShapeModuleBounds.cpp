/*
 * Builds a local box in three steps: the shape's own extent by type, the scale per axis, then
 * growth by the directions particles can take times their travel. The box and both travels are
 * read and written in place. The shape's position and rotation are not applied here.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/Modules/ShapeModule.h"

void ShapeModule::CalculateProceduralBounds(Vector3f& minimum, Vector3f& maximum, const Vector3f& shapeScale, float& travelLow,
                                            float& travelHigh) const
{
    const float r = radius.value;
    const float t = donutRadius;
    const float radians = angle / 360.0f * 2.0f * 3.14159265f;
    const float sinAngle = std::sin(radians), cosAngle = std::cos(radians);
    switch (type)
    {
    case kShapeSphere: minimum = Vector3f(-r, -r, -r), maximum = Vector3f(r, r, r); break;
    case kShapeHemisphere: minimum = Vector3f(-r, -r, 0.0f), maximum = Vector3f(r, r, r); break;
    case kShapeCone: minimum = Vector3f(-r, -r, 0.0f), maximum = Vector3f(r, r, 0.0f); break;
    case kShapeBox:
    case kShapeBoxSurface:
    case kShapeBoxEdges: minimum = Vector3f(-0.5f, -0.5f, -0.5f), maximum = Vector3f(0.5f, 0.5f, 0.5f); break;
    case kShapeConeVolume:
    {
        // The rim widens along the slanted side: radius 1, length 5 and 30 degrees give 1 + 2.5 =
        // 3.5 at a height of 4.33.
        const float e = r + length * sinAngle;
        minimum = Vector3f(-e, -e, 0.0f), maximum = Vector3f(e, e, length * cosAngle);
        break;
    }
    case kShapeCircle: minimum = Vector3f(-r, -r, -0.1f), maximum = Vector3f(r, r, 0.1f); break;
    case kShapeEdge: minimum = Vector3f(-r, -0.1f, -0.1f), maximum = Vector3f(r, 0.1f, 0.1f); break;
    case kShapeDonut: minimum = Vector3f(-(r + t), -(r + t), -t), maximum = Vector3f(r + t, r + t, t); break;
    case kShapeMesh:
    case kShapeMeshRenderer:
    case kShapeSkinnedMeshRenderer: minimum = meshBounds.GetMin(), maximum = meshBounds.GetMax(); break;
    default: break; // the caller's box
    }
    // Scaling comes before the growth, so the travel distances themselves are not scaled.
    for (int a = 0; a < 3; ++a)
    {
        minimum[a] *= m_Scale[a] * shapeScale[a];
        maximum[a] *= m_Scale[a] * shapeScale[a];
    }
    Vector3f low(-1.0f, -1.0f, -1.0f), high(1.0f, 1.0f, 1.0f);
    // The base cone is left out because its random blend stays within the disc, so its directions
    // keep inside the cone's angle.
    const bool anyDirection = randomDirectionAmount > 0.0f && type != kShapeCone;
    if (anyDirection)
    {
        travelLow = std::fabs(travelLow);
        travelHigh = std::fabs(travelHigh);
    }
    else if (type == kShapeHemisphere)
        low.z = 0.0f;
    else if (type == kShapeCone || type == kShapeConeVolume)
        low = Vector3f(-sinAngle, -sinAngle, 0.0f), high = Vector3f(sinAngle, sinAngle, 1.0f);
    else if (type == kShapeBox || type == kShapeBoxSurface || type == kShapeBoxEdges)
        low = Vector3f(0.0f, 0.0f, 0.0f), high = Vector3f(0.0f, 0.0f, 1.0f);
    else if (type == kShapeEdge)
        low = Vector3f(0.0f, 0.0f, 0.0f), high = Vector3f(0.0f, 1.0f, 0.0f);
    // The absolute values above can reverse the order: -5 and 2 become 5 and 2.
    const float largest = std::max(travelLow, travelHigh);
    const float smallest = std::min(travelLow, travelHigh);
    for (int a = 0; a < 3; ++a)
    {
        // With low -1 and a travel of 5, a minimum of -1 moves to -6; the outer min keeps a
        // negative travel from shrinking the box.
        minimum[a] = std::min(minimum[a], minimum[a] + low[a] * largest);
        maximum[a] = std::max(maximum[a], maximum[a] + high[a] * largest);
        // A negative travel swaps which direction gives the lower end, so both products are
        // compared.
        const float lo = std::min(low[a] * smallest, high[a] * smallest);
        const float hi = std::max(low[a] * smallest, high[a] * smallest);
        minimum[a] = std::min(minimum[a], lo);
        maximum[a] = std::max(maximum[a], hi);
    }
}
