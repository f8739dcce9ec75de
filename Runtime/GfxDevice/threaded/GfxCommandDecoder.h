#pragma once
#include <vector>

#include "Runtime/GfxDevice/threaded/GfxCommand.h"
#include "Runtime/GfxDevice/threaded/GfxCommandItems.h"
#include "Runtime/GfxDevice/threaded/GfxCommandTypes.h"

class GfxDumpContext;

// One decoded command per entry of GfxCommands.inc, named GfxCmd<Name>, its
// members the command's items by name. Read consumes exactly the bytes the
// encoder of the same entry wrote. Reader thread only.
#define GFX_COMMAND(id, Name, gate, then, items)                 \
    struct GfxCmd##Name                                          \
    {                                                            \
        static constexpr GfxCommand kId = kGfxCommand##Name;     \
        static constexpr const char* kName = #Name;              \
        GFX_FOR_ITEMS(FIELD, items)                              \
        void Read(GfxStreamReader& gfxReader)                    \
        {                                                        \
            GFX_FOR_ITEMS(READ, items)                           \
        }                                                        \
        void Dump(GfxDumpContext& gfxDump) const;                \
    };
#include "Runtime/GfxDevice/threaded/GfxCommands.inc"
#undef GFX_COMMAND

// Reads the next command and hands it to visitor(command) as its GfxCmd
// structure. False, with the reader's error set, for an id no command has
// or a command the stream does not hold whole.
template <typename Visitor>
bool DecodeGfxCommand(GfxStreamReader& reader, Visitor& visitor)
{
    const uint32_t id = reader.GetU32();
    if (reader.failed)
        return false;
    switch (id)
    {
#define GFX_COMMAND(id, Name, gate, then, items) \
    case id:                                     \
    {                                            \
        GfxCmd##Name command;                    \
        command.Read(reader);                    \
        if (reader.failed)                       \
            return false;                        \
        reader.lastCommand = id;                 \
        visitor(command);                        \
        return true;                             \
    }
#include "Runtime/GfxDevice/threaded/GfxCommands.inc"
#undef GFX_COMMAND
    default:
        reader.Fail("Gfx command not handled");
        reader.unknownCommand = id;
        return false;
    }
}
