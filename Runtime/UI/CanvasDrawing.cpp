// Drawing: overlays straight on the device after their display's cameras,
// the other canvases handed to cameras as one intermediate renderer per
// material batch. Both first end the canvas's geometry job, so its buffers
// are complete and nothing writes them any more. Main thread.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/SharedGfxBuffer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasDisplay.h"
#include "Runtime/UI/CanvasManager.h"

namespace UI
{
namespace
{
constexpr uint32_t kPassNotApplied = 0xFFFFFFFFu;
constexpr uint32_t kClearStencil = 4;
constexpr uint32_t kSortOverrideWord = 0xFFFFF000u;

// The mode goes into the global property sheet and stays there until the next write, so each
// drawing entry point sets its own before its batches. Without a pass context nothing is written.
void SetGUIZTestMode(float mode)
{
    if (ShaderPassContext* context = GetGlobalPassContextPtr())
        context->properties->SetFloat(FastPropertyName::FromName("kestu_GUIZTestMode"), 0, mode);
}

// A nested canvas gets its root's matrix as well, so its vertices have to be in the root's local
// space. A root without a transform counts as untransformed.
Matrix4x4f RootLocalToWorld(const Canvas& canvas)
{
    const Transform* transform = canvas.GetRootCanvas().GetTransform();
    return transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
}

// Folds the root's transform into an orthographic projection, with view and world left at
// identity, so one world unit is one pixel. On a 1920 x 1080 display the world point (960, 540)
// lands in the centre.
void DrawBatch(GfxDevice& device, Canvas& canvas, const CanvasMaterialBatch& batch)
{
    int32_t width = 0;
    int32_t height = 0;
    GetCanvasDisplaySize(canvas.GetOwnTargetDisplay(), width, height);
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), kCanvasOverlayNear, kCanvasOverlayFar);
    projection.MultiplyInPlace(RootLocalToWorld(canvas));
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);

    CanvasBatchData& data = canvas.GetBatchData();
    if (data.vertexBuffer == nullptr || data.indexBuffer == nullptr)
        return;
    Material* material = PPtr<Material>(batch.material).Get();
    ShaderPassContext* context = GetGlobalPassContextPtr();
    if (material == nullptr || context == nullptr)
        return;
    Shader* shader = material->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    const VertexStreamSource stream{data.vertexBuffer->GetBuffer(), static_cast<uint32_t>(data.vertexStride), 0};
    const int passes = material->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
    {
        // The returned channel mask is what DrawBuffers needs below, so the pass has to be set
        // before its draws. The all-ones value means there is nothing to draw with, and only this
        // pass is skipped.
        const uint32_t channels = material->SetPass(pass, *context, subShader);
        if (channels == kPassNotApplied)
            continue;
        // Passes are the outer loop: a batch of 3 draw calls and 2 passes draws all 3 with pass 0,
        // then all 3 with pass 1, and sets each pass once.
        for (int32_t d = batch.firstDrawCall; d < batch.firstDrawCall + batch.drawCallCount; ++d)
        {
            const CanvasDrawCall& call = data.drawCalls[d];
            if (call.properties != nullptr)
                device.SetShaderPropertiesCopied(*call.properties);
            device.DrawBuffers(data.indexBuffer->GetBuffer(), &stream, 1, &call.range, 1, data.declaration, channels);
        }
    }
}

