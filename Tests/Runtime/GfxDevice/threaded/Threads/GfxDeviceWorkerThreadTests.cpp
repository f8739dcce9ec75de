/*
 * Drives the client and its real worker over a RecordingGfxDevice and judges them by the calls
 * that reach that device. A call on the client becomes a command, the render thread decodes it and
 * calls the real device, which logs it. The tests therefore flush, take ownership or make a
 * waiting call before they read the log or the worker's state. The first test compares the
 * threaded log with that of a client without a thread; the others look at large payloads, vertex
 * declarations, device creation and streams filled on another thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/Programs/GpuProgram.h"
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/GfxDevice/threaded/GfxCommandEncoders.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStreamPool.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientFactory.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDeviceLimits.h"
#include "Tests/Runtime/GfxDevice/threaded/GfxStreamTestSupport.h"
#include "Tests/Runtime/GfxDevice/threaded/Threads/ThreadedClientRig.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

// The client with its worker on the render thread, over the recording device.

namespace
{

// The threaded one's log starts empty once the rig is handed out.
struct DeviceRig : ThreadedClientRig<RecordingGfxDevice>
{
    explicit DeviceRig(bool threaded, uint32_t ringSize = kGfxClientRingSize) : ThreadedClientRig(threaded, ringSize, kRecordingRenderer)
    {
        // The base class is fully constructed before this body runs, so the calls its setup made
        // on the device are dropped and a test sees just its own.
        real.ClearLog();
    }
};

Matrix4x4f Translation(float x, float y)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    // Elements 12 and 13 are x and y of the fourth column, as the matrix is stored column by
    // column.
    matrix.m_Data[12] = x;
    matrix.m_Data[13] = y;
    return matrix;
}

VertexChannelsInfo PositionChannels()
{
    // Channels other than the first stay zeroed, so the declaration has a position with three
    // components and nothing else.
    VertexChannelsInfo channels{};
    channels[0].stream = 0;
    channels[0].offset = 0;
    channels[0].format = 0;
    channels[0].dimension = 3;
    return channels;
}

// One frame and a half of everything a renderer asks of the device.
void RunScript(GfxDevice& device)
{
    device.BeginFrame();
    GfxBlendState blend{};
    blend.flags = 0;
    // Each state is created and set in one go, so the object the client returns is used at once,
    // possibly before the render thread has made the real one.
    device.SetBlendState(device.CreateBlendState(blend));
    GfxDepthState depthState{1, 4};
    device.SetDepthState(device.CreateDepthState(depthState));
    GfxRasterState raster{2, 1, 0.5f};
    device.SetRasterState(device.CreateRasterState(raster));
    device.SetWorldMatrix(Translation(1, 2));
    device.SetViewMatrix(Translation(-3, 0));
    device.SetProjectionMatrix(Matrix4x4f::identity);
    device.SetViewport(RectInt{0, 0, 64, 32});
    device.SetScissorRect(RectInt{4, 4, 8, 8});

    RenderSurfaceHandle color = device.CreateRenderColorSurface(5, 64, 32, 1, 1, kTexDim2D, 4, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(6, 64, 32, 1, 1, kTexDim2D, 2, 0);
    RenderTargetSetup setup{};
    // The surfaces are passed on as the objects the client returned. In the threaded case the
    // worker has to turn them into the device's own, or the logs would differ.
    setup.color[0] = color.object;
    setup.depth = depth.object;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device.SetRenderTargets(setup);
    device.Clear(7, ColorRGBAf(0.25f, 0.5f, 0.75f, 1), 1, 0);

    const float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    GfxBufferDesc desc{};
    desc.size = sizeof(vertices);
    GfxBuffer* buffer = device.CreateBuffer(desc, vertices, 0);
    // The same 36 bytes are written again through a mapping, to cover that path besides the
    // creation data. A null target skips both the copy and the end call, which belong together.
    if (void* target = device.BeginBufferWrite(buffer, 0, sizeof(vertices)))
    {
        std::memcpy(target, vertices, sizeof(vertices));
        device.EndBufferWrite(buffer, sizeof(vertices));
    }
    std::vector<uint8_t> texels(256);
    for (size_t index = 0; index < texels.size(); ++index)
        texels[index] = static_cast<uint8_t>(index);
    // 256 bytes are 8 * 8 texels of 4 bytes.
    device.UploadTexture2D(9, kTexDim2D, texels.data(), static_cast<uint32_t>(texels.size()), 8, 8, 4, 1, 0, 0);

    VertexDeclaration* declaration = device.GetVertexDeclaration(PositionChannels());
    // A stride of 12 is three floats a vertex, matching PositionChannels.
    VertexStreamSource stream{buffer, 12, 0};
    DrawBuffersRange range{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1, 0};
    device.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 1);

    if (DynamicVBO* vbo = device.GetDynamicVBO())
    {
        DynamicVBOChunkHandle chunk;
        // Asks for three vertices of 12 bytes and three indices. The chunk has to be filled before
        // ReleaseChunk and released before DrawChunk; the counts given at the release are the ones
        // really written.
        if (vbo->GetChunk(12, 3, 3, kPrimitiveTriangles, chunk))
        {
            std::memcpy(chunk.vertexPointer, vertices, sizeof(vertices));
            const uint16_t indices[3] = {0, 1, 2};
            std::memcpy(chunk.indexPointer, indices, sizeof(indices));
            vbo->ReleaseChunk(chunk, 3, 3);
            vbo->DrawChunk(chunk, 1, 1, declaration, nullptr, 0);
        }
    }

    device.WaitOnCPUFence(device.InsertCPUFence());
    uint8_t pixels[16] = {};
    // Two rows of 8 bytes fill the 16 byte array exactly. It lives on this stack frame, so the
    // pixels have to be written before the function returns.
    device.ReadbackRGBA32(0, 0, 2, 2, pixels, 8);
    device.EndFrame();
    device.PresentFrame();
    device.BeginFrame();
    device.EndFrame();
    device.PresentFrame();

    device.DeleteBuffer(buffer);
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    // The callers take the device's log right after the script, so the render thread must have
    // caught up by then.
    device.FlushCommands();
}

// The device's work, comparable between the modes: payload pointers are the
// caller's in one mode and the render thread's (one buffer reused) in the
// other, so they are left out and the other pointers numbered again without
// them; the client answers its own state queries when threaded, the
// render thread asks whether the device is valid before chunk work, and a
// present without a display index reaches PresentFrame directly there, and
// through PresentFrameWithIndex(-1) from the client.
std::vector<std::string> ComparableWork(std::vector<std::string> lines)
{
    static const std::regex payload("^(UploadTexture2D|CreateBuffer)\\(");
    static const std::regex query("^(GetDeviceCacheKey\\(|IsValidState\\(|PresentFrameWithIndex\\(-1\\))");
    static const std::regex pointer("#[0-9]+");
    std::vector<std::string> work;
    std::map<std::string, int> numbers;
    for (std::string& line : lines)
    {
        // Skipped before any numbering, so a pointer that occurs only in such a line uses up no
        // number.
        if (std::regex_search(line, query))
            continue;
        if (std::regex_search(line, payload))
        {
            // The pointers lose their numbers and are not entered in the map, but the rest of the
            // line, such as the sizes, is still compared.
            work.push_back(std::regex_replace(line, pointer, "#"));
            continue;
        }
        std::string renumbered;
        std::sregex_iterator found(line.begin(), line.end(), pointer), end;
        size_t copied = 0;
        for (; found != end; ++found)
        {
            // A pointer gets the next number when first seen and keeps it, because emplace leaves
            // an existing entry alone. With an empty map, a line with #7, #9 and #7 comes out with
            // #1, #2 and #1. The map lasts for the whole log, so the same object has the same
            // number in later lines.
            const auto inserted = numbers.emplace(found->str(), static_cast<int>(numbers.size()) + 1);
            // The match position counts from the start of the line, so the text since the last
            // match is what lies between copied and it.
            renumbered += line.substr(copied, static_cast<size_t>(found->position()) - copied) + "#" + std::to_string(inserted.first->second);
            copied = static_cast<size_t>(found->position() + found->length());
        }
        work.push_back(renumbered + line.substr(copied));
    }
    return work;
}
}

TEST(GfxDeviceWorkerThreads, OneCallScriptGivesTheSameDeviceLogThreadedAsDirect)
{
    DeviceRig direct(false);
    RunScript(direct.client);
    DeviceRig threaded(true);
    RunScript(threaded.client);

    const std::vector<std::string> expected = ComparableWork(direct.real.TakeLog());
    const std::vector<std::string> actual = ComparableWork(threaded.real.TakeLog());
    // The shared part is compared first and stops at the first difference, which tells more than
    // two unequal lengths.
    const size_t common = std::min(expected.size(), actual.size());
    for (size_t line = 0; line < common; ++line)
        ASSERT_EQ(actual[line], expected[line]) << "line " << line;
    // The message is evaluated only on failure, when one log is longer, so the index common is
    // valid in the log it reads from.
    EXPECT_EQ(actual.size(), expected.size()) << (actual.size() > common ? actual[common] : expected[common]);
    // Chunk contents do not show in the log lines, so they are compared separately. Exactly one
    // chunk is expected because the script asks for one.
    ASSERT_EQ(threaded.real.GetChunks().size(), 1u);
    ASSERT_EQ(direct.real.GetChunks().size(), 1u);
    EXPECT_EQ(threaded.real.GetChunks()[0].vertices, direct.real.GetChunks()[0].vertices);
    EXPECT_EQ(threaded.real.GetChunks()[0].indices, direct.real.GetChunks()[0].indices);
    EXPECT_EQ(threaded.real.GetChunks()[0].draws.size(), 1u);
}

TEST(GfxDeviceWorkerThreads, AnUploadLargerThanTheRingArrivesWholeAndItsScratchBufferIsFreedAfter)
{
    // 16 MB, which is also 2048 * 2048 * 4, so the same bytes serve as buffer data and as a
    // texture.
    constexpr uint32_t kBytes = 16u << 20;
    DeviceRig rig(true);
    std::vector<uint8_t> texels(kBytes);
    for (size_t index = 0; index < texels.size(); ++index)
        texels[index] = static_cast<uint8_t>(index % 253);
    GfxBufferDesc desc{};
    desc.size = kBytes;
    GfxBuffer* buffer = rig.client.CreateBuffer(desc, texels.data(), 0);
    // The scratch capacity belongs to the worker, so it is read only after a flush, when the
    // upload has been handled.
    rig.client.FlushCommands();
    // A buffer's data leaves the scratch buffer in place for the next payload...
    EXPECT_GE(rig.worker->GetPayloadScratchCapacity(), kBytes);
    rig.client.UploadTexture2D(3, kTexDim2D, texels.data(), kBytes, 2048, 2048, 4, 1, 0, 0);
    rig.client.FlushCommands();
    // ...a texture upload frees it.
    EXPECT_EQ(rig.worker->GetPayloadScratchCapacity(), 0u);
    const std::vector<std::string> uploads = rig.real.LogOf({"UploadTexture2D"});
    // One line in the log means the device got the payload in a single call, however many pieces
    // went through the ring.
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].find(std::to_string(kBytes)), std::string::npos) << uploads[0];
    // The client's buffer is a proxy; the real one behind it exists once the render thread has
    // carried out the creation.
    ASSERT_NE(RealBufferOf(buffer), nullptr);
    const uint8_t* stored = static_cast<const uint8_t*>(rig.real.BeginBufferWrite(RealBufferOf(buffer), 0, kBytes));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::memcmp(stored, texels.data(), kBytes), 0);
    // The mapping was used just to read the stored bytes, so it ends with 0 bytes written.
    rig.real.EndBufferWrite(RealBufferOf(buffer), 0);
    rig.client.DeleteBuffer(buffer);
}

TEST(GfxDeviceWorkerThreads, ADeclarationDrawnOnTheRenderThreadAndThenDirectlyHasOneRealDeclaration)
{
    DeviceRig rig(true);
    VertexDeclaration* declaration = rig.client.GetVertexDeclaration(PositionChannels());
    const DrawBuffersRange range{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1, 0};
    rig.client.DrawBuffers(nullptr, nullptr, 0, &range, 1, declaration, 1);
    // From here the client calls the device on this thread. Nothing flushes the first draw, so
    // taking ownership has to wait until the render thread is done with it.
    rig.client.AcquireThreadOwnership();
    rig.client.DrawBuffers(nullptr, nullptr, 0, &range, 1, declaration, 1);
    rig.client.ReleaseThreadOwnership();
    // The real declaration made for the first draw is kept with the client's and found again by
    // the direct one. Equal draw lines show that both draws passed the same objects.
    EXPECT_EQ(rig.real.LogOf({"GetVertexDeclaration"}).size(), 1u);
    const std::vector<std::string> draws = rig.real.LogOf({"DrawBuffers"});
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0], draws[1]);
}

TEST(GfxDeviceWorkerThreads, AMultiThreadedRequestMakesAThreadedClientWhoseRenderThreadOwnsTheDevice)
{
    // The recording device takes the place of the Metal one, so CreateGfxDevice goes its normal
    // way without a GPU.
    RegisterGfxDeviceFactory(kGfxRendererMetal, RecordingGfxDevice::Create);
    RegisterGfxDeviceClient();
    {
        CapturedLog log;
        GfxDevice* device = CreateGfxDevice(kGfxRendererMetal, kGfxCreateThreaded);
        GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(device);
        ASSERT_NE(client, nullptr);
        RecordingGfxDevice* real = RecordingGfxDevice::GetLastCreated();
        EXPECT_TRUE(client->IsThreaded());
        EXPECT_EQ(GetRealGfxDevicePtr(), real);
        // The render thread takes the device and starts it; the client borrows it once to start it on this thread.
        EXPECT_EQ(real->LogOf({"AcquireThreadOwnership", "OnRenderThreadStart", "ReleaseThreadOwnership"}),
                  (std::vector<std::string>{"ReleaseThreadOwnership()", "AcquireThreadOwnership()", "OnRenderThreadStart(true)", "ReleaseThreadOwnership()",
                                            "AcquireThreadOwnership()", "OnRenderThreadStart(false)", "ReleaseThreadOwnership()",
                                            "AcquireThreadOwnership()"}));
        EXPECT_FALSE(IsRealGfxDeviceThreadOwner());
        // A program is made by the render thread, which owns the device, while this thread waits.
        real->ClearLog();
        CreateGpuProgramOutput output{};
        const char source[] = "program";
        // The size of 8 includes the terminating zero. The log is read without a flush, as the
        // call returns only after the program is made.
        client->CreateGpuProgram(1, source, sizeof(source), output);
        EXPECT_EQ(real->LogOf({"CreateGpuProgram"}).size(), 1u);
        KESTU_DELETE(device, kMemGfxDevice);
        EXPECT_EQ(GetRealGfxDevicePtr(), nullptr);
    }
    // The factories and the threading state are global, so they are put back, or later tests in
    // this process would still get a recording device.
    SetGfxDeviceClientFactory(nullptr);
    RegisterGfxDeviceFactory(kGfxRendererMetal, nullptr);
    SetGfxThreadingState(kGfxNoClient);
}

TEST(GfxDeviceWorkerThreads, AStreamFilledOnAnotherThreadPlaysWhereTheMainStreamNamesItAndGoesBackToItsPool)
{
    DeviceRig rig(true);
    GfxCommandStreamPool& pool = rig.worker->GetStreamPool();
    ThreadedStreamBuffer* side = nullptr;
    std::thread filler([&] {
        // The stream is taken and filled on the other thread; the join below makes the pointer and
        // the commands visible here before the main stream refers to them.
        side = pool.Acquire();
        GfxStreamWriter writer;
        writer.stream = side;
        GfxEncode::SetViewport(writer, GfxRectRecord{2, 0, 1, 1});
        GfxEncode::SetViewport(writer, GfxRectRecord{3, 0, 1, 1});
        // The stream's last command hands the stream itself back, so nobody else has to know when
        // it has been played. PublishWrites comes after it, so the reader gets the complete
        // stream.
        GfxEncode::ReturnStream(writer, side);
        side->PublishWrites();
    });
    filler.join();
    rig.client.SetViewport(RectInt{1, 0, 1, 1});
    // Only a reference goes into the main stream. The worker plays 2 and 3 at this point and then
    // returns to the main stream for 4, although the side stream was written before 1.
    GfxEncode::ContinueStream(rig.client.GetCommandWriter(), side);
    rig.client.SetViewport(RectInt{4, 0, 1, 1});
    rig.client.FlushCommands();
    EXPECT_EQ(rig.real.LogOf({"SetViewport"}),
              (std::vector<std::string>{"SetViewport((1 0 1 1))", "SetViewport((2 0 1 1))", "SetViewport((3 0 1 1))", "SetViewport((4 0 1 1))"}));
    EXPECT_EQ(pool.CountInUse(), 0u);
    EXPECT_EQ(pool.CountFree(), 1u);
    // The next writer gets the same stream back, rewound.
    EXPECT_EQ(pool.Acquire(), side);
    // The position is back at 0, so a new writer starts at the beginning and not behind the old
    // commands.
    EXPECT_EQ(side->GetWritePosition(), 0u);
    EXPECT_TRUE(pool.Return(side));
}
