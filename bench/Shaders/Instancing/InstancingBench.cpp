/*
 * Draws the same sprite scene through two paths on one OpenGL ES device and times whole frames.
 * GetSpriteBench builds a SpriteBench on first use, and both benchmarks share it, with its device,
 * scene and camera state. Make works in a fixed order: current context, device, back buffer,
 * scene, then matrices and viewport. When it stops early it leaves a message in error, which
 * RunSprites reports as it skips the benchmark.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlatformLayer/EAGL/EAGL.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Tests/Runtime/Shaders/Instancing/OnGLES/InstancedSpriteScene.h"
#include "bench/GfxDevice/opengles/GlesBenchSupport.h"
#include "bench/Support/BenchObjectModel.h"

// Frames of 10,000 sprite render nodes (2 x 2 pixel squares, each its own
// colour, every third flipped) on Mesa, 128 x 128: drawn instanced through
// InstancingProps::DrawNodes (one pass application, 79 batches of 128) against
// one draw per node (one pass application, then per node its world matrix,
// its own colour and flip sheet and DrawBuffers). Each frame begins, clears,
// draws, reads one pixel back (so the GPU's work is inside it) and ends.
// Items are frames.

namespace
{
constexpr int kSpriteCount = 10000;
constexpr int kSize = 128;

struct SpriteBench
{
    EAGLContext* context = nullptr;
    GfxDeviceGLES* device = nullptr;
    InstancedSpriteScene scene;
    std::string error;

    bool Make()
    {
        StartBenchObjectModel();
        // The tests short-circuit, so a context is created only where EAGL is available and made
        // current only if it exists. It has to be current before the device is created, since GL
        // calls act on the current context.
        if (!EAGLIsAvailable() || (context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3)) == nullptr ||
            !EAGLContext::SetCurrentContext(context))
        {
            error = "no EGL display here";
            return false;
        }
        if (!TextureIdMap::IsInitialized())
            TextureIdMap::Initialize();
        SetConsoleHook(&QuietGlesBenchLog);
        device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        // Unhooked before the null check, so a failed creation doesn't leave the quiet log hook
        // installed.
        SetConsoleHook(nullptr);
        if (device == nullptr)
        {
            error = "no OpenGL ES device";
            return false;
        }
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        RegisterGlslGpuProgramsGLES();

        GlesLayer& layer = device->GetLayer();
        const KestuSurfaceDescription description{kSize, kSize, 1, 1, true};
        // Renderbuffers of 128 x 128 stand in for a window's back buffer: RGBA8 colour here, depth
        // and stencil below. They are set as the back buffer, installed and then made the render
        // targets, in that order.
        RenderSurfaceGLES* color = device->CreateExternalSurface(nullptr, true, kTexDim2D, 0, layer.CreateRenderbuffer(0, GL_RGBA8, kSize, kSize),
                                                                 GL_RGBA8, 0, description);
        RenderSurfaceGLES* depth = device->CreateExternalSurface(
            nullptr, false, kTexDim2D, 0, layer.CreateRenderbuffer(0, GL_DEPTH24_STENCIL8, kSize, kSize), GL_DEPTH24_STENCIL8, 0, description);
        device->SetBackBufferColorDepthSurface(color, depth);
        device->InstallBackBufferSurfaces();
        device->SetRenderTargets(device->GetFramebufferState().GetBackBufferSetup());

        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kestu-bench-instancing";
        std::filesystem::create_directories(folder);
        if (!scene.Make(*device, folder.string(), error))
            return false;

        std::vector<InstancedSpriteScene::Sprite> sprites;
        sprites.reserve(kSpriteCount);
        for (int i = 0; i < kSpriteCount; ++i)
        {
            const float x = 1.0f + static_cast<float>((i * 7) % (kSize - 2));
            // Without i / 97 the positions would repeat every 126 sprites. Sprite 0 is at (1, 1),
            // and sprite 126 would land there too, but 126 / 97 adds 1 and puts it at (1, 2). Both
            // coordinates are whole numbers within 1..126, which keeps the 2-pixel squares inside
            // the target. Many squares still overlap.
            const float y = 1.0f + static_cast<float>((i * 13 + i / 97) % (kSize - 2));
            // Blue is 1 for every sprite while Frame clears it to 0; LitPixels relies on that
            // difference. Red runs through 11 steps and green through 3.
            sprites.push_back({x, y, 2.0f, ColorRGBAf(static_cast<float>(i % 11) / 10.0f, static_cast<float>(i % 3) / 2.0f, 1.0f, 1.0f), i % 3 == 0});
        }
        scene.SetSprites(sprites);

        Matrix4x4f projection;
        // One unit is one pixel, so sprite positions and sizes can be given in pixels.
        projection.SetOrtho(0.0f, float(kSize), 0.0f, float(kSize), -1.0f, 1.0f);
        device->SetProjectionMatrix(projection);
        device->SetViewMatrix(Matrix4x4f::identity);
        device->SetViewport({0, 0, kSize, kSize});
        return true;
    }

    void Frame(bool instanced)
    {
        device->BeginFrame();
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        if (instanced)
            scene.DrawInstanced(*device);
        else
            scene.DrawOneEach(*device);
        uint8_t pixel[4];
        device->ReadbackRGBA32(0, 0, 1, 1, pixel, 4);
        device->EndFrame();
    }

    // Pixels of the last frame with blue set: both paths draw the same squares.
    int LitPixels()
    {
        std::vector<uint8_t> pixels(kSize * kSize * 4);
        device->ReadbackRGBA32(0, 0, kSize, kSize, pixels.data(), kSize * 4);
        int lit = 0;
        // Pixels are four bytes in RGBA order, so index 2 is the first blue byte and each step of
        // 4 reaches the next.
        for (size_t i = 2; i < pixels.size(); i += 4)
            lit += pixels[i] != 0 ? 1 : 0;
        return lit;
    }
};

SpriteBench* GetSpriteBench()
{
    // Built once and never deleted, so the device and context live until the process ends. The
    // result of Make isn't kept; RunSprites looks at the members instead.
    static SpriteBench* bench = [] {
        SpriteBench* made = new SpriteBench();
        made->Make();
        return made;
    }();
    return bench;
}

void RunSprites(benchmark::State& state, bool instanced)
{
    SpriteBench* bench = GetSpriteBench();
    // A null device means the context or device step failed; null vertices mean the scene wasn't
    // made.
    if (bench->device == nullptr || bench->scene.vertices == nullptr)
    {
        state.SkipWithError(bench->error.c_str());
        return;
    }
    bench->Frame(instanced); // programs made, buffers warm
    for (auto _ : state)
        bench->Frame(instanced);
    state.SetItemsProcessed(state.iterations());
    // Read after the timed loop, so it adds nothing to the frame time. Equal counts in both
    // benchmarks suggest that both paths covered the same pixels.
    state.counters["lit_pixels"] = bench->LitPixels();
}

void BM_SpritesInstanced(benchmark::State& state) { RunSprites(state, true); }
void BM_SpritesOneDrawEach(benchmark::State& state) { RunSprites(state, false); }
} // namespace

// Wall time is used because waiting for the GPU in the readback may not show up as CPU time of
// this thread.
BENCHMARK(BM_SpritesInstanced)->Name("Instancing/Sprites10k/instanced")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesOneDrawEach)->Name("Instancing/Sprites10k/oneDrawEach")->UseRealTime()->Unit(benchmark::kMillisecond);
