/*
 * Manages the shared state of one camera render and computes the distances its objects sort by.
 * Creation ties a context to its camera, node queue and loop and gives it a copy of the frame's
 * probe volumes. Camera set-up must follow before distances are asked for, since those read the
 * view matrix, position and resolved sort mode it stores. The loop and any jobs each hold a
 * reference, and whichever lets go last frees the context.
 */
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"

#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/PerObjectLighting.h"
#include "Runtime/Camera/RenderLoops/ProbeLookups.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Memory/Allocation.h"

RenderLoopContext::RenderLoopContext() : opaqueObjects(kMemTempJobAlloc), transparentObjects(kMemTempJobAlloc)
{
    snapshot.worldToCamera.SetIdentity();
    snapshot.projection.SetIdentity();
    worldToCamera.SetIdentity();
}

RenderLoopContext* CreateRenderLoopContext(Camera& camera, RenderNodeQueue& queue, CameraRenderLoop& renderLoop)
{
    RenderLoopContext* context = KESTU_NEW(RenderLoopContext, kMemTempJobAlloc)();
    context->camera = &camera;
    context->renderNodeQueue = &queue;
    // Node pointer and count are taken once, here. Nodes added to the queue later are not seen
    // through the context.
    context->nodes = queue.GetNodes();
    context->nodeCount = queue.GetNodeCount();
    if (const CameraRenderingState* state = GetCurrentCameraRenderingState())
        context->targetKind = state->targetKind;
    context->owner = &renderLoop;
    context->probeVolumes = KESTU_NEW(ProbeVolumeList, kMemTempJobAlloc)(kMemTempJobAlloc);
    CopyFrameProbeVolumes(*context->probeVolumes);
    // The loop takes over the reference the context is born with, refCount being 1 already, so
    // there is no AddRef.
    renderLoop.context = context;
    renderLoop.releaseContext = &ReleaseRenderLoopContext;
    return context;
}

void DestroyRenderLoopContext(RenderLoopContext* context)
{
    // The queue is let go while the context still points at it; the pointer is cleared only
    // afterwards.
    if (context->releaseQueue != nullptr && context->renderNodeQueue != nullptr)
        context->releaseQueue(context->renderNodeQueue);
    context->renderNodeQueue = nullptr;
    context->transparentObjects.clear_dealloc();
    context->opaqueObjects.clear_dealloc();
    KESTU_DELETE(context->probeVolumes, kMemTempJobAlloc);
    KESTU_DELETE(context, kMemTempJobAlloc);
}

void ReleaseRenderLoopContextReference(RenderLoopContext* context)
{
    if (context == nullptr)
        return;
    // Acquire on the last drop: every other holder's writes are seen before
    // the context goes.
    if (context->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DestroyRenderLoopContext(context);
}

void ReleaseRenderLoopContext(CameraRenderLoop& renderLoop)
{
    RenderLoopContext* context = renderLoop.context;
    // The loop forgets the context before dropping its reference, because that drop may free it.
    // If jobs still hold references, the context lives on without the loop.
    renderLoop.context = nullptr;
    ReleaseRenderLoopContextReference(context);
}

void SetupRenderLoopCamera(CameraRenderLoop& renderLoop, bool renderCallFlag, bool hasReplacement)
{
    RenderLoopContext& context = *renderLoop.context;
    const Camera& camera = *context.camera;
    context.worldToCamera = camera.GetWorldToCameraMatrix();
    context.cameraPosition = camera.GetPosition();
    context.targetRect = camera.GetRenderRectangle();
    int32_t mode = camera.GetTransparencySortMode();
    context.sortAxis = camera.GetTransparencySortAxis();
    const GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    // Mode and axis are replaced together, so a camera that follows the settings never mixes its
    // own axis with their mode.
    if (camera.GetTransparencySortFollowsSettings() && settings != nullptr)
    {
        mode = settings->GetTransparencySortMode();
        context.sortAxis = settings->GetTransparencySortAxis();
    }
    // Resolved after the settings had their say, since they too may hold the default.
    // CalculateSortDistance does not know the default and would treat it as perspective.
    if (mode == kRenderLoopSortDefault)
        mode = camera.GetOrthographic() ? kRenderLoopSortOrthographic : kRenderLoopSortPerspective;
    context.sortMode = mode;
    context.renderCallFlag = renderCallFlag ? 1 : 0;
    context.hasReplacement = hasReplacement ? 1 : 0;
}

namespace
{
float SignOf(float value) { return value < 0.0f ? -1.0f : 1.0f; }
}

SortDistance CalculateSortDistance(const RenderLoopContext& context, const Vector3f& c, float fudge)
{
    const float* m = context.worldToCamera.GetPtr();
    // Third row of the column-major view matrix, the only row needed for depth. Points in front of
    // the camera have negative z.
    const float z = m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14];
    float key;
    if (context.sortMode == kRenderLoopSortOrthographic)
    {
        // A z of -10 with fudge 2 gives -12, a smaller key and so a farther object.
        key = z - fudge;
    }
    else if (context.sortMode == kRenderLoopSortCustomAxis)
    {
        float d = c.x * context.sortAxis.x + c.y * context.sortAxis.y + c.z * context.sortAxis.z;
        if (fudge != 0.0f)
        {
            const float t = SignOf(d) * fudge + std::sqrt(std::fabs(d));
            d = t * t * SignOf(t);
        }
        key = -d;
    }
    else
    {
        const Vector3f delta = c - context.cameraPosition;
        float d = delta.x * delta.x + delta.y * delta.y + delta.z * delta.z;
        // Keys use squared distance, but the fudge is a plain distance, so the root is taken only
        // when there is one. Distance 3 with fudge 1 becomes 4, squared 16, key -16 instead of -9.
        // With fudge -5 the sum is -2; the kept sign gives d = -4 and key 4, nearer than an object
        // at the camera itself.
        if (fudge != 0.0f)
        {
            const float t = std::sqrt(d) + fudge;
            d = t * t * SignOf(t);
        }
        key = -d;
    }
    return SortDistance{key, z};
}
