/*
 * Checks what GfxDeviceClient does on the calling side, both when it writes commands for a worker
 * and when it passes calls straight on. In threaded mode no worker runs here: the tests decode the
 * command stream themselves and look at the client's records for states, buffers, surfaces and
 * compute objects. In direct mode a recording device stands behind the client, and its log and
 * active targets show what got through. Since nobody carries out the delete commands, tests free
 * by hand what the worker would have freed.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Tests/Runtime/GfxDevice/threaded/GfxStreamTestSupport.h"
#include "Tests/Support/CapturedLog.h"

// The records the client hands out for device objects, and its side of
// render targets with the content tracking.

namespace
{
// `real` is declared before `client`, so it is constructed first and destroyed last, and the
// client's pointer to it stays good throughout. Clearing the log after connecting leaves only what
// the test itself causes.
struct ThreadedClient
{
    ThreadedClient() : client(kMemGfxDevice, true, kGfxCreateThreaded, 1 << 20)
    {
        client.ConnectToRealDevice(&real);
        real.ClearLog();
    }
    // Returns the commands written since the previous call, so each check sees just its own step.
    std::vector<std::string> Commands() { return DumpStream(client.GetMainStream()); }
    // Lets a test show that a call wrote nothing at all, by finding the position still at zero or
    // unchanged.
    uint32_t Written() const { return const_cast<GfxDeviceClient&>(client).GetMainStream().GetWritePosition(); }

    RecordingGfxDevice real;
    GfxDeviceClient client;
};

// The sizes are set directly on the record, without a create command in the stream. The caller has
// to free the surface with FreeClientRenderSurface.
ClientRenderSurface* SurfaceOfSize(int32_t width, int32_t height, bool color, bool backBuffer = false)
{
    ClientRenderSurface* surface = AllocClientRenderSurface(color, backBuffer);
    surface->width = width;
    surface->height = height;
    return surface;
}
}

TEST(ClientDeviceRecords, EqualStateDescriptionsShareOneRecordAndOneCommand)
{
    ThreadedClient test;
    GfxBlendState first{};
    first.targets[0].writeMask = 15;
    GfxBlendState second = first;
    DeviceBlendState* a = test.client.CreateBlendState(first);
    // The second description is a separate object with equal contents, so sharing goes by value
    // and not by address. The stream then holds a single create command.
    EXPECT_EQ(test.client.CreateBlendState(second), a);
    EXPECT_EQ(test.Commands(), std::vector<std::string>{"10008 CreateBlendState record=#1"});

    second.flags = 1; // one byte differs
    DeviceBlendState* b = test.client.CreateBlendState(second);
    EXPECT_NE(b, a);
    EXPECT_EQ(test.Commands().size(), 1u);
    // The real object is filled in when the command is carried out, which does not happen here.
    // Until then the client knows the state by its record alone.
    EXPECT_EQ(static_cast<ClientBlendState*>(b)->realState, nullptr);
    EXPECT_EQ(std::memcmp(&b->sourceState, &second, sizeof(second)), 0);
}

// Without a stream the real object exists as soon as the create call returns. Using the record
// afterwards passes on the stored object and does not create a second one, hence one entry of each
// kind in the log.
TEST(ClientDeviceRecords, DirectModeStoresTheRealObjectsInTheRecords)
{
    RecordingGfxDevice real;
    GfxDeviceClient client(kMemGfxDevice, false, 0, 0);
    client.ConnectToRealDevice(&real);
    GfxRasterState raster{1, 2, 0.5f};
    ClientRasterState* record = static_cast<ClientRasterState*>(client.CreateRasterState(raster));
    ASSERT_NE(record->realState, nullptr);
    client.SetRasterState(record);
    EXPECT_EQ(real.LogOf({"CreateRasterState"}).size(), 1u);
    EXPECT_EQ(real.LogOf({"SetRasterState"}).size(), 1u);

    RenderSurfaceBase* surface = client.AllocRenderSurface(true);
    EXPECT_NE(AsClientSurface(surface)->realSurface, nullptr);
    // A proxy resolves to the device's own surface, which is the one the device has to be given
    // back on release.
    EXPECT_EQ(client.ResolveRenderSurfaceProxy(surface), AsClientSurface(surface)->realSurface);
    client.DeallocRenderSurface(surface);
    EXPECT_EQ(real.LogOf({"DeallocRenderSurface"}).size(), 1u);
}

TEST(ClientDeviceRecords, BufferWritesStageExactlyWhatIsSentAndNeverMore)
{
    CapturedLog log;
    ThreadedClient test;
    GfxBufferDesc desc{};
    desc.size = 64;
    desc.target = kGfxBufferTargetVertex;
    GfxBuffer* buffer = test.client.CreateBuffer(desc, nullptr, 0);
    EXPECT_EQ(test.Commands(), std::vector<std::string>{"10113 CreateBuffer buffer=#1 hasData=0 mode=0"});
    ThreadedBuffer* proxy = static_cast<ThreadedBuffer*>(buffer);

    // `size` is what the caller asks for and `written` what it reports at the end. `staged` and
    // `sent` are the results expected from those two.
    struct Case
    {
        const char* name;
        size_t offset, size, written;
        size_t staged;  // what BeginBufferWrite stages
        size_t sent;    // bytes the command carries, 0: no command
        size_t errors;
    };
    // A requested size of 0 means the whole buffer, so 64 bytes are staged. Otherwise the request
    // is staged as it is, and the bytes sent are the smaller of written and staged: 100 reported
    // against 16 staged sends 16 and logs one error. Writing nothing sends no command, even though
    // 32 bytes were staged.
    const Case cases[] = {
        {"whole buffer", 0, 0, 64, 64, 64, 0},
        {"part", 16, 8, 8, 8, 8, 0},
        {"nothing written", 0, 32, 0, 32, 0, 0},
        {"more than staged", 0, 16, 100, 16, 16, 1},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.name);
        log.Clear();
        uint8_t* block = static_cast<uint8_t*>(test.client.BeginBufferWrite(buffer, item.offset, item.size));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(proxy->stagingSize, item.staged);
        // Fills no more than was staged, and gives the dump a known start of 5a5a.
        std::memset(block, 0x5A, item.staged);
        const uint32_t before = test.Written();
        test.client.EndBufferWrite(buffer, item.written);
        // The staging block ends with the write, whether or not a command was sent, so the next
        // BeginBufferWrite starts afresh.
        EXPECT_EQ(proxy->stagingBlock, nullptr);
        EXPECT_EQ(proxy->stagingSize, 0u);
        EXPECT_EQ(log.CountContaining("EndBufferWrite: more bytes written than BeginBufferWrite staged"), item.errors);
        const std::vector<std::string> commands = test.Commands();
        if (item.sent == 0)
        {
            EXPECT_EQ(test.Written(), before);
            EXPECT_TRUE(commands.empty());
            continue;
        }
        ASSERT_EQ(commands.size(), 1u);
        const std::string size = std::to_string(item.sent);
        // Only the start of the command is compared: buffer, offset, size, data length and the
        // first two bytes. The length appears twice, in the write description and as the size of
        // the data.
        EXPECT_EQ(commands[0].rfind("10116 EndBufferWrite write={buffer=#1 offset=" + std::to_string(item.offset) + " size=" + size + "} data=" + size +
                                        ":5a5a",
                                    0),
                  0u)
            << commands[0];
    }
    // Deleting just records a command. The proxy has to outlive it, because the command still
    // refers to the buffer.
    test.client.DeleteBuffer(buffer);
    EXPECT_EQ(test.Commands(), std::vector<std::string>{"10114 DeleteBuffer buffer=#1"});
    delete proxy; // the worker's part
}

TEST(ClientDeviceRecords, EmptyPropertySheetsWriteNothing)
{
    ThreadedClient test;
    ShaderPropertySheet sheet(kMemShader);
    // Both ways of passing a sheet are covered, and an empty one must not leave even a command
    // header behind.
    test.client.SetShaderPropertiesCopied(sheet);
    test.client.SetShaderPropertiesShared(sheet);
    EXPECT_EQ(test.Written(), 0u);
}

TEST(ClientDeviceRecords, AnEmptyTextureNameIsItsTerminatingZeroInOneSlot)
{
    ThreadedClient test;
    test.client.SetTextureName(5, "");
    // The words are the command, the texture, the length and the name. The length counts the
    // terminating zero, so an empty name has length 1, and that one byte is padded to a full word.
    EXPECT_EQ(WrittenBytes(test.client.GetMainStream()), Words({10181, 5, 1, 0}));
    // The dump reads texture and length as one 64-bit number: 1 * 4294967296 + 5 = 4294967301,
    // with the texture in the low half.
    EXPECT_EQ(test.Commands(), std::vector<std::string>{"10181 SetTextureName textureAndLength=4294967301 name=1:00"});
}

TEST(ClientDeviceRecords, MismatchedColorAndDepthSizesAreLoggedAndSetAnyway)
{
    CapturedLog log;
    ThreadedClient test;
    ClientRenderSurface* color = SurfaceOfSize(256, 256, true);
    ClientRenderSurface* depth = SurfaceOfSize(128, 128, false);
    ClientRenderSurface* backBuffer = SurfaceOfSize(512, 512, true, true);
    RenderTargetSetup setup{};
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    test.client.SetRenderTargetsImpl(setup);
    // 256 against 128 is reported once, yet the targets are set all the same, and the active width
    // comes from the colour surface.
    EXPECT_EQ(log.CountContaining("Dimensions of color surface does not match dimensions of depth surface"), 1u);
    EXPECT_EQ(test.client.GetActiveRenderColorSurface(0).object, color);
    EXPECT_EQ(test.client.GetActiveRenderDepthSurface().object, depth);
    EXPECT_EQ(test.client.GetActiveRenderTargetWidth(), 256);
    EXPECT_FALSE(test.client.IsActiveTargetBackBuffer());

    setup.color[0] = backBuffer;
    test.client.SetRenderTargetsImpl(setup);
    // The count is still 1: a back buffer of 512 next to a depth surface of 128 adds no message.
    // Both setups were nevertheless written to the stream.
    EXPECT_EQ(log.CountContaining("Dimensions of color surface"), 1u);
    EXPECT_TRUE(test.client.IsActiveTargetBackBuffer());
    EXPECT_EQ(test.Commands().size(), 2u);
    for (ClientRenderSurface* surface : {color, depth, backBuffer})
        FreeClientRenderSurface(surface);
}

TEST(ClientDeviceRecords, ContentTrackingMovesOnlyWhileStatisticsRun)
{
    ThreadedClient test;
    ClientRenderSurface* color = SurfaceOfSize(16, 16, true);
    ClientRenderSurface* depth = SurfaceOfSize(16, 16, false);
    ClientRenderSurface* other = SurfaceOfSize(16, 16, true);
    RenderTargetSetup setup{};
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    test.client.SetRenderTargetsImpl(setup);

    // Outside BeginFrameStats and EndFrameStats neither a clear nor a draw changes the tracking.
    test.client.Clear(kGfxClearAll, ColorRGBAf{0, 0, 0, 0}, 1.0f, 0);
    test.client.BeforeDrawCall();
    EXPECT_EQ(color->tracking, kSurfaceUntouched);
    EXPECT_EQ(depth->tracking, kSurfaceUntouched);

    test.client.BeginFrameStats();
    // Clears colour alone, so depth stays untouched until the draw marks it.
    test.client.Clear(kGfxClearColor, ColorRGBAf{0, 0, 0, 0}, 1.0f, 0);
    EXPECT_EQ(color->tracking, kSurfaceCleared);
    EXPECT_EQ(depth->tracking, kSurfaceUntouched);
    test.client.BeforeDrawCall();
    EXPECT_EQ(depth->tracking, kSurfaceDrawn);
    setup.color[0] = other;
    // Only the surface that is replaced counts as left with contents. Depth is part of both
    // setups, so it stays drawn.
    test.client.SetRenderTargetsImpl(setup);
    EXPECT_EQ(color->tracking, kSurfaceLeftWithContents);
    EXPECT_EQ(depth->tracking, kSurfaceDrawn);
    test.client.EndFrameStats();

    // Discarding takes effect even after statistics have ended: the colour surface goes back to
    // untouched, and its load action now says that the old contents need not be kept.
    RenderSurfaceHandle handle(color);
    test.client.DiscardContents(handle);
    EXPECT_EQ(color->tracking, kSurfaceUntouched);
    EXPECT_EQ(color->loadAction, kRenderBufferDontCare);
    for (ClientRenderSurface* surface : {color, depth, other})
        FreeClientRenderSurface(surface);
}

TEST(ClientDeviceRecords, ComputeRecordsCarryTheirSizesAndANullProgramIsIgnored)
{
    ThreadedClient test;
    // DestroyComputeProgram clears the handle it is given, so it needs a variable and not a
    // literal null.
    ComputeProgramHandle* none = nullptr;
    test.client.DestroyComputeProgram(none);
    EXPECT_EQ(test.Written(), 0u);

    const uint32_t sizes[2] = {64, 128};
    ComputeConstantBufferHandle* buffers[2] = {};
    test.client.CreateComputeConstantBuffers(2, sizes, buffers);
    // The record keeps the size on the client side. The dumped command lists only the count and
    // the buffers.
    EXPECT_EQ(reinterpret_cast<ClientComputeConstantBuffer*>(buffers[1])->size, 128);
    const uint8_t code[3] = {1, 2, 3};
    ComputeProgramHandle* program = test.client.CreateComputeProgram(code, 3);
    // Keeps a second pointer to the record, because the destroy call sets `program` to null while
    // the memory still has to be freed below.
    ComputeProgramHandle* record = program;
    test.client.DestroyComputeProgram(program);
    EXPECT_EQ(program, nullptr);
    const std::vector<std::string> commands = test.Commands();
    ASSERT_EQ(commands.size(), 3u);
    // Objects are numbered in the order they first appear in the stream. The two buffers are #1
    // and #2, so the program is #3, and its destroy command refers to the same number.
    EXPECT_EQ(commands[0], "10161 CreateComputeConstantBuffers count=2 buffers=[#1,#2]");
    EXPECT_EQ(commands[1], "10158 CreateComputeProgram program=#3 codeSize=3 code=3:010203");
    EXPECT_EQ(commands[2], "10159 DestroyComputeProgram program=#3");
    // What the worker would free.
    for (ComputeConstantBufferHandle* buffer : buffers)
        FreeWithLabel(buffer, kMemGfxThread);
    FreeWithLabel(record, kMemGfxThread);
}

TEST(ClientDeviceRecords, DirectRenderTargetsReachTheDeviceAsItsOwnSurfaces)
{
    RecordingGfxDevice real;
    GfxDeviceClient client(kMemGfxDevice, false, 0, 0);
    client.ConnectToRealDevice(&real);
    ClientRenderSurface* color = AsClientSurface(client.AllocRenderSurface(true));
    RenderTargetSetup setup{};
    // setup.depth stays null on purpose, to reach the case of a missing depth surface.
    setup.color[0] = color;
    setup.colorCount = 1;
    client.SetRenderTargetsImpl(setup);
    // A missing depth surface is the device's back-buffer depth.
    EXPECT_EQ(real.GetActiveRenderColorSurface(0).object, color->realSurface);
    EXPECT_EQ(real.GetActiveRenderDepthSurface().object, real.GetBackBufferDepthSurface().object);
    // The client goes on reporting its own record, while the device was given the real surface.
    // Callers therefore get back the surface they set.
    EXPECT_EQ(client.GetActiveRenderColorSurface(0).object, color);
    client.DeallocRenderSurface(color);
}
