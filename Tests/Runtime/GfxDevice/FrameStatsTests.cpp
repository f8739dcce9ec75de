/*
 * Counts what a frame draws and estimates the memory of the screen. The first tests feed a
 * free-standing counter object directly, while the fixture tests go through a device that begins,
 * ends, saves, restores and resets its own. Those tests take one reference to the device's object
 * and read it again after each step, so the device must change that object in place.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"

namespace
{
TEST(GfxDeviceStats, TheScreenEstimateKeepsCountsGivenAsNegative)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.GetScreenEstimate().bytes, 49152) << "64 x 64 x 12 at first";
    // A count of -1 keeps the 4 bytes from before, while the last argument replaces the third
    // count: 4 + 4 + 2 = 10 bytes a pixel.
    stats.SetScreenParams(1024, 768, -1, -1, 2);
    EXPECT_EQ(stats.GetScreenEstimate().firstColorBytes, 4);
    EXPECT_EQ(stats.GetScreenEstimate().secondColorBytes, 4);
    EXPECT_EQ(stats.GetScreenEstimate().bytes, 1024 * 768 * 10);
    // The second colour count comes first among the arguments.
    stats.SetScreenParams(100, 10, 1, 2, 3);
    EXPECT_EQ(stats.GetScreenEstimate().secondColorBytes, 1);
    EXPECT_EQ(stats.GetScreenEstimate().firstColorBytes, 2);
    // Past 2^31 bytes the estimate stays exact.
    stats.SetScreenParams(16384, 16384, 4, 4, 4);
    // The size is 3,221,225,472 bytes. The cast on the first factor makes the whole product
    // 64-bit; in 32-bit ints it would overflow.
    EXPECT_EQ(stats.GetScreenEstimate().bytes, int64_t(16384) * 16384 * 12);
}

TEST(GfxDeviceStats, PrimitivesByTopologyNeverGoBelowZero)
{
    struct Case
    {
        GfxPrimitiveType topology;
        uint32_t elements;
        uint32_t primitives;
    };
    // Incomplete primitives are dropped, so 7 triangle elements make 2. A strip makes two fewer
    // triangles than elements, which would wrap around in unsigned arithmetic for 0 or 1 elements
    // and must give 0. A quad counts as two triangles.
    const Case cases[] = {
        {kPrimitiveTriangles, 7, 2},  {kPrimitiveTriangleStrip, 5, 3}, {kPrimitiveTriangleStrip, 1, 0}, {kPrimitiveTriangleStrip, 0, 0},
        {kPrimitiveQuads, 8, 4},      {kPrimitiveLines, 5, 2},         {kPrimitiveLineStrip, 4, 3},     {kPrimitiveLineStrip, 0, 0},
        {kPrimitivePoints, 9, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPrimitiveCount(c.elements, c.topology), c.primitives) << c.topology << " " << c.elements;
}

TEST(GfxDeviceStats, ADrawCallCountsItsRangesPrimitivesAndVertices)
{
    GfxDeviceStats stats;
    // Six elements make 2 triangles, and three instances turn them into 6 triangles and 12
    // vertices. The last argument says whether the call opens a new batch.
    stats.AddDrawCall(kPrimitiveTriangles, 6, 4, 3, true);
    // An instance count of 0 still counts as one draw, adding 4 triangles and 8 vertices. It adds
    // to the calls but not to the batches.
    stats.AddDrawCall(kPrimitiveQuads, 8, 8, 0, false);
    const GfxDeviceStats::DrawCounters& draws = stats.GetDrawStats().draws;
    EXPECT_EQ(draws.batches, 1);
    EXPECT_EQ(draws.calls, 2);
    EXPECT_EQ(draws.tris, 2 * 3 + 4);
    EXPECT_EQ(draws.trisSent, draws.tris);
    EXPECT_EQ(draws.verts, 4 * 3 + 8);
}

TEST_F(GfxDeviceTest, SavingDrawingAndRestoringLeavesTheCountersAsTheyWere)
{
    GfxDeviceStats& stats = device.GetFrameStats();
    stats.AddDrawCall(kPrimitiveTriangles, 3, 3, 1, true);
    device.NotifySetPass();
    stats.GetCameraStats().shadowCasters = 2;
    // This is a copy, unlike the reference above, so the drawing below does not change it.
    const GfxDeviceStats before = stats;

    device.SaveFrameStats();
    // Draw, pass, render target and camera counters all change between save and restore, so a
    // group left out of the saved state would show.
    stats.AddDrawCall(kPrimitiveTriangles, 300, 300, 1, true);
    device.NotifySetPass();
    stats.GetDrawStats().renderTargetChanges += 5;
    stats.GetCameraStats().shadowCasters = 9;
    device.RestoreFrameStats();

    EXPECT_EQ(stats.GetDrawStats().draws.tris, before.GetDrawStats().draws.tris);
    EXPECT_EQ(stats.GetDrawStats().draws.calls, 1);
    EXPECT_EQ(stats.GetDrawStats().setPassCalls, 1);
    EXPECT_EQ(stats.GetDrawStats().renderTargetChanges, 0);
    EXPECT_EQ(stats.GetCameraStats().shadowCasters, 2);
}

TEST_F(GfxDeviceTest, AResetZeroesTheCountersAndKeepsTheTimesAndTheScreen)
{
    GfxDeviceStats& stats = device.GetFrameStats();
    device.BeginFrameStats();
    EXPECT_TRUE(stats.IsInFrame());
    device.EndFrameStats();
    EXPECT_FALSE(stats.IsInFrame());
    // The -1 counts leave the bytes per pixel alone; only the size changes, and its width must
    // outlive the reset.
    stats.SetScreenParams(320, 200, -1, -1, -1);
    stats.AddDrawCall(kPrimitivePoints, 5, 5, 1, true);
    const float mainThreadTime = stats.GetMainThreadTime();
    const double startTime = stats.GetStartTime();

    device.ResetFrameStats();
    EXPECT_EQ(stats.GetDrawStats().draws.calls, 0);
    EXPECT_EQ(stats.GetDrawStats().draws.verts, 0);
    // Both times are compared exactly, since a reset must not touch them.
    EXPECT_EQ(stats.GetMainThreadTime(), mainThreadTime);
    EXPECT_EQ(stats.GetStartTime(), startTime);
    EXPECT_EQ(stats.GetScreenEstimate().width, 320);
}
}
