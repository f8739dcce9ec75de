#pragma once
#include <cstdint>

// The records that commands copy whole, generated from GfxCommands.inc.
// Made value-initialised, so their unused bytes travel as zeros.
#define GFX_RF_U32(name) uint32_t name;
#define GFX_RF_I32(name) int32_t name;
#define GFX_RF_F32(name) float name;
#define GFX_RF_U64(name) uint64_t name;
#define GFX_RF_PTR(name) const void* name;
#define GFX_RF_U8(name) uint8_t name;
#define GFX_RF_PAD(name, bytes) uint8_t name[bytes];
#define GFX_RF_BYTES(name, bytes) uint8_t name[bytes];
#define GFX_RECORD(Type, size, fields) \
    struct Type                        \
    {                                  \
        fields                         \
    };                                 \
    static_assert(sizeof(Type) == size, #Type " travels as " #size " bytes");
#include "Runtime/GfxDevice/threaded/GfxCommands.inc"
#undef GFX_RECORD
#include "Runtime/GfxDevice/threaded/GfxRecordFieldsUndef.h"
