#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// Bits of GfxBufferDesc::target.
enum GfxBufferTarget : uint32_t
{
    kGfxBufferTargetVertex = 1u << 0,
    kGfxBufferTargetIndex = 1u << 1,
    kGfxBufferTargetCompute = 0x7Cu,     // the compute kinds
    kGfxBufferTargetWithCounter = 0x30u, // the compute kinds that carry a counter
};

// GfxBufferDesc::usage: 0 is static.
enum GfxBufferUsage : uint32_t
{
    kGfxBufferUsageStatic = 0,
    kGfxBufferUsageDynamic = 1,
};

// Bit 0 of a buffer or upload mode: the caller hands its data block over.
constexpr uint32_t kGfxBufferModeOwnedData = 1;

struct GfxBufferDesc
{
    uint64_t size;     // bytes
    uint32_t target;   // GfxBufferTarget bits
    uint32_t usage;    // GfxBufferUsage
    uint32_t stride;
    uint32_t flags;
    ComputeBufferID bufferID; // key of compute buffers
    uint32_t reserved;
};
static_assert(sizeof(GfxBufferDesc) == 32, "buffer descriptions are copied as 32 bytes");

class GfxDevice;

// A GPU buffer made by a device. The device keeps every buffer it made in a
// circular list (LinkBuffer at creation, UnlinkBuffer at deletion); back
// ends and the client derive their own buffers.
class GfxBuffer
{
public:
    explicit GfxBuffer(const GfxBufferDesc& desc) : m_Desc(desc) {}
    virtual ~GfxBuffer() = default;
    GfxBuffer(const GfxBuffer&) = delete;
    GfxBuffer& operator=(const GfxBuffer&) = delete;

    const GfxBufferDesc& GetDesc() const { return m_Desc; }
    uint64_t GetBufferSize() const { return m_Desc.size; }
    bool IsInList() const { return m_Next != nullptr; }

protected:
    GfxBufferDesc m_Desc;

private:
    friend class GfxDevice;
    GfxBuffer* m_Prev = nullptr;
    GfxBuffer* m_Next = nullptr;
};

// One vertex stream of a draw.
struct VertexStreamSource
{
    GfxBuffer* buffer;
    uint32_t stride;
    uint32_t reserved;
};
static_assert(sizeof(VertexStreamSource) == 16, "vertex streams travel as 16-byte records");

// One range of a DrawBuffers call.
struct DrawBuffersRange
{
    int32_t topology;        // GfxPrimitiveType
    uint32_t firstIndexByte;
    uint32_t indexCount;
    int32_t baseVertex;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t instanceCount;  // 0 counts as 1
    uint32_t baseInstance;
};
static_assert(sizeof(DrawBuffersRange) == 32, "draw ranges travel as 32-byte records");
