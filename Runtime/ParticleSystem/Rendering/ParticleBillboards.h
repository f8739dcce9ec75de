#pragma once
#include <cstddef>

class ParticleBuffer;
struct ParticleGeometryJobData;
struct ParticleGeometryScratch;
struct ParticleSheetState;

// Billboard orientations, each a compile-time specialisation of the generator.
enum class BillboardOrientation
{
    kFixedBasis, // the camera's, the world's or the system's axes
    kFacing,     // each particle turned towards the camera position
    kVelocity,   // each particle's forward axis along its velocity
};

// Writes four vertices per particle (corners top-left, top-right,
// bottom-right, bottom-left) in the default 36-byte layout or the job's
// custom one, four particles at a time:
// the particle count padded to a multiple of four quads, the lanes past the
// count repeating the last particle. Particles come in the scratch's sort
// order when it has one. The orientation follows the job's alignment, the
// rotation kind the buffer's 3D rotation, and pivots are applied when the
// job has one or the sheet draws sprites. Answers the vertices written;
// outputBytes is what the request reserved: a request too small for the
// quads gets nothing (and an assertion in the test build).
size_t GenerateBillboardVertices(void* output, size_t outputBytes, const ParticleGeometryJobData& job, const ParticleSheetState& sheet,
                                 const ParticleBuffer& particles, const ParticleGeometryScratch& scratch);

// The same with the compile-time choices spelled out.
template <BillboardOrientation kOrientation, bool kRotation3D, bool kPivots>
size_t GenerateBillboardVerticesWith(void* output, size_t outputBytes, const ParticleGeometryJobData& job, const ParticleSheetState& sheet,
                                     const ParticleBuffer& particles, const ParticleGeometryScratch& scratch);

// Cosine and sine of 2 pi t from a polynomial over a quarter turn (error
// about 1.3e-8, no table): what every billboard rotation uses.
void ParticleSinCos2Pi(float t, float& sine, float& cosine);
