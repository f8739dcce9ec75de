#pragma once
#include <cstdint>

class GlesLayer;
struct GraphicsCaps;
struct GraphicsCapsGLES;

// Fills the capability record for the OpenGL ES back end, once the layer's
// entry points are loaded: the level really used (written back into level;
// it may be lower than requested), the driver's texts and limits, the GPU
// vendor, and every capability the extensions and the level give. Writes the
// shared fields of the record and its OpenGL ES part; prints the renderer,
// vendor, version and extension list.
void InitGraphicsCapsGLES(GlesLayer& layer, GraphicsCaps& caps, int32_t& level);

// The OpenGL ES part of the record the last set-up filled; null before.
GraphicsCapsGLES* GetGraphicsCapsGLES();
