#pragma once
#include <cstdint>

class Matrix4x4f;
struct TransformHierarchy;

// The inverse of an affine world matrix that stays finite when its 3 x 3
// part is singular: the columns are first brought to a root-mean-square
// length of 1, a nearly singular part takes its pseudo-inverse (singular
// values below 1e-6 dropped), and a part with every column near zero inverts
// to zero.
void InvertWorldMatrixStably(const Matrix4x4f& world, Matrix4x4f& inverse);

// World to local of the entry's world position and rotation alone, with each
// ancestor's mirroring scale folded into the rotation.
void CalculateRigidWorldToLocal(const TransformHierarchy& hierarchy, uint32_t index, Matrix4x4f& out);
