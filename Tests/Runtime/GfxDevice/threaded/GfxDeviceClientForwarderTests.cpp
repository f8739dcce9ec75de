/*
 * Runs one table of calls through the client in both of its modes. Each table row holds a label, a
 * call made on the GfxDevice interface and the text expected when the written command is dumped.
 * While serializing, the call must leave exactly that command in the ring and nothing in the
 * device's log; in direct mode, the device's log must equal that of a bare recording device given
 * the same call. Two further tests check raw bytes for three packings, and queries that block for
 * a reply.
 */
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Tests/Runtime/GfxDevice/threaded/GfxStreamTestSupport.h"

// The client methods made from the command table's forwarder rows: what each
// writes while serializing, one row per packing, and the bytes of the three
// plain packings laid out by hand from the table's item sizes.

namespace
{
constexpr uint32_t kForwarderRing = 1 << 20;

struct ForwardingClient
{
    // Connecting may itself call the device, so the log is cleared last; the later checks for an
    // empty log then concern the tested call alone.
    ForwardingClient() : client(kMemGfxDevice, true, kGfxCreateThreaded, kForwarderRing)
    {
        client.ConnectToRealDevice(&real);
        real.ClearLog();
    }
    // Declared before the client, so it is destroyed after it: the client keeps using the device
    // it was connected to until its own destruction ends.
    RecordingGfxDevice real;
    GfxDeviceClient client;
};

struct ForwarderCase
{
    const char* packing;
    // Takes the base interface, so that the same lambda can run on a client and on a bare
    // recording device.
    std::function<void(GfxDevice&)> call;
    const char* written;
};

// The bytes all differ, so a payload with the wrong start, order or length shows up in the dump.
const uint8_t kForwardedPixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};

// Where the caller passes no total size, the expected payload length follows from the arguments.
// The 2D array row has 4 bytes per slice and 2 slices, giving 8 bytes; the cube array row has 1
// byte per face, 6 faces and 1 cube, giving 6, so the last two pixels of the source must not
// appear.
const ForwarderCase kForwarderCases[] = {
    {"by value", [](GfxDevice& device) { device.DrawNullGeometry(kPrimitiveTriangles, 3, 2); },
     "10168 DrawNullGeometry topology=0 vertexCount=3 instanceCount=2"},
    {"by value, no arguments", [](GfxDevice& device) { device.NotifySetPass(); }, "10049 NotifySetPass"},
    {"by value, floats", [](GfxDevice& device) { device.ImmediateColor(0.25f, 0.5f, 0.75f, 1.0f); }, "10095 ImmediateColor r=0.25 g=0.5 b=0.75 a=1"},
    {"by value, a record passed whole",
     [](GfxDevice& device)
     {
         GfxTextureSamplingParams params{};
         device.SetTextureParams(9, params);
     },
     "10034 SetTextureParams texture=9 params=(dimension 0 filter 0 wrap 0 0 0 "
     "aniso 0 bias 0 mips 0 colorSpace 0 shadow 0)"},
    // 6 << 32 | 5, and 0x13 << 32 with the triangle topology (0) low.
    {"two values in one item", [](GfxDevice& device) { device.CopyTexture(5, 6); }, "10083 CopyTexture sourceAndDestination=25769803781"},
    {"two values in one item", [](GfxDevice& device) { device.ImmediateBegin(kPrimitiveTriangles, 0x13); },
     "10098 ImmediateBegin typeAndChannels=81604378624"},
    {"record members", [](GfxDevice& device) { device.CopyTextureRegion(1, 2, 3, 4, 5, 6, 7, 8); },
     "10084 CopyTextureRegion copy={source=1 sourceElement=2 sourceMip=3 "
     "destination=4 destinationElement=5 destinationMip=6 width=7 height=8}"},
    {"record members", [](GfxDevice& device) { device.CopyTextureRect(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14); },
     "10085 CopyTextureRect copy={source=1 sourceElement=2 sourceMip=3 "
     "sourceX=4 sourceY=5 width=6 height=7 destination=8 destinationElement=9 "
     "destinationMip=10 destinationX=11 destinationY=12 sourceFormat=13 "
     "destinationFormat=14}"},
    {"record members and a copied payload", [](GfxDevice& device) { device.UploadTexture2D(3, kTexDim2D, kForwardedPixels, 8, 2, 1, 4, 1, 0, 0); },
     "10074 UploadTexture2D upload={texture=3 dimension=2 dataSize=8 width=2 "
     "height=1 format=4 mipCount=1 uploadFlags=0 usageMode=0} "
     "data=8:0102030405060708"},
    {"record members and a copied payload", [](GfxDevice& device) { device.UploadTexture2DArray(4, kForwardedPixels, 4, 1, 1, 2, 4, 1, 0); },
     "10078 UploadTexture2DArray upload={texture=4 sliceDataSize=4 width=1 "
     "height=1 sliceCount=2 format=4 mipCount=1 uploadFlags=0} "
     "data=8:0102030405060708"},
    {"record members and a copied payload", [](GfxDevice& device) { device.UploadTextureCubeArray(5, kForwardedPixels, 1, 1, 1, 4, 1, 0); },
     "10079 UploadTextureCubeArray upload={texture=5 faceDataSize=1 size=1 "
     "cubeCount=1 format=4 mipCount=1 uploadFlags=0} data=6:010203040506"},
    {"record members and a copied payload", [](GfxDevice& device) { device.UploadTextureSubData3D(6, 0, 1, 1, kForwardedPixels, 8, 4); },
     "10082 UploadTextureSubData3D upload={texture=6 mipLevel=0 x=1 y=1 "
     "dataSize=8 format=4} data=8:0102030405060708"},
    {"a copied blob after the items it is sized by", [](GfxDevice& device) { device.SetComputeBufferData(7, kForwardedPixels, 8, 16); },
     "10151 SetComputeBufferData buffer=7 size=8 offset=16 "
     "data=8:0102030405060708"},
    {"by value, identifiers and counts", [](GfxDevice& device) { device.ExecuteAsyncUploads(2, 4, 11); },
     "10186 ExecuteAsyncUploads timeSlice=2 bufferSize=4 stopAfter=11"},
};
} // namespace

