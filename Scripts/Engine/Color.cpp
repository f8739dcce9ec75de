/*
 * Implements the float colour and byte colour value types for scripts and registers both under
 * their managed signatures. Float channels are stored and multiplied without clamping; limits
 * apply only to the blend factor of Color_Lerp and to channels on their way to bytes. The equality
 * operator and the hash go through Vector4, while Color_Equals compares the four channels itself.
 * Both ToString methods step from r through memory, so the structs must keep r, g, b and a
 * adjacent and in that order.
 */
#include <cmath>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/KestuString.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Vector.h"

namespace KestuEngine
{
namespace
{
// Values outside 0 to 1 are stored as given, so a channel of 2 stays 2 until it is converted to a
// byte.
void Color_ctor(Color_t* self, float r, float g, float b, float a) { *self = {r, g, b, a}; }
void Color_ctorOpaque(Color_t* self, float r, float g, float b) { *self = {r, g, b, 1.0f}; }
Color_t Color_get_red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
Color_t Color_get_black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

void Color32_ctor(Color32_t* self, uint8_t r, uint8_t g, uint8_t b, uint8_t a) { *self = {r, g, b, a}; }

// Below 0 gives 0, anything else the Mathf minimum with 1: NaN gives 1, so
// the byte conversion below never sees a NaN.
float ClampChannel(float value) { return value < 0.0f ? 0.0f : Mathf_Min(value, 1.0f); }

// Truncation toward zero in single precision, keeping the low byte.
uint8_t ChannelByte(float channel) { return static_cast<uint8_t>(static_cast<int32_t>(ClampChannel(channel) * 255.0f)); }
// Dividing by 255 maps 0 to 0 and 255 to exactly 1.
float ChannelFloat(uint8_t channel) { return static_cast<float>(channel) / 255.0f; }
}

Color_t Color_get_white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
// The colour channels are zero as well as alpha, so blending from here to white passes through
// grey: halfway gives 0.5 in all four channels.
Color_t Color_get_clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
// Alpha is scaled along with the colour: (1, 0.5, 0, 1) times 0.5 gives (0.5, 0.25, 0, 0.5).
Color_t Color_op_Multiply(Color_t a, float b) { return {a.r * b, a.g * b, a.b * b, a.a * b}; }

// In this form, not a * (1 - t) + b * t: at t = 1 the last bit may differ from b.
Color_t Color_Lerp(Color_t a, Color_t b, float t)
{
    // Clamping keeps the blend from running past either end: t of 1.5 acts as 1. With t at 0.25, a
    // channel going from 0.2 to 0.6 gives about 0.3.
    t = ClampChannel(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool Color_op_Equality(Color_t lhs, Color_t rhs) { return Vector4_op_Equality(Color_op_Implicit_ToVector4(lhs), Color_op_Implicit_ToVector4(rhs)); }
Vector4_t Color_op_Implicit_ToVector4(Color_t c) { return {c.r, c.g, c.b, c.a}; }

int32_t Color_GetHashCode(Color_t* self)
{
    // The vector hash takes a pointer, hence the local copy. A colour hashes the same as the
    // Vector4 with equal channels.
    Vector4_t v = Color_op_Implicit_ToVector4(*self);
    return Vector4_GetHashCode(&v);
}

bool Color_Equals(Color_t* self, VurdelObject* other)
{
    const auto* that = static_cast<const Color_t*>(UnboxExact(other, vurdel::ClassOf<Color_t>()));
    // The null test must come first: when unboxing yields null the result is false and no channel
    // is read.
    return that != nullptr && SingleEquals(self->r, that->r) && SingleEquals(self->g, that->g) && SingleEquals(self->b, that->b) &&
           SingleEquals(self->a, that->a);
}

VurdelString* Color_ToString(Color_t* self) { return FormatFloats(vurdel::ClassOf<Color_t>(), &self->r, 4); }

Color32_t Color32_op_Implicit_FromColor(Color_t c) { return {ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a)}; }
Color_t Color32_op_Implicit_ToColor(Color32_t c) { return {ChannelFloat(c.r), ChannelFloat(c.g), ChannelFloat(c.b), ChannelFloat(c.a)}; }

VurdelString* Color32_ToString(Color32_t* self)
{
    VURDEL_METHOD_FRAME(Color32_ToString);
    // The formatter takes an object array, so each byte is boxed before it is stored.
    VurdelArray* args = vurdel::NewArray(vurdel::Corlib().object, 4);
    const uint8_t* channels = &self->r;
    for (int i = 0; i < 4; ++i)
        vurdel::ArraySetReference(args, i, vurdel::Box(vurdel::Corlib().byte, &channels[i]));
    // The format is looked up by name, so this text must match the constant declared for Color32_t
    // below.
    return KestuString_Format(ClassLiteral(vurdel::ClassOf<Color32_t>(), "FormatText"), args);
}

VURDEL_CLASS(Color_t, "KestuEngine.dll", "public struct KestuEngine.Color")
{
    VURDEL_FIELD("public float r", r);
    VURDEL_FIELD("public float g", g);
    VURDEL_FIELD("public float b", b);
    VURDEL_FIELD("public float a", a);
    // F3 prints three decimals, so 0.5 reads 0.500.
    VURDEL_CONSTANT("private const string FormatText = \"Color({0:F3}, {1:F3}, {2:F3}, {3:F3})\"");
    VURDEL_METHOD("public .ctor(float r, float g, float b, float a)", Color_ctor);
    VURDEL_METHOD("public .ctor(float r, float g, float b)", Color_ctorOpaque);
    VURDEL_METHOD("public static Color get_red()", Color_get_red);
    VURDEL_METHOD("public static Color get_white()", Color_get_white);
    VURDEL_METHOD("public static Color get_black()", Color_get_black);
    VURDEL_METHOD("public static Color get_clear()", Color_get_clear);
    VURDEL_METHOD("public static Color op_Multiply(Color a, float b)", Color_op_Multiply);
    VURDEL_METHOD("public static Color Lerp(Color a, Color b, float t)", Color_Lerp);
    VURDEL_METHOD("public static bool op_Equality(Color lhs, Color rhs)", Color_op_Equality);
    VURDEL_METHOD("public static Vector4 op_Implicit(Color c)", Color_op_Implicit_ToVector4);
    VURDEL_METHOD("public override bool Equals(object other)", Color_Equals);
    VURDEL_METHOD("public override int GetHashCode()", Color_GetHashCode);
    VURDEL_METHOD("public override string ToString()", Color_ToString);
}

VURDEL_CLASS(Color32_t, "KestuEngine.dll", "public struct KestuEngine.Color32")
{
    VURDEL_FIELD("public byte r", r);
    VURDEL_FIELD("public byte g", g);
    VURDEL_FIELD("public byte b", b);
    VURDEL_FIELD("public byte a", a);
    VURDEL_CONSTANT("private const string FormatText = \"Color32({0}, {1}, {2}, {3})\"");
    VURDEL_METHOD("public .ctor(byte r, byte g, byte b, byte a)", Color32_ctor);
    // Both conversions share the name op_Implicit and differ by signature, so the parameter types
    // in these strings tell them apart.
    VURDEL_METHOD("public static Color32 op_Implicit(Color c)", Color32_op_Implicit_FromColor);
    VURDEL_METHOD("public static Color op_Implicit(Color32 c)", Color32_op_Implicit_ToColor);
    VURDEL_METHOD("public override string ToString()", Color32_ToString);
}
}
