#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "PlatformLayer/EAGL/EAGLDrawable.h"

class EAGLWindowSurface;
#include "PlatformLayer/QuartzCore/CALayer.h"

// A frame read back from a layer: 8-bit RGBA rows. The rows are kept in
// the order GL reads them, the bottom one first, and read top down through
// row(): row(0) is the top row, so the image reads top down without a copy.
struct CAEAGLLayerFrame
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels; // the bottom row first

    size_t rowBytes() const { return static_cast<size_t>(width) * 4; }
    // Row y counted from the top.
    const uint8_t* row(int32_t y) const { return pixels.data() + static_cast<size_t>(height - 1 - y) * rowBytes(); }
    // The whole image, the top row first.
    std::vector<uint8_t> topDownPixels() const;
};

// The layer an OpenGL ES context draws a view into: a record of bounds,
// scale and drawable properties whose storage is a renderbuffer of a
// context (bounds times scale in pixels). Headless nothing shows a presented
// frame: presenting finishes the GL work, and reads the frame back (one
// glReadPixels, nothing copied after it) only when a capture was asked for;
// with a window surface the frame is also shown in the window. Properties are set on the main thread;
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
    // A window every present shows its frame in (not owned; null: none, as
    // headless). Set while no frame is presented.
    void setWindowSurface(EAGLWindowSurface* window);
    EAGLWindowSurface* windowSurface() const;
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
    EAGLWindowSurface* m_Window = nullptr;
    std::atomic<uint64_t> m_PresentCount{0};
};
