/*
 * Stores each particle's trail as a ring inside one flat array: slot p owns m_RingSize entries
 * from p * m_RingSize on. Push and DropOldest move the ends of the ring without looking at how
 * full it is, so callers keep the count between 0 and the ring size.
 */
#include "Runtime/ParticleSystem/Buffers/ParticleTrails.h"

#include <algorithm>

void ParticleTrails::Reserve(size_t particles, uint64_t ringSize)
{
    const uint64_t ring = ringSize == kCurrentRingSize ? std::max(m_RingSize, kFirstRingSize) : ringSize;
    const size_t covered = m_Count.size();
    if (particles > covered)
    {
        // An empty ring has its newest index on the last entry, so the first Push wraps to entry
        // 0, where the oldest index points.
        m_Newest.resize_initialized(particles, ring - 1);
        m_Oldest.resize_initialized(particles, 0);
        m_Count.resize_initialized(particles, 0);
    }
    else if (ring == m_RingSize)
        return;
    const size_t slots = std::max(particles, covered);
    dynamic_array<Vector4f> points(kMemParticles);
    points.resize_initialized(slots * ring, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    for (size_t p = 0; p < slots; ++p)
    {
        const uint64_t count = p < covered ? std::min(m_Count[p], ring) : 0;
        // Unrolls the old ring so that the oldest point lands at entry 0. In a ring of 4 with
        // oldest 3 and count 3, entries 3, 0 and 1 become 0, 1 and 2.
        for (uint64_t k = 0; k < count && m_RingSize != 0; ++k)
            points[p * ring + k] = m_Points[p * m_RingSize + (m_Oldest[p] + k) % m_RingSize];
        m_Count[p] = count;
        m_Oldest[p] = 0;
        m_Newest[p] = count == 0 ? ring - 1 : (count - 1) % ring;
    }
    m_Points.swap(points);
    m_RingSize = ring;
}

void ParticleTrails::Clear()
{
    for (size_t p = 0; p < m_Count.size(); ++p)
        ClearSlot(p);
}

void ParticleTrails::ClearSlot(size_t particle)
{
    if (particle >= m_Count.size())
        return;
    m_Count[particle] = 0;
    m_Oldest[particle] = 0;
    m_Newest[particle] = m_RingSize - 1;
}

void ParticleTrails::CopySlot(size_t destination, size_t source)
{
    if (destination >= m_Count.size() || source >= m_Count.size() || destination == source)
        return;
    m_Newest[destination] = m_Newest[source];
    m_Oldest[destination] = m_Oldest[source];
    m_Count[destination] = m_Count[source];
    // Copies the whole ring, used or not, so the copied indices stay valid as they are.
    std::copy(m_Points.begin() + source * m_RingSize, m_Points.begin() + (source + 1) * m_RingSize, m_Points.begin() + destination * m_RingSize);
}

void ParticleTrails::DropOldest(size_t particle)
{
    // Needs at least one point, since the unsigned count would wrap below 0.
    m_Oldest[particle] = (m_Oldest[particle] + 1) % m_RingSize;
    --m_Count[particle];
}

void ParticleTrails::Push(size_t particle, const Vector4f& point)
{
    // On a full ring this lands on the oldest point without advancing m_Oldest, so room has to be
    // made with DropOldest first.
    m_Newest[particle] = (m_Newest[particle] + 1) % m_RingSize;
    m_Points[particle * m_RingSize + m_Newest[particle]] = point;
    ++m_Count[particle];
}

uint64_t ParticleTrails::VertexCount(size_t particles) const
{
    uint64_t total = 0;
    for (size_t p = 0; p < std::min(particles, m_Count.size()); ++p)
        if (m_Count[p] > 0)
            total += 2 * m_Count[p] + 4;
    return total;
}
