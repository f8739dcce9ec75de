#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

// The value types of the scripting API as translated code holds them: plain
// structs with the engine's own layouts (checked beside each family's
// bodies), passed to internal calls as the address of a caller-side copy.
namespace KestuEngine
{
struct Vector2_t
{
    struct Statics;  // the class constants, defined beside the bodies
    float x, y;
};

struct Vector3_t
{
    struct Statics;  // the class constants, defined beside the bodies
    float x, y, z;
};

struct Vector4_t
{
    struct Statics;  // the class constants, defined beside the bodies
    float x, y, z, w;
};

struct Quaternion_t
{
    struct Statics;  // the class constants, defined beside the bodies
    float x, y, z, w;
};

// Column-major: row r, column c at m[4c + r].
struct Matrix4x4_t
{
    struct Statics;  // the class constants, defined beside the bodies
    float m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33;
};

struct Color_t
{
    float r, g, b, a;
};

struct Color32_t
{
    uint8_t r, g, b, a;
};

// An axis-aligned box as its centre and extents, the engine's AABB layout.
struct Bounds_t
{
    Vector3_t m_Center;
    Vector3_t m_Extents;
};

struct Rect_t
{
    float x, y, width, height;
};

struct Ray_t
{
    Vector3_t origin;
    Vector3_t direction;
};

struct Collider_t;
struct Collider2D_t;

// Filled by the physics queries; the unnamed words are theirs.
struct RaycastHit_t
{
    Vector3_t m_Point;
    Vector3_t m_Normal;
    uint32_t m_FaceID;
    float m_Distance;
    Vector2_t m_UV;
    VurdelObject* m_Collider;
};

struct RaycastHit2D_t
{
    Vector2_t m_Centroid;
    Vector2_t m_Point;
    Vector2_t m_Normal;
    float m_Distance;
    float m_Fraction;
    VurdelObject* m_Collider;
};

struct IntRange_t
{
    int32_t start;
    int32_t length;
};
}
