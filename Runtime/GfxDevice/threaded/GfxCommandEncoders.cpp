/*
 * Generates the functions that write commands into the stream, one per table entry. Each
 * function's parameters and body come from walking the same item list, and the GFX_BODY macros
 * here decide how an item is written. Their order and format must mirror the GFX_READ macros of
 * GfxCommandItems.h, since the stream carries no item names or types to resynchronise on.
 */
#include "Runtime/GfxDevice/threaded/GfxCommandEncoders.h"

namespace
{
// Picked by pasting the table's gate onto the prefix; the _R gates mark the recording as not
// replayable.
constexpr bool kMarks_S = false, kMarks_T = false, kMarks_TS = false;
constexpr bool kMarks_S_R = true, kMarks_T_R = true, kMarks_TS_R = true;
// PW publishes just as P does; the encoder itself does not wait.
constexpr bool kPublishes_N = false, kPublishes_P = true, kPublishes_PW = true;
}

#define GFX_BODY_U32(name) gfxWriter.PutU32(name);
#define GFX_BODY_I32(name) gfxWriter.PutI32(name);
#define GFX_BODY_F32(name) gfxWriter.PutF32(name);
#define GFX_BODY_U8(name) gfxWriter.PutU8(name);
#define GFX_BODY_U64P(name) gfxWriter.PutU64Packed(name);
#define GFX_BODY_U64(name) gfxWriter.PutU64(name);
#define GFX_BODY_PTR(name) gfxWriter.PutPointer(name);
// Pairs with GetAligned on the reading side, while RAW pairs with GetRaw; changing one side alone
// would shift all that follows.
#define GFX_BODY_REC(name, Type) gfxWriter.PutAligned(&name, sizeof(Type));
#define GFX_BODY_RAW(name, Type) gfxWriter.PutRaw(&name, sizeof(Type));
// The product is taken in 64 bits and passed as 32, so the array's byte size must fit in 32 bits.
#define GFX_BODY_ARRAY(name, Type, count) gfxWriter.PutRaw(name, static_cast<uint32_t>(sizeof(Type) * uint64_t(count)));
#define GFX_BODY_ARRAY8(name, Type, count) gfxWriter.PutAligned(name, static_cast<uint32_t>(sizeof(Type) * uint64_t(count)));
#define GFX_BODY_BYTES(name, size) gfxWriter.PutBytes(name, size);
#define GFX_BODY_STREAM(name, size) gfxWriter.PutStream(name, size);
#define GFX_BODY_PAYLOAD(name, size, owned) gfxWriter.PutPayload(name, size, owned);
#define GFX_BODY_STAGE_BLOCKS(name, programs) gfxWriter.PutStageBlocks(&programs, name);
// The size comes from the extra parameter PARAM_PATCHES adds, so an item named list1 uses
// list1Size.
#define GFX_BODY_PATCHES(name, list) gfxWriter.PutBytes(name, name##Size);
// Writes nothing: the reader asks its own side for the buffer's size. The parameter still exists
// so that other items can use it.
#define GFX_BODY_BUFFER_SIZE(name, buffer)
// The condition itself is not written; the reader evaluates it again from items it has already
// decoded.
#define GFX_BODY_WHEN(condition, items) \
    if (condition)                      \
    {                                   \
        GFX_FOR_NESTED_ITEMS(BODY, items) \
    }
// Interleaves the nested arrays: with count 2 and items a and b the stream holds a[0], b[0], a[1],
// b[1].
#define GFX_BODY_REPEAT(count, items)                                   \
    for (uint64_t gfxIndex = 0; gfxIndex < uint64_t(count); ++gfxIndex) \
    {                                                                   \
        GFX_FOR_NESTED_ITEMS(BODY, items)                               \
    }
// The EACH kinds use gfxIndex, so they work only inside GFX_REPEAT.
#define GFX_BODY_EACH_U32(name) gfxWriter.PutU32(name[gfxIndex]);
#define GFX_BODY_EACH_U64P(name) gfxWriter.PutU64Packed(name[gfxIndex]);
#define GFX_BODY_EACH_PTR(name) gfxWriter.PutPointer(name[gfxIndex]);

namespace GfxEncode
{
// No comma stands after gfxWriter because each parameter brings its own. The id goes first, as the
// decoder switches on it before reading items, and the publish follows the last item so that the
// command is complete by then.
#define GFX_COMMAND(id, Name, gate, then, items)                          \
    void Name(GfxStreamWriter& gfxWriter GFX_FOR_ITEMS(PARAM, items))     \
    {                                                                     \
        if (kMarks_##gate)                                                \
            gfxWriter.MarkNotReplayable();                                \
        gfxWriter.PutU32(id);                                             \
        GFX_FOR_ITEMS(BODY, items)                                        \
        if (kPublishes_##then)                                            \
            gfxWriter.Publish();                                          \
    }
#include "Runtime/GfxDevice/threaded/GfxCommands.inc"
#undef GFX_COMMAND
}
