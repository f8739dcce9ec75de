/*
 * Compares the layer's state cache with uncached calls by replaying a fixed list of state
 * settings, without issuing a draw. Both benchmarks run StateChanges on one shared Scene: it first
 * counts the GL calls of a single frame through a GlesCallTrace, then times further frames with
 * the trace gone. The caching switch belongs to the shared layer, so it is set at the start of
 * each run and turned back on at the end.
 */
#include <benchmark/benchmark.h>

#include <cstdarg>

#include "PlatformLayer/EAGL/EAGL.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GlesCallTrace.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

// A replayed frame of redundant state changes (the same framebuffer,
// program, cull mode, enables, vertex attributes, texture, sampler and
// stencil state before each of 200 draws) through the layer on Mesa, with
// its cache on and off. Reports state changes per second and the GL calls
// one frame makes.

namespace
{
constexpr int kDrawsPerFrame = 200;
// Must match the calls in ReplayFrame: framebuffer, program, cull mode, three enables or disables,
// three vertex attributes, texture, sampler and stencil make 12. It only scales the reported rate.
constexpr int kStateChangesPerDraw = 12;

class Defaults : public GlesContextDefaults
{
public:
    explicit Defaults(GlesLayer& layer) : m_Layer(layer) {}
    GlesObjectName GetDefaultFramebuffer() override { return GlesObjectName{0, m_Layer.GetCurrentContext()}; }
    GlesObjectName GetDefaultVertexArray() override
    {
        // Generated on the first request and kept, so later requests return the same object; a
        // name of 0 means none has been made yet.
        if (m_VertexArray.name == 0)
            m_VertexArray = m_Layer.GenVertexArray();
        return m_VertexArray;
    }

private:
    GlesLayer& m_Layer;
    GlesObjectName m_VertexArray = kGlesNoObject;
};

bool Quiet(int, const char*, va_list)
{
    return false;
}

// One context with the objects the frame binds, made on first use.
struct Scene
{
    EAGLContext* context = nullptr;
    GlesLayer layer;
    Defaults defaults{layer};
    DeviceStateGLES* state = nullptr;
    GlesObjectName framebuffer = kGlesNoObject;
    GLuint program = 0;
    GLuint buffer = 0;
    GLuint texture = 0;
    const DeviceStencilStateGLES* stencil = nullptr;

    bool Make()
    {
        if (!EAGLIsAvailable() || (context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3)) == nullptr ||
            !EAGLContext::SetCurrentContext(context))
            return false;
        SetConsoleHook(&Quiet);
        layer.Init(4);
        SetConsoleHook(nullptr);
        state = new DeviceStateGLES(layer);
        state->ResetStateObjects(defaults);
        const GlesEntryPoints& api = layer.GetEntryPoints();
        framebuffer = layer.GenFramebuffer();
        GLuint vertex = layer.CompileShader(kGlesStageVertex, "#version 300 es\nin vec4 p;\nvoid main() { gl_Position = p; }\n");
        GLuint fragment = layer.CompileShader(
            kGlesStageFragment, "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
        program = layer.CreateProgram(vertex, 0, 0, 0, fragment);
        layer.LinkProgram(program);
        // The linked program keeps its own executable, so the shader objects are no longer needed.
        layer.DeleteShader(vertex);
        layer.DeleteShader(fragment);
        // The replayed frame never draws from this buffer, so it gets a size but no contents.
        buffer = layer.CreateBuffer(kGlesBufferArray, 1024, nullptr, GL_STATIC_DRAW);
        api.glGenTextures(1, &texture);
        stencil = state->CreateStencilState(DeviceStateGLES::DefaultStencilDescription());
        return true;
    }

    void ReplayFrame()
    {
        for (int draw = 0; draw < kDrawsPerFrame; ++draw)
        {
            layer.BindFramebuffer(0, framebuffer);
            layer.UseProgram(program, false);
            layer.SetCullMode(2);
            layer.Enable(kGlesDepthTest);
            layer.Disable(kGlesBlend);
            layer.Disable(kGlesScissorTest);
            for (uint32_t attribute = 0; attribute < 3; ++attribute)
                layer.SetVertexAttribute(attribute, buffer, 0, 4, 48, attribute * 16);
            layer.BindTexture(0, texture, GL_TEXTURE_2D);
            layer.BindSampler(0, 0);
            // The last argument alternates 0, 1, 0, 1, so this call differs from the one before
            // it, while the other calls repeat the previous draw's arguments.
            layer.SetStencilState(stencil, draw & 1);
        }
    }
};

Scene* GetScene()
{
    static Scene* scene = [] {
        Scene* made = new Scene();
        return made->Make() ? made : nullptr;
    }();
    return scene;
}

void StateChanges(benchmark::State& state, bool caching)
{
    Scene* scene = GetScene();
    if (scene == nullptr)
    {
        state.SkipWithError("no EGL display can be made here");
        return;
    }
    scene->layer.SetCaching(caching);
    {
        // The inner scope ends the trace before the timed loop. The counted frame also leaves its
        // state set, so with caching on the first timed frame already meets mostly repeated
        // values.
        GlesCallTrace trace(scene->layer);
        trace.SetRecording(false);
        scene->ReplayFrame();
        state.counters["gl_calls_per_frame"] = static_cast<double>(trace.GetCallCount());
    }
    for (auto _ : state)
        scene->ReplayFrame();
    // Waits for the queued GL commands outside the timed loop, so that leftover work does not run
    // into the next benchmark.
    scene->layer.GetEntryPoints().glFinish();
    scene->layer.SetCaching(true);
    // Each replayed frame counts as 200 * 12 = 2400 state changes, whether or not the cache let
    // them through as GL calls.
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame * kStateChangesPerDraw);
}

void BM_StateChangesCached(benchmark::State& state)
{
    StateChanges(state, true);
}
void BM_StateChangesUncached(benchmark::State& state)
{
    StateChanges(state, false);
}
} // namespace

BENCHMARK(BM_StateChangesCached)->Name("GLES/StateChanges/cached");
BENCHMARK(BM_StateChangesUncached)->Name("GLES/StateChanges/uncached");
