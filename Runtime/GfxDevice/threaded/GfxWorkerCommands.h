#pragma once
#include "Runtime/GfxDevice/threaded/GfxCommandDecoder.h"

class GfxDevice;
class GfxDeviceWorker;

// The worker's side of every command of GfxCommands.inc: one overload per
// decoded command, the plain call on the real device with the client's
// records swapped for their real objects, plus what the worker adds (replies,
// fences, presents, display-list levels). The commands are spread over the
// GfxWorker*Commands.cpp files by group. Render thread (or the player of a
// display list) only.
struct GfxWorkerCommands
{
    GfxDeviceWorker& worker;
    GfxDevice& device;
    GfxStreamReader& reader;

#define GFX_COMMAND(id, Name, gate, then, items) void operator()(const GfxCmd##Name& command);
#include "Runtime/GfxDevice/threaded/GfxCommands.inc"
#undef GFX_COMMAND
};

// The bytes of an upload payload, wherever the stream left them (null for none).
inline const uint8_t* PayloadBytes(const GfxStreamBlock& block)
{
    if (block.pointer != nullptr)
        return static_cast<const uint8_t*>(block.pointer);
    return block.bytes.empty() ? nullptr : block.bytes.data();
}

// Whether the worker hands the read position back at once after the command.
bool GfxCommandPublishesReads(uint32_t id);
// The texture uploads, after which the worker frees its payload scratch buffer.
inline bool GfxCommandUploadsTexture(uint32_t id) { return (id >= 10074 && id <= 10079) || id == 10082; }
