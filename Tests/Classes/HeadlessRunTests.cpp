/*
 * Checks the work around a headless run: telling a finished WAV file from a broken one, resolving
 * the bundle folder, preparing the output, and wording the closing summary with its median frame
 * time. The file tests build real folders and files in a temporary folder and compare the exact
 * paths and messages. The summary and median tests are plain calculations on given numbers and
 * touch no files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Headless/HeadlessOptions.h"
#include "Classes/Headless/HeadlessRunFolders.h"
#include "Classes/Headless/HeadlessRunSummary.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Writes the lowest byte first, as WAV files need, whatever the machine's own byte order. Zero
// bytes stay in the string because it is built from a list of characters, not from a C string.
std::string Little32(uint32_t value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF), static_cast<char>((value >> 16) & 0xFF),
            static_cast<char>(value >> 24)};
}

std::string Little16(uint16_t value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// The canonical 44-byte header of 32-bit float stereo at 48 kHz, with the
// sizes it states, then the data bytes.
std::string Wav(uint32_t statedDataBytes, size_t dataBytes)
{
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 plus the data. A stereo
    // float frame takes 2 * 4 = 8 bytes, which gives the block size and the byte rate of 48000 *
    // 8. The stated and the real data length are separate so that they can disagree.
    return "RIFF" + Little32(36 + statedDataBytes) + "WAVE" + "fmt " + Little32(16) + Little16(3) + Little16(2) + Little32(48000) +
           Little32(48000 * 8) + Little16(8) + Little16(32) + "data" + Little32(statedDataBytes) + std::string(dataBytes, '\0');
}

TEST(HeadlessRun, AWavFileIsWholeWhenItsHeaderStatesItsLength)
{
    const TemporaryFolder folder;
    struct Case
    {
        const char* name;
        std::string bytes;
        bool whole;
    };
    // 800 frames make 6400 data bytes. The file cut short holds 6396 of them under a header that
    // states 6400; the one never closed states 0 while 6400 follow.
    const Case cases[] = {
        {"closed", Wav(800 * 8, 800 * 8), true},
        {"empty but closed", Wav(0, 0), true},
        {"never closed: the opening header", Wav(0, 800 * 8), false},
        {"cut short", Wav(800 * 8, 800 * 8 - 4), false},
        {"shorter than a header", Wav(0, 0).substr(0, 40), false},
        {"no RIFF file", "RIFX" + Wav(16, 16).substr(4), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Join("audio.wav");
        TemporaryFolder::WriteFile(path, c.bytes);
        EXPECT_EQ(IsCompleteWavFile(path), c.whole);
    }
    EXPECT_FALSE(IsCompleteWavFile(folder.Join("missing.wav")));
}

TEST(HeadlessRun, TheBundleMustHoldDataAndMayBeNamedByIt)
{
    const TemporaryFolder folder;
    std::filesystem::create_directories(folder.Join("game/Data"));
    TemporaryFolder::MakeFolder(folder.Join("empty"));
    // The resolved bundle is compared as text, so the expected path has to be in normal form too.
    const std::string game = std::filesystem::path(folder.Join("game")).lexically_normal().string();
    struct Case
    {
        std::string bundle;
        std::string resolved;  // empty: refused
    };
    // Naming Data itself gives its parent, with or without a trailing slash or a ./ in between. A
    // path that merely ends in Data is refused when the folder does not exist.
    const Case cases[] = {
        {folder.Join("game"), game},
        {folder.Join("game/"), game},
        {folder.Join("game/Data"), game},
        {folder.Join("game/Data/"), game},
        {folder.Join("game/./Data"), game},
        {folder.Join("empty"), ""},
        {folder.Join("missing/Data"), ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bundle);
        HeadlessOptions options;
        options.bundle = c.bundle;
        std::string error;
        EXPECT_EQ(PrepareHeadlessRunFolders(options, error), !c.resolved.empty()) << error;
        if (!c.resolved.empty())
            EXPECT_EQ(options.bundle, c.resolved);
        else
            EXPECT_EQ(error, "no Data/ folder in " + c.bundle + ": write one with kestu-content --out " + c.bundle + ", or pass --bundle DIR");
    }
}

TEST(HeadlessRun, TheOutputIsMadeOrCheckedBeforeTheRun)
{
    const TemporaryFolder folder;
    std::filesystem::create_directories(folder.Join("game/Data"));
    struct Case
    {
        std::string output;
        std::vector<int64_t> capture;
        std::string error;  // empty: accepted
        std::string frameFolder;
        std::string audio;
    };
    // A trailing slash asks for a folder, and missing levels are made, here both made and run. An
    // existing folder is recognised without the slash. Another name is an audio file: its missing
    // parent is not made, and it cannot take captured frames, even though sound.wav does not exist
    // yet.
    const Case cases[] = {
        {"", {}, "", "", ""},
        {folder.Join("made/run/"), {1}, "", folder.Join("made/run/"), folder.Join("made/run/audio.wav")},
        {folder.Join("game"), {}, "", folder.Join("game"), folder.Join("game/audio.wav")},
        {folder.Join("sound.wav"), {}, "", "", folder.Join("sound.wav")},
        {folder.Join("missing/sound.wav"), {}, "cannot write the audio file " + folder.Join("missing/sound.wav") + ": No such file or directory"},
        {folder.Join("game/Data/globalgamemanagers/"), {}, "cannot make the output folder " + folder.Join("game/Data/globalgamemanagers/") + ": "},
        {"", {0}, "--capture needs an --output folder to write the frames into"},
        {folder.Join("sound.wav"), {0},
         "--capture needs an --output folder to write the frames into, but " + folder.Join("sound.wav") + " is a file (a folder's name ends in /)"},
    };
    // A file where a folder is asked for.
    TemporaryFolder::WriteFile(folder.Join("game/Data/globalgamemanagers"), "x");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.output);
        HeadlessOptions options;
        options.bundle = folder.Join("game");
        options.output = c.output;
        options.captureFrames = c.capture;
        std::string error;
        EXPECT_EQ(PrepareHeadlessRunFolders(options, error), c.error.empty()) << error;
        // Compares only the start, because the message for a folder that cannot be made goes on
        // with a reason the table leaves out.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        if (!c.error.empty())
            continue;
        EXPECT_EQ(HeadlessFrameFolder(options.output), c.frameFolder);
        if (!c.output.empty())
            EXPECT_EQ(HeadlessAudioPath(options.output), c.audio);
        EXPECT_FALSE(std::filesystem::exists(folder.Join("sound.wav"))) << "the check writes nothing";
    }
}

TEST(HeadlessRun, TheSummaryGivesFramesTimeRateMedianFrameAndFiles)
{
    HeadlessRunFiles files;
    EXPECT_EQ(HeadlessRunSummary(300, 4.0, 0.0133, files), "kestu-player: 300 frames in 4.00 s (75.0 frames/s, median frame 13.3 ms); wrote no files");
    files.folder = "run";
    files.lastFrame = true;
    files.audio = "run/audio.wav";
    EXPECT_EQ(HeadlessRunSummary(3, 0.5, 0.25, files),
              "kestu-player: 3 frames in 0.50 s (6.0 frames/s, median frame 250.0 ms); wrote run/last-frame.png and run/audio.wav");
    files.captures = 2;
    // No elapsed time gives a rate of 0.0 instead of a division by zero, and a negative median
    // drops that part of the text.
    EXPECT_EQ(HeadlessRunSummary(0, 0.0, -1.0, files),
              "kestu-player: 0 frames in 0.00 s (0.0 frames/s); wrote 2 captured frames (run/frame-*.png), run/last-frame.png and run/audio.wav");
}

TEST(HeadlessRun, TheMedianFrameIsTheMiddleIntervalBetweenFrameEnds)
{
    struct Case
    {
        std::vector<double> ends;
        double median;
    };
    // Fewer than two frame ends hold no interval, which gives -1. The last case has the intervals
    // 0.01, 0.02, 0.03 and 0.04, so the median is (0.02 + 0.03) / 2 = 0.025.
    const Case cases[] = {
        {{}, -1.0},
        {{0.5}, -1.0},
        {{0.0, 0.016}, 0.016},
        // One long frame (a load) does not move the median.
        {{0.0, 0.016, 0.032, 0.532, 0.548}, 0.016},
        // An even count takes the mean of the two middle intervals.
        {{0.0, 0.01, 0.03, 0.06, 0.10}, 0.025},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.ends.size() << " frame ends");
        EXPECT_NEAR(MedianFrameSeconds(c.ends), c.median, 1e-12);
    }
}
} // namespace
