#pragma once
#include <cstdint>

// A device's buffer of skinning poses. The value is the one word of the pose
// data a device keeps beside the buffer.
class GPUSkinPoseBuffer
{
public:
    virtual uint32_t GetValue() const { return m_Value; }
    virtual ~GPUSkinPoseBuffer() = default;

    void SetValue(uint32_t value) { m_Value = value; }

private:
    uint32_t m_Value = 0;
};
