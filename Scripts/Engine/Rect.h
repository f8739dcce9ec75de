#pragma once
#include "Scripts/Engine/ScriptValueTypes.h"

// Rect, Ray, the raycast hits, IntRange and Random.
namespace KestuEngine
{
// Half-open: the left and bottom edges are inside, the right and top are not.
inline bool Rect_Contains(Rect_t* self, Vector2_t p)
{
    return p.x >= self->x && p.x < self->x + self->width && p.y >= self->y && p.y < self->y + self->height;
}
inline bool Rect_Contains3(Rect_t* self, Vector3_t p) { return Rect_Contains(self, Vector2_t{p.x, p.y}); }
// Strict on every edge: rectangles that only share an edge do not overlap.
inline bool Rect_Overlaps(Rect_t* self, Rect_t other)
{
    return other.x + other.width > self->x && other.x < self->x + self->width && other.y + other.height > self->y &&
           other.y < self->y + self->height;
}
bool Rect_OverlapsInverse(Rect_t* self, Rect_t other, bool allowInverse);
void Rect_set_xMin(Rect_t* self, float value);
void Rect_set_yMin(Rect_t* self, float value);
void Rect_set_xMax(Rect_t* self, float value);
void Rect_set_yMax(Rect_t* self, float value);
bool Rect_op_Equality(Rect_t a, Rect_t b);
bool Rect_Equals(Rect_t* self, VurdelObject* other);
int32_t Rect_GetHashCode(Rect_t* self);
VurdelString* Rect_ToString(Rect_t* self);

// The direction is stored normalised (zero when no longer than 1e-5).
void Ray_ctor(Ray_t* self, Vector3_t origin, Vector3_t direction);
Vector3_t Ray_PointAlong(Ray_t* self, float distance);
VurdelString* Ray_ToString(Ray_t* self);

int32_t IntRange_get_end(IntRange_t* self);

// Through the internal calls; both draw from the engine's one generator.
float Random_Range(float min, float max);
int32_t Random_RangeInt(int32_t min, int32_t max);
}
