/*
 * Lays out per-particle shader values as interleaved records, one record per particle.
 * WriteParticleVertexStreams walks the built stream list once, gives each stream the next free
 * offset, notes its address in the slots and picks a small function for its value, which
 * WritePerParticle then runs over all records. The list order therefore fixes the record layout,
 * and the widths of the listed streams together must fit in recordSize. Optional particle arrays
 * that are switched off read as zero.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleStreamWriter.h"

#include <cmath>
#include <cstring>

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJobData.h"

namespace
{
// Writes `floats` values per particle, value(p, k) for component k.
template <class Value>
void WritePerParticle(uint8_t* base, size_t recordSize, size_t records, size_t count, int floats, Value value)
{
    for (size_t record = 0; record < records; ++record)
    {
        // With 5 particles and 8 records, records 5 to 7 read particle 4. The count must be at
        // least 1, or count - 1 would wrap; the caller returns early for an empty buffer.
        const size_t p = record < count ? record : count - 1;
        // The widest stream has four components, so floats must not exceed 4.
        float values[4];
        for (int k = 0; k < floats; ++k)
            values[k] = value(p, k);
        std::memcpy(base + record * recordSize, values, sizeof(float) * static_cast<size_t>(floats));
    }
}

// The array is not indexed when its flag is off, so it need not hold any values then.
float ArrayOrZero(const ParticleFloats& values, bool present, size_t p) { return present ? values[p] : 0.0f; }
}

void WriteParticleVertexStreams(uint8_t* staging, size_t recordSize, bool rotation3D, const ParticleGeometryJobData& job,
                                const ParticleBuffer& particles, const ParticleGeometryScratch& scratch, ParticleStreamSlots& slots)
{
    // Done before the early return, so an empty buffer leaves all slots null.
    for (uint8_t*& slot : slots)
        slot = nullptr;
    const size_t count = particles.Count();
    const size_t records = (count + 3) & ~size_t(3);
    std::memset(staging, 0, records * recordSize);
    if (count == 0)
        return;

    // Sizes changed over the particle's life replace the starting sizes when they are present.
    const ParticleFloats* sizes = particles.currentSizeOn ? particles.currentSize : particles.size;
    // Both the sheet flag and the computed frames are needed; without either, the two sheet
    // streams are 0.
    const bool frames = (job.sheetWord & kParticleSheetFrames) != 0 && scratch.sheetFrames != nullptr;
    const float frameCount = job.sheetFrameCount;
    size_t offset = 0;
    for (int i = 0; i < kMaxParticleVertexStreams && job.builtStreams[i] != kParticleStreamEnd; ++i)
    {
        const uint32_t id = job.builtStreams[i];
        uint8_t* base = staging + offset;
        const int floats = GetParticleStreamFloatCount(id);
        // A fixed stream takes no room in the record, so the offset stays where it is.
        if (IsFixedParticleStream(id))
        {
            slots[id] = staging;
            continue;
        }
        // The slot stays null and the offset unchanged, so the streams after it keep contiguous
        // places.
        if (floats == 0)
        {
            ReportUnexpectedParticleStream(id);
            continue;
        }
        // The offset moves on even for corner streams that are not written here: a three-float
        // stream at 0 puts the next one at 12.
        slots[id] = base;
        offset += 4u * static_cast<size_t>(floats);
        const auto write = [&](auto value) { WritePerParticle(base, recordSize, records, count, floats, value); };
        switch (id)
        {
        case kParticleStreamUV0:
        case kParticleStreamUV1:
        case kParticleStreamUV2:
        case kParticleStreamUV3:
        case kParticleStreamCenter:
        case kParticleStreamCornerIndex:
            break; // per corner: the generators fill them
        case kParticleStreamVelocity:
            write([&](size_t p, int k) { return particles.velocity[k][p] + particles.animatedVelocity[k][p]; });
            break;
        case kParticleStreamSpeed:
            write([&](size_t p, int) {
                float sum = 0.0f;
                for (int axis = 0; axis < 3; ++axis)
                {
                    const float v = particles.velocity[axis][p] + particles.animatedVelocity[axis][p];
                    sum += v * v;
                }
                return std::sqrt(sum);
            });
            break;
        // A sheet value of 0.3 with 8 frames is frame 2.4, so the blend is 0.4; the sheet frame
        // stream below keeps the whole 2.4.
        case kParticleStreamSheetBlend:
            write([&](size_t p, int) {
                const float frame = frames ? scratch.sheetFrames[p] * frameCount : 0.0f;
                return frame - std::floor(frame);
            });
            break;
        case kParticleStreamSheetFrame:
            write([&](size_t p, int) { return frames ? scratch.sheetFrames[p] * frameCount : 0.0f; });
            break;
        // Without separate axis sizes only the first array is read, and its value is repeated for
        // each component.
        case kParticleStreamSize1:
        case kParticleStreamSize2:
        case kParticleStreamSize3:
            write([&](size_t p, int k) { return particles.size3D ? sizes[k][p] : sizes[0][p]; });
            break;
        case kParticleStreamRotation1:
            write([&](size_t p, int) { return particles.rotation[2][p]; });
            break;
        // Axis 2 is the one angle used by flat particles, so it is written in either case; the
        // other two need rotation3D.
        case kParticleStreamRotation3:
            write([&](size_t p, int k) { return k == 2 ? particles.rotation[2][p] : (rotation3D ? particles.rotation[k][p] : 0.0f); });
            break;
        case kParticleStreamSpin1:
            write([&](size_t p, int) { return ArrayOrZero(particles.angularVelocity[2], particles.angularVelocityOn, p); });
            break;
        case kParticleStreamSpin3:
            write([&](size_t p, int k) {
                return ArrayOrZero(particles.angularVelocity[k], particles.angularVelocityOn && (k == 2 || rotation3D), p);
            });
            break;
        // Age is stored in percent: 25 becomes 0.25.
        case kParticleStreamAgeFraction:
            write([&](size_t p, int) { return particles.age[p] * 0.01f; });
            break;
        case kParticleStreamInverseLifetime:
            write([&](size_t p, int) { return particles.inverseLifetime[p]; });
            break;
        // These families are told apart by identifier range, so the identifiers within a family
        // must stay consecutive. The last branch takes whatever identifier with a width is left,
        // as noise impulse.
        default:
            if (id >= kParticleStreamFixedRandom1 && id <= kParticleStreamFixedRandom4)
                write([&](size_t p, int k) { return ParticleFixedRandom(particles.randomSeed[p], static_cast<uint32_t>(k)); });
            else if (id >= kParticleStreamFrameRandom1 && id <= kParticleStreamFrameRandom4)
                write([&](size_t p, int k) { return ParticleFrameRandom(particles.randomSeed[p], particles.age[p], static_cast<uint32_t>(k)); });
            else if (id >= kParticleStreamCustomA1 && id <= kParticleStreamCustomB4)
            {
                // The B identifiers follow the A ones, so one comparison picks the channel.
                const int channel = id >= kParticleStreamCustomB1 ? 1 : 0;
                write([&](size_t p, int k) { return ArrayOrZero(particles.customData[channel][k], particles.customDataOn[channel], p); });
            }
            else if (id >= kParticleStreamNoiseTotal1 && id <= kParticleStreamNoiseTotal3)
                write([&](size_t p, int k) { return ArrayOrZero(particles.noiseSum[k], particles.noiseSumOn, p); });
            else
                write([&](size_t p, int k) { return ArrayOrZero(particles.noiseImpulse[k], particles.noiseImpulseOn, p); });
            break;
        }
    }
}
