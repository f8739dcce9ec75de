#pragma once
#include <cstdint>

namespace UI
{
class Canvas;
struct CanvasBatchData;
struct RenderInstruction;

// What the update pass hands to the jobs of one canvas.
struct CanvasJobParameters
{
    bool screenSpace;
    float normalizedBucketSize;
    int32_t minimumBucketSize;
    int32_t channelFlags;
    float groupAlpha;
};

// One canvas and then its children: end its jobs, re-collect when asked,
// process its pending renderers, schedule its jobs when it must rebuild.
// Main thread.
void UpdateCanvas(Canvas& canvas);
// Gives every renderer below the canvas that draws through it new slots, in
// transform order, with markers for nested canvases, and numbers depths.
void RecollectCanvas(Canvas& canvas);
// Bounds jobs (the last one sorting and batching), then the geometry job
// into the shared buffers; a canvas below the size where workers pay
// (kCanvasMinInstructionsForWorkers) is bounded, sorted and batched right
// here. The instructions must stay unchanged until the fence is done.
// Main thread.
void ScheduleCanvasJobs(CanvasBatchData& batchData, int32_t instructionCount, RenderInstruction* instructions, int32_t vertexTotal,
                        int32_t indexTotal, const CanvasJobParameters& parameters);
} // namespace UI
