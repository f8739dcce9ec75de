/*
 * Owns the life, growth and compaction of the per-particle arrays. One visitor names the arrays in
 * use, and growing, resizing and copying all go through it, while light bits, trigger bits and
 * trails are handled beside it. A spawn runs in three steps: ReserveParticlesForSpawn opens a
 * block at a padded start, the caller writes it, and CompactSpawned closes the gap. The size and
 * capacity of position[0] stand for the whole buffer.
 */
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"

#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"

#include <algorithm>
#include <new>
#include <type_traits>

namespace
{
// Rounds up to a multiple of four by clearing the low two bits: 5 gives 8, and 8 stays 8.
size_t PadToGroupOfFour(size_t count)
{
    return (count + 3) & ~size_t{3};
}

// The same rounding in steps of 32, so 33 gives 64.
size_t PadToCapacityStep(size_t count)
{
    return (count + 31) & ~size_t{31};
}
}

ParticleBuffer::ParticleBuffer() : lightBits(kMemDefault), triggerInsideBits(kMemDefault) {}

ParticleBuffer* ParticleBuffer::Create(MemoryLabel label, ParticleModuleSet* modules)
{
    void* storage = NewWithLabel(sizeof(ParticleBuffer), label, 16, __FILE__, __LINE__);
    ParticleBuffer* buffer = new (storage) ParticleBuffer;
    buffer->m_AllocationLabel = label;
    buffer->m_Modules = modules;
    return buffer;
}

bool ParticleBuffer::Release(ParticleBuffer* buffer)
{
    // fetch_sub returns the count before the drop, so 1 means this was the last holder. The
    // acquire-release order makes the other holders' earlier work visible before anything is
    // freed.
    if (buffer == nullptr || buffer->m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return false;
    // Copied out first, because the label lives in the buffer and is still needed to free it.
    const MemoryLabel label = buffer->m_AllocationLabel;
    KESTU_DELETE(buffer->m_Modules, label);
    KESTU_DELETE(buffer, label);
    return true;
}

// An array left out here would not grow, shrink or move with its particle, and index i would stop
// meaning the same particle everywhere. A new per-particle array therefore needs a visit under the
// same flag that its Enable function sets.
template <typename Visit>
void ParticleBuffer::ForEachArrayInUse(Visit&& visit)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        visit(position[axis]);
        visit(velocity[axis]);
        visit(animatedVelocity[axis]);
        if (emitterVelocityOn)
            visit(emitterVelocity[axis]);
        if (rotationAxisOn)
            visit(rotationAxis[axis]);
        if (noiseSumOn)
            visit(noiseSum[axis]);
        if (noiseImpulseOn)
            visit(noiseImpulse[axis]);
    }
    visit(rotation[2]);
    if (angularVelocityOn)
        visit(angularVelocity[2]);
    if (rotation3D)
        for (int axis = 0; axis < 2; ++axis)
        {
            visit(rotation[axis]);
            if (angularVelocityOn)
                visit(angularVelocity[axis]);
        }
    visit(size[0]);
    if (currentSizeOn)
        visit(currentSize[0]);
    if (size3D)
        for (int axis = 1; axis < 3; ++axis)
        {
            visit(size[axis]);
            if (currentSizeOn)
                visit(currentSize[axis]);
        }
    visit(color);
    visit(randomSeed);
    visit(age);
    visit(inverseLifetime);
    for (int i = 0; i < subEmitterAccumulatorCount; ++i)
        visit(subEmitterAccumulator[i]);
    for (int channel = 0; channel < kCustomDataChannels; ++channel)
        if (customDataOn[channel])
            for (ParticleFloats& component : customData[channel])
                visit(component);
}

void ParticleBuffer::Reserve(size_t capacity)
{
    // One capacity can answer for all arrays because a group that is switched on reserves
    // Capacity() for its own.
    if (Capacity() >= capacity)
        return;
    ForEachArrayInUse([capacity](auto& array) { array.reserve(capacity); });
    // Light bits are sized by capacity, not by count, which is why Resize leaves them alone.
    if (lightsOn && lightBits.size() < capacity)
        lightBits.resize(capacity);
    if (triggerBitsOn && triggerInsideBits.size() < capacity)
        triggerInsideBits.resize(capacity);
    if (trailsOn)
        trails.Reserve(capacity);
}

