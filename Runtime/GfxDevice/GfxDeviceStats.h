#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// What a device drew in a frame and how long the frame took. A device keeps
// a current and a saved record, so that a nested rendering can save the
// frame's counters, render and restore them. Written only by the thread that
// owns the device.
class GfxDeviceStats
{
public:
    // Dynamic vertex and index memory handed out.
    struct BufferTraffic
    {
        uint64_t vertexBytes;
        uint64_t indexBytes;
        int32_t vertexAllocations;
        int32_t indexAllocations;
    };
    // Counted by the back ends for every draw range.
    struct DrawCounters
    {
        int32_t batches;     // +1 for the first range of a draw call
        int32_t calls;       // +1 per range
        int32_t tris;        // + primitives × instances
        int32_t trisSent;    // the same; a second view kept by the back ends
        int32_t verts;       // + vertices × instances
    };
    // GPU buffer contents the back ends uploaded: calls and bytes.
    struct BufferUploads
    {
        int32_t vertexUploads;
        int32_t indexUploads;
        uint64_t vertexUploadBytes;
        uint64_t indexUploadBytes;
    };
    struct BatchCounters
    {
        int32_t batches;
        int32_t batchedCalls;
        int32_t batchedTris;
        int32_t batchedVerts;
    };
    // The counters a frame resets and a nested rendering saves (every group
    // but the camera's).
    struct DrawStats
    {
        BufferTraffic traffic;
        int32_t renderTargetChanges;
        DrawCounters draws;
        BufferUploads uploads;
        BatchCounters batching;
        int32_t setPassCalls;
        uint64_t dynamicBatchingTicks;
    };
    // Added by the shadow and camera code; the client resets and saves it apart.
    struct CameraStats
    {
        int32_t shadowCasters;
        uint64_t cameraTicks;
    };
    struct ScreenEstimate
    {
        int32_t width;
        int32_t height;
        int32_t firstColorBytes;
        int32_t secondColorBytes;
        int32_t depthBytes;
        int64_t bytes; // width × height × (first + second + depth)
    };

    GfxDeviceStats();
    GfxDeviceStats(const GfxDeviceStats&) = default;
    GfxDeviceStats& operator=(const GfxDeviceStats&) = default;

    // Note the order of the colour counts: the second before the first. A
    // negative count keeps the stored one.
    virtual void SetScreenParams(int32_t width, int32_t height, int32_t secondColorBytes, int32_t firstColorBytes, int32_t depthBytes);
    virtual ~GfxDeviceStats() = default;

    // Zeroes every counter group; the screen estimate, the times and the
    // in-frame flag stay.
    void ResetFrameStats();
    // The in-frame flag and the start time.
    void BeginFrameStats();
    // Clears the flag and adds the time since the start to the main-thread
    // (or render-thread) time.
    void EndFrameStats();
    void EndRenderThreadFrameStats();
    // The counter groups and both thread times, as SaveFrameStats and
    // RestoreFrameStats move them.
    void CopyFrameStatsFrom(const GfxDeviceStats& other);
    void CopyDrawStatsFrom(const GfxDeviceStats& other) { m_Draw = other.m_Draw; }
    void CopyCameraStatsAndMainThreadTimeFrom(const GfxDeviceStats& other);
    // Time the main thread spent blocked on the render thread is not its own work.
    void SubtractMainThreadTime(float seconds) { m_MainThreadTime -= seconds; }
    void SubtractRenderThreadTime(float seconds) { m_RenderThreadTime -= seconds; }
    void ResetCameraStatsAndMainThreadTime();

    // Adds one draw range of a draw call: counts primitives from the index
    // (or vertex) count by the topology, times the instances.
    void AddDrawCall(GfxPrimitiveType topology, uint32_t elementCount, uint32_t vertexCount, uint32_t instanceCount, bool firstRangeOfCall);

    DrawStats& GetDrawStats() { return m_Draw; }
    const DrawStats& GetDrawStats() const { return m_Draw; }
    CameraStats& GetCameraStats() { return m_Camera; }
    const CameraStats& GetCameraStats() const { return m_Camera; }
    const ScreenEstimate& GetScreenEstimate() const { return m_Screen; }
    // Render textures add their memory when they make surfaces and take it
    // off when they release them.
    void ChangeRenderTextureBytes(int64_t delta) { m_RenderTextureBytes += static_cast<uint64_t>(delta); }
    uint64_t GetRenderTextureBytes() const { return m_RenderTextureBytes; }

    double GetStartTime() const { return m_StartTime; }
    float GetMainThreadTime() const { return m_MainThreadTime; }
    float GetRenderThreadTime() const { return m_RenderThreadTime; }
    bool IsInFrame() const { return m_InFrame; }

private:
    DrawStats m_Draw;
    CameraStats m_Camera;
    ScreenEstimate m_Screen;
    uint64_t m_RenderTextureBytes;
    double m_StartTime;
    float m_MainThreadTime;
    float m_RenderThreadTime;
    bool m_InFrame;
};

// Primitives that count vertices (or indices) make by the topology; never
// below 0. Quads count two triangles each.
uint32_t GetPrimitiveCount(uint32_t elementCount, GfxPrimitiveType topology);

// The platform's monotonic high-resolution clock in nanoseconds, the unit
// of every tick sum of the statistics. Any thread.
uint64_t GetGfxTicks();
