#pragma once
#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"

// Stand-in: decoding of compressed images into 32-bit RGBA, until the block
// decoders bring it. Decodes one width x height image of srcFormat into rows
// of dstWidth pixels; dstFormat is not used (the output is always R, G, B, A
// bytes). Answers false and writes nothing for a format it cannot decode,
// which for now is every format.
bool DecompressNativeTextureFormat(TextureFormat srcFormat, TextureFormat dstFormat, int width, int height, const void* srcData,
                                   int dstWidth, int dstHeight, void* dstData);
