#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/SharedContent.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/Images/TestPNG.h"
#include "Tests/Support/TemporaryFolder.h"

// The built player on the builder's whole data, playing the first game's
// replay on a stepped clock with a fixed seed: through the intro and the
// menu into level 1, whose frame at a fixed number is a kept image (on the
// stepped clock the game scene's background load ends on a fixed frame).
namespace
{
constexpr int kGoldenFrame = 720;

std::vector<std::string> StableLines(const std::string& output);

// The error shader's colour, which no material of the game draws in.
bool IsErrorMagenta(const uint8_t* pixel) { return pixel[0] > 200 && pixel[1] < 64 && pixel[2] > 200; }

TEST(GameFrameProcess, TheFirstGamesReplayReachesLevelOneAndDrawsTheKeptFrame)
{
    const TemporaryFolder bundle;
    const TemporaryFolder output;
    const ChildProcessResult content = WriteSharedContent(KESTU_CONTENT_BINARY, {}, bundle.Path(), output.Join("content.log"));
    ASSERT_EQ(content.status, 0) << content.output;
    const std::string frame = std::to_string(kGoldenFrame);
    char captured[32];
    std::snprintf(captured, sizeof(captured), "frame-%06d.png", kGoldenFrame);
    // Run twice with the same options: the same log and the same pixels.
    std::vector<std::string> logs;
    std::vector<std::vector<uint8_t>> frames;
    uint32_t width = 0;
    uint32_t height = 0;
    for (int runIndex = 0; runIndex < 2; ++runIndex)
    {
        const std::string folder = output.Join("run-" + std::to_string(runIndex));
        ASSERT_TRUE(std::filesystem::create_directories(folder));
        const ChildProcessResult run = RunChildProcess({KESTU_PLAYER_BINARY, "--bundle", bundle.Path(), "--frames", std::to_string(kGoldenFrame + 1),
                                                        "--frame-step", "0.0166666667", "--seed", "1", "--game-service", "missing", "--input",
                                                        std::string(KESTU_SOURCE_DIR) + "/Content/Replays/first-game.txt", "--capture", frame,
                                                        "--output", folder + "/"},
                                                       folder + "/player.log");
        ASSERT_EQ(run.status, 0) << run.output;
        // Without the game service the game plays on into level 1.
        EXPECT_EQ(OutputLinesWith(run.output, "Could not sign in to the game service.").size(), 2u) << "the menu and the game scene";
        EXPECT_EQ(OutputLinesWith(run.output, "Arena extent 22 for level 1").size(), 1u) << run.output;
        logs.push_back(run.output);
        std::vector<uint8_t> topFirst;
        ASSERT_TRUE(ReadTestPNGFile(folder + "/" + captured, width, height, topFirst)) << run.output;
        frames.push_back(std::move(topFirst));
    }
    EXPECT_EQ(StableLines(logs[0]), StableLines(logs[1]));
    EXPECT_TRUE(frames[0] == frames[1]) << "the two runs' frames differ";

    const std::vector<uint8_t>& topFirst = frames[0];
    size_t magenta = 0;
    for (size_t at = 0; at + 4 <= topFirst.size(); at += 4)
        magenta += IsErrorMagenta(&topFirst[at]) ? 1 : 0;
    EXPECT_EQ(magenta, 0u) << "pixels in the error shader's colour";
    std::vector<uint8_t> bottomFirst(topFirst.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(bottomFirst.data() + y * stride, topFirst.data() + (height - 1 - y) * stride, stride);
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Classes/Player/Golden/GameFirstLevel.png", "GameFirstLevel",
                                   static_cast<int32_t>(width), static_cast<int32_t>(height), bottomFirst));
}

// The frames it takes the replay to end in the menu's leaderboard.
constexpr int kWholeGameFrames = 4000;
// The final score of the replay's game: 14 breaks and their combos, five
// gems, level 1's accuracy and pickup tallies at its multiplier of 13.
constexpr const char* kFinalScore = "16890";

// The largest magnitude of the samples of the player's float WAV file (its
// 44-byte header, then interleaved 32-bit floats) and the sample frame it is
// in; -1 when the file cannot be read.
float LoudestWavSample(const std::string& path, size_t& frame)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return -1.0f;
    uint8_t header[44];
    std::vector<float> samples;
    if (std::fread(header, 1, sizeof(header), file) == sizeof(header))
    {
        float block[4096];
        for (size_t n; (n = std::fread(block, sizeof(float), 4096, file)) > 0;)
            samples.insert(samples.end(), block, block + n);
    }
    std::fclose(file);
    if (samples.empty())
        return -1.0f;
    const uint32_t channels = header[22] | (header[23] << 8);
    if (channels == 0)
        return -1.0f;
    float loudest = 0.0f;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        if (std::fabs(samples[i]) > loudest)
        {
            loudest = std::fabs(samples[i]);
            frame = i / channels;
        }
    }
    return loudest;
}

// A game service that knows only its local player, as a first run leaves it.
constexpr const char* kFreshServiceDocument = R"({"localPlayer": {"playerID": "G:0000000001", "alias": "Player", "underage": false, "friends": []}})";

