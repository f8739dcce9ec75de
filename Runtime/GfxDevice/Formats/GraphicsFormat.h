#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/Formats/FormatLimits.h"

// Every pixel storage format the engine knows, described once: a
// GraphicsFormat is the index of one descriptor (0 is "None"). The texture
// formats of assets and the render-texture formats of render targets map onto
// these descriptors (TextureFormat.h). The table is constant; any thread may
// read it.

using GraphicsFormat = uint32_t;
using TextureFormat = uint32_t;
using RenderTextureFormat = uint32_t;

enum FormatFlags : uint32_t
{
    kFormatFlagCompressed = 1u << 0,   // stored in blocks of block width x height x depth pixels
    kFormatFlagPacked = 1u << 1,       // channels share a word, or a depth/stencil layout; named by its stored name
    kFormatFlagSRGB = 1u << 2,         // colour channels are sRGB-encoded
    kFormatFlagNormalized = 1u << 3,   // integers read as 0..1 or -1..1
    kFormatFlagUnsigned = 1u << 4,
    kFormatFlagSigned = 1u << 5,
    kFormatFlagInteger = 1u << 6,      // read as plain integers
    kFormatFlagFloat = 1u << 7,        // half, single or packed float layouts
    kFormatFlagDepth = 1u << 8,
    kFormatFlagStencil = 1u << 9,
    kFormatFlagBitRateSized = 1u << 10, // PVRTC, ETC, ETC2, EAC
};

// What a component slot of a descriptor holds.
enum FormatComponent : uint8_t
{
    kFormatComponentR = 0,
    kFormatComponentG = 1,
    kFormatComponentB = 2,
    kFormatComponentA = 3,
    kFormatComponentZero = 4, // no channel, reads as 0
    kFormatComponentOne = 5,  // no channel, reads as 1
};

struct FormatDesc
{
    uint8_t blockSize; // bytes per block; bytes per pixel for uncompressed formats
    uint8_t blockWidth;
    uint8_t blockHeight;
    uint8_t blockDepth;
    uint8_t components[4];               // in the order the display name lists them
    GraphicsFormat fallbackFormat;       // next format to try when the device lacks a usage; 0 ends the chain
    GraphicsFormat alphaFormat;          // the same kind with alpha; 0 for none
    TextureFormat textureFormat;         // 0 for none
    RenderTextureFormat renderTextureFormat; // kRenderTextureFormatNone for none
    uint8_t colorComponents;
    uint8_t alphaComponents;
    const char* name; // stored base name, "" for formats named by their channels
    uint32_t flags;   // FormatFlags
};

// The descriptor; an id outside the table (from a file) reads "None".
const FormatDesc& GetDesc(GraphicsFormat format);

inline uint32_t GetColorComponentCount(GraphicsFormat format) { return GetDesc(format).colorComponents; }
inline uint32_t GetAlphaComponentCount(GraphicsFormat format) { return GetDesc(format).alphaComponents; }
inline uint32_t GetBlockSize(GraphicsFormat format) { return GetDesc(format).blockSize; }
inline TextureFormat GetTextureFormat(GraphicsFormat format) { return GetDesc(format).textureFormat; }
inline bool IsCompressedFormat(GraphicsFormat format) { return (GetDesc(format).flags & kFormatFlagCompressed) != 0; }
inline bool IsSRGBFormat(GraphicsFormat format) { return (GetDesc(format).flags & kFormatFlagSRGB) != 0; }
inline bool IsDepthFormat(GraphicsFormat format) { return (GetDesc(format).flags & kFormatFlagDepth) != 0; }
inline bool IsStencilFormat(GraphicsFormat format) { return (GetDesc(format).flags & kFormatFlagStencil) != 0; }
inline bool IsFloatingPointFormat(GraphicsFormat format) { return (GetDesc(format).flags & kFormatFlagFloat) != 0; }
// Float with four bytes per component.
bool IsFloat32Format(GraphicsFormat format);
// Float with two bytes per component.
bool IsHalfFormat(GraphicsFormat format);
bool IsAlphaOnlyFormat(GraphicsFormat format);
// Not normalized, or integer.
bool IsUnnormalizedFormat(GraphicsFormat format);
// The largest block dimension for bit-rate sized formats, else 1.
uint32_t GetMinimumDimension(GraphicsFormat format);

// Bytes of one 2D image (0 for a width or height <= 0), of a stack of depth
// images. Computed in 64 bits: every upload, copy, decoder and serialized form
// sizes its data with these. Block formats take whole blocks, ETC and EAC
// included, so the decoders' 4 x 4 reads stay inside the data; PVRTC takes
// its bits per pixel over a size raised to at least one block.
uint64_t ComputeMipmapSize(int width, int height, GraphicsFormat format);
uint64_t ComputeTextureSize(int width, int height, int depth, GraphicsFormat format);

// The display name ("RGBA8 UNorm", "RGB Compressed DXT1 sRGB"), built from
// the descriptor on first use and kept.
const char* GetFormatName(GraphicsFormat format);

// Prints the console warning that the format is not supported and that the
// texture is decompressed.
void WarnFormatNotSupported(GraphicsFormat format);

// Converts count images from one graphics format to another. A compressed
// source decompresses its first image only; otherwise each image is blitted
// (no scaling) and both sides advance by their own image size. Formats the CPU
// image code does not handle are skipped. False when nothing could be
// converted (no decoder for the compressed source, a format the image code
// does not handle, or no data): the destination is then left as it was.
[[nodiscard]] bool ConvertImages(GraphicsFormat srcFormat, const void* srcData, GraphicsFormat dstFormat, void* dstData, int dstRowBytes,
                                 int width, int height, int count);
// The same with rows of the destination format's natural length.
[[nodiscard]] bool ConvertImages(GraphicsFormat srcFormat, const void* srcData, GraphicsFormat dstFormat, void* dstData, int width, int height,
                   int count);

// The bit of a device's per-format usage word for usage 0..3 (first) and the
// usage's own flag value (second).
struct FormatUsageBits
{
    uint32_t bit;
    uint32_t flag;
};
FormatUsageBits GetFormatUsageBits(uint32_t usage);
