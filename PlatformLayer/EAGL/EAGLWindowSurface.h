#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class EAGLContext;

// A window of the window system that contexts show frames in; it needs the
// window-system display (EAGLUseWindowSystemDisplay). A frame fills the
// whole window, scaled to its size. Presents may come from any thread on
// which the context is current, one at a time.
class EAGLWindowSurface
{
public:
    // A surface over the window (an X11 window id) of the visual (0: any
    // that draws into windows). Null, with the reason logged, without a
    // window-system display or when the window cannot be drawn into.
    static std::unique_ptr<EAGLWindowSurface> Create(uint64_t nativeWindow, uint64_t visualId);
    ~EAGLWindowSurface();
    EAGLWindowSurface(const EAGLWindowSurface&) = delete;
    EAGLWindowSurface& operator=(const EAGLWindowSurface&) = delete;

    // Shows the renderbuffer of the context (of width x height pixels), the
    // context current on the calling thread. Afterwards the context is
    // current as before, with its framebuffer bindings and scissor test as
    // they were. False when nothing could be shown.
    bool PresentRenderbuffer(EAGLContext& context, uint32_t renderbuffer, int32_t width, int32_t height);
    // Shows 8-bit RGBA pixels, the top row first, through the context,
    // which is made current on the calling thread for the while.
    bool PresentPixels(EAGLContext& context, const uint8_t* pixels, int32_t width, int32_t height);

    // The window's size in pixels as the last present found it.
    void GetSize(int32_t& width, int32_t& height) const;
    uint64_t presentCount() const;
    // Keeps what each present put into the window (read back before it is
    // shown), for tests.
    void setKeepsShownFrames(bool keep);
    // The last kept frame: RGBA rows, the bottom one first. False before one.
    bool lastShownFrame(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) const;

private:
    EAGLWindowSurface() = default;
    // With the window current: the framebuffer scaled into the window and shown.
    bool Show(uint32_t framebuffer, int32_t width, int32_t height, bool topRowFirst);
    bool MakeCurrentWithWindow(EAGLContext& context);
    void MakeCurrentWithoutWindow(EAGLContext& context);

    void* m_Surface = nullptr;  // EGLSurface
    mutable std::mutex m_Mutex;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    uint64_t m_PresentCount = 0;
    bool m_KeepFrames = false;
    std::vector<uint8_t> m_LastFrame;
    int32_t m_LastWidth = 0;
    int32_t m_LastHeight = 0;
};
