#pragma once
#include <cstdint>
#include <memory>

#include "Runtime/GfxDevice/Formats/ImageReference.h"

class MetalDeviceState;
struct RenderSurfaceBase;
struct RenderSurfaceMetal;

// Read-back ends the render pass, commits the command buffer and waits for
// the GPU before it reads; a new command buffer follows. The device's thread.

// The rectangle (y from the bottom unless the device inverts its
// projection) of the surface's single-sample texture, as an image of
// RGBA32, RGBAHalf, RGBAFloat or BGRA32 by the texture's pixel format.
std::unique_ptr<Image> ReadMetalSurfacePixels(MetalDeviceState& state, RenderSurfaceMetal& surface, int x, int y, int width, int height);
// The main display's back buffer into width x height RGBA32 pixels.
bool MetalReadbackImageVariant(MetalDeviceState& state, int x, int y, int width, int height, uint8_t* rgbaPixels);
// The current colour target into the image at (destinationX, destinationY);
// false for a memoryless target.
bool MetalReadbackImage(MetalDeviceState& state, ImageReference& image, int x, int y, int width, int height, int destinationX, int destinationY);
// The current colour target's rectangle into the surface's texture: a GPU
// blit between equal pixel formats, else a read-back converted to the
// destination's format and uploaded. A destination format the image
// blitter lacks is refused with an error.
void MetalGrabIntoRenderTexture(MetalDeviceState& state, RenderSurfaceMetal* destination, int x, int y, int width, int height);
