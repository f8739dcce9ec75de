#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/ParticleSystem/Rendering/ParticleVertexStreams.h"

class ParticleBuffer;
struct ParticleGeometryJobData;
struct ParticleGeometryScratch;

// Where each listed stream lives in a particle's staging record (null when
// not listed). The fixed streams point at the record's start: they only mark
// the stream as present.
using ParticleStreamSlots = uint8_t* [kMaxParticleVertexStreams];

// Fills one staging record of recordSize bytes per particle (buffer order,
// the count padded to four, the extra records repeating the last particle)
// with every per-particle value of the job's built list, stream by stream,
// and points the slots at them. Corner values (UVs, centre, corner index)
// only get their slot; velocity and speed get particle-space values that the
// generators replace. rotation3D: the caller turns particles by three angles,
// so the three-component rotation and spin streams carry all of them. Bytes
// no stream writes (UV2 and UV3 of quads) are zero.
void WriteParticleVertexStreams(uint8_t* staging, size_t recordSize, bool rotation3D, const ParticleGeometryJobData& job,
                                const ParticleBuffer& particles, const ParticleGeometryScratch& scratch, ParticleStreamSlots& slots);
