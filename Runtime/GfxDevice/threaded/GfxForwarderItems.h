#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "Runtime/GfxDevice/threaded/ClientDeviceRecords.h"
#include "Runtime/GfxDevice/threaded/ThreadedVertexDeclaration.h"

// The machinery that turns one GFX_FORWARD row of GfxCommands.inc into the
// client method that writes its command or calls the real device. A row's
// arguments are the method's parameters in the interface's order, each with
// its packing, the column that says where the argument goes in the stream:
//   GFX_BY_VALUE(Type, name)        the command's item in the same place
//   GFX_IN_RECORD(Type, name)       the member `name` of the command's record,
//                                   which goes first (a byte-array member
//                                   takes the argument's leading bytes, a
//                                   pointer member a reference's address)
//   GFX_COPIED(Type, name)          a pointer whose span or blob the command
//                                   copies: after every other argument, since
//                                   the items it is sized by come first
//   GFX_PACKED(TLow, low, THigh, high)  two 32-bit values in one 64-bit item
// The gate and the wait for the worker (`then` PW) come from the command's
// own row. Walked like the command items (GfxCommandItems.h): each argument
// is a tuple, each side a set of GFX_FW_<side>_<KIND> macros.

#define GFX_BY_VALUE(Type, name) (VALUE, Type, name)
#define GFX_IN_RECORD(Type, name) (RECORD, Type, name)
#define GFX_COPIED(Type, name) (COPIED, Type, name)
#define GFX_PACKED(TypeLow, low, TypeHigh, high) (PACKED, TypeLow, low, TypeHigh, high)

#define GFX_FOR_FORWARDED(side, arguments) GFX_FW_A_##side arguments(STOP)
#define GFX_FW_NEXT_STOP(letter, side)
#define GFX_FW_NEXT_VALUE(letter, side) GFX_FW_##letter##_##side
#define GFX_FW_NEXT_RECORD(letter, side) GFX_FW_##letter##_##side
#define GFX_FW_NEXT_COPIED(letter, side) GFX_FW_##letter##_##side
#define GFX_FW_NEXT_PACKED(letter, side) GFX_FW_##letter##_##side

#define GFX_FW_A_PARAM(kind, ...) GFX_FW_PARAM_##kind(__VA_ARGS__) GFX_FW_NEXT_##kind(B, PARAM)
#define GFX_FW_B_PARAM(kind, ...) GFX_FW_PARAM_##kind(__VA_ARGS__) GFX_FW_NEXT_##kind(A, PARAM)
#define GFX_FW_PARAM_STOP()
#define GFX_FW_A_FILL(kind, ...) GFX_FW_FILL_##kind(__VA_ARGS__) GFX_FW_NEXT_##kind(B, FILL)
#define GFX_FW_B_FILL(kind, ...) GFX_FW_FILL_##kind(__VA_ARGS__) GFX_FW_NEXT_##kind(A, FILL)
#define GFX_FW_FILL_STOP()
#define GFX_FW_A_ITEM(kind, ...) GFX_FW_ITEM_##kind(__VA_ARGS__) GFX_FW_NEXT_##kind(B, ITEM)
#define GFX_FW_B_ITEM(kind, ...) GFX_FW_ITEM_##kind(__VA_ARGS__) GFX_FW_NEXT_##kind(A, ITEM)
#define GFX_FW_ITEM_STOP()
#define GFX_FW_A_COPY(kind, ...) GFX_FW_COPY_##kind(__VA_ARGS__) GFX_FW_NEXT_##kind(B, COPY)
#define GFX_FW_B_COPY(kind, ...) GFX_FW_COPY_##kind(__VA_ARGS__) GFX_FW_NEXT_##kind(A, COPY)
#define GFX_FW_COPY_STOP()
#define GFX_FW_A_DIRECT(kind, ...) GFX_FW_DIRECT_##kind(__VA_ARGS__) GFX_FW_NEXT_##kind(B, DIRECT)
#define GFX_FW_B_DIRECT(kind, ...) GFX_FW_DIRECT_##kind(__VA_ARGS__) GFX_FW_NEXT_##kind(A, DIRECT)
#define GFX_FW_DIRECT_STOP()

