/*
 * Moves float samples through a power-of-two byte buffer without a lock. Read and Write mirror
 * each other: each cuts the request to whole frames, copies up to the end of the storage,
 * publishes its position, then copies the rest from the start. The acquire load of the other
 * side's position pairs with that side's release store, so the samples are in place before the
 * position that covers them is seen. Allocate and Free swap the storage with no synchronization,
 * so neither side may run meanwhile.
 */
#include "Runtime/Audio/SampleRingBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"

namespace
{
constexpr uint64_t kSecondsOfBuffer = 8;  // bytes per sample (4) × 2 seconds
constexpr uint64_t kPositionRange = 1ull << 32;

uint32_t WholeFrames(uint32_t bytes, uint32_t frame) { return bytes - bytes % frame; }
} // namespace

uint32_t SampleRingBuffer::CapacityFor(int32_t channels, int32_t sampleRate)
{
    if (channels <= 0 || sampleRate <= 0)
        return 0;
    const uint64_t bytes = static_cast<uint64_t>(channels) * static_cast<uint64_t>(sampleRate) * kSecondsOfBuffer;
    if (bytes - 1 >= kPositionRange)
        return 0;
    // Two channels at 48000 Hz give 768000 bytes and a capacity of 524288. Because of the − 1, a
    // product that is itself a power of two yields half of it: 65536 becomes 32768.
    const uint32_t capacity = std::bit_floor(static_cast<uint32_t>(bytes - 1));
    return capacity >= static_cast<uint64_t>(channels) * sizeof(float) ? capacity : 0;
}

bool SampleRingBuffer::Allocate(uint32_t capacityBytes, MemoryLabel label)
{
    Free();
    // Free has already run, so a refused size or a failed allocation leaves an empty buffer, not
    // the previous one.
    if (capacityBytes < sizeof(float) || !std::has_single_bit(capacityBytes))
        return false;
    m_Storage = static_cast<float*>(KESTU_MALLOC_NULL(label, capacityBytes));
    if (m_Storage == nullptr)
        return false;
    std::memset(m_Storage, 0, capacityBytes);
    m_Owned = true;
    m_Label = label;
    m_Capacity = capacityBytes;
    m_Read.store(0, std::memory_order_relaxed);
    m_Write.store(0, std::memory_order_relaxed);
    return true;
}

void SampleRingBuffer::Free()
{
    if (m_Owned && m_Storage != nullptr)
        KESTU_FREE(m_Label, m_Storage);
    // The positions stay as they were; the capacity of 0 is what makes Read and Write return 0
    // from here on.
    m_Storage = nullptr;
    m_Owned = false;
    m_Capacity = 0;
}

uint32_t SampleRingBuffer::WholeFrameFloats(uint32_t floats, int32_t channels) const
{
    if (m_Capacity == 0 || channels <= 0)
        return 0;
    // Whole frames only, and never more than the storage holds at once.
    floats = std::min<uint32_t>(floats, m_Capacity / sizeof(float));
    return floats - floats % static_cast<uint32_t>(channels);
}

uint32_t SampleRingBuffer::Read(float* out, uint32_t floats, int32_t channels)
{
    floats = WholeFrameFloats(floats, channels);
    if (floats == 0)
        return 0;
    const uint32_t request = floats * sizeof(float);
    // Both sides must pass the same channel count: the frame size decides how many bytes at the
    // end of the storage are skipped.
    const uint32_t frame = static_cast<uint32_t>(channels) * sizeof(float);
    const uint32_t write = m_Write.load(std::memory_order_acquire);
    uint32_t read = m_Read.load(std::memory_order_relaxed);
    auto* bytes = reinterpret_cast<uint8_t*>(m_Storage);
    auto* target = reinterpret_cast<uint8_t*>(out);

    uint32_t offset = read & (m_Capacity - 1);
    // The unsigned difference holds across the counter's wrap: write 16 and read 0xFFFFFFF0 leave
    // 32 bytes to read.
    const uint32_t take1 = std::min({m_Capacity - offset, write - read, request});
    const uint32_t copy1 = WholeFrames(take1, frame);
    std::memcpy(target, bytes + offset, copy1);
    if (copy1 == request)
    {
        m_Read.store(read + request, std::memory_order_release);
        return floats;
    }
    // Advances by take1, not copy1, to step over the partial frame. With 32 bytes of storage,
    // 12-byte frames and read at 24, take1 is 8 and copy1 is 0; read moves to 32, and the frame is
    // copied from offset 0. When the data ran out instead, take1 used it up and take2 below is 0.
    m_Read.store(read + take1, std::memory_order_release);
    read += take1;
    offset = read & (m_Capacity - 1);
    const uint32_t take2 = std::min({m_Capacity - offset, write - read, request - copy1});
    const uint32_t copy2 = WholeFrames(take2, frame);
    if (copy2 == 0)
    {
        m_Read.store(read + take2, std::memory_order_release);
        return copy1 / sizeof(float);
    }
    std::memcpy(target + copy1, bytes + offset, copy2);
    m_Read.store(read + copy2, std::memory_order_release);
    return (copy1 + copy2) / sizeof(float);
}

uint32_t SampleRingBuffer::Write(const float* in, uint32_t floats, int32_t channels)
{
    floats = WholeFrameFloats(floats, channels);
    if (floats == 0)
        return 0;
    const uint32_t request = floats * sizeof(float);
    const uint32_t frame = static_cast<uint32_t>(channels) * sizeof(float);
    const uint32_t read = m_Read.load(std::memory_order_acquire);
    uint32_t write = m_Write.load(std::memory_order_relaxed);
    // Positions are not reduced to the capacity, so equal ones mean empty, a difference of
    // m_Capacity means full, and no byte is kept free to tell the two apart.
    uint32_t space = m_Capacity - (write - read);
    auto* bytes = reinterpret_cast<uint8_t*>(m_Storage);
    const auto* source = reinterpret_cast<const uint8_t*>(in);

    uint32_t offset = write & (m_Capacity - 1);
    const uint32_t take1 = std::min({m_Capacity - offset, space, request});
    const uint32_t copy1 = WholeFrames(take1, frame);
    std::memcpy(bytes + offset, source, copy1);
    if (copy1 == request)
    {
        m_Write.store(write + request, std::memory_order_release);
        return floats;
    }
    // The bytes past the last whole frame are the partial frame at the end
    // of the storage (the free space itself always ends on a frame): skipped.
    m_Write.store(write + take1, std::memory_order_release);
    write += take1;
    space -= take1;
    offset = write & (m_Capacity - 1);
    const uint32_t take2 = std::min({m_Capacity - offset, space, request - copy1});
    const uint32_t copy2 = WholeFrames(take2, frame);
    if (copy2 == 0)
    {
        m_Write.store(write + take2, std::memory_order_release);
        return copy1 / sizeof(float);
    }
    std::memcpy(bytes + offset, source + copy1, copy2);
    // Published apart from the first part, so the consumer may see that part alone for a moment;
    // it still ends on a frame or on the end of the storage.
    m_Write.store(write + copy2, std::memory_order_release);
    return (copy1 + copy2) / sizeof(float);
}
