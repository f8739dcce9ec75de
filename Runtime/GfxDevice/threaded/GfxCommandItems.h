/*
 * Provides the preprocessor walk over a command's items and the per-side macros for parameters,
 * members, reads and dump fields; the encoder's body macros live with the encoders. An item list
 * is expanded once for each side, so a new item kind needs a tuple macro, a NEXT macro and one
 * macro on every side. Items are handled in table order, and sizes, counts and conditions refer to
 * other items by name, so on the reading side those must come earlier in the list.
 */
#pragma once
// The machinery that turns one entry of GfxCommands.inc into each of its
// sides. Every item of the table becomes a tuple (KIND, arguments...), so a
// command's items form a sequence that the same expansion can walk more than
// once, each time through another set of macros (GFX_<side>_<KIND>): the
// encoder's parameter list and its body come from a single expansion.

#define GFX_U32(name) (U32, name)
#define GFX_I32(name) (I32, name)
#define GFX_F32(name) (F32, name)
#define GFX_U8(name) (U8, name)
// Packed and plain 64-bit values are separate kinds because writer and reader use different calls
// for them.
#define GFX_U64P(name) (U64P, name)
#define GFX_U64(name) (U64, name)
#define GFX_PTR(name) (PTR, name)
#define GFX_REC(name, Type) (REC, name, Type)
#define GFX_RAW(name, Type) (RAW, name, Type)
#define GFX_ARRAY(name, Type, count) (ARRAY, name, Type, count)
#define GFX_ARRAY8(name, Type, count) (ARRAY8, name, Type, count)
#define GFX_BYTES(name, size) (BYTES, name, size)
#define GFX_STREAM(name, size) (STREAM, name, size)
// size and owned name other items of the command; this tuple does not declare them.
#define GFX_PAYLOAD(name, size, owned) (PAYLOAD, name, size, owned)
#define GFX_STAGE_BLOCKS(name, programs) (STAGE_BLOCKS, name, programs)
#define GFX_PATCHES(name, list) (PATCHES, name, list)
#define GFX_BUFFER_SIZE(name, buffer) (BUFFER_SIZE, name, buffer)
// The nested items are passed on as one argument, a sequence of tuples like the outer one.
#define GFX_WHEN(condition, items) (WHEN, condition, items)
#define GFX_REPEAT(count, items) (REPEAT, count, items)
#define GFX_EACH_U32(name) (EACH_U32, name)
#define GFX_EACH_U64P(name) (EACH_U64P, name)
#define GFX_EACH_PTR(name) (EACH_PTR, name)

// GFX_<side>_<KIND>(arguments) for each item of a sequence, in order; the
// second form walks the items nested in GFX_WHEN and GFX_REPEAT. Each step
// names the next one only when the sequence goes on (the STOP tuple ends
// it), so the walk leaves nothing behind and its output, commas included,
// never passes through another macro's arguments.
#define GFX_FOR_ITEMS(side, items) GFX_ITEMS_A_##side items(STOP)
// Walks with C and D because A or B is still being expanded at this point, and the preprocessor
// does not expand a macro again inside its own expansion. For the same reason a WHEN or REPEAT
// cannot hold another one.
#define GFX_FOR_NESTED_ITEMS(side, items) GFX_ITEMS_C_##side items(STOP)
// Expands to nothing, so no walker name is left after the last tuple.
#define GFX_ITEMS_NEXT_STOP(letter, side)
// Yields the name of the next walker, which then stands directly before the next tuple and takes
// it as its arguments. A kind without such a line would break the walk at that item.
#define GFX_ITEMS_NEXT_U32(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_I32(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_F32(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_U8(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_U64P(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_U64(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_PTR(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_REC(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_RAW(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_ARRAY(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_ARRAY8(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_BYTES(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_STREAM(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_PAYLOAD(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_STAGE_BLOCKS(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_PATCHES(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_BUFFER_SIZE(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_WHEN(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_REPEAT(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_EACH_U32(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_EACH_U64P(letter, side) GFX_ITEMS_##letter##_##side
#define GFX_ITEMS_NEXT_EACH_PTR(letter, side) GFX_ITEMS_##letter##_##side

