/*
 * Measures what the back end adds to a small draw call. GetDrawScene builds one DrawScene on first
 * use and both benchmarks share it, along with its context and OpenGL state. One benchmark runs
 * DrawThroughDevice for each draw, which applies the program, binds the buffers and draws; the
 * other runs it once to set up the state and then repeats only the driver call. If the scene can't
 * be made, both are skipped.
 */
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstring>
#include <vector>

#include "PlatformLayer/EAGL/EAGL.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/GfxDevice/Programs/ParameterValueStream.h"
#include "Runtime/GfxDevice/opengles/GlesBuffers.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"
#include "Runtime/GfxDevice/opengles/GlesVertexDeclarations.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "bench/GfxDevice/opengles/GlesBenchSupport.h"

// 100 small indexed draws per frame into a 32 x 32 target on Mesa: through
// the back end's pooled buffers, GLSL program (its uniforms applied from a
// value stream each draw) and attribute binding, against a bare
// glDrawElements loop on the same vertex array, program and buffers. Reports
// draws per second.

namespace
{
constexpr int kDrawsPerFrame = 100;

// Answers the layer's requests for default objects. It keeps a reference to the layer, so the
// layer must outlive it.
class DrawDefaults : public GlesContextDefaults
{
public:
    explicit DrawDefaults(GlesLayer& layer) : m_Layer(layer) {}
    GlesObjectName GetDefaultFramebuffer() override { return GlesObjectName{0, m_Layer.GetCurrentContext()}; }
    GlesObjectName GetDefaultVertexArray() override
    {
        // Made on first request, because this object is constructed before Make has a current
        // context to create it in.
        if (m_VertexArray.name == 0)
            m_VertexArray = m_Layer.GenVertexArray();
        return m_VertexArray;
    }

private:
    GlesLayer& m_Layer;
    GlesObjectName m_VertexArray = kGlesNoObject;
};

// Both stages share one string, and the VERTEX and FRAGMENT macros select which is compiled. GLSL
// wants the version directive ahead of any other code, so the literal opens with it.
constexpr const char* kDrawShader = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
uniform vec4 _Offset;
void main() { uv = in_TEXCOORD0; gl_Position = in_POSITION0 + _Offset; }
#endif
#ifdef FRAGMENT
in vec2 uv;
uniform vec4 _Tint;
out vec4 color;
void main() { color = _Tint * vec4(uv, 1.0, 1.0); }
#endif
)";

struct DrawScene
{
    EAGLContext* context = nullptr;
    GlesLayer layer;
    // Must stay declared after layer, as members are initialized in declaration order.
    DrawDefaults defaults{layer};
    // These pointers stay null until Make has a context to create the objects in.
    GlesBufferPool* pool = nullptr;
    GlesConstantBufferSet* constants = nullptr;
    RecordingGfxDevice* device = nullptr;
    GlslGpuProgramGLES* program = nullptr;
    CreateGpuProgramOutput* output = nullptr;
    BufferGLES* vertices = nullptr;
    BufferGLES* indices = nullptr;
    VertexDeclarationCacheGLES* declarations = nullptr;
    VertexDeclaration* declaration = nullptr;
    std::vector<uint8_t> stream;

    // Builds everything in order of need: a current context, the layer, the render target, the
    // program, then the buffers and the value stream. Returns false as soon as the context or the
    // program isn't available, leaving the later members null.
    bool Make()
    {
        if (!EAGLIsAvailable() || (context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3)) == nullptr ||
            !EAGLContext::SetCurrentContext(context))
            return false;
        // The hook is set only around Init, so later messages still come through.
        SetConsoleHook(&QuietGlesBenchLog);
        layer.Init(4);
        SetConsoleHook(nullptr);
        layer.ResetState(defaults);
        if (!PropertyNamesInitialized())
            InitializePropertyNames();

        const GlesEntryPoints& api = layer.GetEntryPoints();
        GLuint color = layer.CreateRenderbuffer(0, GL_RGBA8, 32, 32);
        const GlesObjectName framebuffer = layer.GenFramebuffer();
        layer.BindFramebuffer(0, framebuffer);
        layer.BindFramebuffer(1, framebuffer);
        // Attaches to the framebuffer that is bound at this moment, so it has to follow the
        // binding above.
        api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        api.glViewport(0, 0, 32, 32);
        layer.Disable(kGlesDepthTest);
        layer.SetCullMode(0);

        pool = new GlesBufferPool();
        constants = new GlesConstantBufferSet(*pool);
        device = new RecordingGfxDevice();
        output = new CreateGpuProgramOutput();
        // The constructor fills output, whose parameters and channel mask are read again by each
        // draw, so it has to live as long as the program.
        program = new GlslGpuProgramGLES(kGpuProgramGLES3, kDrawShader, std::strlen(kDrawShader), *output);
        if (!program->IsSupported())
            return false;

