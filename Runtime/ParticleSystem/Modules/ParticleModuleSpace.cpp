/*
 * Builds the 3x3 matrices that carry vectors between emitter-local and world space, chosen by
 * comparing the simulation's space with the module's. One function gives a single matrix, with the
 * particle scale on some paths; the other gives an unscaled pair, there and back.
 */
#include "Runtime/ParticleSystem/Modules/ParticleModuleSpace.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

void ComputeModuleSpaceMatrix(Matrix3x3f& out, bool simulationIsWorld, bool moduleIsWorld, const Matrix4x4f& emitterMatrix,
                              const Matrix4x4f& inverseEmitterMatrix, const Vector3f& particleScale)
{
    if (simulationIsWorld != moduleIsWorld)
    {
        if (simulationIsWorld)
        {
            out = Matrix3x3f(emitterMatrix);
            return;
        }
        out = Matrix3x3f(inverseEmitterMatrix);
        const float scale[3] = {particleScale.x, particleScale.y, particleScale.z};
        // Scaling whole columns equals inverse × diag(scale): with column vectors, each world
        // component is scaled before it is turned into local space.
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                out.Get(row, column) *= scale[column];
        return;
    }
    out.SetIdentity();
    // When both spaces are local the matrix stays a plain identity and the particle scale is not
    // used.
    if (simulationIsWorld)
    {
        out.Get(0, 0) = particleScale.x;
        out.Get(1, 1) = particleScale.y;
        out.Get(2, 2) = particleScale.z;
    }
}

bool ComputeModuleSpaceMatrices(Matrix3x3f& into, Matrix3x3f& back, bool simulationIsWorld, bool moduleIsWorld, const Matrix4x4f& emitterMatrix,
                                const Matrix4x4f& inverseEmitterMatrix)
{
    if (simulationIsWorld == moduleIsWorld)
    {
        into.SetIdentity();
        back.SetIdentity();
        return false;
    }
    // A world simulation goes into the emitter's local space, a local one into the world.
    into = Matrix3x3f(simulationIsWorld ? inverseEmitterMatrix : emitterMatrix);
    // The pair undoes itself only as far as the two matrices passed in are inverses of each other.
    back = Matrix3x3f(simulationIsWorld ? emitterMatrix : inverseEmitterMatrix);
    return true;
}