// For (U32, a)(F32, b)(STOP), A emits ", uint32_t a" and leaves GFX_ITEMS_B_PARAM before (F32, b);
// B emits ", float b" and leaves A before (STOP), which emits nothing and ends the walk.
#define GFX_ITEMS_A_PARAM(kind, ...) GFX_PARAM_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(B, PARAM)
// Two walkers take turns because one that named itself would not be expanded again.
#define GFX_ITEMS_B_PARAM(kind, ...) GFX_PARAM_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(A, PARAM)
#define GFX_ITEMS_C_PARAM(kind, ...) GFX_PARAM_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(D, PARAM)
#define GFX_ITEMS_D_PARAM(kind, ...) GFX_PARAM_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(C, PARAM)
// The end tuple goes through the side's macros like any item, so each side needs an empty STOP.
#define GFX_PARAM_STOP()

// The GFX_BODY macros other than STOP are defined in GfxCommandEncoders.cpp, so this side expands
// fully only there.
#define GFX_ITEMS_A_BODY(kind, ...) GFX_BODY_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(B, BODY)
#define GFX_ITEMS_B_BODY(kind, ...) GFX_BODY_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(A, BODY)
#define GFX_ITEMS_C_BODY(kind, ...) GFX_BODY_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(D, BODY)
#define GFX_ITEMS_D_BODY(kind, ...) GFX_BODY_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(C, BODY)
#define GFX_BODY_STOP()

#define GFX_ITEMS_A_FIELD(kind, ...) GFX_FIELD_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(B, FIELD)
#define GFX_ITEMS_B_FIELD(kind, ...) GFX_FIELD_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(A, FIELD)
#define GFX_ITEMS_C_FIELD(kind, ...) GFX_FIELD_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(D, FIELD)
#define GFX_ITEMS_D_FIELD(kind, ...) GFX_FIELD_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(C, FIELD)
#define GFX_FIELD_STOP()

#define GFX_ITEMS_A_READ(kind, ...) GFX_READ_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(B, READ)
#define GFX_ITEMS_B_READ(kind, ...) GFX_READ_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(A, READ)
#define GFX_ITEMS_C_READ(kind, ...) GFX_READ_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(D, READ)
#define GFX_ITEMS_D_READ(kind, ...) GFX_READ_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(C, READ)
#define GFX_READ_STOP()

#define GFX_ITEMS_A_DUMP(kind, ...) GFX_DUMP_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(B, DUMP)
#define GFX_ITEMS_B_DUMP(kind, ...) GFX_DUMP_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(A, DUMP)
#define GFX_ITEMS_C_DUMP(kind, ...) GFX_DUMP_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(D, DUMP)
#define GFX_ITEMS_D_DUMP(kind, ...) GFX_DUMP_##kind(__VA_ARGS__) GFX_ITEMS_NEXT_##kind(C, DUMP)
#define GFX_DUMP_STOP()

// The encoder's parameters.
#define GFX_PARAM_U32(name) , uint32_t name
// The leading comma lets the list follow gfxWriter directly, and a command without items still
// gets a valid parameter list.
#define GFX_PARAM_I32(name) , int32_t name
#define GFX_PARAM_F32(name) , float name
#define GFX_PARAM_U8(name) , uint8_t name
#define GFX_PARAM_U64P(name) , uint64_t name
#define GFX_PARAM_U64(name) , uint64_t name
#define GFX_PARAM_PTR(name) , const void* name
#define GFX_PARAM_REC(name, Type) , const Type& name
#define GFX_PARAM_RAW(name, Type) , const Type& name
#define GFX_PARAM_ARRAY(name, Type, count) , const Type* name
#define GFX_PARAM_ARRAY8(name, Type, count) , const Type* name
#define GFX_PARAM_BYTES(name, size) , const void* name
#define GFX_PARAM_STREAM(name, size) , const void* name
#define GFX_PARAM_PAYLOAD(name, size, owned) , const void* name
#define GFX_PARAM_STAGE_BLOCKS(name, programs) , const GfxStageBlock* name
// The one kind that adds two parameters: the encoder needs the byte size, while the reader works
// from list instead.
#define GFX_PARAM_PATCHES(name, list) , const void* name, uint32_t name##Size
#define GFX_PARAM_BUFFER_SIZE(name, buffer) , uint64_t name
// Nested items become ordinary parameters whether or not the condition holds; the caller passes
// them even when the body will not write them.
#define GFX_PARAM_WHEN(condition, items) GFX_FOR_NESTED_ITEMS(PARAM, items)
// One pointer per nested item, not one per round; the body indexes it up to count.
#define GFX_PARAM_REPEAT(count, items) GFX_FOR_NESTED_ITEMS(PARAM, items)
#define GFX_PARAM_EACH_U32(name) , const uint32_t* name
#define GFX_PARAM_EACH_U64P(name) , const uint64_t* name
#define GFX_PARAM_EACH_PTR(name) , const void* const* name

