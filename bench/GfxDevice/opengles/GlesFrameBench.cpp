#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "PlatformLayer/EAGL/EAGL.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/GfxDevice/Programs/ParameterValueStream.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestShaders.h"
#include "bench/GfxDevice/opengles/GlesBenchSupport.h"

// Whole frames of 1000 draws of one triangle with one program on Mesa,
// 128 x 128: through the OpenGL ES device (begin, clear, for each draw the
// pass's program and colour, a world matrix and DrawBuffers, end) against
// the same GL work by hand (one program, a world-matrix uniform and
// glDrawArrays per draw). Each frame ends with a one-pixel read so that the
// GPU's work is inside it. Reports frames per second.

namespace
{
constexpr int kDrawsPerFrame = 1000;
constexpr int kSize = 128;

struct FrameScene
{
    EAGLContext* context = nullptr;
    GfxDeviceGLES* device = nullptr;
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES* program = nullptr;
    GfxBuffer* vertices = nullptr;
    VertexDeclaration* declaration = nullptr;
    std::vector<uint8_t> stream;
    Matrix4x4f worlds[kDrawsPerFrame];

    bool Make()
    {
        if (!EAGLIsAvailable() || (context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3)) == nullptr ||
            !EAGLContext::SetCurrentContext(context))
            return false;
        if (!TextureIdMap::IsInitialized())
            TextureIdMap::Initialize();
        if (!PropertyNamesInitialized())
            InitializePropertyNames();
        SetConsoleHook(&QuietGlesBenchLog);
        device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        SetConsoleHook(nullptr);
        if (device == nullptr)
            return false;
        SetGfxDevice(device);
        SetRealGfxDevice(device);

        // The shell's back buffer: colour and depth renderbuffers.
        GlesLayer& layer = device->GetLayer();
        const KestuSurfaceDescription description{kSize, kSize, 1, 1, true};
        RenderSurfaceGLES* color = device->CreateExternalSurface(nullptr, true, kTexDim2D, 0, layer.CreateRenderbuffer(0, GL_RGBA8, kSize, kSize),
                                                                 GL_RGBA8, 0, description);
        RenderSurfaceGLES* depth = device->CreateExternalSurface(
            nullptr, false, kTexDim2D, 0, layer.CreateRenderbuffer(0, GL_DEPTH24_STENCIL8, kSize, kSize), GL_DEPTH24_STENCIL8, 0, description);
        device->SetBackBufferColorDepthSurface(color, depth);
        device->InstallBackBufferSurfaces();

        program = new GlslGpuProgramGLES(kGpuProgramGLES3, kGlesWorldViewProjectionColorProgram, std::strlen(kGlesWorldViewProjectionColorProgram), output);
        if (!program->IsSupported() || output.outParameters == nullptr)
            return false;

        const float triangle[9] = {-4, -4, 0, 0, 4, 0, 4, -4, 0};
        GfxBufferDesc desc{};
        desc.size = sizeof(triangle);
        desc.target = kGfxBufferTargetVertex;
        vertices = device->CreateBuffer(desc, triangle, 0);
        VertexChannelsInfo layout{};
        layout[kShaderChannelVertex] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
        declaration = device->GetVertexDeclaration(layout);

        Matrix4x4f projection;
        projection.SetOrtho(0.0f, float(kSize), 0.0f, float(kSize), -1.0f, 1.0f);
        device->SetProjectionMatrix(projection);
        device->SetViewMatrix(Matrix4x4f::identity);
        for (int i = 0; i < kDrawsPerFrame; ++i)
            worlds[i].SetTranslate(Vector3f(float(4 + (i * 7) % (kSize - 8)), float(4 + (i * 13) % (kSize - 8)), 0.0f));

        // The colour as the material's value stream.
        stream = MakeVectorValueStream(output.outParameters->GetValueParams().params.size(), [](size_t, int component) {
            const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
            return orange[component];
        });
        return true;
    }

    void FrameThroughDevice()
    {
        device->BeginFrame();
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        GpuProgram* programs[kShaderTypeCount] = {program};
        const GpuProgramParameters* parameters[kShaderTypeCount] = {output.outParameters};
        const uint8_t* blocks[kShaderTypeCount] = {stream.data()};
        const VertexStreamSource streams[1] = {{vertices, 12, 0}};
        DrawBuffersRange range{};
        range.topology = kPrimitiveTriangles;
        range.vertexCount = 3;
        for (int i = 0; i < kDrawsPerFrame; ++i)
        {
            device->SetShadersThreadable(programs, parameters, blocks);
            device->SetWorldMatrix(worlds[i]);
            device->DrawBuffers(nullptr, streams, 1, &range, 1, declaration, static_cast<uint32_t>(output.outChannelMask));
        }
        uint8_t pixel[4];
        device->ReadbackRGBA32(0, 0, 1, 1, pixel, 4);
        device->EndFrame();
    }

    // The same GL work without the device: the state it set stays bound.
    void FrameByHand(GLint worldLocation)
    {
        const GlesEntryPoints& api = device->GetLayer().GetEntryPoints();
        api.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        for (int i = 0; i < kDrawsPerFrame; ++i)
        {
            api.glUniform4fv(worldLocation, 4, worlds[i].GetPtr());
            api.glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        uint8_t pixel[4];
        api.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
};

FrameScene* GetFrameScene()
{
    static FrameScene* scene = [] {
        FrameScene* made = new FrameScene();
        return made->Make() ? made : nullptr;
    }();
    return scene;
}

void BM_GlesFrameKestu(benchmark::State& state)
{
    FrameScene* scene = GetFrameScene();
    if (scene == nullptr)
    {
        state.SkipWithError("no EGL display or program here");
        return;
    }
    for (auto _ : state)
        scene->FrameThroughDevice();
    state.SetItemsProcessed(state.iterations());
}

void BM_GlesFrameRaw(benchmark::State& state)
{
    FrameScene* scene = GetFrameScene();
    if (scene == nullptr)
    {
        state.SkipWithError("no EGL display or program here");
        return;
    }
    // One frame through the device binds the target, program and attributes.
    scene->FrameThroughDevice();
    const GLint world =
        scene->device->GetLayer().GetEntryPoints().glGetUniformLocation(scene->program->GetProgramName(), "hlslcc_mtx4x4kestu_ObjectToWorld");
    for (auto _ : state)
        scene->FrameByHand(world);
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(BM_GlesFrameKestu)->Name("GLES/Frame1000Draws/kestu")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlesFrameRaw)->Name("GLES/Frame1000Draws/raw")->UseRealTime()->Unit(benchmark::kMillisecond);
