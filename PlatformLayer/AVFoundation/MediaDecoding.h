#pragma once
// The decoding underneath the media stack, over FFmpeg (whose headers stay
// in MediaDecoding.cpp): probing a container's tracks, and reading one video
// track's frames as BGRA pixel buffers in order. A decoder is used by one
// thread at a time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlatformLayer/AVFoundation/CMTime.h"
#include "PlatformLayer/AVFoundation/CVPixelBuffer.h"

// Where a container's bytes come from: a path, or a size and a positioned read.
struct MediaByteSource
{
    std::string path;
    uint64_t size = 0;
    // Bytes read at the offset into the buffer; 0 at the end or on failure.
    std::function<size_t(uint64_t offset, void* buffer, size_t count)> readAt;
};

struct MediaTrackFacts
{
    int32_t trackID = 0;  // 1-based, in container order
    int32_t streamIndex = 0;
    bool isVideo = false;
    bool isAudio = false;
    double width = 0.0;
    double height = 0.0;
    int32_t naturalTimeScale = 0;
    CMTime duration = kCMTimeZero;
    float nominalFrameRate = 0.0f;
    std::string languageCode;
    uint32_t channels = 0;
    double sampleRate = 0.0;
    uint32_t codecTag = 0;
};

struct MediaProbe
{
    std::vector<MediaTrackFacts> tracks;
    CMTime duration = kCMTimeZero;
};

// False with a reason when the bytes are no container FFmpeg can open.
bool ProbeMedia(const MediaByteSource& source, MediaProbe& probe, std::string& error);

class VideoFrameDecoder
{
public:
    static std::unique_ptr<VideoFrameDecoder> Open(const MediaByteSource& source, int32_t streamIndex, std::string& error);
    virtual ~VideoFrameDecoder() = default;
    // The next frame in presentation order converted to BGRA, null at the end.
    virtual CMSampleBufferRef NextFrame() = 0;
    // The frames decoded so far.
    virtual int64_t FramesDecoded() const = 0;
};

// One audio track decoded in order and converted to planar 32-bit floats at
// the track's own rate and channel count (swresample).
class AudioSampleDecoder
{
public:
    static std::unique_ptr<AudioSampleDecoder> Open(const MediaByteSource& source, int32_t streamIndex, std::string& error);
    virtual ~AudioSampleDecoder() = default;
    virtual uint32_t Channels() const = 0;
    virtual double SampleRate() const = 0;
    // Up to `frames` frames into one plane per channel (resized to what was read); 0 at the end.
    virtual size_t Read(std::vector<std::vector<float>>& planes, size_t frames) = 0;
};

// Test clips, made by the tests with FFmpeg's encoders: MPEG-4 Part 2 (or
// H.264) video of one colour per frame and AAC sines, in an MP4 container.
struct TestClipFormat
{
    int32_t width = 64;
    int32_t height = 48;
    int32_t framesPerSecond = 10;
    // One 0xRRGGBB colour per frame; the clip lasts as many frames.
    std::vector<uint32_t> colours;
    // Each frame's colour shaded by column and row, so that no two
    // neighbouring columns match and a column a converter skips shows.
    bool shaded = false;
    // H.264 through libx264 instead of MPEG-4 Part 2.
    bool h264 = false;
    // 0: no audio track.
    int32_t audioChannels = 0;
    int32_t audioSampleRate = 48000;
    double sineHertz = 440.0;
};
bool WriteTestClip(const std::string& path, const TestClipFormat& format, std::string& error);

// FFmpeg's plain decode and BGRA conversion of every frame of a file, as a
// benchmark peer and a reference: each frame, when asked, goes to `frame`
// (rows bytesPerRow apart). The frames decoded, -1 when the file cannot be decoded.
using PlainDecodedFrame = std::function<void(const uint8_t* bgra, int32_t bytesPerRow, int32_t width, int32_t height)>;
int64_t DecodeAllFramesWithPlainLoop(const std::string& path, const PlainDecodedFrame& frame = {});