void ParticleBuffer::Resize(size_t count)
{
    Reserve(count);
    if (trailsOn)
    {
        trails.Reserve(std::max(count, Capacity()));
        // Must run before the arrays are resized, while Count() is still the old count. Growing
        // from 5 to 8 empties trails 5, 6 and 7, so a new particle does not take over the points
        // of a dead one; shrinking clears nothing.
        for (size_t p = Count(); p < count; ++p)
            trails.ClearSlot(p);
    }
    // New entries are zero: the spawn overwrites them, and custom data and
    // the padding lanes of a group of four must read as 0.
    ForEachArrayInUse([count](auto& array) {
        using Element = typename std::remove_reference_t<decltype(array)>::value_type;
        array.resize_initialized(count, Element(), true);
    });
    if (triggerBitsOn)
        triggerInsideBits.resize(count);
}

void ParticleBuffer::CopyParticle(size_t destination, size_t source)
{
    // Neither index is checked against the count, so both must lie below it.
    ForEachArrayInUse([destination, source](auto& array) { array[destination] = array[source]; });
    if (lightsOn)
        lightBits.set(destination, lightBits.test(source));
    // The bit belongs to the particle: left at its index, the particle moved
    // into a dead one's slot would inherit it and give false enter and exit events.
    if (triggerBitsOn)
        triggerInsideBits.set(destination, triggerInsideBits.test(source));
    if (trailsOn)
        trails.CopySlot(destination, source);
}

void ParticleBuffer::RemoveParticleSwappingLast(size_t index)
{
    // Also covers the empty buffer, where Count() - 1 would wrap around.
    if (index >= Count())
        return;
    const size_t last = Count() - 1;
    // Removing 1 of 5 puts particle 4 at index 1 and leaves four. A forward loop has to visit the
    // same index again, since it now holds a different particle.
    CopyParticle(index, last);
    Resize(last);
}

void ParticleBuffer::CompactSpawned(size_t blockStart, size_t oldCount, size_t spawned)
{
    if (blockStart != oldCount)
    {
        // Only as many particles move as the gap can hold, at most three after a start padded to
        // four. With an old count of 5, a start of 8 and 6 spawned, 11, 12 and 13 move to 5, 6 and
        // 7 and the count becomes 11. With 2 spawned, 8 and 9 move to 5 and 6. Sources lie at or
        // past blockStart and destinations before it, so they cannot overlap.
        const size_t moved = std::min(blockStart - oldCount, spawned);
        const size_t firstMoved = blockStart + spawned - moved;
        for (size_t i = 0; i < moved; ++i)
            CopyParticle(oldCount + i, firstMoved + i);
    }
    Resize(oldCount + spawned);
}

namespace
{
// A group's array sized to the buffer's count and capacity, every entry the value.
void FillGroupArray(ParticleFloats& array, size_t capacity, size_t count, float value)
{
    array.reserve(capacity);
    array.resize_uninitialized(count, true);
    std::fill(array.begin(), array.end(), value);
}

void CopyGroupArray(ParticleFloats& array, size_t capacity, const ParticleFloats& source)
{
    array.reserve(capacity);
    array.resize_uninitialized(source.size(), true);
    std::copy(source.begin(), source.end(), array.begin());
}
}

void ParticleBuffer::EnableTrails()
{
    // Called on every update while trails are wanted, so the store is only sized on the change
    // from off to on; later growth comes through Reserve and Resize.
    if (!trailsOn)
        trails.Reserve(std::max(Capacity(), Count()));
    trailsOn = true;
}

void ParticleBuffer::EnableRotationAxis()
{
    rotationAxisOn = true;
    for (int axis = 0; axis < 3; ++axis)
        FillGroupArray(rotationAxis[axis], Capacity(), Count(), axis == 1 ? 1.0f : 0.0f);
}

void ParticleBuffer::EnableAngularVelocity()
{
    angularVelocityOn = true;
    for (int axis = rotation3D ? 0 : 2; axis < 3; ++axis)
        FillGroupArray(angularVelocity[axis], Capacity(), Count(), 0.0f);
}