// Walks the canvas tree depth first, with nested canvases drawn at the place their markers hold
// among the parent's batches. Batches A, marker, B give A, then the whole child, then B, which
// keeps B on top of the child.
void DrawOverlayCanvas(GfxDevice& device, Canvas& canvas)
{
    CanvasBatchData& data = canvas.GetBatchData();
    EndCanvasGeometryJob(data);
    const dynamic_array<Canvas*>& children = canvas.GetChildCanvases();
    // Without batches there are no markers either, so the children are drawn here in list order;
    // otherwise an empty parent would hide them.
    if (data.batchCount == 0)
    {
        for (Canvas* child : children)
            DrawOverlayCanvas(device, *child);
        return;
    }
    size_t nextChild = 0;
    for (int32_t b = 0; b < data.batchCount; ++b)
    {
        const CanvasMaterialBatch& batch = data.batches[b];
        if (batch.nestedCanvas != 0)
        {
            // Markers carry no canvas pointer here: the nth marker stands for the nth child, so
            // the child list must keep the order of the markers. A marker past the end of the list
            // draws nothing.
            if (nextChild < children.size())
                DrawOverlayCanvas(device, *children[nextChild++]);
            continue;
        }
        DrawBatch(device, canvas, batch);
    }
}

// Passed by reference through the whole recursion: nested canvases see the same camera, and the
// counter runs on across canvases and, in EmitToCameras, across cameras.
struct EmitContext
{
    Camera* camera;
    // When false, a disabled camera still receives the canvases.
    bool requireEnabled;
    int32_t instanceCounter;
};

void EmitCanvas(EmitContext& context, Canvas& canvas)
{
    CanvasBatchData& data = canvas.GetBatchData();
    EndCanvasGeometryJob(data);
    // Leaves out the nested canvases too, but only after the geometry job of this canvas has
    // ended.
    if (context.requireEnabled && (context.camera == nullptr || !context.camera->GetEnabled()))
        return;
    const dynamic_array<Canvas*>& children = canvas.GetChildCanvases();
    if (data.batchCount == 0)
    {
        for (Canvas* child : children)
            EmitCanvas(context, *child);
        return;
    }
    Canvas& sorting = canvas.GetSortingCanvas();
    // Every batch of this canvas gets this one box, taken from the sorting canvas, not a box of
    // its own.
    const MinMaxAABB bounds = sorting.GetHierarchyBounds();
    const Matrix4x4f world = RootLocalToWorld(canvas);
    const int32_t layer = canvas.GetGameObjectPtr() != nullptr ? static_cast<int32_t>(canvas.GetGameObject().GetLayer()) : 0;
    // Layer in the high half, order in the low half, both shifted so that an unsigned compare puts
    // negative values first. Layer 0 with order 0 gives 0x80008000, order -1 gives 0x80007FFF, and
    // layer -1 starts at 0x7FFF0000. The order must lie in -32768..32767 or it would spill into
    // the layer bits.
    const uint32_t sortKey = ((static_cast<uint32_t>(sorting.GetSortingLayerIndex()) << 16) ^ 0x80000000u) |
                             static_cast<uint32_t>(static_cast<int32_t>(sorting.GetSortingOrder()) + 32768);
    size_t nextChild = 0;
    for (int32_t b = 0; b < data.batchCount; ++b)
    {
        const CanvasMaterialBatch& batch = data.batches[b];
        if (batch.nestedCanvas != 0)
        {
            if (nextChild < children.size())
                EmitCanvas(context, *children[nextChild++]);
            continue;
        }
        // Counted before the checks below, so a batch that gets no renderer still uses up a
        // number.
        ++context.instanceCounter;
        // Tested inside the loop, after the marker case, so that nested canvases are still visited
        // when these bounds are invalid.
        if (!bounds.IsValid())
            continue;
        CanvasBatchIntermediateRenderer* renderer = CanvasBatchIntermediateRenderer::Create(
            &canvas.GetAssetUsers(), data.vertexBuffer, data.declaration, data.vertexStride, data.indexBuffer, world,
            static_cast<int16_t>(context.instanceCounter), AABB(bounds), batch.material, layer, kShadowCastingOff, false, context.camera);
        if (renderer == nullptr)
            continue;
        // The upper 32 bits are the same for every canvas batch, so among canvases only the layer
        // and order key differs.
        renderer->SetSortingData(0, (static_cast<uint64_t>(kSortOverrideWord) << 32) | sortKey);
        for (int32_t d = batch.firstDrawCall; d < batch.firstDrawCall + batch.drawCallCount; ++d)
            renderer->AddSubBatch(data.drawCalls[d].range, data.drawCalls[d].properties);
    }
}

