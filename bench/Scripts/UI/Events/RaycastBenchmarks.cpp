/*
 * Casts the same 64 points at the same canvas in two ways. GraphicClass prepares the images and a
 * minimal graphic class, RaycastScene builds the canvas from it once, and both benchmarks share
 * that static scene, walking its points in a circle. The script path writes each point into one
 * reused record and fills one reused list, and is also checked for collector allocations; the
 * native path reads the rects and renderers the scene kept in parallel vectors. Both report hits
 * per cast, so their findings can be compared as well as their speed.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCollector.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasBatchData.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/CanvasUpdate.h"
#include "Runtime/UI/RectTransformUtility.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/UIImage.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/GraphicRaycaster.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "bench/Support/BenchEngineImage.h"

// UI/Raycast1000Graphics/<impl>: the pointer casts of an overlay canvas of
// 1000 graphics (40 x 40 pixels on a 12-pixel grid of 40 columns, so about
// a dozen lie under any point), each cast finding the graphics under one of
// 64 points and ordering them by draw depth. kestu: the graphic raycaster
// through its cast slot with a pointer record, as the event system casts;
// bruteforce: a native loop over the same rect transforms and renderers
// testing each rectangle and sorting the hits by depth.

namespace
{
using namespace KestuEngine;

constexpr int kGraphics = 1000;
constexpr int kColumns = 40;
constexpr float kCell = 12.0f;
// With a 12-pixel step, 40 / 12 = 3.3 columns and as many rows cover a point in the grid's
// interior, about 11 graphics.
constexpr float kSize = 40.0f;
constexpr int kPoints = 64;

// Adds no fields; it gives the plain class a native type of its own to be declared with.
struct BenchGraphic_t : KestuEngine::UI::Graphic_t
{
};
void BenchGraphic_ctor(BenchGraphic_t* self) { KestuEngine::UI::Graphic_ctor(self); }

// The engine and UI images with a plain graphic class, the internal calls
// and a scripting manager, as the player has them.
VurdelClass* GraphicClass()
{
    // A null from a failed open is kept just like a class, so the set-up is not tried again.
    static VurdelClass* klass = [] {
        GetBenchEngineImage();
        RegisterInternalCallList();
        VurdelAssembly* ui = vurdel_domain_assembly_open(vurdel_domain_get(), KestuEngine::UI::kUIImageName);
        if (ui == nullptr)
        {
            std::fprintf(stderr, "the UI image is not in the bench binary\n");
            // The cast gives this return the same type as the one at the end, which the lambda's
            // deduced return type requires.
            return static_cast<VurdelClass*>(nullptr);
        }
        AddBenchScriptImage(vurdel_assembly_get_image(ui));
        vurdel::ImageBuilder game("Assembly - BenchRaycast.dll", "KestuEngine; KestuEngine.UI");
        game.Class<BenchGraphic_t>("public class Bench.PlainGraphic : Graphic").Method<&BenchGraphic_ctor>("public .ctor()");
        VurdelImage* gameImage = game.Build();
        AddBenchScriptImage(gameImage);
        UseBenchScriptingManager();
        return vurdel_class_from_name(gameImage, "Bench", "PlainGraphic");
    }();
    return klass;
}

// Built once and kept: an overlay canvas on a screen of 800 x 600 with its
// graphic raycaster and 1000 graphics, numbered by one canvas update.
class RaycastScene
{
public:
    RaycastScene()
    {
        VurdelClass* graphicClass = GraphicClass();
        // Leaves raycaster null, which is what Ready reports.
        if (graphicClass == nullptr)
            return;
        if (GetScreenManagerPtr() == nullptr)
            InitScreenManager();
        SetScreenSize(800, 600);
        // The scene's own device serves the canvas update below and is taken out again at the end
        // of the constructor.
        SetGfxDevice(&m_Device);
        GameObject* canvasObject = CreateGameObject("Canvas", true, 0, {"RectTransform"});
        canvas = static_cast<::UI::Canvas*>(AddComponent(*canvasObject, ::UI::Canvas::GetTypeRecordStatic()));
        canvas->SetRenderMode(::UI::kRenderModeScreenOverlay);
        ::UI::GetCanvasManagerPtr()->SizeRootCanvases();
        raycaster = static_cast<EventSystems::GraphicRaycaster_t*>(AddScript(*canvasObject, EventSystems::GraphicRaycasterClass()));
        for (int i = 0; i < kGraphics; ++i)
        {
            GameObject* gameObject = CreateGameObject("Graphic", true, 0, {"RectTransform"});
            RectTransform* rect = gameObject->QueryComponent<RectTransform>();
            // The parent comes first, since the position set below is local to the canvas.
            rect->SetParent(canvasObject->QueryComponent<RectTransform>(), kKeepLocal);
            rect->SetSizeDelta(Vector2f(kSize, kSize));
            // Columns run from -240 to 39 x 12 - 240 = 228 and rows from -150 to 24 x 12 - 150 =
            // 138; the last graphic, i = 999, is column 39 of row 24.
            rect->SetLocalPosition(Vector3f(static_cast<float>(i % kColumns) * kCell - 240.0f, static_cast<float>(i / kColumns) * kCell - 150.0f, 0));
            AddComponentByName(*gameObject, "CanvasRenderer", nullptr);
            AddScript(*gameObject, graphicClass);
            // Entry i of both vectors belongs to the same graphic; the native loop relies on it.
            rects.push_back(rect);
            renderers.push_back(gameObject->QueryComponent<::UI::CanvasRenderer>());
        }
        ::UI::UpdateCanvas(*canvas);
        ::UI::EndCanvasGeometryJob(canvas->GetBatchData());
        record = EventSystems::PointerEventRecord_New(nullptr);
        results = vurdel::NewList(EventSystems::RaycastResultClass());
        // The steps 37 and 53 share no factor with 480 and 300, so the 64 points differ and jump
        // about the grid: i = 13 gives 481 % 480 = 1 and 689 % 300 = 89, the point (171, 249).
        for (int i = 0; i < kPoints; ++i)
            points.push_back(Vector2f(170.0f + static_cast<float>((i * 37) % 480), 160.0f + static_cast<float>((i * 53) % 300)));
        SetGfxDevice(nullptr);
    }

    bool Ready() const { return raycaster != nullptr; }

    ::UI::Canvas* canvas = nullptr;
    EventSystems::GraphicRaycaster_t* raycaster = nullptr;
    EventSystems::PointerEventRecord_t* record = nullptr;
    VurdelList* results = nullptr;
    std::vector<RectTransform*> rects;
    std::vector<::UI::CanvasRenderer*> renderers;
    std::vector<Vector2f> points;

private:
    static VurdelObject* AddScript(GameObject& gameObject, VurdelClass* klass)
    {
        return static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, klass))->GetInstance();
    }
    RecordingGfxDevice m_Device;
};

RaycastScene& Scene()
{
    static RaycastScene scene;
    return scene;
}

void UI_Raycast1000Graphics_kestu(benchmark::State& state)
{
    RaycastScene& scene = Scene();
    if (!scene.Ready())
    {
        state.SkipWithError("the UI image is not in the bench binary");
        return;
    }
    // Clear is looked up once and its body called directly, so the lookup stays out of the timing.
    static const auto clear = reinterpret_cast<void (*)(VurdelList*)>(LibraryMethod(scene.results->klass, "Clear", 0)->body);
    size_t point = 0;
    int64_t hits = 0;
    auto cast = [&] {
        const Vector2f& p = scene.points[point++ % scene.points.size()];
        scene.record->m_ScreenPoint = Vector2_t{p.x, p.y};
        // The list is emptied before each cast, so its size afterwards is the hits of this cast
        // alone.
        clear(scene.results);
        EventSystems::RaycasterBase_CastInto(scene.raycaster, scene.record, scene.results);
        hits += scene.results->size;
    };
    // One untimed cast first, so that one-time allocations, such as growing the list, can fall
    // before the baseline is taken.
    cast();
    const uint64_t before = vurdel::collector::CollectedAllocationsOnThisThread();
    for (auto _ : state)
        cast();
    const uint64_t allocations = vurdel::collector::CollectedAllocationsOnThisThread() - before;
    state.counters["collector_allocations"] = static_cast<double>(allocations);
    // The extra one is the untimed cast, whose hits are in the sum.
    state.counters["hits_per_cast"] = static_cast<double>(hits) / static_cast<double>(state.iterations() + 1);
    if (allocations != 0)
        state.SkipWithError("the casts allocated on the collector");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(UI_Raycast1000Graphics_kestu)->Name("UI/Raycast1000Graphics/kestu");

void UI_Raycast1000Graphics_bruteforce(benchmark::State& state)
{
    RaycastScene& scene = Scene();
    if (!scene.Ready())
    {
        state.SkipWithError("the UI image is not in the bench binary");
        return;
    }
    std::vector<std::pair<int32_t, int32_t>> found;  // depth, index
    // Room for every graphic, and clear keeps the capacity, so adding hits does not reallocate in
    // the loop.
    found.reserve(kGraphics);
    size_t point = 0;
    int64_t hits = 0;
    for (auto _ : state)
    {
        const Vector2f& p = scene.points[point++ % scene.points.size()];
        found.clear();
        for (int32_t i = 0; i < kGraphics; ++i)
        {
            const ::UI::CanvasRenderer& renderer = *scene.renderers[static_cast<size_t>(i)];
            // Culled renderers and those with depth -1 take no part, so they neither count as hits
            // nor enter the sort.
            if (renderer.GetCull() || renderer.GetAbsoluteDepth() == -1)
                continue;
            if (::UI::RectangleContainsScreenPoint(scene.rects[static_cast<size_t>(i)], p, nullptr))
                found.emplace_back(renderer.GetAbsoluteDepth(), i);
        }
        // Greatest depth first: 3, 17, 9 becomes 17, 9, 3.
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        hits += static_cast<int64_t>(found.size());
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["hits_per_cast"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(UI_Raycast1000Graphics_bruteforce)->Name("UI/Raycast1000Graphics/bruteforce");
}
