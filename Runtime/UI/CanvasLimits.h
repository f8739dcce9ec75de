#pragma once
#include <cstdint>

// The canvas system's fixed numbers, each with what it bounds.
namespace UI
{
// Materials (and submeshes) one canvas renderer draws with at most.
constexpr int kMaxCanvasSubMeshes = 8;
// Instructions per job range of the bounds job at least.
constexpr int kCanvasMinInstructionsPerJob = 1024;
// Instructions a canvas has at least before its bounds, sort and batching go
// to the workers; a smaller one runs them on the calling thread. Measured on
// 4 workers against the calling thread (medians of 5, three runs at load 12
// to 14, one image per instruction): the workers took 1.5x to 1.6x its time
// at 2000 images, 1.3x to 2.1x at 4000, 1.1x to 2.5x at 6000, 0.95x to 1.3x
// at 8000 and 0.57x to 0.96x at 16000.
constexpr int kCanvasMinInstructionsForWorkers = 8192;
// Ranges of the bounds job at most.
constexpr int kCanvasMaxJobRanges = 16;
// Draw records per piece of the geometry job at least: a canvas of fewer
// than twice this many writes its vertices in one go.
constexpr int32_t kCanvasMinRecordsPerGeometryJob = 2048;
// A draw call addresses its vertices with 16-bit indices.
constexpr uint32_t kCanvasMaxDrawCallVertices = 65536;
// Properties every draw call's sheet holds.
constexpr int kCanvasDrawCallProperties = 6;
// Grid-cell size when nothing else gives one, in canvas units.
constexpr int32_t kCanvasDefaultBucketSize = 120;
// The largest bucket size kept (a float below 2^31 that truncates exactly).
constexpr float kCanvasMaxBucketSize = 2147483520.0f;
// Fraction of the canvas size a cell takes when the canvas sets 0.
constexpr float kCanvasDefaultNormalizedBucketSize = 0.1f;
// Grid cells one element may cover; a larger one is ordered as a barrier so
// that absurd bounds cannot make the depth search walk millions of cells.
constexpr int64_t kCanvasMaxCellsPerElement = 1 << 16;
// Clip rectangles closer than this share a draw call.
constexpr float kCanvasClipRectTolerance = 0.000001f;
// Smallest scale factor and reference pixels per unit a setter stores, and
// the smallest scale factor the consistency check keeps.
constexpr float kCanvasMinScaleFactor = 0.0001f;
constexpr float kCanvasMinLoadedScaleFactor = 0.001f;
// Depth range of the overlay projection.
constexpr float kCanvasOverlayNear = -1000.0f;
constexpr float kCanvasOverlayFar = 1000.0f;
// Global depth compare function of UI shaders while overlays draw (always)
// and while canvases draw through cameras (less or equal).
constexpr float kCanvasZTestOverlay = 8.0f;
constexpr float kCanvasZTestCamera = 4.0f;
// Awake-mode bits the canvas components' after-load steps read.
constexpr int kAwakeLoadedBit = 1;
constexpr int kAwakeThreadedBit = 2;
constexpr int kAwakeCreatedBit = 4;
constexpr int kAwakeActivatedBit = 8;
constexpr int kAwakeInPlaceChangeBit = 16;
} // namespace UI
