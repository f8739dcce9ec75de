#pragma once
#include <cstdint>

// The ids of the device command stream, one per command of GfxCommands.inc.
enum GfxCommand : uint32_t
{
#define GFX_COMMAND(id, Name, gate, then, items) kGfxCommand##Name = id,
#include "Runtime/GfxDevice/threaded/GfxCommands.inc"
#undef GFX_COMMAND
};

// When the client writes a command instead of calling the real device.
enum GfxCommandGate : uint8_t
{
    kGfxGateSerializing,   // S: serializing (threaded and not owning the device, or recording)
    kGfxGateThreaded,      // T: the client is threaded
    kGfxGateEither,        // T/S: either of the two
};

// What the client does after writing a command.
enum GfxCommandThen : uint8_t
{
    kGfxThenNothing,
    kGfxThenPublish,
    kGfxThenPublishAndWait,
};

struct GfxCommandInfo
{
    GfxCommand id;
    const char* name;
    GfxCommandGate gate;
    GfxCommandThen then;
    bool notReplayable; // a recording holding the command cannot be played again
};

// The table's entry of an id; null for an id that no command has.
const GfxCommandInfo* FindGfxCommandInfo(uint32_t id);
