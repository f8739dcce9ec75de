#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelCollector.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Geometry/MeshScripting.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/Image.h"
#include "Scripts/UI/Core/UIImage.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "bench/Support/BenchEngineImage.h"
#include "bench/Support/BenchObjectModel.h"

// UI/RebuildImages1000/<impl>: one canvas update rebuilding the geometry of
// 1000 images under one canvas. kestu: the translated pass, each image
// marked dirty and rebuilt by the canvas rebuild registry through the vertex
// helper and the shared work mesh into its canvas renderer.
// direct: a plain C++ loop handing the same 4000 vertices and 6000 indices
// to the same renderers through one native mesh. Reports images per second;
// the translated pass must not allocate on the collector once warm.

namespace
{
using namespace KestuEngine;
using namespace KestuEngine::UI;

constexpr int kImages = 1000;

// The engine and UI images, the internal calls and the bench binary's
// scripting manager, as the player has them.
VurdelClass* ImageClass()
{
    static VurdelClass* image = [] {
        GetBenchEngineImage();
        RegisterInternalCallList();
        VurdelAssembly* ui = vurdel_domain_assembly_open(vurdel_domain_get(), kUIImageName);
        AddBenchScriptImage(vurdel_assembly_get_image(ui));
        UseBenchScriptingManager();
        return vurdel::ClassOf<Image_t>();
    }();
    return image;
}

// A canvas of 1000 images of 10 x 10 without sprites (each draws its rect
// as one quad) on a grid, each with its renderer; made once and kept for
// the whole run.
struct ImageCanvas
{
    RecordingGfxDevice device;
    std::vector<::UI::CanvasRenderer*> renderers;
    std::vector<RectTransform*> rects;
    std::vector<Graphic_t*> graphics;
    Mesh* directMesh = nullptr;

    ImageCanvas()
    {
        SetGfxDevice(&device);
        VurdelClass* imageClass = ImageClass();
        CanvasRebuildRegistry_get_shared();
        GameObject* root = CreateGameObject("Canvas", true, 0, {"RectTransform"});
        AddComponent(*root, ::UI::Canvas::GetTypeRecordStatic());
        for (int i = 0; i < kImages; ++i)
        {
            GameObject* image = CreateGameObject("Image", true, 0, {"RectTransform"});
            auto* rect = image->QueryComponent<RectTransform>();
            rect->SetParent(root->QueryComponent<RectTransform>(), kKeepLocal);
            rect->SetSizeDelta(Vector2f(10, 10));
            rect->SetAnchoredPosition(Vector2f(static_cast<float>(i % 40) * 12.0f, static_cast<float>(i / 40) * 12.0f));
            renderers.push_back(static_cast<::UI::CanvasRenderer*>(AddComponentByName(*image, "CanvasRenderer", nullptr)));
            rects.push_back(rect);
            auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(*image, &NativeType::VurdelBehaviour, imageClass));
            graphics.push_back(static_cast<Graphic_t*>(behaviour->GetInstance()));
            // The collector does not scan this struct.
            vurdel_gchandle_new(graphics.back(), false);
        }
        directMesh = static_cast<Mesh*>(Object::CreateFromType(Mesh::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        directMesh->Reset();
        directMesh->AwakeAfterLoad(kAwakeCreated);
    }

    void RebuildTranslated()
    {
        for (Graphic_t* graphic : graphics)
            Graphic_MarkGeometryDirty(graphic);
        Canvas_ForceUpdateCanvases();
    }

    // The quad the base graphic makes: the rect's corners, white, with
    // texture coordinates from 0 to 1, and the other channels as the vertex
    // helper writes them.
    void RebuildDirect()
    {
        static const int32_t indices[] = {0, 1, 2, 2, 3, 0};
        static const float uv[] = {0, 0, 0, 1, 1, 1, 1, 0};
        static const float zeros[8] = {};
        static const float normals[] = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
        static const float tangents[] = {1, 0, 0, -1, 1, 0, 0, -1, 1, 0, 0, -1, 1, 0, 0, -1};
        static const ColorRGBA32 colors[4] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                                              ColorRGBA32(255, 255, 255, 255)};
        for (int i = 0; i < kImages; ++i)
        {
            const Rectf r = rects[static_cast<size_t>(i)]->GetRect();
            const float positions[] = {r.x, r.y, 0, r.x, r.y + r.height, 0, r.x + r.width, r.y + r.height, 0, r.x + r.width, r.y, 0};
            Mesh& mesh = *directMesh;
            mesh.Clear(true);
            Mesh_SetArrayForChannel(mesh, 0, 0, 3, positions, 4);
            Mesh_SetArrayForChannel(mesh, 2, 2, 1, colors, 4);
            Mesh_SetArrayForChannel(mesh, 3, 0, 2, uv, 4);
            for (int channel = 4; channel <= 6; ++channel)
                Mesh_SetArrayForChannel(mesh, channel, 0, 2, zeros, 4);
            Mesh_SetArrayForChannel(mesh, 1, 0, 3, normals, 4);
            Mesh_SetArrayForChannel(mesh, 7, 0, 4, tangents, 4);
            Mesh_SetTrianglesImpl(mesh, 0, indices, 6, true);
            Mesh_RecalculateBounds(mesh);
            renderers[static_cast<size_t>(i)]->SetMesh(&mesh);
        }
    }
};

ImageCanvas& Canvas()
{
    StartBenchObjectModel();
    static ImageCanvas canvas;
    return canvas;
}

void Translated(benchmark::State& state)
{
    ImageCanvas& canvas = Canvas();
    for (int warm = 0; warm < 3; ++warm)
        canvas.RebuildTranslated();
    const uint64_t before = vurdel::collector::CollectedAllocationsOnThisThread();
    for (auto _ : state)
        canvas.RebuildTranslated();
    const uint64_t allocations = vurdel::collector::CollectedAllocationsOnThisThread() - before;
    state.counters["collector_allocations"] = static_cast<double>(allocations);
    if (allocations != 0)
        state.SkipWithError("the steady pass allocated on the collector");
    if (canvas.graphics[0]->m_NeedsGeometry)
        state.SkipWithError("the pass left a graphic unbuilt");
    state.SetItemsProcessed(state.iterations() * kImages);
}

void Direct(benchmark::State& state)
{
    ImageCanvas& canvas = Canvas();
    canvas.RebuildDirect();
    for (auto _ : state)
        canvas.RebuildDirect();
    state.SetItemsProcessed(state.iterations() * kImages);
}
}

BENCHMARK(Translated)->Name("UI/RebuildImages1000/kestu")->Unit(benchmark::kMicrosecond);
BENCHMARK(Direct)->Name("UI/RebuildImages1000/direct")->Unit(benchmark::kMicrosecond);
