/*
 * Compares a frame with a kept PNG and leaves image files behind when they disagree. The frame is
 * first flipped to top row first, the order ReadTestPNGFile returns and WritePNG expects, and the
 * later steps use that copy. An unreadable PNG or a different size ends the comparison early, with
 * the frame written but no difference image. Otherwise one pass counts the off pixels and builds
 * the difference image, which reaches the disk only when the count is over the limit.
 */
#include "Tests/Support/Images/GoldenImage.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Tests/Support/Images/TestPNG.h"

namespace
{
// Inclusive: a channel difference of 2 passes, 3 makes the pixel off.
constexpr int kChannelTolerance = 2;
// For 640 x 480, 307200 pixels, the limit is 307.2, so 307 off pixels pass and 308 fail.
constexpr double kMaxOffFraction = 0.001;
constexpr const char* kFailureFolder = "golden-failures";

std::vector<uint8_t> TopRowFirst(int32_t width, int32_t height, const std::vector<uint8_t>& bottomFirst)
{
    std::vector<uint8_t> rows(bottomFirst.size());
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // With height 3, row 0 goes to row 2, row 1 stays and row 2 goes to row 0. The input must hold
    // width * height * 4 bytes.
    for (int32_t y = 0; y < height; ++y)
        std::copy_n(&bottomFirst[static_cast<size_t>(y) * rowBytes], rowBytes, &rows[static_cast<size_t>(height - 1 - y) * rowBytes]);
    return rows;
}

void WritePNG(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& topFirst)
{
    TestPNGLayout layout;
    layout.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is reported.
    std::ofstream(path, std::ios::binary) << EncodeTestPNG(static_cast<uint32_t>(width), static_cast<uint32_t>(height), layout, topFirst);
}

std::string WriteFailure(const std::string& name, int32_t width, int32_t height, const std::vector<uint8_t>& frame, const std::vector<uint8_t>* diff)
{
    std::filesystem::create_directories(kFailureFolder);
    const std::string framePath = std::string(kFailureFolder) + "/" + name + ".png";
    WritePNG(framePath, width, height, frame);
    if (diff != nullptr)
        WritePNG(std::string(kFailureFolder) + "/" + name + "-diff.png", width, height, *diff);
    return std::filesystem::absolute(framePath).string();
}
} // namespace

::testing::AssertionResult MatchesGoldenImage(const std::string& goldenPath, const std::string& name, int32_t width, int32_t height,
                                              const std::vector<uint8_t>& rgbaBottomFirst)
{
    const std::vector<uint8_t> frame = TopRowFirst(width, height, rgbaBottomFirst);
    uint32_t goldenWidth = 0, goldenHeight = 0;
    std::vector<uint8_t> golden;
    if (!ReadTestPNGFile(goldenPath, goldenWidth, goldenHeight, golden))
        return ::testing::AssertionFailure() << "no kept image at " << goldenPath << "; the frame is "
                                             << WriteFailure(name, width, height, frame, nullptr);
    // The loop below indexes golden with offsets taken from frame, so the sizes must agree first.
    if (goldenWidth != static_cast<uint32_t>(width) || goldenHeight != static_cast<uint32_t>(height))
        return ::testing::AssertionFailure() << "the kept image is " << goldenWidth << " x " << goldenHeight << ", the frame " << width << " x "
                                             << height << "; the frame is " << WriteFailure(name, width, height, frame, nullptr);

    std::vector<uint8_t> diff(frame.size());
    size_t off = 0;
    int worst = 0;
    for (size_t pixel = 0; pixel < frame.size(); pixel += 4)
    {
        int largest = 0;
        // Alpha counts towards the difference too, though the difference image itself is opaque.
        for (size_t channel = 0; channel < 4; ++channel)
            largest = std::max(largest, std::abs(int(frame[pixel + channel]) - int(golden[pixel + channel])));
        worst = std::max(worst, largest);
        const bool isOff = largest > kChannelTolerance;
        off += isOff ? 1 : 0;
        // An off pixel becomes 255, 0, 0; in the others each colour channel is quartered, so 200
        // becomes 50.
        for (size_t channel = 0; channel < 3; ++channel)
            diff[pixel + channel] = isOff ? (channel == 0 ? 255 : 0) : static_cast<uint8_t>(frame[pixel + channel] / 4);
        diff[pixel + 3] = 255;
    }
    const size_t pixels = frame.size() / 4;
    if (static_cast<double>(off) <= kMaxOffFraction * static_cast<double>(pixels))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << off << " of " << pixels << " pixels differ from " << goldenPath << " (largest channel difference "
                                         << worst << "); the frame is " << WriteFailure(name, width, height, frame, &diff);
}
