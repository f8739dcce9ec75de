/*
 * Writes small test clips into a temporary folder, probes them for their tracks and decodes them
 * to the last frame, comparing pixels and times with what was written. The stream index found by
 * the probe is what opens the decoder, so probing comes first. Clips are read from a path or
 * through a callback that exposes a range of a larger buffer. The last test compares whole frames
 * with those of a separate plain decode loop, after both are packed to the same row length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

#include "PlatformLayer/AVFoundation/MediaDecoding.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Each colour is packed as red, green, blue from the high byte down. Frame 1 gives red 53, green
// 244 and blue 137. The masks wrap values that leave a byte: red at frame 5 is 265, kept as 9, and
// green at frame 24 is -9, kept as 247. Neighbouring frames differ by far more than the tolerance
// in Near, so a skipped or repeated frame shows.
std::vector<uint32_t> ColourFrames(int count)
{
    std::vector<uint32_t> colours;
    for (int i = 0; i < count; ++i)
        colours.push_back(((i * 53) & 0xff) << 16 | ((255 - i * 11) & 0xff) << 8 | ((i * 97 + 40) & 0xff));
    return colours;
}

// Lossy coding and colour conversion shift values a little, hence a tolerance. The casts to int
// matter: with an unsigned operand a negative difference would wrap to a huge number.
bool Near(uint8_t a, uint32_t b) { return std::abs(static_cast<int>(a) - static_cast<int>(b)) <= 12; }

TEST(MediaDecoding, ColourClipProbesAndDecodesFrameByFrame)
{
    TemporaryFolder folder;
    TestClipFormat format;
    // Twenty frames at the 10 frames per second checked below make the 2.0 seconds expected of the
    // track.
    format.colours = ColourFrames(20);
    std::string error;
    const std::string path = folder.Join("colours.mp4");
    ASSERT_TRUE(WriteTestClip(path, format, error)) << error;

    MediaProbe probe;
    ASSERT_TRUE(ProbeMedia(MediaByteSource{path, 0, {}}, probe, error)) << error;
    ASSERT_EQ(probe.tracks.size(), 1u);
    const MediaTrackFacts& video = probe.tracks[0];
    EXPECT_TRUE(video.isVideo);
    EXPECT_EQ(video.width, 64.0);
    EXPECT_EQ(video.height, 48.0);
    EXPECT_FLOAT_EQ(video.nominalFrameRate, 10.0f);
    EXPECT_NEAR(CMTimeGetSeconds(video.duration), 2.0, 1e-9);

    auto decoder = VideoFrameDecoder::Open(MediaByteSource{path, 0, {}}, video.streamIndex, error);
    ASSERT_NE(decoder, nullptr) << error;
    for (int i = 0; i < 20; ++i)
    {
        CMSampleBufferRef sample = decoder->NextFrame();
        ASSERT_NE(sample, nullptr) << i;
        EXPECT_EQ(CMTimeCompare(sample->presentationTime, CMTimeMake(i, 10)), 0) << i;
        // The middle of the 64x48 picture: row 24, column 32, four bytes a pixel, so byte 6272.
        // The offset counts 64 pixels per row and so relies on rows of this width having no
        // padding.
        const uint8_t* pixel = CVPixelBufferGetBaseAddress(sample->imageBuffer) + (24 * 64 + 32) * 4;
        const uint32_t colour = format.colours[i];
        // Memory holds blue, green, red, alpha, while the expected colour has red in its high
        // byte, so the channels are matched in reverse.
        EXPECT_TRUE(Near(pixel[0], colour & 0xff) && Near(pixel[1], (colour >> 8) & 0xff) && Near(pixel[2], colour >> 16))
            << "frame " << i << ": " << int(pixel[2]) << "," << int(pixel[1]) << "," << int(pixel[0]);
        EXPECT_EQ(pixel[3], 255);
    }
    // After the last frame the decoder answers null, which the loops in the other tests use as
    // their end.
    EXPECT_EQ(decoder->NextFrame(), nullptr);
}

TEST(MediaDecoding, AudioTracksAndAClipInsideALargerFile)
{
    TemporaryFolder folder;
    std::string error;
    // The channel count is also part of the file name, so the three clips do not overwrite each
    // other in the shared folder.
    for (int channels : {1, 2, 6})
    {
        TestClipFormat format;
        format.colours = ColourFrames(4);
        format.audioChannels = channels;
        const std::string path = folder.Join("sine" + std::to_string(channels) + ".mp4");
        ASSERT_TRUE(WriteTestClip(path, format, error)) << error;
        MediaProbe probe;
        ASSERT_TRUE(ProbeMedia(MediaByteSource{path, 0, {}}, probe, error)) << error;
        ASSERT_EQ(probe.tracks.size(), 2u);
        EXPECT_TRUE(probe.tracks[1].isAudio);
        EXPECT_EQ(probe.tracks[1].channels, static_cast<uint32_t>(channels));
        EXPECT_EQ(probe.tracks[1].sampleRate, 48000.0);
    }

    TestClipFormat format;
    format.colours = ColourFrames(6);
    const std::string clip = folder.Join("inner.mp4");
    ASSERT_TRUE(WriteTestClip(clip, format, error)) << error;
    // The clip sits behind 1000 foreign bytes and in front of 500 more. A read that ignored the
    // clip's start or end would pick up filler.
    const std::string bytes = std::string(1000, 'x') + TemporaryFolder::ReadFile(clip) + std::string(500, 'y');
    const size_t clipSize = bytes.size() - 1500;
    MediaByteSource source;
    source.size = clipSize;
    // Offsets are relative to the clip, so 1000 is added to reach the buffer. A read crossing the
    // end is cut short and one starting at the end returns 0. The lambda holds bytes and clipSize
    // by reference, so both have to outlive the decoder.
    source.readAt = [&](uint64_t offset, void* buffer, size_t count) -> size_t {
        if (offset >= clipSize)
            return 0;
        const size_t n = std::min<size_t>(count, clipSize - offset);
        std::memcpy(buffer, bytes.data() + 1000 + offset, n);
        return n;
    };
    MediaProbe probe;
    ASSERT_TRUE(ProbeMedia(source, probe, error)) << error;
    auto decoder = VideoFrameDecoder::Open(source, probe.tracks[0].streamIndex, error);
    ASSERT_NE(decoder, nullptr) << error;
    int frames = 0;
    while (decoder->NextFrame() != nullptr)
        ++frames;
    EXPECT_EQ(frames, 6);

    EXPECT_FALSE(ProbeMedia(MediaByteSource{folder.Join("missing.mp4"), 0, {}}, probe, error));
    EXPECT_FALSE(error.empty());
}
} // namespace

namespace
{
// Every frame's visible pixels, rows packed.
using PackedFrames = std::vector<std::vector<uint8_t>>;

// Copies only the visible part of each row, so frames with different row padding can be compared
// byte for byte. At 66x38 a row keeps 264 bytes and the frame 10032, whatever bytesPerRow is.
void AppendPacked(PackedFrames& frames, const uint8_t* bgra, size_t bytesPerRow, int32_t width, int32_t height)
{
    std::vector<uint8_t>& packed = frames.emplace_back(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(packed.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4, bgra + static_cast<size_t>(y) * bytesPerRow,
                    static_cast<size_t>(width) * 4);
}

// Widths that are no multiple of 8 are where a converter writing whole
// vectors into rows of exactly width x 4 bytes left the last columns alone.
TEST(MediaDecoding, FramesOfAnyWidthDecodeEqualToAPlainDecodeAndConvert)
{
    struct Clip
    {
        const char* name;
        int32_t width, height;
        // Both widths leave a remainder when divided by 8: 66 leaves 2 and 854 leaves 6.
        bool h264;
    } clips[] = {{"66x38 MPEG-4", 66, 38, false}, {"854x480 H.264", 854, 480, true}};
    TemporaryFolder folder;
    for (const Clip& clip : clips)
    {
        SCOPED_TRACE(clip.name);
        TestClipFormat format;
        format.width = clip.width;
        format.height = clip.height;
        format.colours = ColourFrames(29);
        format.shaded = true;
        format.h264 = clip.h264;
        std::string error;
        const std::string path = folder.Join(std::string(clip.h264 ? "h264" : "mpeg4") + ".mp4");
        ASSERT_TRUE(WriteTestClip(path, format, error)) << error;

        PackedFrames plain;
        // The reference frames come first. The assertion on 29 keeps a short decode from passing
        // as a matching pair of short lists.
        ASSERT_EQ(DecodeAllFramesWithPlainLoop(path, [&](const uint8_t* bgra, int32_t bytesPerRow, int32_t width, int32_t height) {
                      AppendPacked(plain, bgra, static_cast<size_t>(bytesPerRow), width, height);
                  }),
                  29);
        MediaProbe probe;
        ASSERT_TRUE(ProbeMedia(MediaByteSource{path, 0, {}}, probe, error)) << error;
        auto decoder = VideoFrameDecoder::Open(MediaByteSource{path, 0, {}}, probe.tracks[0].streamIndex, error);
        ASSERT_NE(decoder, nullptr) << error;
        PackedFrames ours;
        while (CMSampleBufferRef sample = decoder->NextFrame())
        {
            const CVPixelBufferRef& image = sample->imageBuffer;
            ASSERT_EQ(image->width, clip.width);
            ASSERT_EQ(image->height, clip.height);
            ASSERT_EQ(CVPixelBufferGetBytesPerRow(image) % kCVPixelBufferRowAlignment, 0u);
            EXPECT_GE(CVPixelBufferGetBytesPerRow(image), static_cast<size_t>(clip.width) * 4);
            // The stride is taken from the buffer, since aligned rows may be longer than width x
            // 4.
            AppendPacked(ours, CVPixelBufferGetBaseAddress(image), CVPixelBufferGetBytesPerRow(image), image->width, image->height);
        }
        // Equal counts have to be asserted before the loop, which indexes plain with positions
        // from ours.
        ASSERT_EQ(ours.size(), plain.size());
        // Counting the matches makes a failure print one number instead of the bytes of whole
        // frames.
        int matching = 0;
        for (size_t i = 0; i < ours.size(); ++i)
            matching += ours[i] == plain[i] ? 1 : 0;
        EXPECT_EQ(matching, 29);
    }
}
}
