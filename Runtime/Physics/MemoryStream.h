#pragma once
#include <cstdint>

#include "PlatformLayer/PhysX/PxIO.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

// Cooked bytes in memory, for the cooking to write and the kit to read. Made
// without a buffer it owns a growing block; over a caller's buffer it reads
// those bytes and never writes past them. Main thread.
class MemoryStream : public physx::PxOutputStream, public physx::PxInputStream
{
public:
    MemoryStream(uint8_t* buffer, uint32_t size, MemoryLabel label);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    physx::PxU32 write(const void* source, physx::PxU32 count) override;
    physx::PxU32 read(void* destination, physx::PxU32 count) override;

    const uint8_t* GetData() const { return m_Buffer; }
    uint32_t GetWrittenLength() const { return m_Written; }
    uint32_t GetCapacity() const { return m_Capacity; }

private:
    MemoryLabel m_Label;
    bool m_OwnsBuffer;
    uint32_t m_ReadPosition = 0;
    uint32_t m_Written = 0;
    uint32_t m_Capacity;
    uint8_t* m_Buffer;
};
