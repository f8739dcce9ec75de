/*
 * Checks the audio file a run left behind and builds the text of the run's closing line. The
 * public functions share no state and can be called in any order. MedianFrameSeconds answers -1
 * when it has no interval to measure, and HeadlessRunSummary takes a negative median as a sign to
 * leave that part out.
 */
#include "Classes/Headless/HeadlessRunSummary.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "Classes/Headless/HeadlessFrameOutput.h"

namespace
{
constexpr size_t kWavHeaderBytes = 44;

// The bytes are little-endian, lowest first: 24 08 00 00 in hex reads as 0x824, or 2084. Each is
// widened before its shift, so a high top byte cannot overflow a signed int.
uint32_t Read32(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) | (static_cast<uint32_t>(bytes[2]) << 16) |
           (static_cast<uint32_t>(bytes[3]) << 24);
}

std::string JoinList(const std::vector<std::string>& items)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i)
    {
        // Two items give "a and b", three give "a, b and c".
        if (i > 0)
            text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}
} // namespace

bool IsCompleteWavFile(const std::string& path)
{
    std::error_code failure;
    // With the error code, a missing file makes this return false instead of throwing.
    const uintmax_t size = std::filesystem::file_size(path, failure);
    if (failure || size < kWavHeaderBytes)
        return false;
    unsigned char header[kWavHeaderBytes];
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(header), sizeof(header)))
        return false;
    // A 1044-byte file must hold 1036 at byte 4, which leaves out the first 8 bytes, and 1000 at
    // byte 40, which leaves out the 44-byte header.
    return std::string(reinterpret_cast<const char*>(header), 4) == "RIFF" && std::string(reinterpret_cast<const char*>(header) + 36, 4) == "data" &&
           Read32(header + 4) + 8u == size && Read32(header + 40) + kWavHeaderBytes == size;
}

double MedianFrameSeconds(const std::vector<double>& frameEnds)
{
    if (frameEnds.size() < 2)
        return -1.0;
    std::vector<double> intervals(frameEnds.size() - 1);
    for (size_t i = 1; i < frameEnds.size(); ++i)
        intervals[i - 1] = frameEnds[i] - frameEnds[i - 1];
    const size_t middle = intervals.size() / 2;
    std::nth_element(intervals.begin(), intervals.begin() + static_cast<std::ptrdiff_t>(middle), intervals.end());
    if (intervals.size() % 2 == 1)
        return intervals[middle];
    const double upper = intervals[middle];
    // nth_element leaves nothing larger before the middle, so the largest value there is the other
    // middle one. Intervals 10, 30, 20, 40 give 30 and 20, hence 25.
    const double lower = *std::max_element(intervals.begin(), intervals.begin() + static_cast<std::ptrdiff_t>(middle));
    return (lower + upper) / 2.0;
}

std::string HeadlessRunSummary(int64_t frames, double seconds, double medianFrameSeconds, const HeadlessRunFiles& files)
{
    const std::filesystem::path folder(files.folder);
    std::vector<std::string> items;
    if (files.captures > 0)
        items.push_back(std::to_string(files.captures) + (files.captures == 1 ? " captured frame (" : " captured frames (") +
                        (folder / "frame-*.png").string() + ")");
    if (files.lastFrame)
        items.push_back((folder / HeadlessFrameOutput::kLastFrameName).string());
    if (!files.audio.empty())
        items.push_back(files.audio);

    char timing[128];
    int length = std::snprintf(timing, sizeof(timing), "%lld frames in %.2f s (%.1f frames/s", static_cast<long long>(frames), seconds,
                               seconds > 0.0 ? static_cast<double>(frames) / seconds : 0.0);
    // snprintf returns the length it wanted, not what fitted, so the length is checked before it
    // serves as an offset.
    if (medianFrameSeconds >= 0.0 && length > 0 && static_cast<size_t>(length) < sizeof(timing))
        length += std::snprintf(timing + length, sizeof(timing) - static_cast<size_t>(length), ", median frame %.1f ms", medianFrameSeconds * 1000.0);
    if (length > 0 && static_cast<size_t>(length) < sizeof(timing))
        std::snprintf(timing + length, sizeof(timing) - static_cast<size_t>(length), ")");
    return std::string("kestu-player: ") + timing + "; " + (items.empty() ? std::string("wrote no files") : "wrote " + JoinList(items));
}
