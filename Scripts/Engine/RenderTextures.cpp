/*
 * Builds, checks and forwards the descriptors with which scripts ask for temporary render
 * textures. Every GetTemporary overload ends the same way: validate the descriptor, mark it as
 * created from script, then pass its address to the engine, which reads it in place. Depth is kept
 * as a small index rather than as bits, and a static table filled by the static constructor
 * converts it back. The tables at the end bind the functions to their managed signatures and hold
 * the error texts that validation raises by name.
 */
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Graphics/Textures/RenderTextureDescriptor.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/RenderTextures.h"
#include "Scripts/Engine/ScriptSupport.h"

// RenderTexture's temporary textures and the descriptor scripts describe
// them with, checked here before anything reaches the pool.
namespace KestuEngine
{
// Eleven 4-byte fields make 44 bytes. The script's struct reaches the engine through a pointer
// cast, so a field added on one side only has to stop the build.
static_assert(sizeof(RenderTextureDescriptor_t) == sizeof(RenderTextureDescriptor) && sizeof(RenderTextureDescriptor_t) == 44);
// Equal sizes would not reveal swapped fields, so three positions are pinned as well: bytes 20, 36
// and 40 on the script side.
static_assert(offsetof(RenderTextureDescriptor_t, _depthBufferBits) == offsetof(RenderTextureDescriptor, depthFormat) &&
                  offsetof(RenderTextureDescriptor_t, _flags) == offsetof(RenderTextureDescriptor, flags) &&
                  offsetof(RenderTextureDescriptor_t, memoryless) == offsetof(RenderTextureDescriptor, memorylessMode),
              "the pool reads the script's descriptor as its own");

namespace
{
// The flags of a fresh descriptor, shared by the constructor and GetTemporary so that both start
// from the same set.
constexpr uint32_t kDescriptorDefaultFlags = kRTFlagGenerateMips | kRTFlagFlipWhenActive;

// Rounds a requested bit count up to a depth index: 0 and negatives give none, 1 to 16 give the
// 16-bit format, and anything larger gives the 24-bit one. So 17 and 32 both end as 24.
int32_t DepthIndexFromBits(int32_t bits)
{
    if (bits <= 0)
        return kDepthFormatNone;
    return bits > 16 ? kDepthFormat24 : kDepthFormat16;
}

// Fills the table that get_depthBufferBits reads, so it has to run before the first read of that
// property.
void RenderTextureDescriptor_cctor()
{
    RenderTextureDescriptor_t::Statics& statics = StaticStorageOf<RenderTextureDescriptor_t>();
    statics.depthFormatBits = vurdel::NewArray(vurdel::Corlib().int32, 3);
    // Position is the depth index, so the order must follow the kDepthFormat constants: index 1 is
    // 16 bits, index 2 is 24.
    const int32_t bits[] = {0, 16, 24};
    for (int32_t i = 0; i < 3; ++i)
        vurdel::ArrayAt<int32_t>(statics.depthFormatBits, i) = bits[i];
}

// Accepts its arguments unchecked; a width of 0 is stored here and refused by
// ValidateRenderTextureDesc when a texture is requested.
void RenderTextureDescriptor_ctor(RenderTextureDescriptor_t* self, int32_t width, int32_t height, int32_t colorFormat, int32_t depthBufferBits)
{
    *self = {};
    self->width = width;
    self->height = height;
    // One sample and one slice are the smallest values that validation lets through, so a
    // descriptor left at its defaults fails on neither.
    self->msaaSamples = 1;
    self->volumeDepth = 1;
    self->colorFormat = colorFormat;
    // Converted on the way in because the field holds an index: 24 is stored as 2.
    self->_depthBufferBits = DepthIndexFromBits(depthBufferBits);
    self->dimension = 2;
    self->shadowSamplingMode = 2;
    self->vrUsage = 0;
    self->_flags = kDescriptorDefaultFlags;
    self->memoryless = 0;
}
// Without a depth argument the descriptor gets depth index 0, meaning no depth buffer, and the
// default colour format.
void RenderTextureDescriptor_ctor2(RenderTextureDescriptor_t* self, int32_t width, int32_t height)
{
    RenderTextureDescriptor_ctor(self, width, height, kRTFormatDefault, 0);
}

// The field is an index in spite of its name, and the table turns it into bits. Setting 20 stores
// index 2, which reads back as 24.
int32_t RenderTextureDescriptor_get_depthBufferBits(RenderTextureDescriptor_t* self)
{
    return vurdel::ArrayAt<int32_t>(StaticsOf<RenderTextureDescriptor_t>().depthFormatBits, self->_depthBufferBits);
}
void RenderTextureDescriptor_set_depthBufferBits(RenderTextureDescriptor_t* self, int32_t value) { self->_depthBufferBits = DepthIndexFromBits(value); }

// Changes only the bits in flag and keeps the rest. With _flags at 5 and flag at 4, true leaves 5
// and false gives 1.
void RenderTextureDescriptor_SetOrClearRenderTextureCreationFlag(RenderTextureDescriptor_t* self, bool value, uint32_t flag)
{
    self->_flags = value ? self->_flags | flag : self->_flags & ~flag;
}
bool RenderTextureDescriptor_get_sRGB(RenderTextureDescriptor_t* self) { return (self->_flags & kRTFlagSRGB) != 0; }
void RenderTextureDescriptor_set_sRGB(RenderTextureDescriptor_t* self, bool value)
{
    RenderTextureDescriptor_SetOrClearRenderTextureCreationFlag(self, value, kRTFlagSRGB);
}
// The script-side property has no field of its own; it is the engine's create-lazily bit in
// _flags.
bool RenderTextureDescriptor_get_createdFromScript(RenderTextureDescriptor_t* self) { return (self->_flags & kRTFlagCreateLazily) != 0; }
void RenderTextureDescriptor_set_createdFromScript(RenderTextureDescriptor_t* self, bool value)
{
    RenderTextureDescriptor_SetOrClearRenderTextureCreationFlag(self, value, kRTFlagCreateLazily);
}

// Plain accessors for the fields that are stored exactly as given. _depthBufferBits and _flags
// stay out because their properties translate the value. The generated names are the ones the
// class table below refers to.
#define DESCRIPTOR_FIELD_ACCESSORS(field)                                                                        \
    int32_t RenderTextureDescriptor_get_##field(RenderTextureDescriptor_t* self) { return self->field; }         \
    void RenderTextureDescriptor_set_##field(RenderTextureDescriptor_t* self, int32_t value) { self->field = value; }
DESCRIPTOR_FIELD_ACCESSORS(width)
DESCRIPTOR_FIELD_ACCESSORS(height)
DESCRIPTOR_FIELD_ACCESSORS(msaaSamples)
DESCRIPTOR_FIELD_ACCESSORS(volumeDepth)
DESCRIPTOR_FIELD_ACCESSORS(colorFormat)
DESCRIPTOR_FIELD_ACCESSORS(dimension)
DESCRIPTOR_FIELD_ACCESSORS(shadowSamplingMode)
DESCRIPTOR_FIELD_ACCESSORS(vrUsage)
DESCRIPTOR_FIELD_ACCESSORS(memoryless)
#undef DESCRIPTOR_FIELD_ACCESSORS

[[noreturn]] void RaiseDescriptorError(const char* constantName) { RaiseArgumentLiteral(vurdel::ClassOf<RenderTexture_t>(), constantName); }

// Raises on the first rule broken, in the order written, so a descriptor with both width and
// height at 0 reports only the width. Colour format, dimension, shadow sampling, VR usage, flags
// and memoryless mode are not examined here.
void RenderTexture_ValidateRenderTextureDesc(RenderTextureDescriptor_t descriptor)
{
    VURDEL_METHOD_FRAME(RenderTexture_ValidateRenderTextureDesc);
    if (descriptor.width <= 0)
        RaiseDescriptorError("WidthError");
    if (descriptor.height <= 0)
        RaiseDescriptorError("HeightError");
    if (descriptor.volumeDepth <= 0)
        RaiseDescriptorError("VolumeDepthError");
    const int32_t samples = descriptor.msaaSamples;
    // Only these four counts pass: 0, 3 and 16 all raise. GetTemporary forwards its antiAliasing
    // argument unchanged, so 0 is not taken to mean 1.
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
        RaiseDescriptorError("AntiAliasingError");
    // Checks the bits read back through the table, not the number the script asked for. A request
    // for 32 has already become 24 and passes.
    const int32_t depth = RenderTextureDescriptor_get_depthBufferBits(&descriptor);
    if (depth != 0 && depth != 16 && depth != 24)
        RaiseDescriptorError("DepthBitsError");
}

RenderTexture_t* RenderTexture_INTERNAL_CALL_GetTemporary_Internal(RenderTextureDescriptor_t* descriptor)
{
    // The cast involves no copy or conversion, which is why the layout assertions at the top must
    // hold.
    return static_cast<RenderTexture_t*>(
        KESTU_ICALL(RenderingInternalCalls, "KestuEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal(KestuEngine.RenderTextureDescriptor&)")(
            reinterpret_cast<const RenderTextureDescriptor*>(descriptor)));
}
// Taking the descriptor by value gives the engine call a local copy to point at; that address is
// good only until this function returns.
RenderTexture_t* RenderTexture_GetTemporary_Internal(RenderTextureDescriptor_t descriptor)
{
    return RenderTexture_INTERNAL_CALL_GetTemporary_Internal(&descriptor);
}

// The overload for scripts that fill in a descriptor themselves; their flags are kept except for
// the created-from-script bit.
RenderTexture_t* RenderTexture_GetTemporaryDesc(RenderTextureDescriptor_t descriptor)
{
    VURDEL_METHOD_FRAME(RenderTexture_GetTemporaryDesc);
    RenderTexture_ValidateRenderTextureDesc(descriptor);
    // Set on this function's own copy, so the caller's descriptor is unchanged, and set whatever
    // value the script left in that bit.
    RenderTextureDescriptor_set_createdFromScript(&descriptor, true);
    return RenderTexture_GetTemporary_Internal(descriptor);
}
}

// Hands the texture back through the engine call; nothing on this side records which textures are
// temporary.
void RenderTexture_ReleaseTemporary(RenderTexture_t* temp)
{
    KESTU_ICALL(RenderingInternalCalls, "KestuEngine.RenderTexture::ReleaseTemporary(KestuEngine.RenderTexture)")(temp);
}
int32_t RenderTexture_Internal_GetWidth(RenderTexture_t* texture)
{
    // Asked of the engine on each read; no size is kept in the script object.
    return KESTU_ICALL(RenderingInternalCalls, "KestuEngine.RenderTexture::Internal_GetWidth(KestuEngine.RenderTexture)")(texture);
}
int32_t RenderTexture_Internal_GetHeight(RenderTexture_t* texture)
{
    return KESTU_ICALL(RenderingInternalCalls, "KestuEngine.RenderTexture::Internal_GetHeight(KestuEngine.RenderTexture)")(texture);
}
int32_t RenderTexture_get_width(RenderTexture_t* self) { return RenderTexture_Internal_GetWidth(self); }
int32_t RenderTexture_get_height(RenderTexture_t* self) { return RenderTexture_Internal_GetHeight(self); }

// Translates the separate arguments into a descriptor and then takes the same steps as the
// descriptor overload. For example, depthBuffer 24, readWrite 0 and antiAliasing 1 give depth
// index 2, the sRGB flag and one sample.
RenderTexture_t* RenderTexture_GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, int32_t format, int32_t readWrite, int32_t antiAliasing,
                                            int32_t memorylessMode)
{
    VURDEL_METHOD_FRAME(RenderTexture_GetTemporary);
    RenderTextureDescriptor_t descriptor;
    // Supplies what the arguments do not cover, such as one slice, the dimension and the shadow
    // sampling mode; without it those fields would be uninitialised.
    RenderTextureDescriptor_ctor2(&descriptor, width, height);
    descriptor.msaaSamples = antiAliasing;
    descriptor.colorFormat = format;
    // Goes through the setter because the field takes an index; assigning 24 directly would point
    // far past the three-entry table.
    RenderTextureDescriptor_set_depthBufferBits(&descriptor, depthBuffer);
    descriptor.memoryless = memorylessMode;
    // Read-write 1 is linear; every other choice samples as sRGB.
    descriptor._flags = readWrite == 1 ? kDescriptorDefaultFlags : kDescriptorDefaultFlags | kRTFlagSRGB;
    RenderTexture_ValidateRenderTextureDesc(descriptor);
    // Must come after the assignment to _flags above, which replaces the whole word and would drop
    // this bit.
    RenderTextureDescriptor_set_createdFromScript(&descriptor, true);
    return RenderTexture_GetTemporary_Internal(descriptor);
}
// The short form passes readWrite 0, which is not linear and so sets the sRGB flag, together with
// one sample and memoryless mode 0.
RenderTexture_t* RenderTexture_GetTemporary4(int32_t width, int32_t height, int32_t depthBuffer, int32_t format)
{
    return RenderTexture_GetTemporary(width, height, depthBuffer, format, 0, 1, 0);
}

