#pragma once
#include <cstdint>

// Stand-in: the device's per-frame streaming vertex and index buffer, as far
// as the device base uses it, until the dynamic vertex buffer exists. Back
// ends and tests derive their own; the device owns the one it made through
// CreateDynamicVBO.
class DynamicVBO
{
public:
    virtual ~DynamicVBO() = default;
    // Starts the buffer's next frame; chunks of earlier frames are stale.
    virtual void BeginFrame(uint32_t frameNumber) { m_Frame = frameNumber; }
    uint32_t GetFrame() const { return m_Frame; }

private:
    uint32_t m_Frame = 0;
};

// Increments the dynamic-buffer frame counter and answers its previous
// value. Main thread.
uint32_t GetNextDynamicVBOFrame();
