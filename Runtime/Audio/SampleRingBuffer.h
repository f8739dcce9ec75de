#pragma once
// The samples of a video's audio track on their way from the video player to
// the kit: one producer and one consumer, each advancing only its own byte
// position with a release store after reading the other's (it is the
// only writer of that position, so no read-modify-write is needed). Positions grow and
// wrap as 32-bit counters; the capacity is a power of two, so a position
// modulo the capacity stays valid across the wrap. Both sides move whole
// frames only and skip the partial frame at the end of the storage.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

class SampleRingBuffer
{
public:
    SampleRingBuffer() = default;
    ~SampleRingBuffer() { Free(); }
    SampleRingBuffer(const SampleRingBuffer&) = delete;
    SampleRingBuffer& operator=(const SampleRingBuffer&) = delete;

    // The largest power of two not above channels × rate × 8 − 1 bytes; 0
    // when that does not fit the 32-bit positions or holds no frame.
    static uint32_t CapacityFor(int32_t channels, int32_t sampleRate);

    // Owned, zeroed storage of a power-of-two capacity; false for any other.
    bool Allocate(uint32_t capacityBytes, MemoryLabel label);
    void Free();

    // Consumer: up to `floats` floats of whole frames into out; the floats copied.
    uint32_t Read(float* out, uint32_t floats, int32_t channels);
    // Producer: up to `floats` floats of whole frames from in; the floats stored.
    uint32_t Write(const float* in, uint32_t floats, int32_t channels);

    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetReadPosition() const { return m_Read.load(std::memory_order_acquire); }
    uint32_t GetWritePosition() const { return m_Write.load(std::memory_order_acquire); }
    const float* GetStorage() const { return m_Storage; }

private:
    // The request cut to whole frames that fit the storage; 0 for no storage or channels.
    uint32_t WholeFrameFloats(uint32_t floats, int32_t channels) const;

    float* m_Storage = nullptr;
    bool m_Owned = false;
    MemoryLabel m_Label{};
    uint32_t m_Capacity = 0;
    std::atomic<uint32_t> m_Read{0};
    std::atomic<uint32_t> m_Write{0};
};