        // A quad in a quarter of the target: position (4 floats) and uv (2), 24 bytes a vertex.
        const float quad[] = {-0.5f, -0.5f, 0, 1, 0, 0, 0.0f, -0.5f, 0, 1, 1, 0, 0.0f, 0.0f, 0, 1, 1, 1, -0.5f, 0.0f, 0, 1, 0, 1};
        const uint16_t quadIndices[] = {0, 1, 2, 0, 2, 3};
        GfxBufferDesc desc{};
        // desc is reused for both buffers, so size and target are set again before the second: 96
        // bytes of vertices, then 12 of indices.
        desc.size = sizeof(quad);
        desc.target = kGfxBufferTargetVertex;
        vertices = new BufferGLES(*pool, desc, quad);
        desc.size = sizeof(quadIndices);
        desc.target = kGfxBufferTargetIndex;
        indices = new BufferGLES(*pool, desc, quadIndices);
        declarations = new VertexDeclarationCacheGLES();
        VertexChannelsInfo layout{};
        // The offsets must match the quad above: 4 floats of position take 16 bytes, so uv starts
        // at 16 and ends at 24, the stride passed in DrawThroughDevice.
        layout[kShaderChannelVertex] = ChannelInfo{0, 0, kVertexFormatFloat, 4};
        layout[kShaderChannelTexCoord0] = ChannelInfo{0, 16, kVertexFormatFloat, 2};
        declaration = declarations->GetVertexDeclaration(layout);

        // Both vectors: the offset (w 0) and the tint.
        stream = MakeValueStream(output->outParameters->GetValueParams(), [](const GpuProgramParameters::ValueParameter&, size_t index, float* out) {
            // The offset's w has to be 0 to leave the position's w at 1. The quad moves by (0.25,
            // 0.5) to x -0.25 to 0.25 and y 0 to 0.5, which covers 8 x 8 pixels of the target.
            const float value[4] = {0.25f, 0.5f, 0.0f, index == 0 ? 0.0f : 1.0f};
            std::memcpy(out, value, sizeof(value));
        });
        return true;
    }

    // One draw as the device issues it.
    void DrawThroughDevice()
    {
        program->ApplyGpuProgram(*output->outParameters, stream.data(), *constants, *device);
        const VertexStreamSource streams[1] = {{vertices, 24, 0}};
        BindVertexAttributes(layer, static_cast<uint32_t>(output->outChannelMask), *declaration, streams, 0, 1, 0, nullptr);
        // In OpenGL ES 3 the element array binding belongs to the bound vertex array object, so it
        // must be made while the array used for the draw is bound.
        layer.BindElementArrayBuffer(indices->GetGLName());
        layer.DrawElements(kPrimitiveTriangles, 0, 6, 0, 1);
        vertices->RecordUse();
        indices->RecordUse();
    }
};

DrawScene* GetDrawScene()
{
    static DrawScene* scene = [] {
        DrawScene* made = new DrawScene();
        // A failure is stored as null, so the setup isn't tried again and each later caller gets
        // null too.
        return made->Make() ? made : nullptr;
    }();
    return scene;
}

void BM_GlesDrawKestu(benchmark::State& state)
{
    DrawScene* scene = GetDrawScene();
    if (scene == nullptr)
    {
        state.SkipWithError("no EGL display or program here");
        return;
    }
    for (auto _ : state)
    {
        for (int draw = 0; draw < kDrawsPerFrame; ++draw)
            scene->DrawThroughDevice();
        // Submits the frame's commands, as the raw loop does, so both pay for one flush per 100
        // draws.
        scene->layer.GetEntryPoints().glFlush();
        scene->pool->EndFrame();
    }
    // The timer has stopped when the loop ends, so this wait isn't measured; it keeps queued work
    // from running into the next benchmark.
    scene->layer.GetEntryPoints().glFinish();
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
}

void BM_GlesDrawRaw(benchmark::State& state)
{
    DrawScene* scene = GetDrawScene();
    if (scene == nullptr)
    {
        state.SkipWithError("no EGL display or program here");
        return;
    }
    // The same state once, then bare draws.
    scene->DrawThroughDevice();
    const GlesEntryPoints& api = scene->layer.GetEntryPoints();
    for (auto _ : state)
    {
        // The null pointer is an offset of 0 into the bound index buffer, not client memory.
        for (int draw = 0; draw < kDrawsPerFrame; ++draw)
            api.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        api.glFlush();
    }
    api.glFinish();
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
}
} // namespace

// Wall-clock time also covers work the driver does on other threads.
BENCHMARK(BM_GlesDrawKestu)->Name("GLES/Draw/kestu")->UseRealTime();
BENCHMARK(BM_GlesDrawRaw)->Name("GLES/Draw/raw")->UseRealTime();
