/*
 * Works out what a GL context can do with each graphics format and stores it as a word of usage
 * bits. Conditions first reduces the context's level, extension list and GPU flags to named
 * booleans for the float and compressed families. FillFormatUsageGLES then clears the table and
 * gives format numbers masks built from those booleans. It also reads capability fields such as
 * hasTextureSwizzle, hasDepth24 and hasNativeShadowMap, so these must be settled before it runs.
 */
#include "Runtime/GfxDevice/opengles/GlesCapsContext.h"

namespace
{
// One bit per usage, so masks combine with |: kSampleRender is 2 | 8 = 10, and adding kRandomWrite
// gives 14.
constexpr uint32_t kSample = 2;
constexpr uint32_t kRandomWrite = 4;
constexpr uint32_t kRender = 8;
constexpr uint32_t kSampleRender = kSample | kRender;

uint32_t If(bool condition, uint32_t usage)
{
    return condition ? usage : 0;
}

// What the context can do with float, half and packed-float formats, and
// which compressed families it samples.
struct FormatConditions
{
    bool halfTextures, floatTextures, packedFloatTextures;
    // Kept apart from the sampling flags because a context may sample a float format it cannot
    // render to. halfRender decides formats 45 and 46, halfOrFloatRender 48, floatRender 49 and
    // 50, colorBufferFloatRender 52, packedFloatColorBuffers 59 and packedFloatRender 60.
    bool halfRender, halfOrFloatRender, floatRender, colorBufferFloatRender, packedFloatColorBuffers, packedFloatRender;
    bool s3tc, s3tcSRGB, rgtc, bptc, pvrtc, atc, astc, etc2, etc1;
};

FormatConditions Conditions(const GlesCapsContext& c)
{
    FormatConditions f{};
    const bool probing = c.probing;
    // At these levels the render flags that test fullFloat are true from the level alone, whatever
    // the extension list says.
    const bool fullFloat = c.Desktop() || c.level == kGfxLevelES31AEP;
    if (c.ES2())
    {
        f.halfTextures = probing && c.Ext("GL_OES_texture_half_float");
        f.floatTextures = probing && c.Ext("GL_OES_texture_float");
        f.packedFloatTextures = probing && (c.Ext("GL_APPLE_texture_packed_float") || c.Ext("GL_NV_packed_float"));
    }
    else
        f.halfTextures = f.floatTextures = f.packedFloatTextures = true;

    // The first matching branch decides. An ES context on an Adreno 3xx that lists
    // GL_EXT_color_buffer_float ends at false there, even if it also lists
    // GL_EXT_color_buffer_half_float. An ES 2 context with only the half-float extension needs
    // GL_EXT_texture_rg and GL_OES_texture_half_float as well.
    if (fullFloat)
        f.halfRender = true;
    else if (!probing)
        f.halfRender = false;
    else if (c.Ext("GL_EXT_color_buffer_float"))
        f.halfRender = !(c.ES() && c.gles.isAdreno && c.RendererHas("Adreno (TM) 3"));
    else if (!c.Ext("GL_EXT_color_buffer_half_float"))
        f.halfRender = false;
    else
        f.halfRender = c.ES3() || (c.Ext("GL_EXT_texture_rg") && c.Ext("GL_OES_texture_half_float"));
    // Has no Adreno exception, so on such a GPU format 48 can be renderable while 45 and 46 are
    // not.
    f.halfOrFloatRender = fullFloat || (probing && (c.Ext("GL_EXT_color_buffer_float") || c.Ext("GL_EXT_color_buffer_half_float")));
    f.floatRender = fullFloat || c.Probe("GL_EXT_color_buffer_float");
    f.colorBufferFloatRender = fullFloat || (probing && (c.Ext("WEBGL_color_buffer_float") || c.Ext("GL_EXT_color_buffer_float")));
    // fullFloat does not count here: without probing this is false even on a desktop context.
    f.packedFloatColorBuffers = probing && (c.ES3() || c.Ext("GL_APPLE_texture_packed_float")) && c.Ext("GL_APPLE_color_buffer_packed_float");
    if (fullFloat)
        f.packedFloatRender = true;
    else if (!probing)
        f.packedFloatRender = false;
    else if (c.ES3())
        f.packedFloatRender = c.Ext("GL_EXT_color_buffer_float") || c.Ext("GL_APPLE_color_buffer_packed_float");
    else
        f.packedFloatRender = (c.Ext("GL_APPLE_texture_packed_float") && c.Ext("GL_APPLE_color_buffer_packed_float")) || c.Ext("GL_NV_packed_float");

    f.s3tc = c.Desktop() || (probing && (c.Ext("GL_EXT_texture_compression_s3tc") || c.Ext("WEBGL_compressed_texture_s3tc") ||
                                         c.Ext("WEBKIT_WEBGL_compressed_texture_s3tc")));
    f.s3tcSRGB = c.Desktop() || (probing && (c.Ext("GL_EXT_sRGB") || c.Ext("GL_NV_sRGB_formats") || c.gles.isIntel ||
                                             c.Ext("WEBGL_compressed_texture_s3tc_srgb")));
    f.rgtc = c.Desktop() || (probing && (c.Ext("GL_ARB_texture_compression_rgtc") || c.Ext("GL_EXT_texture_compression_rgtc")));
    f.bptc = c.Between(kGfxLevelCore42, kGfxLevelCore45) || c.Probe("GL_ARB_texture_compression_bptc");
    f.pvrtc = probing && (c.Ext("GL_IMG_texture_compression_pvrtc") || c.Ext("WEBGL_compressed_texture_pvrtc"));
    f.atc = probing && (c.Ext("GL_AMD_compressed_ATC_texture") || c.Ext("GL_ATI_texture_compression_atitc") ||
                        c.Ext("WEBGL_compressed_texture_atc"));
    f.astc = (probing || c.level == kGfxLevelES31AEP) &&
             (c.Ext("GL_KHR_texture_compression_astc_ldr") || c.Ext("WEBGL_compressed_texture_astc_ldr"));
    // Tested first, so an AMD GPU reports no ETC2 even at levels where it is core, such as desktop
    // 4.3.
    if (c.gles.isAMD)
        f.etc2 = false;
    else
        f.etc2 = c.Between(kGfxLevelCore43, kGfxLevelCore45) || c.ES3() ||
                 (probing && (c.Ext("GL_ARB_ES3_compatibility") || c.Ext("WEBGL_compressed_texture_es3")));
    // ETC2 decoders also read ETC1 data, so ETC2 support is enough; the extensions matter only
    // without it.
    f.etc1 = f.etc2 || (probing && (c.Ext("GL_OES_compressed_ETC1_RGB8_texture") || c.Ext("WEBGL_compressed_texture_etc1")));
    return f;
}
} // namespace

