/*
 * Turns the frames a layer presents into PNG files, by two routes. A listed frame is caught as it
 * is presented: BeforeFrame queues its number, the handler on the layer takes the number and
 * writes the image, and AfterFrame withdraws a request the frame left unused. The last frame is
 * read back from the layer on demand instead. The two threads meet in the number queue, under its
 * mutex, and in the record's atomics. BeforeFrame expects ascending frame numbers, since the
 * capture list is walked once and never rewound.
 */
#include "Classes/Headless/HeadlessFrameOutput.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

#include "Classes/Headless/HeadlessMetalFrames.h"
#include "PlatformLayer/Foundation/PlatformLog.h"
#include "PlatformLayer/QuartzCore/CAEAGLLayer.h"
#include "PlatformLayer/UIKit/UIImage.h"

namespace
{
std::string InFolder(const std::string& folder, const std::string& name)
{
    return (std::filesystem::path(folder) / name).string();
}

// The frame's write into the record: capture is false for the last frame.
void WriteInto(HeadlessOutputRecord& record, const std::string& path, const CAEAGLLayerFrame& frame, bool capture)
{
    if (!HeadlessFrameOutput::WriteFrame(path, frame))
    {
        PlatformLog("kestu-player: the frame could not be written to '%s'\n", path.c_str());
        record.failures.fetch_add(1);
    }
    else if (capture)
        record.captures.fetch_add(1);
    else
        record.lastFrame.store(true);
}
} // namespace

// Without a record from outside, m_Record points into this object, so handlers must not be called
// once it is gone.
HeadlessFrameOutput::HeadlessFrameOutput(std::string folder, std::vector<int64_t> captureFrames, HeadlessOutputRecord* record)
    : m_Folder(std::move(folder)), m_Capture(std::move(captureFrames)), m_Pending(std::make_shared<Pending>()),
      m_Record(record != nullptr ? record : &m_OwnRecord)
{
}

HeadlessFrameOutput::~HeadlessFrameOutput()
{
    // Takes the handlers off both layers: they carry a raw record pointer that may be m_OwnRecord.
    SetLayer(nullptr);
    SetMetalLayer(nullptr);
}

void HeadlessFrameOutput::SetLayer(CAEAGLLayer* layer)
{
    // Setting the same layer again keeps its handler and a capture still pending.
    if (m_Layer.get() == layer)
        return;
    if (m_Layer)
    {
        m_Layer->cancelFrameCapture();
        m_Layer->setFrameHandler(nullptr);
    }
    m_Layer = StrongRef<CAEAGLLayer>(layer);
    if (!m_Layer || m_Folder.empty())
        return;
    m_Layer->setFrameHandler(CaptureHandler());
}

void HeadlessFrameOutput::SetMetalLayer(CAMetalLayer* layer)
{
    if (m_MetalLayer == layer)
        return;
    if (m_MetalLayer != nullptr)
    {
        // The handler comes off while the held reference still keeps the layer alive; releasing
        // first could leave the pointer dangling.
        SetMetalLayerFrameHandler(*m_MetalLayer, nullptr);
        ReleaseMetalLayer(m_MetalLayer);
    }
    m_MetalLayer = layer;
    RetainMetalLayer(layer);
    if (layer == nullptr || m_Folder.empty())
        return;
    SetMetalLayerFrameHandler(*layer, CaptureHandler());
}

std::function<void(const CAEAGLLayerFrame& frame)> HeadlessFrameOutput::CaptureHandler() const
{
    // The handler runs on the presenting thread: it names the frame from the
    // queue the main thread filled.
    return [pending = m_Pending, folder = m_Folder, record = m_Record](const CAEAGLLayerFrame& frame) {
        int64_t number = -1;
        {
            // Held only while the number is taken, so the main thread never waits here for a PNG
            // to be encoded and written.
            std::lock_guard<std::mutex> lock(pending->mutex);
            if (pending->frames.empty())
                return;
            number = pending->frames.front();
            pending->frames.pop_front();
        }
        WriteInto(*record, InFolder(folder, CaptureFileName(number)), frame, true);
    };
}

