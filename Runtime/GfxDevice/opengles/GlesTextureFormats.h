#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/Formats/FormatLimits.h"
#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/GlesTypes.h"

// How one graphics format reaches GL: the internal format, the pixel format
// and type of uploads (both 0 for compressed formats) and whether the
// texture is made with immutable storage. An internal format of 0 means the
// format has no GL equivalent.
struct GlesTextureFormat
{
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    uint32_t flags; // GlesTextureFormatFlags
};

enum GlesTextureFormatFlags : uint32_t
{
    kGlesTextureFormatImmutable = 1u << 0, // created with glTexStorage
};

// What the rows depend on besides the context level.
struct GlesTextureFormatConditions
{
    int32_t level;
    bool hasTextureStorage;    // immutable storage
    bool hasSRGBES2;           // sRGB textures through GL_EXT_sRGB on OpenGL ES 2.0
    bool hasTextureSwizzle;
    bool hasDepthNonlinear;
    bool hasDepth24;
    bool hasPackedDepthStencil;
    bool isVivante;
};

// Fills one row per graphics format.
void FillGlesTextureFormats(const GlesTextureFormatConditions& conditions, GlesTextureFormat (&rows)[kGraphicsFormatCount]);

// The graphics format of a GL internal format that the platform hands over
// with a foreign texture; RGBA8 UNorm (8) for any format it does not know.
GraphicsFormat GraphicsFormatForGLInternalFormat(GLenum internalFormat);
