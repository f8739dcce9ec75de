#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/Allocation.h"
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

// The per-particle records of a custom layout: on the stack when small.
class ParticleStagingArea
{
public:
    explicit ParticleStagingArea(size_t bytes)
    {
        if (bytes + 15 <= sizeof(m_Stack))
            m_Data = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(m_Stack) + 15) & ~uintptr_t(15));
        else
            m_Data = m_Heap = static_cast<uint8_t*>(KESTU_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
    }
    ~ParticleStagingArea()
    {
        if (m_Heap != nullptr)
            KESTU_FREE(kMemTempAlloc, m_Heap);
    }
    ParticleStagingArea(const ParticleStagingArea&) = delete;
    ParticleStagingArea& operator=(const ParticleStagingArea&) = delete;
    uint8_t* Data() const { return m_Data; }

private:
    uint8_t m_Stack[1999];
    uint8_t* m_Data = nullptr;
    uint8_t* m_Heap = nullptr;
};
