#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Camera/CommandBuffers/CommandBufferRecords.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"

// Writes command streams for tests from the same table the interpreter reads
// (CommandBufferCommands.inc): Add(record) lays out one command with its id
// and every field on its boundary, zero padding between. The raw writers make
// streams the table would not, for the reader's failure cases.
class CommandBufferEncoder
{
public:
    // ---- raw fields, each on its boundary
    void Align(size_t alignment)
    {
        while (bytes.size() % alignment != 0)
            bytes.push_back(0);
    }
    template <typename T>
    void Put(const T& value, size_t alignment)
    {
        Align(alignment);
        const size_t at = bytes.size();
        bytes.resize(at + sizeof(T));
        std::memcpy(bytes.data() + at, &value, sizeof(T));
    }
    void PutBytes(const void* data, size_t size)
    {
        const size_t at = bytes.size();
        bytes.resize(at + size);
        if (size > 0)
            std::memcpy(bytes.data() + at, data, size);
    }
    void Id(uint32_t id) { Put(id, 4); }

#define CB_I32(n) Put(record.n, 4);
#define CB_U32(n) Put(record.n, 4);
#define CB_F32(n) Put(record.n, 4);
#define CB_I16(n) Put(record.n, 2);
#define CB_U8(n) Put(record.n, 1);
#define CB_U64(n) Put(record.n, 8);
#define CB_VECTOR(n) Put(record.n, 4);
#define CB_MATRIX(n) Put(record.n, 4);
#define CB_REF(n) Put(record.n.instanceID, 4); Put(record.n.type, 4); Put(record.n.nameID, 4);
#define CB_REF_TNI(n) Put(record.n.type, 4); Put(record.n.nameID, 4); Put(record.n.instanceID, 4);
#define CB_FLOATS(n, count, each) Align(4); PutBytes(record.n, sizeof(float) * (each) * static_cast<size_t>(record.count));
#define CB_BYTES(n, count) PutBytes(record.n, static_cast<size_t>(record.count));
#define CB_I32S(n, size) Put(record.n, 4);
#define CB_COMMAND(id, Name, fields)         \
    void Add(const Command##Name& record)    \
    {                                        \
        Id(id);                              \
        fields                               \
        CountNode(id);                       \
    }
#include "Runtime/Camera/CommandBuffers/CommandBufferCommands.inc"
#include "Runtime/Camera/CommandBuffers/CommandBufferFieldsEnd.inc"

    // The stream and node count into the buffer (appended).
    void WriteTo(RenderingCommandBuffer& buffer) const
    {
        buffer.AppendBytes(bytes.data(), bytes.size());
        buffer.SetRenderNodeCount(buffer.GetRenderNodeCount() + nodeCount);
    }

    std::vector<uint8_t> bytes;
    uint32_t nodeCount = 0;

private:
    void CountNode(uint32_t id)
    {
        if (id == kCommandDrawRenderer || id == kCommandDrawMesh || id == kCommandDrawMeshInstanced || id == kCommandDrawMeshInstancedIndirect)
            ++nodeCount;
    }
};