VURDEL_CLASS(RenderTextureDescriptor_t, "KestuEngine.dll", "public struct KestuEngine.RenderTextureDescriptor")
{
    // These entries follow the struct field by field; a field added there needs its entry here as
    // well as its counterpart in the engine's descriptor.
    VURDEL_FIELD("private int width", width);
    VURDEL_FIELD("private int height", height);
    VURDEL_FIELD("private int msaaSamples", msaaSamples);
    VURDEL_FIELD("private int volumeDepth", volumeDepth);
    VURDEL_FIELD("private int colorFormat", colorFormat);
    // The managed field also holds the depth index, so code that wants bits has to use the
    // property.
    VURDEL_FIELD("private int _depthBufferBits", _depthBufferBits);
    VURDEL_FIELD("private int dimension", dimension);
    VURDEL_FIELD("private int shadowSamplingMode", shadowSamplingMode);
    VURDEL_FIELD("private int vrUsage", vrUsage);
    VURDEL_FIELD("private int _flags", _flags);
    VURDEL_FIELD("private int memoryless", memoryless);
    VURDEL_STATIC_FIELD("private static int[] depthFormatBits", depthFormatBits);
    VURDEL_METHOD("private static .cctor()", RenderTextureDescriptor_cctor);
    // Both constructors share the managed name .ctor and are told apart by their parameter lists,
    // hence the two C++ names.
    VURDEL_METHOD("public .ctor(int width, int height)", RenderTextureDescriptor_ctor2);
    VURDEL_METHOD("public .ctor(int width, int height, int colorFormat, int depthBufferBits)", RenderTextureDescriptor_ctor);
    VURDEL_METHOD("public int get_width()", RenderTextureDescriptor_get_width);
    VURDEL_METHOD("public void set_width(int value)", RenderTextureDescriptor_set_width);
    VURDEL_METHOD("public int get_height()", RenderTextureDescriptor_get_height);
    VURDEL_METHOD("public void set_height(int value)", RenderTextureDescriptor_set_height);
    VURDEL_METHOD("public int get_msaaSamples()", RenderTextureDescriptor_get_msaaSamples);
    VURDEL_METHOD("public void set_msaaSamples(int value)", RenderTextureDescriptor_set_msaaSamples);
    VURDEL_METHOD("public int get_volumeDepth()", RenderTextureDescriptor_get_volumeDepth);
    VURDEL_METHOD("public void set_volumeDepth(int value)", RenderTextureDescriptor_set_volumeDepth);
    VURDEL_METHOD("public int get_colorFormat()", RenderTextureDescriptor_get_colorFormat);
    VURDEL_METHOD("public void set_colorFormat(int value)", RenderTextureDescriptor_set_colorFormat);
    VURDEL_METHOD("public int get_depthBufferBits()", RenderTextureDescriptor_get_depthBufferBits);
    VURDEL_METHOD("public void set_depthBufferBits(int value)", RenderTextureDescriptor_set_depthBufferBits);
    VURDEL_METHOD("public int get_dimension()", RenderTextureDescriptor_get_dimension);
    VURDEL_METHOD("public void set_dimension(int value)", RenderTextureDescriptor_set_dimension);
    VURDEL_METHOD("public int get_shadowSamplingMode()", RenderTextureDescriptor_get_shadowSamplingMode);
    VURDEL_METHOD("public void set_shadowSamplingMode(int value)", RenderTextureDescriptor_set_shadowSamplingMode);
    VURDEL_METHOD("public int get_vrUsage()", RenderTextureDescriptor_get_vrUsage);
    VURDEL_METHOD("public void set_vrUsage(int value)", RenderTextureDescriptor_set_vrUsage);
    VURDEL_METHOD("public int get_memoryless()", RenderTextureDescriptor_get_memoryless);
    VURDEL_METHOD("public void set_memoryless(int value)", RenderTextureDescriptor_set_memoryless);
    VURDEL_METHOD("private void SetOrClearRenderTextureCreationFlag(bool value, uint flag)", RenderTextureDescriptor_SetOrClearRenderTextureCreationFlag);
    VURDEL_METHOD("public bool get_sRGB()", RenderTextureDescriptor_get_sRGB);
    VURDEL_METHOD("public void set_sRGB(bool value)", RenderTextureDescriptor_set_sRGB);
    VURDEL_METHOD("internal bool get_createdFromScript()", RenderTextureDescriptor_get_createdFromScript);
    VURDEL_METHOD("internal void set_createdFromScript(bool value)", RenderTextureDescriptor_set_createdFromScript);
}

