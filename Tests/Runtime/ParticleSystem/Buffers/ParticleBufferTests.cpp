/*
 * Tests the particle store, which keeps each attribute in its own array and leaves optional groups
 * unallocated until they are switched on. New particles are reserved as a block that starts on a
 * multiple of four and are then compacted into the gap before it; removal moves the last particle
 * into the freed slot. Other cases cover what happens to switched-off arrays, bit sets and new
 * components when the count changes, and the last two follow the reference count that decides when
 * a shared buffer is freed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_buffer_tests
{
// A buffer of `count` particles whose position x, size x and age are their index.
void FillNumbered(ParticleBuffer& buffer, size_t count)
{
    // Gives a starting capacity of 32, which the expected capacities of the spawn cases depend on.
    buffer.Reserve(32);
    buffer.Resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        buffer.position[0][i] = static_cast<float>(i);
        buffer.size[0][i] = static_cast<float>(i);
        buffer.age[i] = static_cast<float>(i);
    }
}

TEST(ParticleBuffer, StartsEmptyWithOneReferenceAndEveryGroupOff)
{
    ParticleBuffer buffer;
    EXPECT_EQ(buffer.Count(), 0u);
    EXPECT_EQ(buffer.Capacity(), 0u);
    EXPECT_EQ(buffer.GetReferenceCount(), 1);
    EXPECT_EQ(buffer.position[0].get_memory_label(), kMemDynamicArray);
    EXPECT_EQ(buffer.lightBits.get_memory_label(), kMemDefault);
    EXPECT_EQ(buffer.triggerInsideBits.get_memory_label(), kMemDefault);
    EXPECT_FALSE(buffer.rotationAxisOn || buffer.angularVelocityOn || buffer.currentSizeOn || buffer.rotation3D ||
                 buffer.size3D || buffer.emitterVelocityOn || buffer.noiseSumOn || buffer.noiseImpulseOn ||
                 buffer.lightsOn || buffer.trailsOn || buffer.customDataOn[0] || buffer.customDataOn[1] ||
                 buffer.collisionEventsOn || buffer.triggerBitsOn);
    EXPECT_EQ(buffer.subEmitterAccumulatorCount, 0);
}

TEST(ParticleBuffer, ArraysInUseShareCountCapacityAndSixteenByteAlignment)
{
    ParticleBuffer buffer;
    // Switched on before Reserve, so this optional group must follow the same growth as the fixed
    // arrays.
    buffer.EnableEmitterVelocity();
    buffer.Reserve(64);
    buffer.Resize(7);
    for (const ParticleFloats* array : {&buffer.position[0], &buffer.velocity[2], &buffer.animatedVelocity[1],
                                        &buffer.rotation[2], &buffer.size[0], &buffer.age, &buffer.inverseLifetime,
                                        &buffer.emitterVelocity[1]})
    {
        EXPECT_EQ(array->size(), 7u);
        EXPECT_EQ(array->capacity(), 64u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(array->data()) % 16, 0u);
    }
    EXPECT_EQ(buffer.color.size(), 7u);
    EXPECT_EQ(buffer.randomSeed.size(), 7u);
    // Groups that are off are not touched.
    EXPECT_EQ(buffer.rotation[0].size(), 0u);
    EXPECT_EQ(buffer.size[1].capacity(), 0u);
    EXPECT_EQ(buffer.noiseSum[0].size(), 0u);
}

// The first three fields are the input and the rest the expected outcome. With 5 particles, a
// maximum of 12 and 10 requested, 12 - 5 = 7 may spawn. The block starts at 5 rounded up to 8 and
// ends at 15, and the count is padded to 16. With nothing to spawn the count stays as it was, so
// 13 above a maximum of 12 remains 13.
struct SpawnCase
{
    size_t oldCount;
    size_t maxNumParticles;
    size_t requested;
    size_t blockStart;
    size_t spawned;
    size_t paddedCount;
    size_t capacity;
};

TEST(ParticleBuffer, SpawnReservesAPaddedBlockWithinTheMaximum)
{
    const SpawnCase cases[] = {
        {5, 12, 10, 8, 7, 16, 32},     // cut to the maximum, written from the next group of four
        {12, 12, 3, 12, 0, 12, 32},    // a full store adds nothing
        {13, 12, 3, 16, 0, 13, 32},    // above a lowered maximum: nothing either
        {0, 100, 3, 0, 3, 4, 32},      // an empty store
        {4, 100, 2, 4, 2, 8, 32},      // a whole group: no gap
        {30, 1000, 40, 32, 40, 72, 96} // the capacity grows in steps of 32
    };
    for (const SpawnCase& c : cases)
    {
        ParticleBuffer buffer;
        FillNumbered(buffer, c.oldCount);
        const ParticleSpawnBlock block = ReserveParticlesForSpawn(buffer, c.maxNumParticles, c.requested);
        SCOPED_TRACE(testing::Message() << c.oldCount << " + " << c.requested << " of " << c.maxNumParticles);
        EXPECT_EQ(block.oldCount, c.oldCount);
        EXPECT_EQ(block.blockStart, c.blockStart);
        EXPECT_EQ(block.count, c.spawned);
        EXPECT_EQ(buffer.Count(), c.paddedCount);
        EXPECT_EQ(buffer.Capacity(), c.capacity);
        // Compaction must drop both the gap before the block and the padding after it: for the
        // first row the count goes from 16 to 5 + 7 = 12.
        buffer.CompactSpawned(block.blockStart, block.oldCount, block.count);
        EXPECT_EQ(buffer.Count(), c.oldCount + c.spawned);
    }
}

TEST(ParticleBuffer, CompactionMovesTheLastSpawnedIntoTheGap)
{
    ParticleBuffer buffer;
    FillNumbered(buffer, 5);
    const ParticleSpawnBlock block = ReserveParticlesForSpawn(buffer, 12, 10);
    ASSERT_EQ(block.blockStart, 8u);
    ASSERT_EQ(block.count, 7u);
    for (size_t i = 0; i < block.count; ++i)
        buffer.position[0][block.blockStart + i] = 100.0f + static_cast<float>(i);
    buffer.CompactSpawned(block.blockStart, block.oldCount, block.count);
    ASSERT_EQ(buffer.Count(), 12u);
    // The gap covers slots 5 to 7. The last three spawned, 104 to 106 in slots 12 to 14, fill it
    // in order, and 100 to 103 stay in slots 8 to 11. Spawn order is therefore not kept.
    const float expected[12] = {0, 1, 2, 3, 4, 104, 105, 106, 100, 101, 102, 103};
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(buffer.position[0][i], expected[i]) << i;
}

TEST(ParticleBuffer, CompactionOfFewerParticlesThanTheGap)
{
    ParticleBuffer buffer;
    FillNumbered(buffer, 5);
    // The block starts at 8 with a single particle while the gap has three slots; that one
    // particle has to end up in slot 5, with no hole left before it.
    const ParticleSpawnBlock block = ReserveParticlesForSpawn(buffer, 100, 1);
    buffer.position[0][block.blockStart] = 42.0f;
    buffer.CompactSpawned(block.blockStart, block.oldCount, block.count);
    ASSERT_EQ(buffer.Count(), 6u);
    EXPECT_EQ(buffer.position[0][5], 42.0f);
}

TEST(ParticleBuffer, RemovingMovesTheLastParticleIntoTheSlot)
{
    ParticleBuffer buffer;
    FillNumbered(buffer, 4);
    // Slot 1 receives particle 3, leaving 0, 3, 2. Removal does not keep the order, so an index
    // held across it can point at another particle.
    buffer.RemoveParticleSwappingLast(1);
    ASSERT_EQ(buffer.Count(), 3u);
    EXPECT_EQ(buffer.position[0][1], 3.0f);
    EXPECT_EQ(buffer.age[1], 3.0f);
    // The last one is copied onto itself.
    buffer.RemoveParticleSwappingLast(2);
    ASSERT_EQ(buffer.Count(), 2u);
    EXPECT_EQ(buffer.position[0][0], 0.0f);
    EXPECT_EQ(buffer.position[0][1], 3.0f);
    buffer.RemoveParticleSwappingLast(5); // past the count: nothing
    EXPECT_EQ(buffer.Count(), 2u);
}

TEST(ParticleBuffer, SwitchingSize3DCopiesXAndRotationAxisStartsUp)
{
    ParticleBuffer buffer;
    FillNumbered(buffer, 5);
    // Enabled before the 3D switch so that it has x values to copy, offset by 10 so that a copy
    // taken from size by mistake would show.
    buffer.EnableCurrentSize();
    for (size_t i = 0; i < 5; ++i)
        buffer.currentSize[0][i] = 10.0f + static_cast<float>(i);
    buffer.EnableSize3D();
    buffer.EnableRotationAxis();
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(buffer.size[1][i], buffer.size[0][i]);
        EXPECT_EQ(buffer.size[2][i], buffer.size[0][i]);
        EXPECT_EQ(buffer.currentSize[1][i], 10.0f + static_cast<float>(i));
        EXPECT_EQ(buffer.currentSize[2][i], 10.0f + static_cast<float>(i));
        EXPECT_EQ(buffer.rotationAxis[0][i], 0.0f);
        EXPECT_EQ(buffer.rotationAxis[1][i], 1.0f);
        EXPECT_EQ(buffer.rotationAxis[2][i], 0.0f);
    }
    EXPECT_EQ(buffer.size[1].capacity(), buffer.Capacity());
    EXPECT_EQ(buffer.rotationAxis[2].capacity(), buffer.Capacity());
}

TEST(ParticleBuffer, NewComponentsStartAtZero)
{
    ParticleBuffer buffer;
    FillNumbered(buffer, 3);
    buffer.EnableAngularVelocity();
    // A non-zero value is planted in z so that the zero found after EnableRotation3D shows a real
    // reset.
    buffer.angularVelocity[2][0] = 5.0f;
    EXPECT_EQ(buffer.angularVelocity[0].size(), 0u); // z only without 3D rotation
    // 3D rotation restarts all three angular velocity components.
    buffer.EnableRotation3D();
    buffer.EnableCurrentSize();
    buffer.EnableNoiseSum();
    buffer.EnableNoiseImpulse();
    buffer.EnableCustomData(1);
    buffer.EnsureSubEmitterAccumulators(2);
    for (size_t i = 0; i < 3; ++i)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_EQ(buffer.angularVelocity[axis][i], 0.0f);
            EXPECT_EQ(buffer.noiseSum[axis][i], 0.0f);
            EXPECT_EQ(buffer.noiseImpulse[axis][i], 0.0f);
        }
        EXPECT_EQ(buffer.rotation[0][i], 0.0f);
        EXPECT_EQ(buffer.rotation[1][i], 0.0f);
        EXPECT_EQ(buffer.currentSize[0][i], 0.0f);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(buffer.customData[1][c][i], 0.0f);
        EXPECT_EQ(buffer.subEmitterAccumulator[1][i], 0.0f);
    }
    EXPECT_EQ(buffer.customData[0][0].size(), 0u);
    EXPECT_EQ(buffer.subEmitterAccumulatorCount, 2);
    buffer.EnsureSubEmitterAccumulators(1); // never fewer
    EXPECT_EQ(buffer.subEmitterAccumulatorCount, 2);
}

TEST(ParticleBuffer, GrownCustomDataReadsZero)
{
    ParticleBuffer buffer;
    FillNumbered(buffer, 2);
    buffer.EnableCustomData(0);
    buffer.customData[0][3][1] = 7.0f;
    // Slot 1 drops out and comes back when the count grows, so growth has to clear reused slots as
    // well as new memory; otherwise the 7 could reappear. Going to 40 also passes the reserved
    // capacity of 32.
    buffer.Resize(1);
    buffer.Resize(40);
    EXPECT_EQ(buffer.customData[0][3].size(), 40u);
    EXPECT_EQ(buffer.customData[0][3][1], 0.0f);
    EXPECT_EQ(buffer.customData[0][3][39], 0.0f);
}

TEST(ParticleBuffer, ClearedThreeDimensionalFlagsKeepTheirArrays)
{
    ParticleBuffer buffer;
    FillNumbered(buffer, 4);
    buffer.EnableSize3D();
    buffer.DisableSize3D();
    buffer.Resize(9);
    EXPECT_EQ(buffer.size[0].size(), 9u);
    EXPECT_EQ(buffer.size[1].size(), 4u);
    // size[1] still has 4 elements, so copying from slot 8 would read outside it if the flag were
    // ignored.
    buffer.CopyParticle(0, 8); // never touches the switched-off arrays
    buffer.EnableSize3D();
    EXPECT_EQ(buffer.size[1].size(), 9u);
}

TEST(ParticleBuffer, CopyTakesTheLightAndTriggerBits)
{
    ParticleBuffer buffer;
    FillNumbered(buffer, 4);
    buffer.EnableLightBits();
    buffer.SetTriggerBitsEnabled(true);
    // The two bit sets are sized differently: the light bits by capacity, 32 here, and the trigger
    // bits by count.
    EXPECT_EQ(buffer.lightBits.size(), buffer.Capacity());
    EXPECT_EQ(buffer.triggerInsideBits.size(), 4u);
    buffer.lightBits.set(3);
    buffer.triggerInsideBits.set(3);
    buffer.color[3] = ColorRGBA32(1, 2, 3, 4);
    buffer.randomSeed[3] = 0xDEADBEEFu;
    buffer.CopyParticle(0, 3);
    EXPECT_TRUE(buffer.lightBits.test(0));
    EXPECT_TRUE(buffer.triggerInsideBits.test(0));
    EXPECT_EQ(buffer.color[0], ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(buffer.randomSeed[0], 0xDEADBEEFu);
    EXPECT_EQ(buffer.position[0][0], 3.0f);

    // Growing the light bits has to keep those already set and start the new ones cleared.
    buffer.Reserve(64);
    EXPECT_EQ(buffer.lightBits.size(), 64u);
    EXPECT_TRUE(buffer.lightBits.test(0));
    EXPECT_FALSE(buffer.lightBits.test(40));
}

TEST(ParticleBuffer, AKilledParticlesTriggerBitDoesNotPassToTheOneMovedIntoItsSlot)
{
    struct Case
    {
        const char* what;
        size_t killed;
        std::vector<size_t> insideBefore;
        std::vector<bool> insideAfter; // slots 0 .. 2
    };
    const Case cases[] = {
        {"the killed one inside, the last outside", 1, {1}, {false, false, false}},
        {"the last inside moves with its bit", 1, {3}, {false, true, false}},
        {"both inside", 0, {0, 3}, {true, false, false}},
        {"the last killed", 3, {3}, {false, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ParticleBuffer buffer;
        FillNumbered(buffer, 4);
        buffer.SetTriggerBitsEnabled(true);
        for (size_t i : c.insideBefore)
            buffer.triggerInsideBits.set(i);
        // The moved particle brings its own bit, which replaces that of the killed one whether set
        // or clear. In the first case slot 1 is inside and slot 3 is not, so slot 1 must end up
        // cleared.
        buffer.RemoveParticleSwappingLast(c.killed);
        ASSERT_EQ(buffer.Count(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(buffer.triggerInsideBits.test(i), c.insideAfter[i]) << i;
    }
}

TEST(ParticleBuffer, TriggerBitsOffFreesThemAndOnStartsCleared)
{
    ParticleBuffer buffer;
    FillNumbered(buffer, 6);
    buffer.SetTriggerBitsEnabled(true);
    buffer.triggerInsideBits.set(2);
    buffer.SetTriggerBitsEnabled(true); // no change: the bits stay
    EXPECT_TRUE(buffer.triggerInsideBits.test(2));
    buffer.SetTriggerBitsEnabled(false);
    EXPECT_EQ(buffer.triggerInsideBits.size(), 0u);
    buffer.SetTriggerBitsEnabled(true);
    EXPECT_EQ(buffer.triggerInsideBits.size(), 6u);
    EXPECT_FALSE(buffer.triggerInsideBits.test(2));
    buffer.Resize(9);
    EXPECT_EQ(buffer.triggerInsideBits.size(), 9u);
}

TEST(ParticleBuffer, LastReferenceFreesUnderTheCreationLabel)
{
    // ASan and LSan see any early or missing free.
    ParticleBuffer* buffer = ParticleBuffer::Create(kMemParticles);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer) % 16, 0u);
    EXPECT_EQ(buffer->GetAllocationLabel(), kMemParticles);
    FillNumbered(*buffer, 10);
    // The count goes from 1 at creation to 2. The first Release lowers it to 1 and returns false;
    // the second reaches 0, frees the buffer and returns true.
    buffer->AddReference(); // a geometry job of the frame
    EXPECT_FALSE(ParticleBuffer::Release(buffer)); // the system goes first
    EXPECT_EQ(buffer->GetReferenceCount(), 1);
    EXPECT_EQ(buffer->position[0][9], 9.0f); // still readable by the job
    EXPECT_TRUE(ParticleBuffer::Release(buffer));
    EXPECT_FALSE(ParticleBuffer::Release(nullptr));
}

TEST(ParticleBuffer, ReleasesRacingOnWorkersFreeExactlyOnce)
{
    constexpr int kJobs = 4;
    // Repeated, because a single round may happen to run its releases one after another and miss
    // the race.
    for (int round = 0; round < 50; ++round)
    {
        ParticleBuffer* buffer = ParticleBuffer::Create(kMemParticles);
        FillNumbered(*buffer, 8);
        // The references are taken before a thread starts; if a job took its own, an earlier
        // release could already have freed the buffer.
        for (int i = 0; i < kJobs; ++i)
            buffer->AddReference();
        std::atomic<int> freed{0};
        std::vector<std::thread> jobs;
        for (int i = 0; i < kJobs; ++i)
            jobs.emplace_back([buffer, &freed] {
                // A geometry job reads, then lets go.
                volatile float read = buffer->position[0][7];
                (void)read;
                // The buffer may be gone once this returns, so the read has to come first. With
                // five references, one from Create and four from the loop, exactly one call
                // returns true.
                freed += ParticleBuffer::Release(buffer) ? 1 : 0;
            });
        freed += ParticleBuffer::Release(buffer) ? 1 : 0;
        // freed is captured by reference and read below, so the threads must have ended before the
        // check and before the round ends.
        for (std::thread& job : jobs)
            job.join();
        EXPECT_EQ(freed.load(), 1);
    }
}
}
