/*
 * Times presenting a layer's renderbuffer against the bare GL call that does the comparable work,
 * in two pairs. The four benchmarks share one PresentScene, which the first Get builds and later
 * calls return after making its context current again. They rely on state left in that context:
 * the presents name just the GL_RENDERBUFFER target, so the renderbuffer bound during setup has to
 * stay bound. None of them draws, so the loops time the present, read or finish call itself.
 */
#include <benchmark/benchmark.h>

// Must come before the GL header: it stops the header from declaring the GL functions, which are
// called through the GetGLESCalls table instead.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl32.h>

#include <cstdint>
#include <vector>

#include "PlatformLayer/EAGL/EAGL.h"
#include "PlatformLayer/EAGL/GLESCalls.h"
#include "PlatformLayer/QuartzCore/CAEAGLLayer.h"

// A 1136 x 640 frame (the headless main screen) in a layer's storage on
// Mesa: presented with a capture (read back, rows flipped top down) against
// a bare glReadPixels of the same renderbuffer, and presented without one
// against a bare glFinish. Reports frames per second.

namespace
{
constexpr int32_t kWidth = 1136;
constexpr int32_t kHeight = 640;

// The context, the layer and a framebuffer over its storage, made once.
struct PresentScene
{
    EAGLContext* context = nullptr;
    StrongRef<CAEAGLLayer> layer;
    uint32_t renderbuffer = 0;
    uint32_t framebuffer = 0;

    static PresentScene* Get()
    {
        // The initialiser runs once and its result is kept, a null one too, so after a failed
        // setup the later benchmarks skip without trying again.
        static PresentScene* scene = [] {
            if (!EAGLIsAvailable())
                return static_cast<PresentScene*>(nullptr);
            PresentScene* made = new PresentScene();
            made->context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
            if (made->context == nullptr || !EAGLContext::SetCurrentContext(made->context))
                return static_cast<PresentScene*>(nullptr);
            made->layer = MakeObject<CAEAGLLayer>();
            // Bounds are in points: 568 x 320 at a contents scale of 2 gives the 1136 x 640 pixels
            // that the glReadPixels benchmark reads. Both are set before the layer is asked for
            // storage.
            made->layer->setBounds(CGRectMake(0, 0, kWidth / 2, kHeight / 2));
            made->layer->setContentsScale(2.0);
            const GLESCalls& gl = GetGLESCalls();
            gl.glGenRenderbuffers(1, &made->renderbuffer);
            gl.glBindRenderbuffer(GL_RENDERBUFFER, made->renderbuffer);
            made->context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, made->layer.get());
            gl.glGenFramebuffers(1, &made->framebuffer);
            gl.glBindFramebuffer(GL_FRAMEBUFFER, made->framebuffer);
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, made->renderbuffer);
            return made;
        }();
        // GL calls act on the thread's current context, so it is set on each Get and not just when
        // the scene is made.
        if (scene != nullptr)
            EAGLContext::SetCurrentContext(scene->context);
        return scene;
    }
};

void BM_PresentReadBackLayer(benchmark::State& state)
{
    PresentScene* scene = PresentScene::Get();
    // Without a scene the benchmark reports an error and returns before its timing loop.
    if (scene == nullptr)
    {
        state.SkipWithError("no EGL display");
        return;
    }
    for (auto _ : state)
    {
        // Asked for again before each present; BM_PresentFinishLayer differs by leaving this out.
        scene->layer->requestFrameCapture();
        scene->context->PresentRenderbuffer(GL_RENDERBUFFER);
    }
    benchmark::DoNotOptimize(scene->layer->lastCapturedFrame().pixels.data());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentReadBackLayer)->Name("Present/ReadBack/Layer")->Unit(benchmark::kMicrosecond);

void BM_PresentReadBackGlReadPixels(benchmark::State& state)
{
    PresentScene* scene = PresentScene::Get();
    if (scene == nullptr)
    {
        state.SkipWithError("no EGL display");
        return;
    }
    const GLESCalls& gl = GetGLESCalls();
    // 1136 x 640 x 4 = 2908160 bytes. A row is 4544 bytes, a multiple of GL's default pack
    // alignment of 4, so rows carry no padding.
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, scene->framebuffer);
    for (auto _ : state)
    {
        // Reading into client memory waits for the pixels, so no glFinish is needed. Rows arrive
        // bottom first and are left that way.
        gl.glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentReadBackGlReadPixels)->Name("Present/ReadBack/glReadPixels")->Unit(benchmark::kMicrosecond);

void BM_PresentFinishLayer(benchmark::State& state)
{
    PresentScene* scene = PresentScene::Get();
    if (scene == nullptr)
    {
        state.SkipWithError("no EGL display");
        return;
    }
    for (auto _ : state)
        scene->context->PresentRenderbuffer(GL_RENDERBUFFER);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentFinishLayer)->Name("Present/NoReadBack/Layer")->Unit(benchmark::kMicrosecond);

void BM_PresentFinishGlFinish(benchmark::State& state)
{
    PresentScene* scene = PresentScene::Get();
    if (scene == nullptr)
    {
        state.SkipWithError("no EGL display");
        return;
    }
    const GLESCalls& gl = GetGLESCalls();
    // With no GL work issued between calls, this is the cost of a glFinish that finds little or
    // nothing pending.
    for (auto _ : state)
        gl.glFinish();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentFinishGlFinish)->Name("Present/NoReadBack/glFinish")->Unit(benchmark::kMicrosecond);
} // namespace
