#pragma once
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SwapEndianBytes.h"

// Field templates of the math types. The small float vectors mark their own
// node with kMetaFlagSmallFloatVector once their members are declared, so the
// members do not inherit it.

// "Vector2f": "x", "y".
template <>
struct SerializeTraits<Vector2f> : PlainValueSerializeTraits<Vector2f>
{
    static const char* GetTypeString() { return "Vector2f"; }

    template <class TransferFunction>
    static void Transfer(Vector2f& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.AddMetaFlag(kMetaFlagSmallFloatVector);
    }
};

// "Vector3f": "x", "y", "z". The type-tree read takes a stored field of any
// type name for it and reads the three floats by name.
template <>
struct SerializeTraits<Vector3f> : PlainValueSerializeTraits<Vector3f>
{
    static const char* GetTypeString() { return "Vector3f"; }
    static constexpr bool AcceptsAnyStoredTypeName() { return true; }

    template <class TransferFunction>
    static void Transfer(Vector3f& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.AddMetaFlag(kMetaFlagSmallFloatVector);
    }
};

// "Vector4f": "x", "y", "z", "w" (tangents of old meshes, GI scale-offsets).
template <>
struct SerializeTraits<Vector4f> : PlainValueSerializeTraits<Vector4f>
{
    static const char* GetTypeString() { return "Vector4f"; }

    template <class TransferFunction>
    static void Transfer(Vector4f& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

// "Quaternionf": "x", "y", "z", "w".
template <>
struct SerializeTraits<Quaternionf> : PlainValueSerializeTraits<Quaternionf>
{
    static const char* GetTypeString() { return "Quaternionf"; }

    template <class TransferFunction>
    static void Transfer(Quaternionf& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
        transfer.AddMetaFlag(kMetaFlagSmallFloatVector);
    }
};

// "Rectf": "x", "y", "width", "height".
template <>
struct SerializeTraits<Rectf> : PlainValueSerializeTraits<Rectf>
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

// "AABB": "m_Center" and "m_Extent", each a "Vector3f".
template <>
struct SerializeTraits<AABB> : PlainValueSerializeTraits<AABB>
{
    static const char* GetTypeString() { return "AABB"; }

    template <class TransferFunction>
    static void Transfer(AABB& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Center, "m_Center");
        transfer.Transfer(data.m_Extent, "m_Extent");
    }
};

// A float colour: "ColorRGBA" with "r", "g", "b", "a", each with kMetaFlagHidden.
template <>
struct SerializeTraits<ColorRGBAf> : PlainValueSerializeTraits<ColorRGBAf>
{
    static const char* GetTypeString() { return "ColorRGBA"; }

    template <class TransferFunction>
    static void Transfer(ColorRGBAf& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.r, "r", kMetaFlagHidden);
        transfer.Transfer(data.g, "g", kMetaFlagHidden);
        transfer.Transfer(data.b, "b", kMetaFlagHidden);
        transfer.Transfer(data.a, "a", kMetaFlagHidden);
        transfer.AddMetaFlag(kMetaFlagSmallFloatVector);
    }
};

// A packed colour: "ColorRGBA" version 2 with "rgba" ("unsigned int"). The
// four bytes are a colour, not a number: a value that a transfer in the other
// byte order reverses is reversed once more, so the bytes keep their order in
// every file.
template <>
struct SerializeTraits<ColorRGBA32> : PlainValueSerializeTraits<ColorRGBA32>
{
    static const char* GetTypeString() { return "ColorRGBA"; }

    template <class TransferFunction>
    static void Transfer(ColorRGBA32& data, TransferFunction& transfer)
    {
        uint32_t rgba;
        std::memcpy(&rgba, &data, sizeof(rgba));
        if constexpr (!TransferFunction::IsReading())
        {
            if (transfer.ConvertEndianness())
                SwapEndianBytes(rgba);
        }
        transfer.SetVersion(2);
        transfer.Transfer(rgba, "rgba", kMetaFlagHidden);
        if constexpr (TransferFunction::IsReading())
        {
            if (transfer.ConvertEndianness() && transfer.DidReadLastField())
                SwapEndianBytes(rgba);
            std::memcpy(&data, &rgba, sizeof(rgba));
        }
    }
};