void ParticleBuffer::EnableRotation3D()
{
    // Set before the call below, which reads it to cover x and y as well as z.
    rotation3D = true;
    FillGroupArray(rotation[0], Capacity(), Count(), 0.0f);
    FillGroupArray(rotation[1], Capacity(), Count(), 0.0f);
    if (angularVelocityOn)
        EnableAngularVelocity();
}

void ParticleBuffer::EnableSize3D()
{
    size3D = true;
    for (int axis = 1; axis < 3; ++axis)
    {
        // Without the flag these arrays are not resized or moved, so whatever they held may be
        // stale. Starting from x keeps each particle the same size on all axes.
        CopyGroupArray(size[axis], Capacity(), size[0]);
        if (currentSizeOn)
            CopyGroupArray(currentSize[axis], Capacity(), currentSize[0]);
    }
}

void ParticleBuffer::EnableCurrentSize()
{
    currentSizeOn = true;
    for (int axis = 0; axis < (size3D ? 3 : 1); ++axis)
        FillGroupArray(currentSize[axis], Capacity(), Count(), 0.0f);
}

void ParticleBuffer::EnableEmitterVelocity()
{
    emitterVelocityOn = true;
    for (ParticleFloats& array : emitterVelocity)
        FillGroupArray(array, Capacity(), Count(), 0.0f);
}

void ParticleBuffer::EnableNoiseSum()
{
    noiseSumOn = true;
    for (ParticleFloats& array : noiseSum)
        FillGroupArray(array, Capacity(), Count(), 0.0f);
}

void ParticleBuffer::EnableNoiseImpulse()
{
    noiseImpulseOn = true;
    for (ParticleFloats& array : noiseImpulse)
        FillGroupArray(array, Capacity(), Count(), 0.0f);
}

void ParticleBuffer::EnableLightBits()
{
    lightsOn = true;
    // Resizing alone would keep the earlier bits, so they are cleared afterwards.
    lightBits.resize(Capacity());
    lightBits.reset_all();
}

void ParticleBuffer::EnableCustomData(int channel)
{
    if (channel < 0 || channel >= kCustomDataChannels)
        return;
    customDataOn[channel] = true;
    for (ParticleFloats& array : customData[channel])
        FillGroupArray(array, Capacity(), Count(), 0.0f);
}

void ParticleBuffer::SetTriggerBitsEnabled(bool on)
{
    if (on == triggerBitsOn)
        return;
    triggerBitsOn = on;
    // Off frees the bits, so on always starts from cleared ones.
    triggerInsideBits.resize(on ? Count() : 0);
}

void ParticleBuffer::EnsureSubEmitterAccumulators(int count)
{
    count = std::min(count, kMaxSubEmitterAccumulators);
    // Accumulators already in use keep their values: going from 1 to 2 fills only the second. The
    // number in use never falls.
    for (int i = subEmitterAccumulatorCount; i < count; ++i)
        FillGroupArray(subEmitterAccumulator[i], Capacity(), Count(), 0.0f);
    subEmitterAccumulatorCount = std::max(count, subEmitterAccumulatorCount);
}

ParticleSpawnBlock ReserveParticlesForSpawn(ParticleBuffer& buffer, size_t maxNumParticles, size_t requested)
{
    const size_t oldCount = buffer.Count();
    const size_t end = std::min(maxNumParticles, oldCount + requested);
    // A count already at or above the limit gives 0 instead of wrapping: 10 particles with a limit
    // of 8 make end 8 and no room.
    const size_t count = end > oldCount ? end - oldCount : 0;
    const size_t blockStart = PadToGroupOfFour(oldCount);
    // The buffer has not been touched here, so there is nothing to compact.
    if (count == 0)
        return {blockStart, oldCount, 0};
    buffer.Reserve(PadToCapacityStep(blockStart + count));
    // Rounded up so that the last group of four can be written whole. With 5 particles, 6
    // requested and a limit of 10, 5 fit: the block starts at 8, 32 are reserved and the count
    // becomes 16. Until CompactSpawned runs, Count() includes the gap and the padding.
    buffer.Resize(PadToGroupOfFour(blockStart + count));
    return {blockStart, oldCount, count};
}
