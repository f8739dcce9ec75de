#pragma once
#include <cstdint>

#include "Runtime/Serialize/SerializeTraitsAnimationCurve.h"
#include "Runtime/Serialize/SerializeTraitsGradient.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsBitField.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// The stored forms of the engine value types that script fields hold, where
// the engine has no form of its own or the script form differs from it.
// Each is laid out as the managed value, so a field is transferred in place.

// A script's bool field: stored as one "UInt8" like a byte field, but a read
// stores 1 for any non-zero byte, since the scripts read the field as a C++
// bool and every other byte value is not a valid one.
struct ScriptBooleanByte
{
    uint8_t value;
};

// "Vector4f": "x", "y", "z", "w".
struct ScriptVector4
{
    float x, y, z, w;
};

// "Rectf" version 2: "x", "y", "width", "height".
struct ScriptRect
{
    float x, y, width, height;
};

// "Matrix4x4f": "e00" ... "e33", row by row; the value is stored column by
// column, so eRC is element C * 4 + R.
struct ScriptMatrix4x4
{
    float m[16];
};

// "ColorRGBA" version 2: "rgba", the four bytes as one 32-bit value. A
// swapped read reverses it like any 32-bit value.
struct ScriptColor32
{
    uint32_t rgba;
};

// "string" with one "id" ("int"), aligned after it.
struct ScriptPropertyName
{
    int32_t id;
};

template <>
struct SerializeTraits<ScriptVector4> : PlainValueSerializeTraits<ScriptVector4>
{
    static const char* GetTypeString() { return "Vector4f"; }

    template <class TransferFunction>
    static void Transfer(ScriptVector4& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
        transfer.AddMetaFlag(kMetaFlagSmallFloatVector);
    }
};

template <>
struct SerializeTraits<ScriptRect> : PlainValueSerializeTraits<ScriptRect>
{
    static const char* GetTypeString() { return "Rectf"; }

    template <class TransferFunction>
    static void Transfer(ScriptRect& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};

// Never copied in bulk: the stored order is not the memory order.
template <>
struct SerializeTraits<ScriptMatrix4x4>
{
    static const char* GetTypeString() { return "Matrix4x4f"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return false; }
    static constexpr size_t kMinimumStreamSize = sizeof(ScriptMatrix4x4);

    template <class TransferFunction>
    static void Transfer(ScriptMatrix4x4& data, TransferFunction& transfer)
    {
        static constexpr const char* kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                                   "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(data.m[column * 4 + row], kNames[row * 4 + column]);
        }
    }
};

template <>
struct SerializeTraits<ScriptColor32> : PlainValueSerializeTraits<ScriptColor32>
{
    static const char* GetTypeString() { return "ColorRGBA"; }

    template <class TransferFunction>
    static void Transfer(ScriptColor32& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(data.rgba, "rgba", kMetaFlagHidden);
    }
};

template <>
struct SerializeTraits<ScriptPropertyName> : PlainValueSerializeTraits<ScriptPropertyName>
{
    static const char* GetTypeString() { return "string"; }

    template <class TransferFunction>
    static void Transfer(ScriptPropertyName& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.id, "id");
        transfer.Align();
    }
};

// "RectOffset": "m_Left", "m_Right", "m_Top", "m_Bottom".
template <>
struct SerializeTraits<RectOffset> : PlainValueSerializeTraits<RectOffset>
{
    static const char* GetTypeString() { return "RectOffset"; }

    template <class TransferFunction>
    static void Transfer(RectOffset& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Left, "m_Left");
        transfer.Transfer(data.m_Right, "m_Right");
        transfer.Transfer(data.m_Top, "m_Top");
        transfer.Transfer(data.m_Bottom, "m_Bottom");
    }
};

// "GUIStyleState": "m_Background" ("PPtr<Texture2D>"), "m_TextColor".
template <>
struct SerializeTraits<GUIStyleState>
{
    static const char* GetTypeString() { return "GUIStyleState"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return true; }
    static constexpr size_t kMinimumStreamSize = 28;

    template <class TransferFunction>
    static void Transfer(GUIStyleState& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Background, "m_Background");
        transfer.Transfer(data.m_TextColor, "m_TextColor");
    }
};

// "GUIStyle", stored in another order than its members: the font and its
// size and style come before the alignment, and the clip offset, which the
// GUI sets while it draws, is not stored.
template <>
struct SerializeTraits<GUIStyle>
{
    static const char* GetTypeString() { return "GUIStyle"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return true; }
    static constexpr size_t kMinimumStreamSize = 4;

    template <class TransferFunction>
    static void Transfer(GUIStyle& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Name, "m_Name");
        transfer.Transfer(data.m_Normal, "m_Normal");
        transfer.Transfer(data.m_Hover, "m_Hover");
        transfer.Transfer(data.m_Active, "m_Active");
        transfer.Transfer(data.m_Focused, "m_Focused");
        transfer.Transfer(data.m_OnNormal, "m_OnNormal");
        transfer.Transfer(data.m_OnHover, "m_OnHover");
        transfer.Transfer(data.m_OnActive, "m_OnActive");
        transfer.Transfer(data.m_OnFocused, "m_OnFocused");
        transfer.Transfer(data.m_Border, "m_Border");
        transfer.Transfer(data.m_Margin, "m_Margin");
        transfer.Transfer(data.m_Padding, "m_Padding");
        transfer.Transfer(data.m_Overflow, "m_Overflow");
        transfer.Transfer(data.m_Font, "m_Font");
        transfer.Transfer(data.m_FontSize, "m_FontSize");
        transfer.Transfer(data.m_FontStyle, "m_FontStyle");
        transfer.Transfer(data.m_Alignment, "m_Alignment");
        transfer.Transfer(data.m_WordWrap, "m_WordWrap");
        transfer.Transfer(data.m_RichText, "m_RichText");
        transfer.Align();
        transfer.Transfer(data.m_TextClipping, "m_TextClipping");
        transfer.Transfer(data.m_ImagePosition, "m_ImagePosition");
        transfer.Transfer(data.m_ContentOffset, "m_ContentOffset");
        transfer.Transfer(data.m_FixedWidth, "m_FixedWidth");
        transfer.Transfer(data.m_FixedHeight, "m_FixedHeight");
        transfer.Transfer(data.m_StretchWidth, "m_StretchWidth");
        transfer.Transfer(data.m_StretchHeight, "m_StretchHeight");
        transfer.Align();
    }
};