// The method's parameters, each after a comma (GFX_FW_LIST drops the first).
#define GFX_FW_PARAM_VALUE(Type, name) , Type name
#define GFX_FW_PARAM_RECORD(Type, name) , Type name
#define GFX_FW_PARAM_COPIED(Type, name) , Type name
#define GFX_FW_PARAM_PACKED(TypeLow, low, TypeHigh, high) , TypeLow low, TypeHigh high
// The record's members, filled by name.
#define GFX_FW_FILL_VALUE(Type, name)
#define GFX_FW_FILL_RECORD(Type, name) GfxFillRecordMember(gfxRecord.name, name);
#define GFX_FW_FILL_COPIED(Type, name)
#define GFX_FW_FILL_PACKED(TypeLow, low, TypeHigh, high)
// The encoder's arguments after the record, then the copied ones.
#define GFX_FW_ITEM_VALUE(Type, name) , name
#define GFX_FW_ITEM_RECORD(Type, name)
#define GFX_FW_ITEM_COPIED(Type, name)
#define GFX_FW_ITEM_PACKED(TypeLow, low, TypeHigh, high) , (uint64_t(uint32_t(low)) | (uint64_t(uint32_t(high)) << 32))
#define GFX_FW_COPY_VALUE(Type, name)
#define GFX_FW_COPY_RECORD(Type, name)
#define GFX_FW_COPY_COPIED(Type, name) , name
#define GFX_FW_COPY_PACKED(TypeLow, low, TypeHigh, high)
// The real device's arguments: the parameters again, proxies swapped for
// the real objects behind them.
#define GFX_FW_DIRECT_VALUE(Type, name) , GfxRealArgument(name, *m_RealDevice)
#define GFX_FW_DIRECT_RECORD(Type, name) , GfxRealArgument(name, *m_RealDevice)
#define GFX_FW_DIRECT_COPIED(Type, name) , name
#define GFX_FW_DIRECT_PACKED(TypeLow, low, TypeHigh, high) , low, high

#define GFX_FW_LIST(...) GFX_FW_LIST_AFTER_FIRST(__VA_ARGS__)
#define GFX_FW_LIST_AFTER_FIRST(first, ...) __VA_ARGS__

// A record member from a parameter: numbers, enums and bools converted to the
// member's type, a pointer stored as an address where the member is an
// integer, a byte array given the value's leading bytes, an object passed by
// reference stored as its address where the member is a pointer.
template <class Member, class Value>
inline void GfxFillRecordMember(Member& member, const Value& value)
{
    if constexpr (std::is_array_v<Member>)
        // The value's type may be only declared here: the record's size says
        // how many of its bytes travel.
        std::memcpy(member, &value, sizeof(Member));
    else if constexpr (std::is_pointer_v<Value> && std::is_integral_v<Member>)
        member = static_cast<Member>(reinterpret_cast<uintptr_t>(value));
    else if constexpr (std::is_pointer_v<Member> && std::is_class_v<Value>)
        member = &value;
    else
        member = static_cast<Member>(value);
}

// The real device never sees a client proxy: each proxy kind has its real
// object; every other argument passes as it is.
template <class Value>
inline Value&& GfxRealArgument(Value&& value, GfxDevice&)
{
    return std::forward<Value>(value);
}
inline GfxBuffer* GfxRealArgument(GfxBuffer* buffer, GfxDevice&) { return RealBufferOf(buffer); }
inline GPUSkinPoseBuffer* GfxRealArgument(GPUSkinPoseBuffer* poseBuffer, GfxDevice&) { return RealPoseBufferOf(poseBuffer); }
inline RenderSurfaceBase* GfxRealArgument(RenderSurfaceBase* surface, GfxDevice&) { return RealSurfaceOf(surface); }
inline ComputeProgramHandle* GfxRealArgument(ComputeProgramHandle* program, GfxDevice&)
{
    return program != nullptr ? reinterpret_cast<ClientComputeProgram*>(program)->realProgram : nullptr;
}
inline VertexDeclaration* GfxRealArgument(VertexDeclaration* declaration, GfxDevice& realDevice)
{
    return RealDeclarationOf(declaration, realDevice);
}
