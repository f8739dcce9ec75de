/*
 * Turns a view frustum and a light into a short list of planes bounding the region whose casters
 * matter. The first loop classifies the six frustum planes against the light, keeps the bounding
 * ones and fills the adjusted copies. The later loops walk the ring of side planes, then the near
 * and far caps, and add a plane through an edge where the facing flags of its two planes differ.
 * Everything is appended through CasterPlaneBuilder, which reads the adjusted copies, so the first
 * loop has to finish before any edge is built.
 */
#include <initializer_list>
#include <cmath>

#include "Runtime/Camera/Lighting/LightingLimits.h"
#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"
#include "Runtime/Camera/Shadows/ShadowLimits.h"
#include "Runtime/Core/Math/Geometry/Frustum.h"
#include "Runtime/Core/Math/Geometry/Plane.h"

namespace
{
// Side planes around the frustum: left, bottom, right, top.
constexpr int kCasterSideRing[4] = {0, 2, 1, 3};
constexpr int kCasterNearPlane = 4;
constexpr int kCasterFarPlane = 5;

// Directions run left, right, bottom, top, near, far. Adding three neighbours gives a frustum
// corner in a clip space of -1 to 1: left + bottom - far = (-1, -1, -1), a near corner.
Vector3f CasterClipDirection(int plane)
{
    static const Vector3f kDirections[6] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, -1, 0),
                                            Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
    return kDirections[plane];
}

struct CasterPlaneBuilder
{
    bool orthographic;
    const Plane* planes;
    const Matrix4x4f& clipToWorld;
    Vector3f cameraPosition;
    bool directional;
    Vector3f lightVector;
    float nearScale;
    float farScale;
    Plane* out;
    int32_t count = 0;

    bool Full() const { return count >= kMaxShadowCasterCullingPlanes; }
    // Planes past the limit are dropped, which can only enlarge the volume: extra casters may be
    // kept, but none is lost.
    void Add(const Plane& plane)
    {
        if (!Full())
            out[count++] = plane;
    }

    // Scaling the offset from the camera slides the corner along its ray; with a farScale of 0.5,
    // a far corner 100 units away moves to 50.
    Vector3f EdgePoint(const Vector3f& clip) const
    {
        Vector3f world = ProjectPoint(clipToWorld, clip);
        if (!orthographic)
            world = cameraPosition + (world - cameraPosition) * (clip.z < 0.0f ? nearScale : farScale);
        return world;
    }

    // The plane through the edge between planes a and b (bounded by k) and
    // the light, facing the way the two planes face.
    void AddEdgePlane(int a, int b, int k)
    {
        const Vector3f mid = CasterClipDirection(a) + CasterClipDirection(b);
        const Vector3f start = EdgePoint(mid - CasterClipDirection(k));
        const Vector3f end = EdgePoint(mid + CasterClipDirection(k));
        const Vector3f outward = planes[a].normal + planes[b].normal;
        Vector3f normal;
        if (directional)
        {
            Vector3f edge = end - start;
            const float length = Magnitude(edge);
            // A collapsed edge becomes zero, so its cross product is zero too and the length test
            // below drops it, as it does an edge parallel to the light.
            edge = length > 1e-5f ? edge / length : Vector3f(0.0f, 0.0f, 0.0f);
            normal = Cross(edge, lightVector);
            const float crossLength = Magnitude(normal);
            if (crossLength < 0.001f)
                return;
            normal = normal / crossLength;
        }
        else
        {
            normal = Cross(end - start, lightVector - start);
            const float crossLength = Magnitude(normal);
            if (crossLength <= 0.0f)
                return;
            normal = normal / crossLength;
        }
        float distance = -Dot(normal, start);
        // Negating both normal and distance keeps the same plane but swaps the side it accepts.
        if (Dot(outward, normal) < 0.0f)
        {
            normal = -normal;
            distance = -distance;
        }
        Add(Plane(normal, distance));
    }
};
} // namespace

int32_t CalculateShadowCasterCullingPlanes(bool orthographic, const Plane planes[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                                           int32_t lightType, const Vector3f& lightVector, Plane* outPlanes, const bool skip[6], float nearScale,
                                           float farScale)
{
    const bool directional = lightType == kLightDirectional;
    Plane adjusted[6];
    bool facing[6];
    bool valid[6];
    CasterPlaneBuilder builder{orthographic, adjusted, clipToWorld, cameraPosition, directional, lightVector, nearScale, farScale, outPlanes};
    for (int i = 0; i < 6; ++i)
    {
        adjusted[i] = planes[i];
        bool candidate;
        if (directional)
        {
            const float d = Dot(planes[i].normal, lightVector);
            facing[i] = d < 0.0f;
            valid[i] = true;
            candidate = d < 0.0f;
        }
        else
        {
            // The light's signed distance, positive inside. At -0.004 the plane is still kept, and
            // subtracting s from its distance makes it pass through the light.
            const float s = Dot(planes[i].normal, lightVector) + planes[i].distance;
            candidate = s > -0.01f;
            facing[i] = true;
            valid[i] = s >= 0.01f;
            // A light just outside moves the plane onto itself.
            if (s < 0.0f)
                adjusted[i].distance -= s;
        }
        if (candidate && !skip[i])
            builder.Add(adjusted[i]);
    }
    for (int r = 0; r < 4 && !builder.Full(); ++r)
    {
        const int p = kCasterSideRing[r];
        const int q = kCasterSideRing[(r + 1) % 4];
        if (!skip[p] && facing[p] != facing[q] && valid[p] && valid[q])
            builder.AddEdgePlane(p, q, kCasterFarPlane);
    }
    for (int cap : {kCasterNearPlane, kCasterFarPlane})
    {
        if (skip[cap])
            continue;
        for (int r = 0; r < 4 && !builder.Full(); ++r)
        {
            const int s = kCasterSideRing[r];
            const int next = kCasterSideRing[(r + 1) % 4];
            // The neighbour next bounds the cap edge: its direction, subtracted and added, gives
            // the two end corners.
            if (facing[s] != facing[cap] && valid[s] && valid[cap])
                builder.AddEdgePlane(cap, s, next);
        }
    }
    return builder.count;
}
