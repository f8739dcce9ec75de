#include "Runtime/GfxDevice/threaded/GfxCommand.h"
#include "Runtime/GfxDevice/threaded/GfxCommandEncoders.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxForwarderItems.h"

// The client methods that only write their command or call the real device,
// or ask the worker and wait for its answer: one per GFX_FORWARD row of
// GfxCommands.inc. The methods that do more (make a proxy, count a name,
// keep client state) stay written out in the client's other files. Main
// thread, like every client method.

namespace
{
constexpr GfxCommandGate kForwardGate_S = kGfxGateSerializing, kForwardGate_S_R = kGfxGateSerializing;
constexpr GfxCommandGate kForwardGate_T = kGfxGateThreaded, kForwardGate_T_R = kGfxGateThreaded;
constexpr GfxCommandGate kForwardGate_TS = kGfxGateEither, kForwardGate_TS_R = kGfxGateEither;
constexpr bool kForwardWaits_N = false, kForwardWaits_P = false, kForwardWaits_PW = true;

// Each command's gate and whether the client waits for the worker once it
// is written, looked up by name from the forwarder rows.
#define GFX_COMMAND(id, Name, gate, then, items)                      \
    [[maybe_unused]] constexpr GfxCommandGate kGateOf##Name = kForwardGate_##gate; \
    [[maybe_unused]] constexpr bool kWaitsOf##Name = kForwardWaits_##then;
#include "Runtime/GfxDevice/threaded/GfxCommands.inc"
#undef GFX_COMMAND
}

// Whether the command is written, by the gate of its row.
#define GFX_FW_WRITES(Name) (kGateOf##Name == kGfxGateSerializing ? WritesS() : kGateOf##Name == kGfxGateThreaded ? WritesT() : WritesTS())

// The body every forwarder shares: the command written with the arguments
// its row packs (after the record, when it has one, is filled), or the real
// device called with the parameters as they came.
#define GFX_FW_WRITE_OR_CALL(Name, fillRecord, recordArgument, arguments)                                                  \
    if (GFX_FW_WRITES(Name))                                                                                               \
    {                                                                                                                         \
        fillRecord GfxEncode::Name(Writer() recordArgument GFX_FOR_FORWARDED(ITEM, arguments) GFX_FOR_FORWARDED(COPY, arguments)); \
        if constexpr (kWaitsOf##Name)                                                                                         \
            WaitForWorkerReply();                                                                                             \
    }                                                                                                                         \
    else if (m_RealDevice != nullptr)                                                                                         \
        m_RealDevice->Name(GFX_FW_LIST(GFX_FOR_FORWARDED(DIRECT, arguments)));

#define GFX_FORWARD(Name, arguments)                                              \
    void GfxDeviceClient::Name(GFX_FW_LIST(GFX_FOR_FORWARDED(PARAM, arguments))) \
    {                                                                             \
        GFX_FW_WRITE_OR_CALL(Name, , , arguments)                                 \
    }
#define GFX_FORWARD_RECORD(Name, Record, arguments)                                                                  \
    void GfxDeviceClient::Name(GFX_FW_LIST(GFX_FOR_FORWARDED(PARAM, arguments)))                                    \
    {                                                                                                                \
        GFX_FW_WRITE_OR_CALL(Name, Record gfxRecord{}; GFX_FOR_FORWARDED(FILL, arguments), GFX_FW_COMMA gfxRecord, arguments) \
    }
// A query the worker answers through the record's `result` member: the
// client waits for it (the command's row says PW), starting from the answer
// the method gives without a real device.
#define GFX_FORWARD_ANSWER(Name, Return, Record, Answer, fallback, arguments)                                          \
    Return GfxDeviceClient::Name(GFX_FW_LIST(GFX_FOR_FORWARDED(PARAM, arguments)))                                     \
    {                                                                                                                  \
        static_assert(kWaitsOf##Name, "an answered command is one the client waits for");                             \
        if (!GFX_FW_WRITES(Name))                                                                                       \
            return m_RealDevice != nullptr ? m_RealDevice->Name(GFX_FW_LIST(GFX_FOR_FORWARDED(DIRECT, arguments))) : fallback; \
        Answer answer = fallback;                                                                                      \
        Record gfxRecord{};                                                                                            \
        GFX_FOR_FORWARDED(FILL, arguments)                                                                             \
        gfxRecord.result = &answer;                                                                                    \
        GfxEncode::Name(Writer(), gfxRecord GFX_FOR_FORWARDED(ITEM, arguments) GFX_FOR_FORWARDED(COPY, arguments));    \
        WaitForWorkerReply();                                                                                          \
        return answer;                                                                                                 \
    }
#define GFX_FW_COMMA ,
#include "Runtime/GfxDevice/threaded/GfxCommands.inc"
#undef GFX_FORWARD
#undef GFX_FORWARD_RECORD
#undef GFX_FORWARD_ANSWER
#undef GFX_FW_WRITES
