/*
 * Builds the table that turns a graphics format, used as a row index, into the enums GL needs for
 * storage and uploads, and turns GL internal formats back into row indices. The fill first reduces
 * the context's conditions to a few enum choices, then resets the whole table and writes the rows
 * in index order. The reverse lookup answers from a switch and then searches its own filled table
 * for the compressed formats left over. The row numbers of both directions must agree, and nothing
 * checks one against the other.
 */
#include "Runtime/GfxDevice/opengles/GlesTextureFormats.h"

#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

#ifndef GL_ALPHA16
#define GL_ALPHA16 0x803E
#endif

namespace
{
constexpr GLenum kRedToRGBA[4] = {GL_RED, GL_RG, GL_RGB, GL_RGBA};
constexpr GLenum kIntegerFormats[4] = {GL_RED_INTEGER, GL_RG_INTEGER, GL_RGB_INTEGER, GL_RGBA_INTEGER};

// Four neighbouring rows, with one to four components, that share a type. formats points at one of
// the two constant arrays above and owns nothing.
struct FourFormats
{
    GLenum internal[4];
    const GLenum* formats;
    GLenum type;
};
} // namespace

void FillGlesTextureFormats(const GlesTextureFormatConditions& c, GlesTextureFormat (&rows)[kGraphicsFormatCount])
{
    const uint32_t S = c.hasTextureStorage ? kGlesTextureFormatImmutable : 0;
    // Sized internal formats are valid from OpenGL ES 3.0 on, and on ES 2.0 where glTexStorage
    // exists, because that call takes sized formats.
    const bool sized = c.level != kGfxLevelES2 || c.hasTextureStorage;
    // GL_EXT_sRGB on ES 2.0 wants the upload format to equal the unsized internal format, so both
    // become GL_SRGB_EXT. Without the extension the format stays GL_RGB, and because the texture
    // code passes the format as internal format on ES 2.0, the texture is then plain RGB.
    const bool es2SRGB = !sized && c.hasSRGBES2;
    const bool swizzle = c.hasTextureSwizzle;

    const GLenum srgb = sized ? GL_SRGB8 : GL_SRGB_EXT;                 // (a)
    const GLenum srgbFormat = es2SRGB ? GL_SRGB_EXT : GL_RGB;           // (b)
    const GLenum srgbAlpha = sized ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA_EXT; // (r)
    const GLenum srgbAlphaFormat = es2SRGB ? GL_SRGB_ALPHA_EXT : GL_RGBA; // (d)
    // ETC2 decoders read ETC1 data unchanged, so levels other than ES 2.0 need no ETC1 extension.
    const GLenum etc1 = c.level == kGfxLevelES2 ? GL_ETC1_RGB8_OES : GL_COMPRESSED_RGB8_ETC2; // (e)
    const GLenum bgraFormat = swizzle ? GL_RGBA : GL_BGRA_EXT;           // (f)
    // Swizzled BGRA is stored as plain RGBA and depends on the texture's swizzle state to exchange
    // red and blue. Otherwise the API decides: desktop GL has no BGRA internal format, while ES
    // takes GL_BGRA8_EXT for glTexStorage and the unsized GL_BGRA_EXT for glTexImage2D.
    GLenum bgraInternal;                                                   // (g)
    if (swizzle)
        bgraInternal = sized ? GL_RGBA8 : GL_RGBA;
    else if (IsGfxLevelCore(c.level))
        bgraInternal = GL_RGBA8;
    else
        bgraInternal = c.hasTextureStorage ? GL_BGRA8_EXT : GL_BGRA_EXT;
    const GLenum halfFloat = c.level == kGfxLevelES2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT; // (h)
    const GLenum alphaFormat = swizzle ? GL_RED : GL_ALPHA;               // (j)
    const GLenum alphaInternal = swizzle ? GL_R8 : GL_ALPHA;              // (k)
    const GLenum depth16 = c.hasDepthNonlinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16; // (l)
    // Depth formats fall back step by step: without 24-bit depth this is the 16-bit format,
    // nonlinear where available. The type below has to change with it, because GL checks format
    // and type against the internal format.
    const GLenum depth24 = c.hasDepth24 ? GL_DEPTH_COMPONENT24 : depth16;                                  // (m)
    const GLenum depth24Type = c.hasDepth24 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;                         // (n)
    // Without packed depth-stencil the row has no stencil. If 24-bit depth is missing too, row 85
    // becomes depth16, GL_DEPTH_COMPONENT and GL_UNSIGNED_SHORT, the same as row 83.
    const GLenum depthStencil = c.hasPackedDepthStencil ? GL_DEPTH24_STENCIL8 : depth24;                   // (p)
    const GLenum depthStencilFormat = c.hasPackedDepthStencil ? GL_DEPTH_STENCIL : GL_DEPTH_COMPONENT;     // (q)
    const GLenum depthStencilType = c.hasPackedDepthStencil ? GL_UNSIGNED_INT_24_8 : depth24Type;          // (s)
    // Cleared for swizzled alpha on ES 2.0, so that row 61 goes through glTexImage2D, which then
    // gets GL_RED as its internal format.
    const uint32_t alphaFlags = !swizzle || c.level != kGfxLevelES2 ? S : 0;                               // (t)
    // On Vivante the S3TC rows lose the flag, which sends those textures through the
    // glCompressedTexImage calls even where glTexStorage exists.
    const uint32_t s3tcFlags = c.isVivante ? 0 : S;                                                        // (v)

    // Rows that nothing below writes, such as 0, 58, 78, 79 and 136, keep internal format 0 and so
    // count as having no GL equivalent.
    for (GlesTextureFormat& row : rows)
        row = GlesTextureFormat{0, 0, 0, S};
    const auto set = [&rows](uint32_t index, GLenum internal, GLenum format, GLenum type, uint32_t flags) {
        rows[index] = GlesTextureFormat{internal, format, type, flags};
    };

    set(1, GL_SR8_EXT, GL_RED, GL_UNSIGNED_BYTE, S);
    set(2, GL_SRG8_EXT, GL_RG, GL_UNSIGNED_BYTE, S);
    set(3, srgb, srgbFormat, GL_UNSIGNED_BYTE, S);
    set(4, srgbAlpha, srgbAlphaFormat, GL_UNSIGNED_BYTE, S);

    // Rows 5 to 52: twelve groups of R, RG, RGB and RGBA.
    const FourFormats groups[] = {
        {{GL_R8, GL_RG8, GL_RGB8, GL_RGBA8}, kRedToRGBA, GL_UNSIGNED_BYTE},
        {{GL_R8_SNORM, GL_RG8_SNORM, GL_RGB8_SNORM, GL_RGBA8_SNORM}, kRedToRGBA, GL_BYTE},
        {{GL_R8UI, GL_RG8UI, GL_RGB8UI, GL_RGBA8UI}, kIntegerFormats, GL_UNSIGNED_BYTE},
        {{GL_R8I, GL_RG8I, GL_RGB8I, GL_RGBA8I}, kIntegerFormats, GL_BYTE},
        {{GL_R16_EXT, GL_RG16_EXT, GL_RGB16_EXT, GL_RGBA16_EXT}, kRedToRGBA, GL_UNSIGNED_SHORT},
        {{GL_R16_SNORM_EXT, GL_RG16_SNORM_EXT, GL_RGB16_SNORM_EXT, GL_RGBA16_SNORM_EXT}, kRedToRGBA, GL_SHORT},
        {{GL_R16UI, GL_RG16UI, GL_RGB16UI, GL_RGBA16UI}, kIntegerFormats, GL_UNSIGNED_SHORT},
        {{GL_R16I, GL_RG16I, GL_RGB16I, GL_RGBA16I}, kIntegerFormats, GL_SHORT},
        {{GL_R32UI, GL_RG32UI, GL_RGB32UI, GL_RGBA32UI}, kIntegerFormats, GL_UNSIGNED_INT},
        {{GL_R32I, GL_RG32I, GL_RGB32I, GL_RGBA32I}, kIntegerFormats, GL_INT},
        {{GL_R16F, GL_RG16F, GL_RGB16F, GL_RGBA16F}, kRedToRGBA, halfFloat},
        {{GL_R32F, GL_RG32F, GL_RGB32F, GL_RGBA32F}, kRedToRGBA, GL_FLOAT},
    };
    // The row is 5 + 4 * group + components - 1. GL_RGBA16F sits in group 10 with four components,
    // so 5 + 40 + 3 gives row 48, the number the reverse lookup returns for it. Inserting or
    // moving a group shifts the rows after it.
    uint32_t index = 5;
    for (const FourFormats& group : groups)
        for (int i = 0; i < 4; ++i)
            set(index++, group.internal[i], group.formats[i], group.type, S);

    set(53, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, S);
    set(54, GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, S);
    set(55, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, S);
    set(56, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, S);
    set(57, GL_RGB10_A2UI, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, S);
    set(59, GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV, S);
    set(60, GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, S);
    set(61, alphaInternal, alphaFormat, GL_UNSIGNED_BYTE, alphaFlags);
    set(62, GL_R16_EXT, GL_RED, GL_UNSIGNED_SHORT, S);
    set(63, srgb, srgbFormat, GL_UNSIGNED_BYTE, S);
    set(64, srgbAlpha, bgraFormat, GL_UNSIGNED_BYTE, S);
    set(65, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, S);
    set(66, bgraInternal, bgraFormat, GL_UNSIGNED_BYTE, S);
    set(67, GL_RGB16_SNORM_EXT, GL_RGB, GL_BYTE, S);
    set(68, GL_RGBA16_SNORM_EXT, GL_RGBA, GL_BYTE, S);
    set(69, GL_RGB32UI, GL_RGB_INTEGER, GL_UNSIGNED_BYTE, S);
    set(70, GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, S);
    set(71, GL_RGB32I, GL_RGB_INTEGER, GL_BYTE, S);
    set(72, GL_RGBA32I, GL_RGBA_INTEGER, GL_BYTE, S);
    // Rows 73 to 77 repeat rows 53 to 57, flags included, so this must run after those are set.
    for (uint32_t i = 0; i < 5; ++i)
        rows[73 + i] = rows[53 + i];
    set(80, srgb, GL_RGBA, GL_UNSIGNED_BYTE, S);
    set(81, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, S);
    set(82, GL_RGBA32F, GL_RGBA, GL_FLOAT, S);
    set(83, depth16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, S);
    set(84, depth24, GL_DEPTH_COMPONENT, depth24Type, S);
    set(85, depthStencil, depthStencilFormat, depthStencilType, S);
    set(86, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, S);
    set(87, GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV, S);
    set(88, GL_STENCIL_INDEX8, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, S);

    const GLenum s3tc[6] = {GL_COMPRESSED_SRGB_S3TC_DXT1_EXT,       GL_COMPRESSED_RGB_S3TC_DXT1_EXT,
                            GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
                            GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT};
    for (uint32_t i = 0; i < 6; ++i)
        set(89 + i, s3tc[i], 0, 0, s3tcFlags);
    const GLenum compressed[] = {
        // 95 to 98
        GL_COMPRESSED_RED_RGTC1_EXT, GL_COMPRESSED_SIGNED_RED_RGTC1_EXT, GL_COMPRESSED_RED_GREEN_RGTC2_EXT,
        GL_COMPRESSED_SIGNED_RED_GREEN_RGTC2_EXT,
        // 99 to 102
        GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT_EXT, GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT_EXT, GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM_EXT,
        GL_COMPRESSED_RGBA_BPTC_UNORM_EXT,
        // 103 to 110
        GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT,
        GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG,
        GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG,
        // 111 to 113
        GL_ATC_RGB_AMD, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, etc1,
        // 114 to 123
        GL_COMPRESSED_SRGB8_ETC2, GL_COMPRESSED_RGB8_ETC2, GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2,
        GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, GL_COMPRESSED_RGBA8_ETC2_EAC, GL_COMPRESSED_R11_EAC,
        GL_COMPRESSED_SIGNED_R11_EAC, GL_COMPRESSED_RG11_EAC, GL_COMPRESSED_SIGNED_RG11_EAC,
        // 124 to 135: per block size, sRGB first
        GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, GL_COMPRESSED_RGBA_ASTC_4x4_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR,
        GL_COMPRESSED_RGBA_ASTC_5x5_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, GL_COMPRESSED_RGBA_ASTC_6x6_KHR,
        GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, GL_COMPRESSED_RGBA_ASTC_8x8_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR,
        GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR,
    };
    // A missing or extra entry would shift the rows after it against their graphics formats. The
    // count is 135 - 95 + 1 = 41, which the loop below repeats as a literal.
    static_assert(sizeof(compressed) / sizeof(compressed[0]) == 41, "rows 95 to 135");
    for (uint32_t i = 0; i < 41; ++i)
        set(95 + i, compressed[i], 0, 0, S);
    for (uint32_t i = 137; i <= 140; ++i)
        set(i, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, S);
}

