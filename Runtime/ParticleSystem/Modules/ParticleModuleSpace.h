#pragma once
#include "Runtime/Core/Math/Matrix3x3.h"

class Matrix4x4f;
struct Vector3f;

// The 3x3 matrix a velocity or force module applies to its vectors to bring
// them from the module's space into the simulation space, scaled by the
// particle scale where the result is in world units.
void ComputeModuleSpaceMatrix(Matrix3x3f& out, bool simulationIsWorld, bool moduleIsWorld, const Matrix4x4f& emitterMatrix,
                              const Matrix4x4f& inverseEmitterMatrix, const Vector3f& particleScale);
// The pair a limiting module applies before and after it limits a vector:
// into the module's space and back. Identities and false when both spaces agree.
bool ComputeModuleSpaceMatrices(Matrix3x3f& into, Matrix3x3f& back, bool simulationIsWorld, bool moduleIsWorld, const Matrix4x4f& emitterMatrix,
                                const Matrix4x4f& inverseEmitterMatrix);
