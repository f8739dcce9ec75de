/*
 * Checks the per-particle records that WriteParticleVertexStreams lays out for a chosen list of
 * streams. FillTwo sets up two particles with known values, and Write builds a job from the stream
 * list, runs the writer and returns the records with the slot addresses. The tests then read
 * single floats through At, whose index is the sum of the widths of the streams before it. The
 * number of floats in a record is passed by hand and has to cover the listed streams.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJobData.h"
#include "Runtime/ParticleSystem/Rendering/ParticleStreamWriter.h"
#include "Tests/Support/CapturedLog.h"

namespace particle_stream_writer_tests
{
struct Written
{
    std::vector<float> records; // recordFloats per record
    ParticleStreamSlots slots;
    size_t recordFloats;

    // The index counts floats within the record, not streams.
    float At(size_t record, size_t index) const { return records[record * recordFloats + index]; }
};

Written Write(std::initializer_list<int> ids, const ParticleBuffer& buffer, size_t recordFloats, const ParticleGeometryScratch& scratch = {},
              uint32_t sheetWord = 0)
{
    ParticleGeometryJobData job;
    // Filling the whole list with the end marker first terminates it right after the given
    // identifiers.
    std::memset(job.builtStreams, kParticleStreamEnd, sizeof(job.builtStreams));
    int i = 0;
    for (int id : ids)
        job.builtStreams[i++] = static_cast<uint8_t>(id);
    job.sheetWord = sheetWord;
    // With four frames, a sheet position of 0.3 becomes frame 1.2.
    job.sheetFrameCount = 4.0f;
    Written out;
    out.recordFloats = recordFloats;
    // Room is rounded up to a multiple of four records, so two particles get four. The -7 fill
    // tells a float that was not written from a written zero.
    out.records.assign(((buffer.Count() + 3) & ~size_t(3)) * recordFloats, -7.0f);
    WriteParticleVertexStreams(reinterpret_cast<uint8_t*>(out.records.data()), recordFloats * 4, false, job, buffer, scratch, out.slots);
    // The slots point into the records' storage. Returning by move or in place keeps that storage,
    // but a copy of a Written would still point into the original.
    return out;
}

void FillTwo(ParticleBuffer& buffer)
{
    buffer.Reserve(32);
    buffer.Resize(2);
    for (size_t p = 0; p < 2; ++p)
    {
        buffer.size[0][p] = 1.5f + static_cast<float>(p);
        buffer.randomSeed[p] = static_cast<uint32_t>(p);
        // Age is a percentage of the lifetime: 50 is expected back as the fraction 0.5.
        buffer.age[p] = 50.0f;
        buffer.inverseLifetime[p] = 0.25f;
        buffer.rotation[2][p] = 0.5f;
        for (int axis = 0; axis < 3; ++axis)
        {
            // The velocity (3, 0, 0) and the animated velocity (0, 4, 0) add up to a speed of 5.
            buffer.velocity[axis][p] = axis == 0 ? 3.0f : 0.0f;
            buffer.animatedVelocity[axis][p] = axis == 1 ? 4.0f : 0.0f;
        }
    }
}

TEST(ParticleStreamWriter, WritesPerParticleValuesInListOrderAndLeavesCornerSlotsToTheGenerators)
{
    ParticleBuffer buffer;
    FillTwo(buffer);
    // Position and color take no floats here. UV0 fills floats 0 and 1, the random values 2 to 5,
    // the size 6 and 7, the velocity 8 to 10, speed, age fraction and inverse lifetime 11 to 13,
    // and the rotation 14 to 16.
    const Written out = Write({kParticleStreamPosition, kParticleStreamColor, kParticleStreamUV0, kParticleStreamFixedRandom4, kParticleStreamSize2,
                               kParticleStreamVelocity, kParticleStreamSpeed, kParticleStreamAgeFraction, kParticleStreamInverseLifetime,
                               kParticleStreamRotation3},
                              buffer, 18);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(out.records.data());
    EXPECT_EQ(out.slots[kParticleStreamPosition], base);
    EXPECT_EQ(out.slots[kParticleStreamColor], base);
    EXPECT_EQ(out.slots[kParticleStreamUV0], base);
    // Eight bytes are the two floats of UV0.
    EXPECT_EQ(out.slots[kParticleStreamFixedRandom4], base + 8);
    EXPECT_EQ(out.slots[kParticleStreamNormal], nullptr);
    EXPECT_EQ(out.At(0, 0), 0.0f) << "corner slots start zeroed";
    const float seedZero[4] = {0.25165084f, 0.93606436f, 0.45969051f, 0.5123623f};
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(out.At(0, 2 + k), seedZero[k]);
    EXPECT_FLOAT_EQ(out.At(1, 2), seedZero[1]) << "seed 1 moves the values one component left";
    EXPECT_EQ(out.At(1, 6), 2.5f);
    EXPECT_EQ(out.At(1, 7), 2.5f) << "without 3D sizes, y repeats x";
    EXPECT_EQ(out.At(0, 8), 3.0f);
    EXPECT_EQ(out.At(0, 9), 4.0f);
    EXPECT_EQ(out.At(0, 10), 0.0f);
    EXPECT_EQ(out.At(0, 11), 5.0f);
    EXPECT_EQ(out.At(0, 12), 0.5f);
    EXPECT_EQ(out.At(0, 13), 0.25f);
    EXPECT_EQ(out.At(0, 14), 0.0f);
    EXPECT_EQ(out.At(0, 15), 0.0f);
    EXPECT_EQ(out.At(0, 16), 0.5f) << "without 3D rotation: 0, 0, z";
    // The padding records repeat the last particle.
    EXPECT_EQ(out.At(3, 6), 2.5f);
}

TEST(ParticleStreamWriter, AbsentDataWritesZerosAndSheetStreamsFollowTheFrames)
{
    ParticleBuffer buffer;
    FillTwo(buffer);
    const Written none = Write({kParticleStreamCustomA4, kParticleStreamNoiseTotal3, kParticleStreamSpin1, kParticleStreamSheetFrame}, buffer, 9);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(none.At(0, i), 0.0f) << i;

    buffer.EnableCustomData(0);
    // Set 0, component 2, particle 1, which is float 2 of record 1.
    buffer.customData[0][2][1] = 9.0f;
    // Times four frames these are 1.2 and 2.0, so the blends are the fractions 0.2 and 0.
    const float frames[2] = {0.3f, 0.5f};
    ParticleGeometryScratch scratch;
    scratch.sheetFrames = frames;
    const Written some = Write({kParticleStreamCustomA3, kParticleStreamSheetFrame, kParticleStreamSheetBlend}, buffer, 5, scratch, kParticleSheetFrames);
    EXPECT_EQ(some.At(1, 2), 9.0f);
    EXPECT_FLOAT_EQ(some.At(0, 3), 1.2f);
    EXPECT_NEAR(some.At(0, 4), 0.2f, 1e-6f);
    EXPECT_EQ(some.At(1, 4), 0.0f);
}

TEST(ParticleStreamWriter, AnUnexpectedIdentifierIsReportedEveryRunAndTakesNoSpace)
{
    ParticleBuffer buffer;
    FillTwo(buffer);
    CapturedLog log;
    for (int run = 0; run < 2; ++run)
    {
        const Written out = Write({60, kParticleStreamSize1}, buffer, 1);
        // The size lands in float 0, so the unknown identifier before it did not move the offset.
        EXPECT_EQ(out.At(0, 0), 1.5f);
    }
    EXPECT_EQ(log.CountContaining("Unexpected Particle System vertex stream (60)"), 2u);
}
}
