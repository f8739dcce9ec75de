/*
 * Brings a canvas and its nested canvases up to date, parents before children. UpdateCanvas first
 * recollects the instruction list if that is requested, then flushes pending renderer changes, and
 * finally schedules the geometry jobs if the state asks for a rebuild. Recollection walks the
 * transforms depth first, giving slots to the canvas's own renderers and one marker instruction to
 * a nested canvas where its first active renderer turns up. The nested order keys set in that walk
 * and the instruction indices then let the depth numbering interleave nested canvases with their
 * parent's renderers.
 */
#include "Runtime/UI/CanvasUpdate.h"

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasBatching.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace UI
{
namespace
{
// The direct child of `canvas` on the way up from `nested`, or null.
Canvas* ChildOnTheWayUp(Canvas* nested, const Canvas& canvas)
{
    // Climbs past deeper levels, so a renderer in a grandchild canvas is credited to the direct
    // child. Null means the chain never reaches the canvas.
    while (nested != nullptr && nested->GetParentCanvas() != &canvas)
        nested = nested->GetParentCanvas();
    return nested;
}

// Adds an instruction but no slot, which leaves a gap in the slots' instruction indices that
// NumberDepths relies on.
void AppendMarker(Canvas& canvas, Canvas& child)
{
    CanvasRenderData& data = canvas.GetRenderData();
    RenderInstruction& marker = data.instructions.emplace_back();
    marker.Initialize(static_cast<int32_t>(data.instructions.size() - 1));
    marker.nestedCanvas = 1;
    if (RectTransform* rect = child.GetRectTransform())
    {
        marker.matrix = canvas.GetCanvasSpaceMatrix();
        marker.matrix.MultiplyInPlace(rect->GetLocalToWorldMatrix());
        const Rectf r = rect->GetRect();
        marker.localAABB = MinMaxAABB(Vector3f(r.x, r.y, 0.0f), Vector3f(r.x + r.width, r.y + r.height, 0.0f));
    }
    marker.UpdateCanvasBounds();
}

void Collect(Transform& transform, Canvas& canvas, int32_t& markers)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    CanvasRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<CanvasRenderer>() : nullptr;
    if (renderer != nullptr && gameObject->IsActive())
    {
        // The owner is looked up from the renderer rather than assumed, because the walk can run
        // into the subtree of a nested canvas.
        Canvas* own = FindCanvasInParents(*renderer);
        if (own == &canvas)
        {
            renderer->AssignSlot(canvas, false);
            for (Transform* child : transform.GetChildren())
                Collect(*child, canvas, markers);
            // After every instruction of the subtree.
            if (renderer->GetHasPopInstruction())
                renderer->AssignSlot(canvas, true);
            return;
        }
        if (own != nullptr)
        {
            Canvas* child = ChildOnTheWayUp(own, canvas);
            // The key -1 means no marker yet. A second renderer of the same child finds key 0 or
            // higher and adds nothing.
            if (child != nullptr && child->GetNestedOrderKey() == -1.0f)
            {
                AppendMarker(canvas, *child);
                child->SetNestedOrderKey(static_cast<float>(markers++));
            }
            return;
        }
    }
    // Reached for objects without a renderer, inactive ones and renderers with no canvas: they get
    // no slot, but their children are still visited.
    for (Transform* child : transform.GetChildren())
        Collect(*child, canvas, markers);
}

void NumberDepths(Canvas& canvas, int32_t& counter)
{
    const dynamic_array<Canvas*>& children = canvas.GetChildCanvases();
    size_t nextChild = 0;
    int32_t position = 0;
    for (CanvasRenderSlot* slot : canvas.GetRenderData().slots)
    {
        if (slot != nullptr)
        {
            // A slot index ahead of position means markers lie between, and each stands for the
            // next child canvas. With slots at instructions 0 and 2, the first gets depth 0, the
            // child at 1 numbers its own renderers, and the second slot continues after them.
            while (slot->instructionIndex > position && nextChild < children.size())
            {
                NumberDepths(*children[nextChild++], counter);
                ++position;
            }
            slot->absoluteDepth = counter++;
        }
        ++position;
    }
    // Children not reached through a gap, such as those after the last slot, are numbered last.
    while (nextChild < children.size())
        NumberDepths(*children[nextChild++], counter);
}

int32_t MinimumBucketOf(const Canvas& canvas, float normalizedSize)
{
    RectTransform* rect = canvas.GetRectTransform();
    if (rect == nullptr)
        return ComputeMinimumBucketSize(0.0f, 0.0f, normalizedSize, false);
    const Rectf r = rect->GetRect();
    return ComputeMinimumBucketSize(r.width, r.height, normalizedSize, true);
}
} // namespace

void RecollectCanvas(Canvas& canvas)
{
    canvas.TearDownRenderData(false);
    // Reset before the walk, or keys from the previous collection would suppress the markers.
    for (Canvas* child : canvas.GetChildCanvases())
        child->SetNestedOrderKey(-1.0f);
    int32_t markers = 0;
    if (Transform* transform = canvas.GetTransform())
        Collect(*transform, canvas, markers);
    canvas.SortChildCanvases();
    int32_t counter = 0;
    // Numbering restarts at 0 from the sorting canvas, not this one, because a changed slot count
    // here shifts the depths of canvases that follow.
    NumberDepths(canvas.GetSortingCanvas(), counter);
    // A plain assignment, so it also drops the recollect request just served.
    canvas.GetRenderData().state = kCanvasRebuildGeometry;
}

void UpdateCanvas(Canvas& canvas)
{
    CanvasBatchData& batch = canvas.GetBatchData();
    // Drawing ends the last rebuild's geometry job; a frame that draws no
    // canvas (batch mode, a canvas no camera shows) would leave it, and the
    // job memory it frees, to whenever a worker gets to it.
    EndCanvasGeometryJob(batch);
    const float groupAlpha = canvas.ComputeGroupAlpha();
    CanvasRenderData& data = canvas.GetRenderData();
    if (data.state & kCanvasRecollect)
        RecollectCanvas(canvas);
    // Comes after recollection, so changes land in the new instructions, and before the rebuild
    // test, so the geometry is built from them.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->FlushPendingSet(canvas);
    if (data.state & kCanvasRebuildGeometry)
    {
        CanvasJobParameters parameters;
        parameters.screenSpace = canvas.GetRenderMode() != kRenderModeWorld;
        parameters.normalizedBucketSize = canvas.GetNormalizedBucketSize();
        parameters.minimumBucketSize = MinimumBucketOf(canvas, parameters.normalizedBucketSize);
        parameters.channelFlags = canvas.GetAdditionalShaderChannels();
        parameters.groupAlpha = groupAlpha;
        // A fully transparent group schedules zero instructions, yet still goes through the
        // scheduling call and clears the rebuild bit.
        const int32_t count = groupAlpha > 0.0f ? static_cast<int32_t>(data.instructions.size()) : 0;
        ScheduleCanvasJobs(batch, count, data.instructions.data(), data.vertexTotal, data.indexTotal, parameters);
        data.state &= static_cast<uint16_t>(~kCanvasRebuildGeometry);
        canvas.SetHierarchyBoundsDirty();
    }
    // The list may change while a child updates (its renderers re-parent): walk a copy.
    dynamic_array<Canvas*> children(canvas.GetChildCanvases());
    for (Canvas* child : children)
        UpdateCanvas(*child);
}
} // namespace UI
