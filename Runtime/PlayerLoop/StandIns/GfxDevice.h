#pragma once
#include <cstdint>

// Stand-in: the graphics device as far as the frame, its rendering and its
// present use it, until the graphics device exists. Every operation does
// nothing by default; the device keeps whether a frame is open. Tests derive
// recording devices from it. Main thread.
class GfxDevice
{
public:
    virtual ~GfxDevice();

    virtual void InvalidateState() {}
    virtual void SetSRGBWrite(bool enable) { m_SRGBWrite = enable; }
    virtual bool GetSRGBWrite() const { return m_SRGBWrite; }
    virtual void EndAllGeometryJobs() {}
    virtual void CompleteOutstandingJobFences() {}
    virtual void BeginFrame() { m_InsideFrame = true; }
    virtual void EndFrame() { m_InsideFrame = false; }
    virtual void DynamicVBOEndFrame(uint32_t frameNumber) { (void)frameNumber; }
    virtual bool IsValidState() { return true; }
    // False: the frame's rendering is skipped.
    virtual bool HandleInvalidState() { return true; }
    virtual void FinishRendering() {}
    virtual void ResetFrameStats() {}
    virtual void BeginFrameStats() {}
    virtual void SetActiveDisplay(int displayIndex) { (void)displayIndex; }
    virtual void SetAsyncUploadTimeSliceAndBufferSize(int timeSliceMilliseconds, int bufferSizeMegabytes, int flags)
    {
        (void)timeSliceMilliseconds, (void)bufferSizeMegabytes, (void)flags;
    }
    virtual bool HasGeometryJobFences() const { return false; }
    virtual bool UsesGeometryJobs() const { return false; }
    virtual void SetInvertProjectionMatrix(bool invert) { (void)invert; }
    // Every back end presents the main display whatever the index.
    virtual void PresentFrame(int displayIndex) { (void)displayIndex; }
    virtual void BeginPluginEvent() {}
    virtual void EndPluginEvent() {}

    bool IsInsideFrame() const { return m_InsideFrame; }

private:
    bool m_InsideFrame = false;
    bool m_SRGBWrite = false;
};

// The device the engine talks to and the real one behind it (the same
// without threaded rendering); null while no device exists.
GfxDevice* GetGfxDevicePtr();
GfxDevice& GetGfxDevice();
GfxDevice& GetRealGfxDevice();
// Installs (or with null removes) the device; IsGfxDevice follows.
void SetGfxDevice(GfxDevice* device);