VURDEL_CLASS(RenderTexture_t, "KestuEngine.dll", "public class KestuEngine.RenderTexture : Texture")
{
    // RaiseDescriptorError is given these constants by name as a string, so renaming one here
    // without changing ValidateRenderTextureDesc still compiles.
    VURDEL_CONSTANT("private const string WidthError = \"RenderTextureDesc width must be greater than zero.\"");
    VURDEL_CONSTANT("private const string HeightError = \"RenderTextureDesc height must be greater than zero.\"");
    VURDEL_CONSTANT("private const string VolumeDepthError = \"RenderTextureDesc volumeDepth must be greater than zero.\"");
    VURDEL_CONSTANT("private const string AntiAliasingError = \"RenderTextureDesc msaaSamples must be 1, 2, 4, or 8.\"");
    VURDEL_CONSTANT("private const string DepthBitsError = \"RenderTextureDesc depthBufferBits must be 0, 16, or 24.\"");
    // Three managed overloads share the name GetTemporary; each signature has to stay paired with
    // the C++ function that takes the same parameters.
    VURDEL_METHOD("public static RenderTexture GetTemporary(int width, int height, int depthBuffer, int format)", RenderTexture_GetTemporary4);
    VURDEL_METHOD("public static RenderTexture GetTemporary(int width, int height, int depthBuffer, int format, int readWrite, int antiAliasing, "
                  "int memorylessMode)",
                  RenderTexture_GetTemporary);
    VURDEL_METHOD("public static RenderTexture GetTemporary(RenderTextureDescriptor desc)", RenderTexture_GetTemporaryDesc);
    VURDEL_METHOD("private static RenderTexture GetTemporary_Internal(RenderTextureDescriptor desc)", RenderTexture_GetTemporary_Internal);
    VURDEL_METHOD("private static RenderTexture INTERNAL_CALL_GetTemporary_Internal(ref RenderTextureDescriptor desc)",
                  RenderTexture_INTERNAL_CALL_GetTemporary_Internal);
    VURDEL_METHOD("private static void ValidateRenderTextureDesc(RenderTextureDescriptor desc)", RenderTexture_ValidateRenderTextureDesc);
    VURDEL_METHOD("public static void ReleaseTemporary(RenderTexture temp)", RenderTexture_ReleaseTemporary);
    VURDEL_METHOD("private static int Internal_GetWidth(RenderTexture self)", RenderTexture_Internal_GetWidth);
    VURDEL_METHOD("private static int Internal_GetHeight(RenderTexture self)", RenderTexture_Internal_GetHeight);
    // The public properties override those of Texture and reach the engine through the private
    // static methods above.
    VURDEL_METHOD("public override int get_width()", RenderTexture_get_width);
    VURDEL_METHOD("public override int get_height()", RenderTexture_get_height);
}
}
