#include "Classes/Headless/HeadlessFrameOutput.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

#include "PlatformLayer/Foundation/PlatformLog.h"
#include "PlatformLayer/QuartzCore/CAEAGLLayer.h"
#include "PlatformLayer/UIKit/UIImage.h"

namespace
{
constexpr const char kLastFrameName[] = "last-frame.png";

std::string InFolder(const std::string& folder, const std::string& name)
{
    return (std::filesystem::path(folder) / name).string();
}
} // namespace

HeadlessFrameOutput::HeadlessFrameOutput(std::string folder, std::vector<int64_t> captureFrames)
    : m_Folder(std::move(folder)), m_Capture(std::move(captureFrames)), m_Pending(std::make_shared<Pending>())
{
}

HeadlessFrameOutput::~HeadlessFrameOutput()
{
    SetLayer(nullptr);
}

void HeadlessFrameOutput::SetLayer(CAEAGLLayer* layer)
{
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
    // The handler runs on the presenting thread: it names the frame from the
    // queue the main thread filled.
    m_Layer->setFrameHandler([pending = m_Pending, folder = m_Folder](const CAEAGLLayerFrame& frame) {
        int64_t number = -1;
        {
            std::lock_guard<std::mutex> lock(pending->mutex);
            if (pending->frames.empty())
                return;
            number = pending->frames.front();
            pending->frames.pop_front();
        }
        const std::string path = InFolder(folder, CaptureFileName(number));
        if (!WriteFrame(path, frame))
            PlatformLog("kestu-player: the frame could not be written to '%s'\n", path.c_str());
    });
}

void HeadlessFrameOutput::BeforeFrame(int64_t frame)
{
    while (m_NextCapture < m_Capture.size() && m_Capture[m_NextCapture] < frame)
        ++m_NextCapture;
    if (!m_Layer || m_Folder.empty() || m_NextCapture >= m_Capture.size() || m_Capture[m_NextCapture] != frame)
        return;
    ++m_NextCapture;
    // An earlier frame still to be presented would take this frame's capture.
    if (m_PresentWait)
        m_PresentWait();
    {
        std::lock_guard<std::mutex> lock(m_Pending->mutex);
        m_Pending->frames.push_back(frame);
    }
    m_Layer->requestFrameCapture();
}

void HeadlessFrameOutput::AfterFrame()
{
    if (!m_Layer || !m_Layer->isFrameCapturePending())
        return;
    if (m_PresentWait)
    {
        m_PresentWait();
        if (!m_Layer->isFrameCapturePending())
            return;
    }
    m_Layer->cancelFrameCapture();
    std::lock_guard<std::mutex> lock(m_Pending->mutex);
    m_Pending->frames.clear();
}

void HeadlessFrameOutput::WriteLastFrame()
{
    if (!m_Layer || m_Folder.empty())
        return;
    if (m_PresentWait)
        m_PresentWait();
    CAEAGLLayerFrame frame;
    bool read = false;
    const std::function<void()> readBack = [&] { read = m_Layer->readPresentedFrame(frame); };
    if (m_ReadBackScope)
        m_ReadBackScope(readBack);
    else
        readBack();
    if (!read)
        return;
    const std::string path = InFolder(m_Folder, kLastFrameName);
    if (!WriteFrame(path, frame))
        PlatformLog("kestu-player: the frame could not be written to '%s'\n", path.c_str());
}

std::string HeadlessFrameOutput::CaptureFileName(int64_t frame)
{
    char name[40];
    std::snprintf(name, sizeof(name), "frame-%06lld.png", static_cast<long long>(frame));
    return name;
}

bool HeadlessFrameOutput::WriteFrame(const std::string& path, const CAEAGLLayerFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0 || frame.pixels.size() < static_cast<size_t>(frame.width) * frame.height * 4)
        return false;
    // The frame's rows are kept bottom first: the PNG's rows are walked from the top.
    const UIImageRef image = UIImage::imageWithRGBARows(static_cast<uint32_t>(frame.width), static_cast<uint32_t>(frame.height), frame.row(0),
                                                        -static_cast<ptrdiff_t>(frame.rowBytes()));
    if (!image)
        return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(image->pngData().data(), static_cast<std::streamsize>(image->pngData().size()));
    return static_cast<bool>(file);
}
