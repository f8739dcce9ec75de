#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "PlatformLayer/EAGL/EAGLDrawable.h"
#include "PlatformLayer/QuartzCore/CALayer.h"

// A frame read back from a layer: 8-bit RGBA, the top row first.
struct CAEAGLLayerFrame
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

// The layer an OpenGL ES context draws a view into: a record of bounds,
// scale and drawable properties whose storage is a renderbuffer of a
// context (bounds times scale in pixels). Headless nothing shows a presented
// frame: presenting finishes the GL work, and reads the frame back only
// when a capture was asked for. Properties are set on the main thread;
// frames arrive on the thread that renders, so the capture state is locked.
class CAEAGLLayer : public CALayer, public EAGLDrawable
{
public:
    using FrameHandler = std::function<void(const CAEAGLLayerFrame& frame)>;

    CAEAGLLayer() = default;

    const EAGLDrawableProperties& drawableProperties() const { return m_Properties; }
    void setDrawableProperties(const EAGLDrawableProperties& properties) { m_Properties = properties; }

    // The next present reads its frame back (once), keeps it and hands it
    // to the handler.
    void requestFrameCapture();
    void cancelFrameCapture();
    bool isFrameCapturePending() const;
    // Called on the presenting thread with each captured frame.
    void setFrameHandler(FrameHandler handler);
    // The frame the last capture read.
    CAEAGLLayerFrame lastCapturedFrame() const;
    // Reads the storage now, which holds the last presented frame once one
    // was presented, making the storage's context current on the calling
    // thread for the while. False without storage or without a present.
    bool readPresentedFrame(CAEAGLLayerFrame& frame);
    uint64_t presentCount() const { return m_PresentCount.load(std::memory_order_relaxed); }
    // The context and renderbuffer holding the storage (null and 0 for none).
    EAGLContext* storageContext() const;
    uint32_t storageRenderbuffer() const;

    // EAGLDrawable
    void GetDrawableSize(int32_t& width, int32_t& height) const override;
    void DrawableStorageChanged(EAGLContext* context, uint32_t renderbuffer, int32_t width, int32_t height) override;
    bool PresentDrawable(EAGLContext& context, uint32_t renderbuffer) override;

protected:
    ~CAEAGLLayer() override;

private:
    // With the storage's context current.
    bool ReadStorage(CAEAGLLayerFrame& frame);

    EAGLDrawableProperties m_Properties;
    mutable std::mutex m_Mutex;
    EAGLContext* m_Context = nullptr;
    uint32_t m_Renderbuffer = 0;
    int32_t m_StorageWidth = 0;
    int32_t m_StorageHeight = 0;
    bool m_CaptureRequested = false;
    FrameHandler m_Handler;
    CAEAGLLayerFrame m_LastCaptured;
    std::vector<uint8_t> m_Scratch; // GL's rows, bottom first
    std::atomic<uint64_t> m_PresentCount{0};
};