void FillFormatUsageGLES(const GlesCapsContext& c)
{
    uint32_t* usage = c.caps.formatUsage;
    const FormatConditions f = Conditions(c);
    const bool notES2 = !c.ES2();
    const bool desktop = c.Desktop();
    // S and SR are 0 on ES 2; W needs compute, and WD needs compute on desktop. On an ES 3.1
    // context with compute, format 8 gets 10 | 4 = 14 but format 13 gets 10 | 0 = 10; on a desktop
    // one both get 14.
    const uint32_t S = If(notES2, kSample);
    const uint32_t SR = If(notES2, kSampleRender);
    const uint32_t W = If(c.HasCompute(), kRandomWrite);
    const uint32_t WD = If(desktop && c.HasCompute(), kRandomWrite);
    const bool rg = notES2 || c.Ext("GL_EXT_texture_rg");
    const bool norm16 = c.ES3() ? c.Ext("GL_EXT_texture_norm16") : true;
    const bool swizzle = c.gles.hasTextureSwizzle;
    const uint32_t renderSnorm = If(desktop || (c.ES() && c.Ext("GL_EXT_render_snorm")), kRender);
    const uint32_t renderNorm16 = If(desktop || (c.ES() && c.Ext("GL_EXT_texture_norm16")), kRender);
    const uint32_t desktopRender = If(desktop, kRender);

    // Assigns rather than adds bits, so one call must carry a format's whole mask; a second call
    // for the same number would replace the first.
    const auto set = [usage](std::initializer_list<int> formats, uint32_t value) {
        for (int format : formats)
            usage[format] = value;
    };
    // Both ends are included: a range of 95 to 98 writes four entries.
    const auto range = [usage](int first, int last, uint32_t value) {
        for (int format = first; format <= last; ++format)
            usage[format] = value;
    };

    // Numbers not named below, such as 58, 75 and 136, stay 0, meaning no usage at all. Clearing
    // also drops whatever an earlier run left.
    for (uint32_t format = 0; format < kGraphicsFormatCount; ++format)
        usage[format] = 0;
    set({1}, If(c.Ext("GL_EXT_texture_sRGB_R8"), kSample));
    set({2}, If(c.Ext("GL_EXT_texture_sRGB_RG8"), kSample));
    set({3, 4}, If(c.Between(kGfxLevelES3, kGfxLevelCore45) || (c.ES2() && c.Ext("GL_EXT_sRGB")), kSampleRender));
    set({5, 6}, If(rg, kSampleRender) | WD);
    set({7}, kSampleRender);
    set({8}, kSampleRender | W);
    set({9, 10}, renderSnorm | S | WD);
    set({11}, desktopRender | S);
    set({12}, renderSnorm | S | W);
    set({13, 14, 17, 18}, SR | WD);
    set({15, 19}, SR);
    set({16, 20}, SR | W);
    set({21, 22, 24}, renderNorm16 | If(norm16, kSample) | WD);
    set({23, 27}, desktopRender | If(norm16, kSample));
    set({25, 26, 28}, renderSnorm | If(norm16, kSample) | WD);
    set({29, 30, 33, 34}, SR | WD);
    set({31, 35, 39, 43}, SR);
    set({32, 36, 40, 44, 37, 41}, SR | W);
    set({38, 42}, SR | WD);
    set({45, 46}, If(rg && f.halfTextures, kSample) | If(f.halfRender, kRender) | WD);
    set({47}, desktopRender | If(f.halfTextures, kSample));
    set({48}, If(f.halfOrFloatRender, kRender) | If(f.halfTextures, kSample) | W);
    set({49}, If(rg && f.floatTextures, kSample) | If(f.floatRender, kRender) | W);
    set({50}, If(rg && f.floatTextures, kSample) | If(f.floatRender, kRender) | WD);
    set({51}, desktopRender | If(f.floatTextures, kSample));
    set({52}, If(f.colorBufferFloatRender, kRender) | If(f.floatTextures, kSample) | W);
    set({53, 54, 55}, kSampleRender);
    set({56, 57}, If(notES2 || c.Ext("GL_EXT_texture_type_2_10_10_10_REV"), kSampleRender) | WD);
    set({59}, If(f.packedFloatTextures, kSample) | If(f.packedFloatColorBuffers, kRender));
    set({60}, If(f.packedFloatTextures, kSample) | If(f.packedFloatRender, kRender) | WD);
    set({61}, If(c.ES2() || swizzle, kSample));
    set({62}, If(swizzle && norm16, kSample));
    set({63, 65}, If(swizzle, kSample));
    set({64, 66}, If(desktop || swizzle || c.Ext("GL_APPLE_texture_format_BGRA8888") || c.Ext("GL_EXT_texture_format_BGRA8888") ||
                         c.Ext("GL_IMG_texture_format_BGRA8888"),
                     kSample));
    range(67, 74, S);
    set({76, 77}, S);
    set({83}, kSampleRender);
    set({84}, If(c.gles.hasDepth24, kSampleRender));
    set({85}, If(c.gles.hasPackedDepthStencil, kSampleRender));
    set({86, 87, 88}, SR);
    set({89, 91, 93}, If(f.s3tcSRGB, kSample));
    set({90, 92, 94}, If(f.s3tc, kSample));
    range(95, 98, If(f.rgtc, kSample));
    range(99, 102, If(f.bptc, kSample));
    set({103, 105, 107, 109}, If(c.Ext("GL_EXT_pvrtc_sRGB"), kSample));
    set({104, 106, 108, 110}, If(f.pvrtc, kSample));
    set({111, 112}, If(f.atc, kSample));
    set({113}, If(f.etc1, kSample));
    // Formats 114 to 123 need ETC2 itself, while 113 above is also served by an ETC1 extension.
    range(114, 123, If(f.etc2, kSample));
    range(124, 135, If(f.astc, kSample));
    set({137, 138}, kRender);
    set({139}, If(c.caps.hasNativeDepthTexture, kRender));
    set({140}, If(c.caps.hasNativeShadowMap, kRender));
}
