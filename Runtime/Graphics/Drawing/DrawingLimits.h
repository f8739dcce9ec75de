#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GraphicsCaps.h"

// The fixed shapes of the direct draws.

// Passes of the clear shader's active sub-shader: one per combination of the
// colour, depth and stencil clear bits, indexed by them.
constexpr int32_t kClearShaderPassCount = 8;
// The unit orthographic projection the clear quad is drawn in, and the
// quad's depth inside it.
constexpr float kUnitOrthoNear = -1.0f;
constexpr float kUnitOrthoFar = 100.0f;
constexpr float kClearQuadDepth = -100.0f;
// Screen quads: position and first texture coordinate (channels 0 and 3),
// 20 bytes a vertex, at this depth.
constexpr uint32_t kScreenQuadChannelMask = 0x9;
constexpr uint32_t kScreenQuadVertexStride = 20;
constexpr float kScreenQuadDepth = 0.1f;

// Indirect procedural draws need instancing and compute (the argument
// buffers are compute buffers).
constexpr uint32_t kShaderCapsIndirectDraws = kShaderCapsInstancing | kShaderCapsCompute;
// A renderer besides Metal that draws text meshes from streamed memory.
constexpr int32_t kTextMeshStreamedRenderer = 18;
