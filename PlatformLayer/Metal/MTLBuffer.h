#pragma once
#include <cstdint>
#include <memory>

#include "PlatformLayer/Metal/MTLObject.h"

// A buffer in CPU memory, 16-byte aligned and zeroed at creation. The GPU
// thread's copies and the CPU's writes share it without a lock, as on the
// real thing: the back end keeps them apart by frame numbers.
class MTLBuffer : public MTLObject
{
public:
    MTLBuffer(uint64_t length, uint32_t options);

    void* contents() const { return m_Bytes.get(); }
    uint64_t length() const { return m_Length; }
    uint32_t storageMode() const { return (m_Options >> 4) & 0xF; }

private:
    struct AlignedFree
    {
        void operator()(uint8_t* bytes) const;
    };
    std::unique_ptr<uint8_t, AlignedFree> m_Bytes;
    uint64_t m_Length;
    uint32_t m_Options;
};
