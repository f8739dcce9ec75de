#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/Formats/FormatLimits.h"
#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"

// Decoding of compressed texture formats the device cannot sample into 32-bit
// R, G, B, A pixels, for the back ends' uploads and the CPU pixel paths.
// PVRTC, ETC, ETC2 (with punch-through and EAC alpha) and ASTC decode; DXT,
// BC4 to BC7, crunched, ATC and the EAC R and RG formats do not. No state
// between calls but the ASTC codec's contexts: any thread.

// Whether the format is one of the compressed formats and the device's
// per-format sample flags (indexed by texture format) say it cannot sample it.
bool IsCompressedFormatUnsupported(TextureFormat format, const bool (&sampleSupport)[kTextureFormatCount]);

// Whether DecompressNativeTextureFormat decodes the format.
bool HasNativeTextureDecoder(TextureFormat format);

// The console warning, by format family, that the texture is decompressed.
void WarnTextureFormatDecompressed(TextureFormat format);

// Decodes one width x height image of srcFormat into rows of dstWidth pixels,
// writing only inside dstWidth x dstHeight. dstFormat is not used: the output
// is always R, G, B, A bytes. The source must hold every block the image
// covers (for PVRTC a grid of at least 2 x 2 blocks). False, with nothing
// written, for a format without a decoder.
bool DecompressNativeTextureFormat(TextureFormat srcFormat, TextureFormat dstFormat, int width, int height, const void* srcData,
                                   int dstWidth, int dstHeight, void* dstData);

// The ASTC codec's errors come back here: one console line with the text
// (the codec's error name, or a source file) and the line.
void AstcCodecInternalError(const char* file, int line);
