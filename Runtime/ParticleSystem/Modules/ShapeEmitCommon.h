#pragma once
#include <cstddef>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Math/Vector3.h"

class ParticleBuffer;
class ShapeModule;

// What the primitive and the mesh shapes share: four lanes of places and
// directions and the step that writes them into the particles.
namespace shape_emit
{
struct Lanes3
{
    float x[kRandomLaneCount] = {};
    float y[kRandomLaneCount] = {};
    float z[kRandomLaneCount] = {};
};

// What one emission call needs beside the module.
struct EmitCall
{
    ParticleBuffer& buffer;
    RandomState4& generator;
    const Matrix3x3f& emitter;
    Matrix3x3f shape;
    Vector3f shapePosition;
    size_t first;
    size_t count;
    bool deriveAxes;
};

// The common last step of one group of four from `group`: blends, random
// offset, the shape and emitter transforms, alignment and rotation axes.
void WriteEmittedParticles(const ShapeModule& m, EmitCall& call, size_t group, Lanes3& p, Lanes3& d, float randomDirectionAmount);

// The mesh types' sampling of the module's held geometry (ShapeModuleMeshEmit.cpp).
void EmitFromMesh(const ShapeModule& m, EmitCall& call);
} // namespace shape_emit
