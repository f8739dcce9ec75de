#pragma once
#include "Runtime/GfxDevice/threaded/GfxCommandTypes.h"

// One writer per command of GfxCommands.inc: the id, then every item in
// table order, then the publish the table asks for. The arguments are the
// command's items by name; a payload's size and owner flag are items of
// their own, and so is the size a buffer proxy gives. Writer thread only.
#include "Runtime/GfxDevice/threaded/GfxCommandItems.h"
namespace GfxEncode
{
#define GFX_COMMAND(id, Name, gate, then, items) void Name(GfxStreamWriter& gfxWriter GFX_FOR_ITEMS(PARAM, items));
#include "Runtime/GfxDevice/threaded/GfxCommands.inc"
#undef GFX_COMMAND
}
