/*
 * Checks how updated canvases reach the screen. Overlay canvases are drawn straight to the test
 * device, which records projections and calls, while world and camera canvases are queued in
 * cameras as intermediate renderers. A test makes its canvases, sizes or places them where the
 * result depends on it, updates them, then draws or emits and reads the device or the camera's
 * queue. The fixture supplies a render manager when there is none and takes its own one down after
 * the objects that use it.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistryFunctions.h"
#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/UI/UITestSupport.h"

using namespace UI;

namespace
{
class CanvasDrawing : public CanvasTest
{
protected:
    // A render manager that already exists is shared and left alone; the flag records that this
    // fixture made one and must destroy it.
    CanvasDrawing()
    {
        if (GetRenderManagerPtr() == nullptr)
        {
            CreateRenderManager();
            m_MadeRegistry = true;
        }
        InstallCameraFunctions();
    }
    ~CanvasDrawing() override
    {
        // The queues are emptied before any canvas or camera is destroyed. The lookup goes by ID,
        // so an object the test has already destroyed is skipped.
        for (InstanceID id : objects)
            if (Camera* camera = dynamic_cast<Camera*>(Object::IDToPointer(id)))
                camera->ClearIntermediateRenderers(0);
        if (m_MadeRegistry)
        {
            // The cameras go first; the registry after them.
            for (auto it = objects.rbegin(); it != objects.rend(); ++it)
                if (Object* object = Object::IDToPointer(*it))
                    DestroyObjectChecked(object);
            // The base fixture's destructor runs after this one; an empty list leaves it no IDs of
            // objects that are already gone.
            objects.clear();
            DestroyRenderManager();
        }
    }

    Camera& MakeCamera(const char* name)
    {
        GameObject& gameObject = MakeObject(name, nullptr, {"Camera"});
        return *gameObject.QueryComponent<Camera>();
    }
    // A canvas with one image, updated.
    Canvas& MakeDrawnCanvas(const char* name, CanvasRenderMode mode, GameObject* parent = nullptr)
    {
        // The image gives the canvas something to batch; these tests count draws and queued
        // batches, which an empty canvas would not show.
        Canvas& canvas = MakeCanvas(name, parent, mode);
        MakeRenderer("Image", &canvas.GetGameObject(), Rectf(0, 0, 10, 10));
        return canvas;
    }
    static int32_t RenderersOf(Camera& camera) { return camera.GetIntermediateRenderers().GetCount(); }

    bool m_MadeRegistry = false;
};

TEST_F(CanvasDrawing, OverlaysDrawInSortingOrderAfterOneStencilClear)
{
    // The canvas made first gets the higher order, so drawing in order of creation would fail the
    // check.
    Canvas& top = MakeDrawnCanvas("Top", kRenderModeScreenOverlay);
    top.SetSortingOrder(5);
    Canvas& bottom = MakeDrawnCanvas("Bottom", kRenderModeScreenOverlay);
    bottom.SetSortingOrder(1);
    bottom.SetScaleFactor(2.0f);  // tells its projection apart
    Manager().SizeRootCanvases();
    UpdateAll();
    // Clears what sizing and updating logged, so the counts below belong to DrawOverlays alone.
    device.ClearLog();
    device.projections.clear();
    Manager().DrawOverlays(0);
    ASSERT_EQ(device.projections.size(), 2u);
    // The bottom canvas comes first, known by its scale factor: 2 * 2 / 800 = 0.005 against 2 /
    // 800 = 0.0025 for the top one.
    EXPECT_FLOAT_EQ(device.projections[0].Get(0, 0), 2.0f * 2.0f / 800.0f);
    EXPECT_FLOAT_EQ(device.projections[1].Get(0, 0), 2.0f / 800.0f);
    EXPECT_EQ(device.LogOf({"Clear"}).size(), 1u);
    EXPECT_EQ(device.LogOf({"SetViewport"}).size(), 1u);
    EXPECT_EQ(device.GetBuiltinParamValues().Vector(kShaderVecScreenParams).x, 800.0f);
}

TEST_F(CanvasDrawing, AnOverlayOfAnotherDisplayDrawsOnlyWithThatDisplayAtTheScreenSize)
{
    Canvas& canvas = MakeDrawnCanvas("Second display", kRenderModeScreenOverlay);
    canvas.SetTargetDisplay(2);
    Manager().SizeRootCanvases();
    UpdateAll();
    device.projections.clear();
    Manager().DrawOverlays(0);
    EXPECT_TRUE(device.projections.empty());
    Manager().DrawOverlays(2);
    ASSERT_EQ(device.projections.size(), 1u);
    // The height used is the screen's 600, although the canvas belongs to display 2.
    EXPECT_FLOAT_EQ(device.projections[0].Get(1, 1), 2.0f / 600.0f);
    // A corrupt negative display is never looked up and draws with no display.
    canvas.SetTargetDisplay(-3);
    device.projections.clear();
    for (int display : {0, 1, 2})
        Manager().DrawOverlays(display);
    EXPECT_TRUE(device.projections.empty());
}

TEST_F(CanvasDrawing, WorldCanvasesGoToEveryCameraAndScreenCameraCanvasesToTheirOwn)
{
    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    MakeDrawnCanvas("World", kRenderModeWorld);
    Canvas& own = MakeDrawnCanvas("Own", kRenderModeScreenCamera);
    own.SetCamera(&second);
    Manager().PlaceCameraCanvases();
    UpdateAll();
    Manager().EmitToCameras(1, -1);
    EXPECT_EQ(RenderersOf(first), 1);
    // The world canvas and the canvas tied to this camera make two; the first camera gets only the
    // world canvas.
    EXPECT_EQ(RenderersOf(second), 2);

    // A camera rendered on its own gets them whether enabled or not.
    first.ClearIntermediateRenderers(0);
    // Emitting adds to the queue, so the renderer from the earlier emit has to go before counting
    // again.
    first.SetEnabled(false);
    Manager().EmitForStandaloneCamera(first);
    EXPECT_EQ(RenderersOf(first), 1);
}

// What the camera's render function finds queued in the camera.
class CountingRenderFunction : public Camera::PerformRenderFunction
{
public:
    // The queue has to be counted during the render, because it is empty again once
    // StandaloneRender returns.
    void operator()(Camera* camera, int32_t, CullResults*) override
    {
        ++calls;
        seen = camera->GetIntermediateRenderers().GetCount();
    }
    int calls = 0;
    // Minus one tells a function that was not called from one that found an empty queue.
    int32_t seen = -1;
};

TEST_F(CanvasDrawing, AStandaloneRenderUpdatesAndQueuesTheCanvasesItsCameraSees)
{
    // A pass context made elsewhere is used as it is and stays; only one created here is destroyed
    // after the render.
    const bool ownsContext = GetGlobalPassContextPtr() == nullptr;
    if (ownsContext)
        CreateGlobalPassContext();
    Camera& camera = MakeCamera("Probe");
    camera.SetEnabled(false);
    MakeDrawnCanvas("World", kRenderModeWorld);
    Canvas& elsewhere = MakeDrawnCanvas("Elsewhere", kRenderModeScreenCamera);
    elsewhere.SetCamera(&MakeCamera("Other"));
    // Not updated here: the render brings the canvases up to date itself.
    CountingRenderFunction render;
    camera.StandaloneRender(0, nullptr, "", render);
    if (ownsContext)
        DestroyGlobalPassContext();
    EXPECT_EQ(render.calls, 1);
    EXPECT_EQ(render.seen, 1) << "the world canvas, not the other camera's";
    EXPECT_EQ(RenderersOf(camera), 0) << "the queued batches go with the render";
}

TEST_F(CanvasDrawing, EachBatchCarriesTheSortingWordAndACountedInstanceNumber)
{
    Camera& camera = MakeCamera("Camera");
    Canvas& canvas = MakeCanvas("World", nullptr, kRenderModeWorld);
    canvas.SetSortingOrder(-2);
    MakeRenderer("A", &canvas.GetGameObject(), Rectf(0, 0, 10, 10), materialA);
    // Overlaps A from x 5 to 10 with another material, so the two cannot be joined and the canvas
    // has two batches.
    MakeRenderer("B", &canvas.GetGameObject(), Rectf(5, 0, 10, 10), materialB);
    UpdateAll();
    ASSERT_EQ(canvas.GetBatchData().batchCount, 2);
    Manager().EmitToCameras(1, -1);
    ASSERT_EQ(RenderersOf(camera), 2);
    for (int i = 0; i < 2; ++i)
    {
        // The cast holds because the camera's queue contains nothing but the batches of this one
        // canvas.
        auto* renderer = static_cast<CanvasBatchIntermediateRenderer*>(camera.GetIntermediateRenderers().GetNodes()[i].renderer);
        EXPECT_EQ(renderer->GetSortIndex(), i + 1);
        // The sorting order is stored with 32768 added, so negative orders compare below positive
        // ones as unsigned numbers: -2 becomes 32766, or 0x7FFE, and the low word is 0x80007FFE.
        EXPECT_EQ(renderer->GetSortingData(0), (0xFFFFF000ull << 32) | (0x80000000u | static_cast<uint32_t>(-2 + 32768)));
        EXPECT_EQ(renderer->GetSubBatchCount(), 1);
    }
}

TEST_F(CanvasDrawing, ANestedOverrideCanvasIsDrawnAsItsOwnRoot)
{
    Canvas& root = MakeDrawnCanvas("Root", kRenderModeScreenOverlay);
    Canvas& nested = MakeDrawnCanvas("Nested", kRenderModeScreenOverlay, &root.GetGameObject());
    UpdateAll();
    // One batch is the root's own image and the other marks the place where the nested canvas is
    // drawn.
    ASSERT_EQ(root.GetBatchData().batchCount, 2);
    EXPECT_EQ(root.GetBatchData().batches[1].nestedCanvas, 1);

    nested.SetOverrideSorting(true);
    UpdateAll();
    // With its own sorting the nested canvas loses its place in the root's batches and is drawn as
    // a second overlay, hence the two projections below.
    ASSERT_EQ(root.GetBatchData().batchCount, 1);
    EXPECT_EQ(root.GetBatchData().batches[0].nestedCanvas, 0);
    EXPECT_TRUE(Manager().IsRootCanvas(nested));
    device.projections.clear();
    Manager().DrawOverlays(0);
    EXPECT_EQ(device.projections.size(), 2u);
}

TEST_F(CanvasDrawing, TheDefaultMaterialIsOneHiddenObject)
{
    Material* first = GetDefaultCanvasMaterial();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetDefaultCanvasMaterial(), first);
    EXPECT_STREQ(first->GetName(), "Default UI Material");
    EXPECT_EQ(first->GetHideFlags(), 61);
    Material* etc = GetETC1SupportedCanvasMaterial();
    EXPECT_NE(etc, first);
    EXPECT_STREQ(etc->GetName(), "ETC1 Supported UI Material");
    // Taken before the release, since `first` may not be used afterwards; the lookup by ID shows
    // that the object is gone.
    const InstanceID id = first->GetInstanceID();
    ReleaseCanvasMaterials();
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
}
} // namespace
