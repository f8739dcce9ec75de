#pragma once
#include <atomic>
#include <cstdint>

// The two frame numbers every Metal recycling rule rests on. The current
// frame number moves at the start of each frame on the device's thread; the
// completed frame number is published by a command buffer's completion
// handler on the GPU thread and read by the device's thread, so it is
// stored with release and loaded with acquire: whoever sees frame N
// completed also sees everything the handler saw before it.
class MetalFrameNumbers
{
public:
    constexpr MetalFrameNumbers() = default;
    uint32_t Current() const { return m_Current.load(std::memory_order_seq_cst); }
    // Returns the new current frame number.
    uint32_t Advance() { return m_Current.fetch_add(1, std::memory_order_seq_cst) + 1; }
    uint32_t Completed() const { return m_Completed.load(std::memory_order_acquire); }
    // GPU thread.
    void PublishCompleted(uint32_t frame) { m_Completed.store(frame, std::memory_order_release); }

    // The one reuse test of the back end: a resource last used in frame
    // `stamp` is free for the CPU only once a later frame completed.
    static bool IsReusable(uint32_t stamp, uint32_t completed) { return stamp < completed; }
    bool IsReusable(uint32_t stamp) const { return IsReusable(stamp, Completed()); }

    // Both numbers live for the process; tests start them where they need.
    void Reset(uint32_t current, uint32_t completed)
    {
        m_Current.store(current);
        m_Completed.store(completed);
    }

private:
    std::atomic<uint32_t> m_Current{0};
    std::atomic<uint32_t> m_Completed{0};
};

// The process's numbers, constant-initialised: no guard on the hot paths.
extern constinit MetalFrameNumbers g_MetalFrames;
inline MetalFrameNumbers& GetMetalFrames()
{
    return g_MetalFrames;
}