// A log as two runs with the same options agree on it: its messages
// without the start-up address, the timings and the stored dates, which
// differ from run to run, and without the stack traces under them. The game
// service's answers keep their place: the stepped clock waits for them at
// the end of each frame.
std::vector<std::string> StableLines(const std::string& output)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < output.size())
    {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        bool skipped = line.empty() || line[0] == ' ' || line.rfind("KestuEngine.", 0) == 0 || line.rfind("(Filename:", 0) == 0 ||
                       line.find("(at ") != std::string::npos;
        for (const char* marker : {"registered vurdel modules", "UnloadTime:", "Total:", " frames in ", " +0000"})
            skipped = skipped || line.find(marker) != std::string::npos;
        if (!skipped)
            lines.push_back(line);
    }
    return lines;
}

// Where the first line from the offset on that is a logged direction, such
// as "(-0.6, 0.8, 0.1)", begins.
size_t FindHeadingLine(const std::string& log, size_t from)
{
    for (size_t at = log.find("\n(", from); at != std::string::npos; at = log.find("\n(", at + 1))
    {
        const char next = at + 2 < log.size() ? log[at + 2] : '\0';
        if (next == '-' || (next >= '0' && next <= '9'))
            return at + 1;
    }
    return std::string::npos;
}

// The whole replay without rendering (the game's scripts and physics run as
// they do with it, and the log is the same): level 1 played to its end and
// its tallies, level 2 with the enemy, the four lives lost, the final score
// reported to the local game service, back in the menu the leaderboard.
// Run twice, the logs agree line for line but for timings. The game's mix
// stays within full scale all the way (the level's ends, where the last
// piece breaks among explosions and the music, are its loudest moments).
TEST(GameFrameProcess, TheFirstGamesReplayPlaysBothLevelsToTheLastLifesScoreOnTheLeaderboard)
{
    const TemporaryFolder bundle;
    const TemporaryFolder output;
    const ChildProcessResult content = WriteSharedContent(KESTU_CONTENT_BINARY, {}, bundle.Path(), output.Join("content.log"));
    ASSERT_EQ(content.status, 0) << content.output;
    std::vector<std::string> logs;
    for (int run = 0; run < 2; ++run)
    {
        const std::string store = output.Join("game-service-" + std::to_string(run) + ".json");
        std::FILE* file = std::fopen(store.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(kFreshServiceDocument, file);
        std::fclose(file);
        const std::string audio = output.Join("audio-" + std::to_string(run) + ".wav");
        const ChildProcessResult played =
            RunChildProcess({KESTU_PLAYER_BINARY, "--bundle", bundle.Path(), "--frames", std::to_string(kWholeGameFrames), "--frame-step", "0.0166666667",
                             "--seed", "1", "--game-service", store, "--input", std::string(KESTU_SOURCE_DIR) + "/Content/Replays/first-game.txt",
                             "--output", audio, "-batchmode"},
                            output.Join("player-" + std::to_string(run) + ".log"));
        ASSERT_EQ(played.status, 0) << played.output;
        logs.push_back(played.output);
        size_t loudestFrame = 0;
        const float loudest = LoudestWavSample(audio, loudestFrame);
        EXPECT_GT(loudest, 0.1f) << "the game is heard";
        EXPECT_LT(loudest, 1.0f) << "at sample frame " << loudestFrame << ", in game frame " << loudestFrame / 800;

        // Level 1 begins; its shots count from 1, and from 1 again once the
        // tallies have started level 2.
        const std::string& log = played.output;
        const size_t levelOne = log.find("Arena extent 22 for level 1");
        ASSERT_NE(levelOne, std::string::npos) << log;
        const size_t firstShot = log.find("Shots fired: 1\n", levelOne);
        ASSERT_NE(firstShot, std::string::npos) << log;
        const size_t levelTwo = log.find("Shots fired: 1\n", firstShot + 1);
        ASSERT_NE(levelTwo, std::string::npos) << "no second level" << log;
        // The enemy's marker logs its heading while an enemy is out: only
        // from level 2 on.
        const size_t enemy = FindHeadingLine(log, firstShot);
        ASSERT_NE(enemy, std::string::npos) << "no enemy" << log;
        EXPECT_GT(enemy, levelTwo);
        // The last life's score goes to the service, and the menu's
        // leaderboard shows it.
        const size_t reported = log.find("Final score reported.", enemy);
        ASSERT_NE(reported, std::string::npos) << log;
        const size_t board = log.find(std::string("top scores: 1. Player ") + kFinalScore, reported);
        EXPECT_NE(board, std::string::npos) << log;
        EXPECT_EQ(OutputLinesWith(log, "Signed in to the game service.").size(), 3u) << "the menu, the game and the menu again";
        // The first sign-in completes the achievement; the later two find it
        // complete, and nothing is sent for it again.
        EXPECT_EQ(OutputLinesWith(log, "Achievement progress reported.").size(), 1u) << log;
        EXPECT_EQ(OutputLinesWith(log, "Achievement progress not reported: complete already").size(), 2u) << log;
        EXPECT_EQ(OutputLinesWith(log, "Error").size(), 0u) << log;

        // After the exit the store holds the score.
        std::FILE* kept = std::fopen(store.c_str(), "r");
        ASSERT_NE(kept, nullptr);
        std::string stored;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), kept)) > 0;)
            stored.append(buffer, n);
        std::fclose(kept);
        EXPECT_NE(stored.find(std::string("\"value\": ") + kFinalScore), std::string::npos) << stored;
    }
    const std::vector<std::string> first = StableLines(logs[0]);
    const std::vector<std::string> second = StableLines(logs[1]);
    EXPECT_EQ(first, second);
    EXPECT_GT(first.size(), 1000u) << "the shots and the enemy's headings";
}
} // namespace