Camera* CameraOf(InstanceID id)
{
    Object* object = Object::IDToPointer(id);
    return CheckedObjectCast<Camera>(object);
}
} // namespace

void CanvasManager::DrawOverlays(int32_t displayIndex)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    bool first = true;
    // The loops over roots walk a copy, so a change to m_RootCanvases while drawing cannot upset
    // the iteration.
    dynamic_array<Canvas*> roots(m_RootCanvases);
    for (Canvas* canvas : roots)
    {
        if (canvas->GetTargetDisplay() != displayIndex || canvas->GetRenderMode() != kRenderModeScreenOverlay)
            continue;
        // Device setup waits for the first matching overlay, so a display without overlays keeps
        // its stencil, viewport and screen parameters untouched.
        if (first)
        {
            first = false;
            device->Clear(kClearStencil, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
            int32_t width = 0;
            int32_t height = 0;
            GetCanvasDisplaySize(displayIndex, width, height);
            device->SetViewport(RectInt{0, 0, width, height});
            const float w = static_cast<float>(width);
            const float h = static_cast<float>(height);
            // Width, height and one plus their reciprocals: 1920 x 1080 gives about (1920, 1080,
            // 1.00052, 1.00093). The values are written through a reference, so the dirty flag has
            // to be raised by hand.
            device->GetBuiltinParamValues().Vector(kShaderVecScreenParams) = Vector4f(w, h, 1.0f + 1.0f / w, 1.0f + 1.0f / h);
            device->GetBuiltinParamValues().dirty = true;
            SetGUIZTestMode(kCanvasZTestOverlay);
        }
        DrawOverlayCanvas(*device, *canvas);
    }
}

// Bit 0 of listMask selects the onscreen cameras and bit 1 the offscreen ones, so 3 takes both. A
// displayFilter of -1 accepts cameras of every display.
void CanvasManager::EmitToCameras(int32_t listMask, int32_t displayFilter)
{
    SetGUIZTestMode(kCanvasZTestCamera);
    RenderManager* cameras = GetRenderManagerPtr();
    if (cameras == nullptr)
        return;
    EmitContext context{nullptr, true, 0};
    dynamic_array<Canvas*> roots(m_RootCanvases);
    for (Canvas* canvas : roots)
    {
        const CanvasRenderMode mode = canvas->GetRenderMode();
        if (mode == kRenderModeScreenOverlay)
            continue;
        for (int list = 0; list < 2; ++list)
        {
            if ((listMask & (1 << list)) == 0)
                continue;
            const RenderManager::CameraList& ids = list == 0 ? cameras->GetOnscreenCameras() : cameras->GetOffscreenCameras();
            for (InstanceID id : ids)
            {
                Camera* camera = CameraOf(id);
                if (camera == nullptr || (displayFilter != -1 && camera->GetTargetDisplay() != displayFilter))
                    continue;
                // A screen-space camera canvas goes to its own camera only, while a world canvas
                // is emitted once for each camera that passes the filters.
                if (mode == kRenderModeScreenCamera && camera != canvas->GetCamera())
                    continue;
                context.camera = camera;
                EmitCanvas(context, *canvas);
            }
        }
    }
}

// Serves one given camera without consulting the camera lists, a display filter or its enabled
// state.
void CanvasManager::EmitForStandaloneCamera(Camera& camera)
{
    SetGUIZTestMode(kCanvasZTestCamera);
    EmitContext context{&camera, false, 0};
    dynamic_array<Canvas*> roots(m_RootCanvases);
    for (Canvas* canvas : roots)
    {
        const CanvasRenderMode mode = canvas->GetRenderMode();
        if (mode == kRenderModeWorld || (mode == kRenderModeScreenCamera && canvas->GetCamera() == &camera))
            EmitCanvas(context, *canvas);
    }
}
} // namespace UI