TEST(GfxDeviceClientForwarders, EachPackingWritesItsCommandAndLeavesTheDeviceAlone)
{
    for (const ForwarderCase& entry : kForwarderCases)
    {
        SCOPED_TRACE(entry.packing);
        // A new client for each row keeps the ring free of earlier commands, which is what allows
        // the exact count of one below.
        ForwardingClient serializing;
        entry.call(serializing.client);
        const std::vector<std::string> written = DumpStream(serializing.client.GetMainStream());
        // Must be an assertion that stops the test, since the next line indexes the first element.
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0], entry.written);
        EXPECT_TRUE(serializing.real.GetLog().empty());
    }
}

TEST(GfxDeviceClientForwarders, ThePlainPackingsLayTheirItemsOutAsTheTableSizesThem)
{
    {
        SCOPED_TRACE("three 32-bit values after the id");
        ForwardingClient serializing;
        serializing.client.DrawNullGeometry(kPrimitiveTriangles, 3, 2);
        EXPECT_EQ(WrittenBytes(serializing.client.GetMainStream()), Words({10168, uint32_t(kPrimitiveTriangles), 3, 2}));
    }
    {
        SCOPED_TRACE("a 64-bit item at the current position, the first value low");
        ForwardingClient serializing;
        serializing.client.CopyTexture(5, 6);
        // The item is 6 << 32 | 5, so in little-endian memory its low word 5 comes first and 6
        // second. It starts right after the 4-byte id, with no padding to an 8-byte boundary;
        // padding would put an extra word between 10083 and 5.
        EXPECT_EQ(WrittenBytes(serializing.client.GetMainStream()), Words({10083, 5, 6}));
    }
    {
        SCOPED_TRACE("a record of eight 32-bit members at the current position");
        ForwardingClient serializing;
        serializing.client.CopyTextureRegion(1, 2, 3, 4, 5, 6, 7, 8);
        // Nine words in all: the id, then the members in the order of the arguments, without gaps.
        EXPECT_EQ(WrittenBytes(serializing.client.GetMainStream()), Words({10084, 1, 2, 3, 4, 5, 6, 7, 8}));
    }
}

TEST(GfxDeviceClientForwarders, DirectModeCallsTheDeviceWithTheSameArguments)
{
    for (const ForwarderCase& entry : kForwarderCases)
    {
        SCOPED_TRACE(entry.packing);
        RecordingGfxDevice straight;
        // The bare device supplies the expected log, so this test needs no expected text of its
        // own and ignores the row's written string.
        entry.call(straight);
        RecordingGfxDevice real;
        // Not threaded, so it is given neither creation flags nor a ring size.
        GfxDeviceClient direct(kMemGfxDevice, false, 0, 0);
        direct.ConnectToRealDevice(&real);
        real.ClearLog();
        entry.call(direct);
        EXPECT_EQ(real.GetLog(), straight.GetLog());
    }
}

TEST(GfxDeviceClientForwarders, AnAnsweredQueryWaitsForTheWorkerAndKeepsTheAnswerItStartedFromUntilTheWorkerWrites)
{
    CountingWorker worker; // outlives the client, which asks it for the quit reply
    ForwardingClient serializing;
    serializing.client.SetWorker(&worker);
    // The counting worker writes no answer: the client returns the one it began with.
    EXPECT_EQ(serializing.client.GetSupportedMSAASampleCount(64, 32, 4, 8, 0), 1);
    ImageReference image;
    // The answer starts as false and, like the sample count above, comes back untouched because
    // nobody fills it in.
    EXPECT_FALSE(serializing.client.ReadbackImage(image, 1, 2, 3, 4, 5, 6));
    // One wait for each of the two queries; a query that returned without waiting would leave the
    // count short.
    EXPECT_EQ(worker.replies, 2);
    // The dumper numbers the objects it meets across the whole run, and the
    // answers live on the stack: only that an address travels is checked.
    std::vector<std::string> written = DumpStream(serializing.client.GetMainStream());
    for (std::string& line : written)
        line = std::regex_replace(line, std::regex("#[0-9]+"), "#");
    // Both records carry a result address beside the arguments, which is where a worker would put
    // the answer before replying.
    EXPECT_EQ(written, (std::vector<std::string>{"10081 GetSupportedMSAASampleCount query={width=64 height=32 format=4 samples=8 flags=0 result=#}",
                                                 "10101 ReadbackImage readback={image=# left=1 bottom=2 width=3 height=4 destX=5 destY=6 result=#}"}));
    // The client must not take a short cut and ask the device itself while it is serializing.
    EXPECT_TRUE(serializing.real.GetLog().empty());
}
