/*
 * Tracks the renderbuffer that backs a layer, counts its presents and copies its pixels out on
 * request. A context reports storage through DrawableStorageChanged, then presents through
 * PresentDrawable, which feeds the window surface and any pending capture. One mutex guards the
 * storage, window, handler and capture state; it is not recursive, and ReadStorage relies on its
 * caller to hold it and to have the storage's context current.
 */
#include "PlatformLayer/QuartzCore/CAEAGLLayer.h"

#include <cmath>
#include <cstring>

#include "PlatformLayer/EAGL/EAGL.h"
#include "PlatformLayer/EAGL/EAGLWindowSurface.h"
#include "PlatformLayer/EAGL/GLESCalls.h"

namespace
{
constexpr uint32_t kGLReadFramebuffer = 0x8CA8;
constexpr uint32_t kGLReadFramebufferBinding = 0x8CAA;
constexpr uint32_t kGLColorAttachment0 = 0x8CE0;
constexpr uint32_t kGLRenderbuffer = 0x8D41;
constexpr uint32_t kGLRGBA = 0x1908;
constexpr uint32_t kGLUnsignedByte = 0x1401;
} // namespace

// Copies row by row through row(y), because pixels holds the bottom row first and a single block
// copy would come out upside down.
std::vector<uint8_t> CAEAGLLayerFrame::topDownPixels() const
{
    std::vector<uint8_t> image(pixels.size());
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(image.data() + static_cast<size_t>(y) * rowBytes(), row(y), rowBytes());
    return image;
}

CAEAGLLayer::~CAEAGLLayer()
{
    if (EAGLContext* context = storageContext())
        context->ForgetDrawable(this);
}

// The request is one flag, so several requests before a present give a single capture.
void CAEAGLLayer::requestFrameCapture()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_CaptureRequested = true;
}

void CAEAGLLayer::cancelFrameCapture()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_CaptureRequested = false;
}

bool CAEAGLLayer::isFrameCapturePending() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_CaptureRequested;
}

void CAEAGLLayer::setFrameHandler(FrameHandler handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Handler = std::move(handler);
}

// Returns a copy made under the lock, so a later capture cannot change what the caller holds.
CAEAGLLayerFrame CAEAGLLayer::lastCapturedFrame() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LastCaptured;
}

// Waits for a present in progress, which holds the same lock; once this returns, later presents
// use the new window, or none for null.
void CAEAGLLayer::setWindowSurface(EAGLWindowSurface* window)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Window = window;
}

EAGLWindowSurface* CAEAGLLayer::windowSurface() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Window;
}

EAGLContext* CAEAGLLayer::storageContext() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Context;
}

uint32_t CAEAGLLayer::storageRenderbuffer() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Renderbuffer;
}

// Bounds times scale, rounded to the nearest pixel with halves away from zero: a width of 100.5 at
// scale 1 gives 101, at scale 2 it gives 201.
void CAEAGLLayer::GetDrawableSize(int32_t& width, int32_t& height) const
{
    const CGRect& rect = bounds();
    width = static_cast<int32_t>(std::lround(rect.size.width * contentsScale()));
    height = static_cast<int32_t>(std::lround(rect.size.height * contentsScale()));
}

void CAEAGLLayer::DrawableStorageChanged(EAGLContext* context, uint32_t renderbuffer, int32_t width, int32_t height)
{
    // Kept so that the old context is called after the lock is released.
    EAGLContext* previous;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        previous = m_Context;
        m_Context = context;
        m_Renderbuffer = renderbuffer;
        m_StorageWidth = width;
        m_StorageHeight = height;
    }
    // The storage moved to another context: the old one lets go of the layer.
    if (previous != nullptr && previous != context)
        previous->ForgetDrawable(this);
}

// False leaves the frame as it was, so a failed capture keeps the previous one.
bool CAEAGLLayer::ReadStorage(CAEAGLLayerFrame& frame)
{
    const GLESCalls& gl = GetGLESCalls();
    if (m_Renderbuffer == 0 || m_StorageWidth <= 0 || m_StorageHeight <= 0)
        return false;
    frame.width = m_StorageWidth;
    frame.height = m_StorageHeight;
    frame.pixels.resize(frame.rowBytes() * static_cast<size_t>(m_StorageHeight));

    // The renderbuffer is read through a framebuffer of this layer's own, so
    // the bindings the renderer keeps are the same afterwards. GL's rows
    // come bottom first, as the frame keeps them.
    int32_t previous = 0;
    gl.glGetIntegerv(kGLReadFramebufferBinding, &previous);
    uint32_t framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(kGLReadFramebuffer, framebuffer);
    gl.glFramebufferRenderbuffer(kGLReadFramebuffer, kGLColorAttachment0, kGLRenderbuffer, m_Renderbuffer);
    // RGBA bytes take 4 per pixel, so at GL's default pack alignment of 4 the rows carry no
    // padding: a width of 3 gives 12 bytes a row.
    gl.glReadPixels(0, 0, m_StorageWidth, m_StorageHeight, kGLRGBA, kGLUnsignedByte, frame.pixels.data());
    gl.glBindFramebuffer(kGLReadFramebuffer, static_cast<uint32_t>(previous));
    gl.glDeleteFramebuffers(1, &framebuffer);
    return true;
}

// A present from another context or of an outdated renderbuffer is refused and not counted. The
// frame handler runs in here with the mutex held, so it must not call the layer's locking methods;
// it can use the frame it is given.
bool CAEAGLLayer::PresentDrawable(EAGLContext& context, uint32_t renderbuffer)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (&context != m_Context || renderbuffer != m_Renderbuffer)
        return false;
    m_PresentCount.fetch_add(1, std::memory_order_relaxed);
    if (m_Window != nullptr)
    {
        if (m_CaptureRequested)
        {
            // Cleared before the read, so a request is used up even when the read fails.
            m_CaptureRequested = false;
            if (ReadStorage(m_LastCaptured) && m_Handler)
                m_Handler(m_LastCaptured);
        }
        m_Window->PresentRenderbuffer(context, renderbuffer, m_StorageWidth, m_StorageHeight);
        return true;
    }
    if (!m_CaptureRequested)
    {
        // Nobody looks at the frame: only its GL work is waited for.
        if (const GLESCalls& gl = GetGLESCalls(); gl.glFinish != nullptr)
            gl.glFinish();
        return true;
    }
    m_CaptureRequested = false;
    if (ReadStorage(m_LastCaptured) && m_Handler)
        m_Handler(m_LastCaptured);
    return true;
}

// Reads the storage as it is at the call, including anything drawn since the last present, and
// leaves a pending capture request alone.
bool CAEAGLLayer::readPresentedFrame(CAEAGLLayerFrame& frame)
{
    if (presentCount() == 0)
        return false;
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Context == nullptr)
        return false;
    // GL calls act on the current context, so the layer's own is made current for the read and the
    // caller's put back afterwards, even when the read fails.
    EAGLContext* previous = EAGLContext::CurrentContext();
    if (previous != m_Context && !EAGLContext::SetCurrentContext(m_Context))
        return false;
    const bool read = ReadStorage(frame);
    if (previous != m_Context)
        EAGLContext::SetCurrentContext(previous);
    return read;
}
