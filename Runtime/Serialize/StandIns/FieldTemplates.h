#pragma once
// Stand-in: the per-field transfer templates of the math value types and the
// GUID, as far as the settings records use them, until the type-tree layer
// brings the full set. Every back end runs them; the stream forms are the
// packed values.
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Files/GUID.h"
#include "Runtime/Serialize/SerializeTraits.h"

// Small float vectors and float colours mark their own type-tree node; only a
// back end that builds type trees has somewhere to put the mark.
template <class TransferFunction>
void MarkOwnNode(TransferFunction& transfer, TransferMetaFlags flags)
{
    if constexpr (requires { transfer.AddMetaFlag(flags); })
        transfer.AddMetaFlag(flags);
}

// Plain float records: their stream bytes are their memory bytes.
template <class T>
struct PackedFloatSerializeTraits
{
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr size_t kMinimumStreamSize = sizeof(T);
};

template <>
struct SerializeTraits<Vector2f> : PackedFloatSerializeTraits<Vector2f>
{
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction>
    static void Transfer(Vector2f& data, TransferFunction& transfer)
    {
        MarkOwnNode(transfer, kMetaFlagSmallFloatVector);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
    }
};

template <>
struct SerializeTraits<Vector3f> : PackedFloatSerializeTraits<Vector3f>
{
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction>
    static void Transfer(Vector3f& data, TransferFunction& transfer)
    {
        MarkOwnNode(transfer, kMetaFlagSmallFloatVector);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
    }
};

template <>
struct SerializeTraits<Rectf> : PackedFloatSerializeTraits<Rectf>
{
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction>
    static void Transfer(Rectf& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};

template <>
struct SerializeTraits<ColorRGBAf> : PackedFloatSerializeTraits<ColorRGBAf>
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    static void Transfer(ColorRGBAf& data, TransferFunction& transfer)
    {
        MarkOwnNode(transfer, kMetaFlagSmallFloatVector);
        transfer.Transfer(data.r, "r");
        transfer.Transfer(data.g, "g");
        transfer.Transfer(data.b, "b");
        transfer.Transfer(data.a, "a");
    }
};

// The packed colour travels as one "unsigned int" holding the four bytes in
// memory order. The bytes are a colour, not a number: a reader that reversed
// the value reverses it back, so the channels keep their order everywhere.
template <>
struct SerializeTraits<ColorRGBA32>
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr size_t kMinimumStreamSize = 4;

    template <class TransferFunction>
    static void Transfer(ColorRGBA32& data, TransferFunction& transfer)
    {
        uint32_t rgba;
        std::memcpy(&rgba, &data, sizeof(rgba));
        transfer.Transfer(rgba, "rgba", kMetaFlagHidden);
        if constexpr (TransferFunction::IsReading())
        {
            if constexpr (requires { TransferFunction::ConvertEndianness(); })
            {
                if constexpr (TransferFunction::ConvertEndianness())
                    rgba = __builtin_bswap32(rgba);
            }
            std::memcpy(&data, &rgba, sizeof(rgba));
        }
    }
};

template <>
struct SerializeTraits<GUID>
{
    static const char* GetTypeString() { return "GUID"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr size_t kMinimumStreamSize = sizeof(GUID);

    template <class TransferFunction>
    static void Transfer(GUID& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.data[0], "data[0]");
        transfer.Transfer(data.data[1], "data[1]");
        transfer.Transfer(data.data[2], "data[2]");
        transfer.Transfer(data.data[3], "data[3]");
    }
};