// The decoded command's members.
#define GFX_FIELD_U32(name) uint32_t name = 0;
// Members start at zero, so items skipped by a false GFX_WHEN have a defined value.
#define GFX_FIELD_I32(name) int32_t name = 0;
#define GFX_FIELD_F32(name) float name = 0;
#define GFX_FIELD_U8(name) uint8_t name = 0;
#define GFX_FIELD_U64P(name) uint64_t name = 0;
#define GFX_FIELD_U64(name) uint64_t name = 0;
// Decodes to void* although the encoder takes const void*; the dumper casts it back.
#define GFX_FIELD_PTR(name) void* name = nullptr;
#define GFX_FIELD_REC(name, Type) Type name{};
#define GFX_FIELD_RAW(name, Type) Type name{};
#define GFX_FIELD_ARRAY(name, Type, count) std::vector<Type> name;
#define GFX_FIELD_ARRAY8(name, Type, count) std::vector<Type> name;
#define GFX_FIELD_BYTES(name, size) GfxStreamBlock name;
#define GFX_FIELD_STREAM(name, size) GfxStreamBlock name;
#define GFX_FIELD_PAYLOAD(name, size, owned) GfxStreamBlock name;
// One block per shader stage, indexed by stage number.
#define GFX_FIELD_STAGE_BLOCKS(name, programs) GfxStreamBlock name[kGfxShaderStageCount];
#define GFX_FIELD_PATCHES(name, list) GfxStreamBlock name;
#define GFX_FIELD_BUFFER_SIZE(name, buffer) uint64_t name = 0;
// Nested items become direct members of the command, so their names must differ from those of its
// other items.
#define GFX_FIELD_WHEN(condition, items) GFX_FOR_NESTED_ITEMS(FIELD, items)
#define GFX_FIELD_REPEAT(count, items) GFX_FOR_NESTED_ITEMS(FIELD, items)
// Collects one element per round of the enclosing GFX_REPEAT.
#define GFX_FIELD_EACH_U32(name) std::vector<uint32_t> name;
#define GFX_FIELD_EACH_U64P(name) std::vector<uint64_t> name;
#define GFX_FIELD_EACH_PTR(name) std::vector<void*> name;

// The decoder's reads, into the members of the same names.
#define GFX_READ_U32(name) name = gfxReader.GetU32();
#define GFX_READ_I32(name) name = gfxReader.GetI32();
#define GFX_READ_F32(name) name = gfxReader.GetF32();
#define GFX_READ_U8(name) name = gfxReader.GetU8();
#define GFX_READ_U64P(name) name = gfxReader.GetU64Packed();
#define GFX_READ_U64(name) name = gfxReader.GetU64();
#define GFX_READ_PTR(name) name = gfxReader.GetPointer();
// Fills the member in place with sizeof(Type) bytes, the same count the encoder writes.
#define GFX_READ_REC(name, Type) gfxReader.GetAligned(&name, sizeof(Type));
#define GFX_READ_RAW(name, Type) gfxReader.GetRaw(&name, sizeof(Type));
// count is read from a member decoded earlier. The last argument is the one difference from
// ARRAY8, which pairs with the encoder's PutAligned.
#define GFX_READ_ARRAY(name, Type, count) gfxReader.GetArray(name, uint64_t(count), false);
#define GFX_READ_ARRAY8(name, Type, count) gfxReader.GetArray(name, uint64_t(count), true);
#define GFX_READ_BYTES(name, size) gfxReader.GetBytes(name, size);
#define GFX_READ_STREAM(name, size) gfxReader.GetStream(name, size);
#define GFX_READ_PAYLOAD(name, size, owned) gfxReader.GetPayload(name, size, owned);
#define GFX_READ_STAGE_BLOCKS(name, programs) gfxReader.GetStageBlocks(name, &programs);
#define GFX_READ_PATCHES(name, list) gfxReader.GetPatches(name, list);
// Takes nothing from the stream, matching the empty body macro; buffer must already be decoded.
#define GFX_READ_BUFFER_SIZE(name, buffer) name = gfxReader.BufferSize(buffer);
// failed is tested first, because after a failed read the members in the condition may not hold
// what was written.
#define GFX_READ_WHEN(condition, items) \
    if (!gfxReader.failed && (condition)) \
    {                                   \
        GFX_FOR_NESTED_ITEMS(READ, items) \
    }
