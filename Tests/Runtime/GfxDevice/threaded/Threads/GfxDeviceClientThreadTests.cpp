/*
 * Runs a threaded GfxDeviceClient without its own worker: a plain thread decodes the main stream
 * and hands each command to an UploadReader, which notes what arrived. The client writes on the
 * test's thread and ends with FlushCommands, the command that stops the reader's loop. The
 * reader's results are shared without a lock, so the test looks at them only after join. One test
 * checks payloads larger than the ring, the other how the wait for ring room is counted.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <type_traits>

#include "Runtime/GfxDevice/threaded/ClientStreamObjects.h"
#include "Runtime/GfxDevice/threaded/GfxCommandDecoder.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Time/StartupClock.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

// A threaded client whose ring is read by a second thread as the worker
// will read it: payloads larger than the ring arrive whole, buffers sized
// by their proxies decode, and the order of the calls is kept.

namespace
{
struct UploadReader
{
    // Command ids in the order they were decoded.
    std::vector<uint32_t> ids;
    size_t textureBytes = 0;
    size_t bufferBytes = 0;
    bool flushed = false;
    // Starts true and stays so if no texture arrives, so it means something only together with
    // textureBytes.
    bool intact = true;

    template <typename Command>
    void operator()(const Command& command)
    {
        ids.push_back(Command::kId);
        if constexpr (std::is_same_v<Command, GfxCmdUploadTexture2D>)
        {
            textureBytes = command.data.bytes.size();
            // Stops at the first wrong byte. The pattern repeats every 251 bytes, which does not
            // divide the ring size: data shifted by one ring of 65536 bytes would show 25 where 0
            // belongs.
            for (size_t index = 0; intact && index < textureBytes; ++index)
                intact = command.data.bytes[index] == static_cast<uint8_t>(index % 251);
        }
        else if constexpr (std::is_same_v<Command, GfxCmdCreateBuffer>)
        {
            bufferBytes = command.data.bytes.size();
        }
        else if constexpr (std::is_same_v<Command, GfxCmdFlushCommands>)
        {
            flushed = true;
        }
    }
};
}

TEST(GfxDeviceClientThreads, PayloadsLargerThanTheRingReachTheReaderWhole)
{
    constexpr uint32_t kRingSize = 65536;
    constexpr uint32_t kTextureBytes = 1u << 20;
    RecordingGfxDevice real;
    GfxDeviceClient client(kMemGfxDevice, true, kGfxCreateThreaded, kRingSize);
    client.ConnectToRealDevice(&real);

    UploadReader checked;
    bool decoded = true;
    std::thread worker([&] {
        ClientStreamObjects objects;
        GfxStreamReader reader;
        reader.stream = &client.GetMainStream();
        reader.objects = &objects;
        // A failed decode ends the loop as well, so that a broken stream does not keep the reader
        // going.
        while (!checked.flushed && decoded)
        {
            decoded = DecodeGfxCommand(reader, checked);
            // Published after each command, so the client can use the room again while it is still
            // writing.
            reader.stream->PublishReads();
        }
    });

    std::vector<uint8_t> texture(kTextureBytes);
    for (size_t index = 0; index < texture.size(); ++index)
        texture[index] = static_cast<uint8_t>(index % 251);
    client.SetViewport(RectInt{0, 0, 4, 4});
    // 512 * 512 * 4 bytes are 1 << 20, sixteen times the ring, so this payload cannot be in the
    // ring at one time.
    client.UploadTexture2D(3, kTexDim2D, texture.data(), kTextureBytes, 512, 512, 4, 1, 0, 0);
    GfxBufferDesc desc{};
    desc.size = 3 * kRingSize;
    std::vector<uint8_t> bufferData(desc.size, 9);
    GfxBuffer* buffer = client.CreateBuffer(desc, bufferData.data(), 0);
    client.FlushCommands();
    worker.join();

    EXPECT_TRUE(decoded);
    EXPECT_TRUE(checked.intact);
    EXPECT_EQ(checked.textureBytes, kTextureBytes);
    EXPECT_EQ(checked.bufferBytes, desc.size);
    EXPECT_EQ(checked.ids, (std::vector<uint32_t>{10027, 10074, 10113, 10091}));
    // After the join nothing reads the stream any more, so the proxy is unlinked and deleted here
    // instead of through the client.
    client.UnlinkBuffer(buffer);
    delete static_cast<ThreadedBuffer*>(buffer);
}

TEST(GfxDeviceClientThreads, TimeSpentWaitingForRingRoomIsNotMainThreadTime)
{
    constexpr uint32_t kRingSize = 4096;
    RecordingGfxDevice real;
    GfxDeviceClient client(kMemGfxDevice, true, kGfxCreateThreaded, kRingSize);
    client.ConnectToRealDevice(&real);
    UploadReader checked;
    std::thread worker([&] {
        // The render thread is busy for a while: the client fills the ring and waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        GfxStreamReader reader;
        reader.stream = &client.GetMainStream();
        while (!checked.flushed && DecodeGfxCommand(reader, checked))
            reader.stream->PublishReads();
    });

    client.BeginFrameStats();
    const double start = GetTimeSinceStartup();
    // 4096 bytes leave about 4 for each of 1000 viewports, less than one rectangle takes, so the
    // ring fills up during the reader's sleep.
    for (int index = 0; index < 1000; ++index)
        client.SetViewport(RectInt{index, 0, 1, 1});
    client.EndFrameStats();
    const double elapsed = GetTimeSinceStartup() - start;
    // Outside the measured time, but needed before the join: the reader leaves its loop on this
    // command.
    client.FlushCommands();
    worker.join();

    // Half of the 100 ms sleep, since the reader may begin to sleep before the client starts its
    // clock.
    EXPECT_GT(elapsed, 0.05);
    EXPECT_GT(client.GetMainStream().GetWriterWaitTime(), 0.05);
    // If the wait were counted, the main thread's time would come close to elapsed. The lower
    // bound lets the subtraction of the wait end slightly below zero, but no further.
    EXPECT_LT(client.GetFrameStats().GetMainThreadTime(), elapsed - 0.04);
    EXPECT_GE(client.GetFrameStats().GetMainThreadTime(), -0.001f);
}