void HeadlessFrameOutput::BeforeFrame(int64_t frame)
{
    // Passes over entries whose frame is already gone: with captures 2 and 5, frame 4 skips the 2
    // and then stops at the 5.
    while (m_NextCapture < m_Capture.size() && m_Capture[m_NextCapture] < frame)
        ++m_NextCapture;
    if (!HasLayer() || m_Folder.empty() || m_NextCapture >= m_Capture.size() || m_Capture[m_NextCapture] != frame)
        return;
    ++m_NextCapture;
    // An earlier frame still to be presented would take this frame's capture.
    if (m_PresentWait)
        m_PresentWait();
    {
        // The number is queued before the capture is requested, so the handler finds it however
        // soon the present comes.
        std::lock_guard<std::mutex> lock(m_Pending->mutex);
        m_Pending->frames.push_back(frame);
    }
    // A Metal layer hands every present over; the queue alone says which are kept.
    if (m_Layer)
        m_Layer->requestFrameCapture();
}

void HeadlessFrameOutput::AfterFrame()
{
    // There is no pending flag to ask on this path, so every frame waits for its present and then
    // empties the queue. If frame 5 presented nothing, its number would otherwise name frame 6's
    // image.
    if (m_MetalLayer != nullptr && !m_Layer)
    {
        if (m_PresentWait)
            m_PresentWait();
        std::lock_guard<std::mutex> lock(m_Pending->mutex);
        m_Pending->frames.clear();
        return;
    }
    if (!m_Layer || !m_Layer->isFrameCapturePending())
        return;
    if (m_PresentWait)
    {
        m_PresentWait();
        // Asked again because the present just waited for may have taken the capture.
        if (!m_Layer->isFrameCapturePending())
            return;
    }
    m_Layer->cancelFrameCapture();
    std::lock_guard<std::mutex> lock(m_Pending->mutex);
    m_Pending->frames.clear();
}

void HeadlessFrameOutput::WriteLastFrame()
{
    if (!HasLayer() || m_Folder.empty())
        return;
    if (m_PresentWait)
        m_PresentWait();
    CAEAGLLayerFrame frame;
    bool read = false;
    const std::function<void()> readBack = [&] {
        read = m_Layer ? m_Layer->readPresentedFrame(frame) : ReadMetalLayerFrame(*m_MetalLayer, frame);
    };
    // The read fills locals captured by reference and its result is used right below, so a scope
    // has to run it before returning.
    if (m_ReadBackScope)
        m_ReadBackScope(readBack);
    else
        readBack();
    // Nothing was presented: no file is written and no failure is counted.
    if (!read)
        return;
    WriteInto(*m_Record, InFolder(m_Folder, kLastFrameName), frame, false);
}

std::string HeadlessFrameOutput::CaptureFileName(int64_t frame)
{
    char name[40];
    // Frame 42 gives "frame-000042.png"; numbers above six digits simply make the name longer, and
    // the buffer holds any 64-bit value.
    std::snprintf(name, sizeof(name), "frame-%06lld.png", static_cast<long long>(frame));
    return name;
}

bool HeadlessFrameOutput::WriteFrame(const std::string& path, const CAEAGLLayerFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0 || frame.pixels.size() < static_cast<size_t>(frame.width) * frame.height * 4)
        return false;
    // The screen shows no alpha: what the clears and blends left there (the
    // game's background clears it to 0) would make a viewer show the page
    // behind the picture.
    std::vector<uint8_t> pixels = frame.topDownPixels();
    // Alpha is the fourth byte of each pixel, at offsets 3, 7, 11 and so on.
    for (size_t alpha = 3; alpha < pixels.size(); alpha += 4)
        pixels[alpha] = 255;
    const UIImageRef image = UIImage::imageWithRGBAPixels(static_cast<uint32_t>(frame.width), static_cast<uint32_t>(frame.height), pixels.data());
    if (!image)
        return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(image->pngData().data(), static_cast<std::streamsize>(image->pngData().size()));
    file.close();
    // Asked after the close, so a failed open, a short write and an error in the final flush all
    // count.
    return !file.fail();
}
