#pragma once

class Matrix4x4f;
class MinMaxCurve;
struct Vector3f;

// The closed-form bounds of a velocity (or, with `twice`, a force) module:
// per axis the range of the curve's integral (double integral) over
// normalized age times the longest lifetime (its square). World-space curves
// are turned by the rotation and scale of the world-to-local matrix.
void MotionDisplacementBox(const MinMaxCurve* const (&curves)[3], bool twice, bool inWorldSpace, const Matrix4x4f& worldToLocal, float longestLifetime,
                           Vector3f& minimum, Vector3f& maximum);