// The numbers returned are row indices of the table above. GL_RGBA8 has no case of its own: it
// falls through the search to the last return, which yields its row, 8.
GraphicsFormat GraphicsFormatForGLInternalFormat(GLenum internalFormat)
{
    switch (internalFormat)
    {
    case GL_R8: return 5;
    case GL_RG8: return 6;
    case GL_RGB8: return 7;
    case GL_RGBA4: return 55;
    case GL_RGB5_A1: return 54;
    case GL_RGB10_A2: return 56;
    case GL_RGB565: return 53;
    case GL_R16_EXT: return 21;
    case GL_RG16_EXT: return 22;
    case GL_RGB16_EXT: return 23;
    case GL_RGBA16_EXT: return 24;
    case GL_R16F: return 45;
    case GL_RG16F: return 46;
    case GL_RGB16F: return 47;
    case GL_RGBA16F: return 48;
    case GL_R32F: return 49;
    case GL_RG32F: return 50;
    case GL_RGB32F: return 51;
    case GL_RGBA32F: return 52;
    case GL_RGB9_E5: return 59;
    case GL_R11F_G11F_B10F: return 60;
    case GL_SRGB8: return 3;
    case GL_SRGB_ALPHA_EXT:
    case GL_SRGB8_ALPHA8: return 4;
    case GL_ALPHA:
    case GL_ALPHA8_EXT: return 61;
    case GL_ALPHA16: return 62;
    case GL_BGRA8_EXT: return 66;
    case GL_DEPTH_COMPONENT16:
    case GL_DEPTH_COMPONENT16_NONLINEAR_NV: return 83;
    case GL_DEPTH_COMPONENT24: return 84;
    case GL_DEPTH24_STENCIL8: return 85;
    // Outside ES 2.0 rows 113 and 115 hold the same internal format, and the search below would
    // stop at 113. Answering here makes both enums give 115.
    case GL_ETC1_RGB8_OES:
    case GL_COMPRESSED_RGB8_ETC2: return 115;
    // These five have rows of their own (96, 98, 114, 116 and 118). Returning here keeps the
    // search from reaching them, so they report 8.
    case GL_COMPRESSED_SIGNED_RED_RGTC1_EXT:
    case GL_COMPRESSED_SIGNED_RED_GREEN_RGTC2_EXT:
    case GL_COMPRESSED_SRGB8_ETC2:
    case GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2:
    case GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC: return 8;
    default: break;
    }
    // The remaining compressed formats map to their own rows; every row's
    // internal format depends on no condition for these.
    static const GlesTextureFormat* const compressedRows = [] {
        // Static because the returned pointer outlives the lambda. The outer static makes the fill
        // run once, on the first call that gets this far.
        static GlesTextureFormat rows[kGraphicsFormatCount];
        // Row 113 does vary with the level, but both of its values have already returned from the
        // switch.
        FillGlesTextureFormats(GlesTextureFormatConditions{kGfxLevelES3, true, false, true, false, true, true, false}, rows);
        return rows;
    }();
    for (uint32_t row = 89; row <= 135; ++row)
        if (compressedRows[row].internalFormat == internalFormat)
            return row;
    return 8;
}
