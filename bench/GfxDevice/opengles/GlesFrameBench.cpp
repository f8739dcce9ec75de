/*
 * Measures what the device layer costs per frame by drawing one scene over two routes and timing
 * each. A single FrameScene, made on first use and shared by both benchmarks, holds the context,
 * device, program and vertex data; when it cannot be made, both benchmarks skip with an error.
 * FrameThroughDevice sends the frame through GfxDeviceGLES, while FrameByHand issues bare GL calls
 * on the state that a device frame left bound, so a device frame must come first. After the timed
 * loop LitPixels counts the drawn pixels, which lets the two routes' pictures be compared.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "PlatformLayer/EAGL/EAGL.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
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
// pass's states, program and colour, a world matrix and DrawBuffers, end) against
// the same GL work by hand (one program, a world-matrix uniform and
// glDrawArrays per draw). Each frame ends with a one-pixel read so that the
// GPU's work is inside it. Reports frames per second.

namespace
{
constexpr int kDrawsPerFrame = 1000;
constexpr int kSize = 128;

// Make must succeed before another method is called, since they use device without a null check.
// GetFrameScene ensures this by handing out the scene only when Make returned true.
struct FrameScene
{
    EAGLContext* context = nullptr;
    GfxDeviceGLES* device = nullptr;
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES* program = nullptr;
    GfxBuffer* vertices = nullptr;
    VertexDeclaration* declaration = nullptr;
    // Value bytes for the program's parameters, filled once in Make and passed again with each
    // draw.
    std::vector<uint8_t> stream;
    Matrix4x4f worlds[kDrawsPerFrame];
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depthTest = nullptr;
    const DeviceRasterState* raster = nullptr;

    bool Make()
    {
        // The checks run left to right and stop at the first failure. The context has to be
        // current on this thread before the device is created below, because GL calls act on the
        // current context.
        if (!EAGLIsAvailable() || (context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3)) == nullptr ||
            !EAGLContext::SetCurrentContext(context))
            return false;
        if (!TextureIdMap::IsInitialized())
            TextureIdMap::Initialize();
        if (!PropertyNamesInitialized())
            InitializePropertyNames();
        // The hook is in place only while the device is created, and is cleared before the null
        // check so that a failed creation does not leave it installed.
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
        // The stream below is built from outParameters, so a program without them ends the setup
        // here.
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

        // The pass's states: opaque, no depth test, no culling.
        GfxBlendState opaque{};
        opaque.targets[0].writeMask = 15;
        opaque.targets[0].srcBlend = 1;
        blend = device->CreateBlendState(opaque);
        depthTest = device->CreateDepthState(GfxDepthState{0, kFuncAlways});
        raster = device->CreateRasterState(GfxRasterState{kCullOff, 0, 0.0f});

        // The projection maps 0 to 128 units onto the 128-pixel target, so one unit is one pixel
        // and the triangle, 8 units wide and high, covers about 32 pixels.
        Matrix4x4f projection;
        projection.SetOrtho(0.0f, float(kSize), 0.0f, float(kSize), -1.0f, 1.0f);
        device->SetProjectionMatrix(projection);
        device->SetViewMatrix(Matrix4x4f::identity);
        // Spreads the triangles while keeping them whole: both remainders lie in 0 to 119, so the
        // centres lie in 4 to 123 and the corners, 4 units away, stay within 0 to 127. Draw 20
        // gives 140 % 120 = 20 and 260 % 120 = 20, so its centre is (24, 24). The positions repeat
        // after 120 draws, so the 1000 draws share 120 places.
        for (int i = 0; i < kDrawsPerFrame; ++i)
            worlds[i].SetTranslate(Vector3f(float(4 + (i * 7) % (kSize - 8)), float(4 + (i * 13) % (kSize - 8)), 0.0f));

        // The material's colour, and the view-projection matrix as the pass writes it.
        const Matrix4x4f& viewProjection = device->GetBuiltinParamValues().Matrix(kShaderMatMatrixVP);
        // A parameter with more than one row gets the 16 floats of the view-projection; a one-row
        // parameter gets the 4 floats of the colour. The values are copied into stream now, so the
        // projection and view must be set first, and a later change to them would not reach
        // stream.
        stream = MakeValueStream(output.outParameters->GetValueParams(),
                                 [&viewProjection](const GpuProgramParameters::ValueParameter& parameter, size_t, float* out) {
                                     const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
                                     if (parameter.rows > 1)
                                         std::memcpy(out, viewProjection.GetPtr(), sizeof(float) * 16);
                                     else
                                         std::memcpy(out, orange, sizeof(orange));
                                 });
        return true;
    }

    void FrameThroughDevice()
    {
        device->BeginFrame();
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        // One slot per shader type. The empty braces make the slots null, and only the vertex slot
        // is filled below.
        GpuProgram* programs[kShaderTypeCount] = {};
        const GpuProgramParameters* parameters[kShaderTypeCount] = {};
        const uint8_t* blocks[kShaderTypeCount] = {};
        programs[kShaderVertex] = program;
        parameters[kShaderVertex] = output.outParameters;
        blocks[kShaderVertex] = stream.data();
        // 12 bytes is one position of three 4-byte floats, matching the single channel in the
        // declaration.
        const VertexStreamSource streams[1] = {{vertices, 12, 0}};
        DrawBuffersRange range{};
        range.topology = kPrimitiveTriangles;
        range.vertexCount = 3;
        for (int i = 0; i < kDrawsPerFrame; ++i)
        {
            // States and program are set again for each draw although only the world matrix
            // changes, so what the device spends on repeated settings is part of the measured
            // time.
            device->SetBlendState(blend);
            device->SetDepthState(depthTest);
            device->SetRasterState(raster);
            device->SetShadersThreadable(programs, parameters, blocks);
            device->SetWorldMatrix(worlds[i]);
            device->DrawBuffers(nullptr, streams, 1, &range, 1, declaration, static_cast<uint32_t>(output.outChannelMask));
        }
        uint8_t pixel[4];
        device->ReadbackRGBA32(0, 0, 1, 1, pixel, 4);
        device->EndFrame();
    }

    // Pixels of the last frame that are not the clear colour: both paths
    // must draw the same triangles.
    int LitPixels()
    {
        std::vector<uint8_t> pixels(kSize * kSize * 4);
        device->ReadbackRGBA32(0, 0, kSize, kSize, pixels.data(), kSize * 4);
        int lit = 0;
        // Checking the red byte is enough: the triangles' orange has red 1.0 and the clear colour
        // has red 0. Overlapping triangles count once, so the result is at most 128 * 128 = 16384.
        for (size_t i = 0; i < pixels.size(); i += 4)
            lit += pixels[i] != 0 ? 1 : 0;
        return lit;
    }

    // The same GL work without the device: the state it set stays bound.
    void FrameByHand(GLint worldLocation)
    {
        const GlesEntryPoints& api = device->GetLayer().GetEntryPoints();
        // No clear colour or depth is set here: glClear uses the values the context already holds.
        api.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        for (int i = 0; i < kDrawsPerFrame; ++i)
        {
            // The matrix goes up as four vec4 values, 16 floats in all, so the location must be
            // that of a vec4 array and not of a mat4.
            api.glUniform4fv(worldLocation, 4, worlds[i].GetPtr());
            api.glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        uint8_t pixel[4];
        api.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
};

FrameScene* GetFrameScene()
{
    // The lambda runs once, on the first call. A null result is kept too, so after a failed Make
    // later calls return null at once instead of trying again.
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
    // One item is one frame, so the items rate is frames per second.
    state.SetItemsProcessed(state.iterations());
    state.counters["lit_pixels"] = scene->LitPixels();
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
    // A name the program lacks would give -1, which glUniform4fv silently ignores; the triangles
    // would then all land in one place and lit_pixels would drop.
    const GLint world =
        scene->device->GetLayer().GetEntryPoints().glGetUniformLocation(scene->program->GetProgramName(), "hlslcc_mtx4x4kestu_ObjectToWorld");
    for (auto _ : state)
        scene->FrameByHand(world);
    state.SetItemsProcessed(state.iterations());
    state.counters["lit_pixels"] = scene->LitPixels();
}
} // namespace

// Wall-clock time is used because this thread's CPU time would leave out the time it spends
// blocked in the one-pixel read.
BENCHMARK(BM_GlesFrameKestu)->Name("GLES/Frame1000Draws/kestu")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlesFrameRaw)->Name("GLES/Frame1000Draws/raw")->UseRealTime()->Unit(benchmark::kMillisecond);
