/*
 * Forwards texture queries, sampling and creation to the engine's rendering calls, then declares
 * the script classes and enums that reach them. Script-visible size getters go through the static
 * Internal_ functions, and values larger than a number come back through a pointer to a zeroed
 * local. Only Texture2D's constructor creates an engine texture.
 */
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/NativeValueViews.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/Textures.h"

// Textures as scripts see them: sizes and sampling through the engine, and
// the two-dimensional texture a script makes for its own images.
namespace KestuEngine
{
// Guards the cast in Texture2D_INTERNAL_CALL_GetPixelBilinear: with a larger engine type the
// sample would be written past the end of the caller's Color_t. It checks size alone, so the
// channel order has to be kept equal by hand.
static_assert(sizeof(Color_t) == sizeof(ColorRGBAf), "passed to the engine by reference");

namespace
{
// Has to stay equal to RGBA32 in the TextureFormat declaration below.
constexpr int32_t kScriptTextureFormat = 4;  // 32-bit RGBA

void Texture_INTERNAL_get_texelSize(Texture_t* self, Vector2_t* value)
{
    KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Texture::INTERNAL_get_texelSize(KestuEngine.Vector2&)")(self, Out(value));
}
// Declared virtual for scripts, so a script call can reach an override, while C++ code calling
// Texture_Internal_GetWidth directly goes past it.
int32_t Texture_get_width(Texture_t* self) { return Texture_Internal_GetWidth(self); }
int32_t Texture_get_height(Texture_t* self) { return Texture_Internal_GetHeight(self); }
// Creates nothing in the engine; a usable texture comes from Texture2D_ctor.
void Texture_ctor(Texture_t*) {}

// Static in the script declaration, with the new texture as an ordinary first argument. The order
// of the arguments must match the signature string.
void Texture2D_Internal_Create(Texture2D_t* self, int32_t width, int32_t height, int32_t format, bool mipmap, bool linear, void* nativeTex)
{
    KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Texture2D::Internal_Create(KestuEngine.Texture2D,System.Int32,System.Int32,KestuEngine.TextureFormat,"
                                        "System.Boolean,System.Boolean,System.IntPtr)")(self, width, height, format, mipmap, linear, nativeTex);
}
void Texture2D_ctor(Texture2D_t* self, int32_t width, int32_t height)
{
    VURDEL_METHOD_FRAME(Texture2D_ctor);
    // Scripts choose only the size; the rest is fixed here. A 64 by 32 request reaches the engine
    // as (64, 32, 4, true, false, nullptr): with mipmaps, not linear, and with no existing native
    // texture to wrap.
    Texture2D_Internal_Create(self, width, height, kScriptTextureFormat, true, false, nullptr);
}
Texture2D_t* Texture2D_get_whiteTexture()
{
    return static_cast<Texture2D_t*>(KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Texture2D::get_whiteTexture()")());
}
void Texture2D_INTERNAL_CALL_GetPixelBilinear(Texture2D_t* self, float u, float v, Color_t* value)
{
    KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear(KestuEngine.Texture2D,System.Single,System.Single,"
                                        "KestuEngine.Color&)")(self, u, v, reinterpret_cast<ColorRGBAf*>(value));
}
}

int32_t Texture_Internal_GetWidth(Texture_t* texture)
{
    return KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Texture::Internal_GetWidth(KestuEngine.Texture)")(texture);
}
int32_t Texture_Internal_GetHeight(Texture_t* texture)
{
    return KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Texture::Internal_GetHeight(KestuEngine.Texture)")(texture);
}
int32_t Texture_get_wrapMode(Texture_t* self) { return KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Texture::get_wrapMode()")(self); }
Vector2_t Texture_get_texelSize(Texture_t* self)
{
    // A 256 by 128 texture gives (1/256, 1/128), that is (0.00390625, 0.0078125).
    Vector2_t value{};
    Texture_INTERNAL_get_texelSize(self, &value);
    return value;
}

Color_t Texture2D_GetPixelBilinear(Texture2D_t* self, float u, float v)
{
    VURDEL_METHOD_FRAME(Texture2D_GetPixelBilinear);
    // The engine fills this through its address; u and v are passed on as they are, with no
    // clamping or wrapping here.
    Color_t value{};
    Texture2D_INTERNAL_CALL_GetPixelBilinear(self, u, v, &value);
    return value;
}

// The enumerators live in the declaration string, so the body stays empty. C++ code here handles
// formats and wrap modes as plain int32_t.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5 }") {}
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.TextureWrapMode { Repeat = 0, Clamp = 1 }") {}

VURDEL_CLASS(Texture_t, "KestuEngine.dll", "public class KestuEngine.Texture : Object")
{
    VURDEL_METHOD("protected .ctor()", Texture_ctor);
    VURDEL_METHOD("private static int Internal_GetWidth(Texture t)", Texture_Internal_GetWidth);
    VURDEL_METHOD("private static int Internal_GetHeight(Texture t)", Texture_Internal_GetHeight);
    VURDEL_METHOD("public virtual int get_width()", Texture_get_width);
    VURDEL_METHOD("public virtual int get_height()", Texture_get_height);
    VURDEL_METHOD("public TextureWrapMode get_wrapMode()", Texture_get_wrapMode);
    VURDEL_METHOD("public Vector2 get_texelSize()", Texture_get_texelSize);
    VURDEL_METHOD("private void INTERNAL_get_texelSize(out Vector2 value)", Texture_INTERNAL_get_texelSize);
}

VURDEL_CLASS(Texture2D_t, "KestuEngine.dll", "public sealed class KestuEngine.Texture2D : Texture")
{
    VURDEL_METHOD("public .ctor(int width, int height)", Texture2D_ctor);
    // Internal_Create and INTERNAL_CALL_GetPixelBilinear are static to scripts, yet their C++
    // functions look like instance methods, since both take the texture first.
    VURDEL_METHOD("private static void Internal_Create(Texture2D self, int width, int height, TextureFormat format, bool mipmap, bool linear, "
                  "IntPtr nativeTex)",
                  Texture2D_Internal_Create);
    VURDEL_METHOD("public static Texture2D get_whiteTexture()", Texture2D_get_whiteTexture);
    VURDEL_METHOD("public Color GetPixelBilinear(float u, float v)", Texture2D_GetPixelBilinear);
    VURDEL_METHOD("private static void INTERNAL_CALL_GetPixelBilinear(Texture2D self, float u, float v, out Color value)",
                  Texture2D_INTERNAL_CALL_GetPixelBilinear);
}
}
