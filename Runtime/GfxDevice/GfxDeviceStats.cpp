/*
 * Turns draw ranges into primitive and vertex counts and sums the time the main and render threads
 * spend on frames. BeginFrameStats stores one start time, from which either end function adds the
 * elapsed time to its own thread's sum, so a begin must come before an end on the same record.
 * Resetting the frame's counters leaves both time sums as they are.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <time.h>

#include "Runtime/Time/StartupClock.h"

uint32_t GetPrimitiveCount(uint32_t elementCount, GfxPrimitiveType topology)
{
    // Strips need two (one) elements before their first primitive; fewer make none.
    switch (topology)
    {
        case kPrimitiveTriangles: return elementCount / 3;
        case kPrimitiveTriangleStrip: return elementCount > 2 ? elementCount - 2 : 0;
        // Divides first so that an incomplete quad counts nothing: 7 elements give 7 / 4 * 2 = 2
        // triangles, where 7 * 2 / 4 would give 3.
        case kPrimitiveQuads: return elementCount / 4 * 2;
        case kPrimitiveLines: return elementCount / 2;
        case kPrimitiveLineStrip: return elementCount > 1 ? elementCount - 1 : 0;
        case kPrimitivePoints: return elementCount;
    }
    return 0;
}

uint64_t GetGfxTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

GfxDeviceStats::GfxDeviceStats()
    : m_Draw(), m_Camera(), m_Screen{64, 64, 4, 4, 4, 0}, m_RenderTextureBytes(0), m_StartTime(0.0), m_MainThreadTime(0.0f),
      m_RenderThreadTime(0.0f), m_InFrame(false)
{
    // The -1 counts keep the 4 bytes set for each surface above, so this call only works out the
    // total: 64 × 64 × 12 = 49152 bytes.
    SetScreenParams(64, 64, -1, -1, -1);
}

void GfxDeviceStats::SetScreenParams(int32_t width, int32_t height, int32_t secondColorBytes, int32_t firstColorBytes, int32_t depthBytes)
{
    m_Screen.width = width;
    m_Screen.height = height;
    if (secondColorBytes >= 0)
        m_Screen.secondColorBytes = secondColorBytes;
    if (firstColorBytes >= 0)
        m_Screen.firstColorBytes = firstColorBytes;
    if (depthBytes >= 0)
        m_Screen.depthBytes = depthBytes;
    // In 64 bits: a large screen times 12 bytes a pixel passes 2^31.
    const int64_t bytesPerPixel = static_cast<int64_t>(m_Screen.firstColorBytes) + m_Screen.secondColorBytes + m_Screen.depthBytes;
    m_Screen.bytes = static_cast<int64_t>(m_Screen.width) * m_Screen.height * bytesPerPixel;
}

void GfxDeviceStats::ResetFrameStats()
{
    m_Draw = DrawStats();
    m_Camera = CameraStats();
}

void GfxDeviceStats::BeginFrameStats()
{
    m_InFrame = true;
    m_StartTime = GetTimeSinceStartup();
}

void GfxDeviceStats::EndFrameStats()
{
    m_InFrame = false;
    // Subtracts in double and narrows only the difference, which keeps short frames precise
    // however long the program has run.
    m_MainThreadTime += static_cast<float>(GetTimeSinceStartup() - m_StartTime);
}

void GfxDeviceStats::EndRenderThreadFrameStats()
{
    m_InFrame = false;
    m_RenderThreadTime += static_cast<float>(GetTimeSinceStartup() - m_StartTime);
}

void GfxDeviceStats::CopyFrameStatsFrom(const GfxDeviceStats& other)
{
    // The start time and the in-frame flag are not copied, so a copy during a frame leaves this
    // record's running measurement intact.
    m_Draw = other.m_Draw;
    m_Camera = other.m_Camera;
    m_MainThreadTime = other.m_MainThreadTime;
    m_RenderThreadTime = other.m_RenderThreadTime;
}

void GfxDeviceStats::CopyCameraStatsAndMainThreadTimeFrom(const GfxDeviceStats& other)
{
    m_Camera = other.m_Camera;
    m_MainThreadTime = other.m_MainThreadTime;
}

void GfxDeviceStats::ResetCameraStatsAndMainThreadTime()
{
    m_Camera = CameraStats();
    m_MainThreadTime = 0.0f;
}

void GfxDeviceStats::AddDrawCall(GfxPrimitiveType topology, uint32_t elementCount, uint32_t vertexCount, uint32_t instanceCount, bool firstRangeOfCall)
{
    // An instance count of 0 is counted as one instance. A strip of 10 elements drawn with 3
    // instances adds (10 - 2) * 3 = 24 primitives.
    const uint32_t instances = instanceCount == 0 ? 1 : instanceCount;
    if (firstRangeOfCall)
        ++m_Draw.draws.batches;
    ++m_Draw.draws.calls;
    const int32_t primitives = static_cast<int32_t>(GetPrimitiveCount(elementCount, topology) * instances);
    m_Draw.draws.tris += primitives;
    m_Draw.draws.trisSent += primitives;
    m_Draw.draws.verts += static_cast<int32_t>(vertexCount * instances);
}
