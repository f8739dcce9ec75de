#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/Formats/ImageReference.h"

// The pixel-format blitter: copies between CPU image views, converting
// formats and, on request, rescaling with point or bilinear sampling; clears
// and flips views. A view without pixels, or of width or height 0, makes an
// operation do nothing. A pair of formats without a conversion logs one error
// and writes nothing. No state between calls: any thread may blit, one
// destination view at a time.

// Copies the source into the destination: NoScale (and equal sizes) copy the
// overlapping top-left region; Point and Bilinear rescale to the
// destination's size. HighQuality is ImageReference::BlitImage's.
void BlitImageData(const ImageReference& source, const ImageReference& destination, BlitMode mode);
// Places the source's top-left pixel at column x, row y (may be negative) of
// the destination, clipped, unscaled.
void BlitImageDataAt(const ImageReference& source, const ImageReference& destination, int x, int y);
// The same, reading the source bottom row first.
void BlitImageDataFlipped(const ImageReference& source, const ImageReference& destination, BlitMode mode);
void BlitImageDataAtFlipped(const ImageReference& source, const ImageReference& destination, int x, int y);

// Reverses the row order in place; views with negative row bytes are left.
void FlipImageDataY(const ImageReference& image);
// Sets the channels the mask selects (ClearImageMask) to the colour, narrower
// channels taking the colour's top bits. Float and half images are refused.
void ClearImageData(const ImageReference& image, ColorRGBA32 color, uint32_t clearMask);
