#pragma once
#include <cstdint>

#include "Runtime/Camera/CommandBuffers/CommandStreamReader.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

// A render-target reference of a command: an instance ID of a texture (0 =
// none), a built-in type and a property name ID.
struct CommandTargetRef
{
    int32_t instanceID = 0;
    int32_t type = 0;
    int32_t nameID = -1;
};

enum CommandBufferCommand : uint32_t
{
#define CB_COMMAND(id, Name, fields) kCommand##Name = id,
#include "Runtime/Camera/CommandBuffers/CommandBufferCommands.inc"
#undef CB_COMMAND
    kCommandCount
};

// One record type per command, its fields as the table lists them. Arrays
// and byte blocks point into the stream.
#define CB_I32(n) int32_t n = 0;
#define CB_U32(n) uint32_t n = 0;
#define CB_F32(n) float n = 0.0f;
#define CB_I16(n) int16_t n = 0;
#define CB_U8(n) uint8_t n = 0;
#define CB_U64(n) uint64_t n = 0;
#define CB_VECTOR(n) Vector4f n;
#define CB_MATRIX(n) Matrix4x4f n;
#define CB_REF(n) CommandTargetRef n;
#define CB_REF_TNI(n) CommandTargetRef n;
#define CB_FLOATS(n, count, each) const float* n = nullptr;
#define CB_BYTES(n, count) const uint8_t* n = nullptr;
#define CB_I32S(n, size) int32_t n[size] = {};
#define CB_COMMAND(id, Name, fields) \
    struct Command##Name             \
    {                                \
        fields                       \
    };
#include "Runtime/Camera/CommandBuffers/CommandBufferCommands.inc"
#include "Runtime/Camera/CommandBuffers/CommandBufferFieldsEnd.inc"

// Reads one record's fields (after its id); false when the record passes the
// stream's end, and then nothing past the end was read.
#define CB_I32(n) reader.Read(record.n, 4) &&
#define CB_U32(n) reader.Read(record.n, 4) &&
#define CB_F32(n) reader.Read(record.n, 4) &&
#define CB_I16(n) reader.Read(record.n, 2) &&
#define CB_U8(n) reader.Read(record.n, 1) &&
#define CB_U64(n) reader.Read(record.n, 8) &&
#define CB_VECTOR(n) reader.Read(record.n, 4) &&
#define CB_MATRIX(n) reader.Read(record.n, 4) &&
#define CB_REF(n) reader.Read(record.n.instanceID, 4) && reader.Read(record.n.type, 4) && reader.Read(record.n.nameID, 4) &&
#define CB_REF_TNI(n) reader.Read(record.n.type, 4) && reader.Read(record.n.nameID, 4) && reader.Read(record.n.instanceID, 4) &&
#define CB_FLOATS(n, count, each) ReadCommandFloats(reader, record.n, record.count, each) &&
#define CB_BYTES(n, count) reader.ReadSpan(record.n, record.count, 1, 1) &&
#define CB_I32S(n, size) reader.Read(record.n, 4) &&
#define CB_COMMAND(id, Name, fields) \
    inline bool ReadCommand(CommandStreamReader& reader, Command##Name& record) { return fields true; }

inline bool ReadCommandFloats(CommandStreamReader& reader, const float*& values, int32_t count, int32_t floatsEach)
{
    const uint8_t* data = nullptr;
    if (!reader.ReadSpan(data, count, sizeof(float) * static_cast<size_t>(floatsEach), 4))
        return false;
    values = reinterpret_cast<const float*>(data);
    return true;
}

#include "Runtime/Camera/CommandBuffers/CommandBufferCommands.inc"
#include "Runtime/Camera/CommandBuffers/CommandBufferFieldsEnd.inc"

// The command's name for messages, "" for an id outside the table.
const char* GetCommandBufferCommandName(uint32_t id);
