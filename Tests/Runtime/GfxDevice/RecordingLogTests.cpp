#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"

namespace recording_log_tests
{
Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(x, y, z));
    return matrix;
}

// Calls with matrices (one first, one between others, two in a row) and
// without; the matrix passed changes after the call.
void DriveCalls(RecordingGfxDevice& device)
{
    Matrix4x4f world = Translation(2.0f, 3.0f, 4.0f);
    device.SetWorldMatrixAndType(world, 3);
    world[12] = 99.0f;
    device.SetViewport(RectInt{0, 0, 64, 32});
    device.SetWorldMatrix(world);
    device.SetViewMatrix(Translation(0.5f, -1.0f, 1e-7f));
    device.Clear(1, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
}

TEST_F(GfxDeviceTest, TheLogReadsTheSameWhetherItsMatricesAreWrittenAtOnceOrWhenRead)
{
    std::vector<std::string> sunk;  // outlives the device, which logs while it goes
    RecordingGfxDevice sinkDevice;
    sinkDevice.SetLogSink([&sunk](const std::string& line) { sunk.push_back(line); });

    DriveCalls(device);
    DriveCalls(sinkDevice);
    const size_t count = device.GetLogSize();
    ASSERT_GE(count, 5u);
    EXPECT_EQ(device.GetLog(), sinkDevice.GetLog());
    EXPECT_EQ(device.GetLog(), sunk);
    EXPECT_EQ(device.GetLogSize(), count) << "reading adds no lines";
    EXPECT_EQ(device.GetLog()[0], "SetWorldMatrixAndType([1 0 0 0 0 1 0 0 0 0 1 0 2 3 4 1], 3)");
    // (SetWorldMatrixAndType sets the world matrix through SetWorldMatrix.)
    EXPECT_EQ(device.LogOf({"SetWorldMatrix"}),
              (std::vector<std::string>{"SetWorldMatrix([1 0 0 0 0 1 0 0 0 0 1 0 2 3 4 1])", "SetWorldMatrix([1 0 0 0 0 1 0 0 0 0 1 0 99 3 4 1])"}))
        << "each matrix as it was at its call";

    // Lines after a read, after a clear and after a take land in their own places.
    DriveCalls(device);
    DriveCalls(sinkDevice);
    EXPECT_EQ(device.LogOf({"SetViewMatrix"}), sinkDevice.LogOf({"SetViewMatrix"}));
    EXPECT_EQ(device.TakeLog(), sinkDevice.TakeLog());
    EXPECT_EQ(device.GetLogSize(), 0u);
    DriveCalls(device);
    device.ClearLog();
    sinkDevice.ClearLog();
    device.SetViewport(RectInt{1, 2, 3, 4});
    sinkDevice.SetViewport(RectInt{1, 2, 3, 4});
    DriveCalls(device);
    DriveCalls(sinkDevice);
    EXPECT_EQ(device.GetLog(), sinkDevice.GetLog());
}
}
