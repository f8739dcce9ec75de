/*
 * Builds a constant table of command properties from GfxCommands.inc and looks entries up by id.
 */
#include "Runtime/GfxDevice/threaded/GfxCommand.h"

namespace
{
constexpr GfxCommandGate kGate_S = kGfxGateSerializing, kGate_S_R = kGfxGateSerializing;
constexpr GfxCommandGate kGate_T = kGfxGateThreaded, kGate_T_R = kGfxGateThreaded;
constexpr GfxCommandGate kGate_TS = kGfxGateEither, kGate_TS_R = kGfxGateEither;
// These fill notReplayable, so true means the recording cannot be played again.
constexpr bool kReplay_S = false, kReplay_T = false, kReplay_TS = false;
constexpr bool kReplay_S_R = true, kReplay_T_R = true, kReplay_TS_R = true;
constexpr GfxCommandThen kThen_N = kGfxThenNothing, kThen_P = kGfxThenPublish, kThen_PW = kGfxThenPublishAndWait;

const GfxCommandInfo kGfxCommandInfos[] = {
#define GFX_COMMAND(id, Name, gate, then, items) {kGfxCommand##Name, #Name, kGate_##gate, kThen_##then, kReplay_##gate},
#include "Runtime/GfxDevice/threaded/GfxCommands.inc"
#undef GFX_COMMAND
};
}

const GfxCommandInfo* FindGfxCommandInfo(uint32_t id)
{
    // A linear search, as ids are values from the table and not positions in it.
    for (const GfxCommandInfo& info : kGfxCommandInfos)
    {
        if (info.id == id)
            return &info;
    }
    return nullptr;
}