// Stops at the first failed read, so a huge count in a short stream does not keep the vectors
// growing. An element pushed by the failing read does no harm to the output, as DecodeGfxCommand
// does not pass the command on.
#define GFX_READ_REPEAT(count, items)                                                       \
    for (uint64_t gfxIndex = 0; gfxIndex < uint64_t(count) && !gfxReader.failed; ++gfxIndex) \
    {                                                                                       \
        GFX_FOR_NESTED_ITEMS(READ, items)                                                   \
    }
// push_back keeps round order, so element i comes from round i of the encoder's loop.
#define GFX_READ_EACH_U32(name) name.push_back(gfxReader.GetU32());
#define GFX_READ_EACH_U64P(name) name.push_back(gfxReader.GetU64Packed());
#define GFX_READ_EACH_PTR(name) name.push_back(gfxReader.GetPointer());

// The dumper's fields, " name=value" each.
#define GFX_DUMP_U32(name) gfxDump.Field(#name, name);
#define GFX_DUMP_I32(name) gfxDump.Field(#name, name);
#define GFX_DUMP_F32(name) gfxDump.Field(#name, name);
// Widened to select the uint32_t overload, so the byte prints as a number.
#define GFX_DUMP_U8(name) gfxDump.Field(#name, uint32_t(name));
#define GFX_DUMP_U64P(name) gfxDump.Field(#name, name);
#define GFX_DUMP_U64(name) gfxDump.Field(#name, name);
// The cast selects the pointer overload, which prints #n or null instead of an address.
#define GFX_DUMP_PTR(name) gfxDump.Field(#name, static_cast<const void*>(name));
#define GFX_DUMP_REC(name, Type) gfxDump.Field(#name, name);
#define GFX_DUMP_RAW(name, Type) gfxDump.Field(#name, name);
#define GFX_DUMP_ARRAY(name, Type, count) gfxDump.Field(#name, name);
#define GFX_DUMP_ARRAY8(name, Type, count) gfxDump.Field(#name, name);
#define GFX_DUMP_BYTES(name, size) gfxDump.Field(#name, name);
#define GFX_DUMP_STREAM(name, size) gfxDump.Field(#name, name);
#define GFX_DUMP_PAYLOAD(name, size, owned) gfxDump.Field(#name, name);
// Goes through StageField, which leaves out stages without bytes.
#define GFX_DUMP_STAGE_BLOCKS(name, programs) \
    for (int gfxStage = 0; gfxStage < kGfxShaderStageCount; ++gfxStage) \
        gfxDump.StageField(#name, gfxStage, name[gfxStage]);
#define GFX_DUMP_PATCHES(name, list) gfxDump.Field(#name, name);
#define GFX_DUMP_BUFFER_SIZE(name, buffer) gfxDump.Field(#name, name);
// Tests the same condition as the read, so members that were never read do not show up as zeros.
#define GFX_DUMP_WHEN(condition, items) \
    if (condition)                      \
    {                                   \
        GFX_FOR_NESTED_ITEMS(DUMP, items) \
    }
// No loop here: each nested item is a vector already and prints once as a whole, such as "
// a=[1,2]" for two rounds or " a=[]" for none.
#define GFX_DUMP_REPEAT(count, items) GFX_FOR_NESTED_ITEMS(DUMP, items)
#define GFX_DUMP_EACH_U32(name) gfxDump.Field(#name, name);
#define GFX_DUMP_EACH_U64P(name) gfxDump.Field(#name, name);
// The elements go through the context's pointer numbering one by one, in vector order.
#define GFX_DUMP_EACH_PTR(name) gfxDump.Field(#name, name);
