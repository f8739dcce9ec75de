#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PlatformLayer/Foundation/NSObject.h"

class CAEAGLLayer;
class CAMetalLayer;
struct CAEAGLLayerFrame;

// What a run's frame output wrote and how many of its writes failed (each
// failure is logged with its path). It allocates nothing: the run reads it
// after the engine's shut-down, whose heaps are gone by then. Filled from
// the main and the presenting thread.
struct HeadlessOutputRecord
{
    std::atomic<bool> lastFrame{false};
    std::atomic<int64_t> captures{0};
    std::atomic<int32_t> failures{0};
};

// The frames a headless run writes into its output folder as PNG files: the
// frames named for capture as "frame-NNNNNN.png" (the frame number, counted
// from 0) and the last presented frame as "last-frame.png". Frames are read
// back from the main display's layer only when they are written, so a frame
// nobody captures costs no read-back. Frames are written as the screen
// shows them, opaque: the framebuffer's alpha is no part of the picture.
// Each write, done or failed, goes into the record. Main thread; a captured
// frame is written on the thread that presents it.
class HeadlessFrameOutput
{
public:
    // Writes nothing without a folder; frames ascending, as parsed. The
    // record outlives the output; without one the output keeps its own.
    HeadlessFrameOutput(std::string folder, std::vector<int64_t> captureFrames, HeadlessOutputRecord* record = nullptr);
    ~HeadlessFrameOutput();
    HeadlessFrameOutput(const HeadlessFrameOutput&) = delete;
    HeadlessFrameOutput& operator=(const HeadlessFrameOutput&) = delete;

    // The layer frames come from (null: none, as without a rendering device).
    void SetLayer(CAEAGLLayer* layer);
    // A Metal display's layer instead: its presented drawables are the frames.
    void SetMetalLayer(CAMetalLayer* layer);
    // Waits until every frame the main thread has ended is presented: a
    // render thread presents after it. Run around a captured frame, so the
    // capture takes that frame's present and no other; none by default.
    void SetPresentWait(std::function<void()> wait) { m_PresentWait = std::move(wait); }
    // Holds the presenting device while the last frame is read back; none by default.
    void SetReadBackScope(std::function<void(const std::function<void()>&)> scope) { m_ReadBackScope = std::move(scope); }
    // Before the frame's tick: its present is captured when the frame is listed.
    void BeforeFrame(int64_t frame);
    // After the tick: a capture the frame did not present is withdrawn.
    void AfterFrame();
    // The last presented frame, when one was presented.
    void WriteLastFrame();

    static constexpr const char* kLastFrameName = "last-frame.png";

    static std::string CaptureFileName(int64_t frame);
    // With alpha 255 in every pixel. False when the frame is empty or the
    // file cannot be written.
    static bool WriteFrame(const std::string& path, const CAEAGLLayerFrame& frame);

private:
    bool HasLayer() const { return m_Layer || m_MetalLayer != nullptr; }
    // Writes each presented frame the main thread named for capture.
    std::function<void(const CAEAGLLayerFrame& frame)> CaptureHandler() const;

    struct Pending
    {
        std::mutex mutex;
        std::deque<int64_t> frames;
    };

    std::string m_Folder;
    std::vector<int64_t> m_Capture;
    size_t m_NextCapture = 0;
    StrongRef<CAEAGLLayer> m_Layer;
    CAMetalLayer* m_MetalLayer = nullptr; // one reference held
    std::shared_ptr<Pending> m_Pending;
    HeadlessOutputRecord m_OwnRecord;
    HeadlessOutputRecord* m_Record;
    std::function<void()> m_PresentWait;
    std::function<void(const std::function<void()>&)> m_ReadBackScope;
};
