#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector4.h"

// The trail points of a system's particles: per particle slot a ring of
// points (x, y, z and the trail clock at which each was taken), slot p owning
// points p x ring size .. p x ring size + ring size - 1. A full ring never
// drops its oldest point: every ring doubles instead. Rings follow their
// particle when the buffer moves particles.
class ParticleTrails
{
public:
    static constexpr uint64_t kCurrentRingSize = ~uint64_t(0);
    static constexpr uint64_t kFirstRingSize = 4;

    // Covers `particles` slots with rings of `ringSize` points (the current
    // size, at least 4, for kCurrentRingSize); points keep their order, oldest
    // first at the start of the new ring.
    void Reserve(size_t particles, uint64_t ringSize = kCurrentRingSize);
    // Every trail empty; the rings stay.
    void Clear();
    void ClearSlot(size_t particle);
    void CopySlot(size_t destination, size_t source);

    bool HasStore() const { return m_RingSize != 0; }
    uint64_t RingSize() const { return m_RingSize; }
    size_t SlotCount() const { return m_Count.size(); }
    uint64_t Count(size_t particle) const { return m_Count[particle]; }
    // Point k of the particle's trail, 0 the newest.
    const Vector4f& Point(size_t particle, uint64_t k) const
    {
        return m_Points[particle * m_RingSize + (m_Newest[particle] + m_RingSize - k % m_RingSize) % m_RingSize];
    }
    const Vector4f& Oldest(size_t particle) const { return m_Points[particle * m_RingSize + m_Oldest[particle]]; }
    // Drops the oldest point.
    void DropOldest(size_t particle);
    // Adds a newest point; the caller has made room (Count < RingSize).
    void Push(size_t particle, const Vector4f& point);
    // What the ribbons of the first `particles` slots take: two vertices per
    // point and the head, two repeated ones, for every trail with points.
    uint64_t VertexCount(size_t particles) const;

private:
    dynamic_array<Vector4f> m_Points{kMemParticles};
    dynamic_array<uint64_t> m_Newest{kMemParticles};
    dynamic_array<uint64_t> m_Oldest{kMemParticles};
    dynamic_array<uint64_t> m_Count{kMemParticles};
    uint64_t m_RingSize = 0;
};
