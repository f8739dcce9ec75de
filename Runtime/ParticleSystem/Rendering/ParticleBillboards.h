#pragma once
#include <cstddef>

class ParticleBuffer;
struct ParticleGeometryJobData;
struct ParticleGeometryScratch;
struct ParticleSheetState;

// Writes four vertices per particle (corners top-left, top-right,
// bottom-right, bottom-left) in the default 36-byte layout or the job's
// custom one, four particles at a time, shaped by the job's render mode
// (billboard, stretched, horizontal or vertical; other modes write nothing):
// the particle count padded to a multiple of four quads, the lanes past the
// count repeating the last particle. Particles come in the scratch's sort
// order when it has one. Plain billboards take their orientation from the
// job's alignment and their rotation kind from the buffer's 3D rotation;
// pivots are applied when the job has one or the sheet draws sprites. Each
// combination is a compile-time specialisation. Answers the vertices written;
// outputBytes is what the request reserved: a request too small for the
// quads gets nothing (and an assertion in the test build).
size_t GenerateBillboardVertices(void* output, size_t outputBytes, const ParticleGeometryJobData& job, const ParticleSheetState& sheet,
                                 const ParticleBuffer& particles, const ParticleGeometryScratch& scratch);

// Cosine and sine of 2 pi t from a polynomial over a quarter turn (error
// about 1.3e-8, no table): what every billboard rotation uses.
void ParticleSinCos2Pi(float t, float& sine, float& cosine);
