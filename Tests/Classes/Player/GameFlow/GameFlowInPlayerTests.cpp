#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/SharedContent.h"
#include "Tests/Support/Images/TestPNG.h"
#include "Tests/Support/TemporaryFolder.h"

// The game played as a player plays it: the player on the content builder's
// data, taps from a replay on a stepped clock of ten frames a second, and
// every panel, dialogue and button read back from captured frames where its
// buttons are drawn, and from the log for what a tap made happen (a level
// begun, a score reported, the leaderboard shown). Two runs, started side
// by side: the menu's panels and switches and the pause dialogues between
// three games quit to the menu, and one game lost to its last life.
namespace game_flow_tests
{
constexpr const char* kFrameStep = "0.1";

// Touches in points of the 568 x 320 screen, origin at the top left.
struct Point
{
    float x;
    float y;
};
constexpr Point kPlay{284, 210};
constexpr Point kHowToPlay{119, 225};
constexpr Point kControls{449, 225};
constexpr Point kCredits{449, 275};
constexpr Point kSound{119, 275};
constexpr Point kScores{284, 275};
constexpr Point kBack{284, 245};
constexpr Point kPause{518, 25};
// The pause panel's Resume and Quit, the quit dialogue's Yes and No.
constexpr Point kResume{239, 180};
constexpr Point kQuit{329, 180};
constexpr Point kYes = kResume;
constexpr Point kNo = kQuit;

struct Tap
{
    int frame;
    Point at;
};

// A spot of a button's picture just under its top edge, clear of its
// caption, in pixels of the 1136 x 640 frame (top row first).
enum Probe
{
    kPlayButton,
    kHowToPlayButton,
    kControlsButton,
    kCreditsButton,
    kSoundButton,
    kScoresButton,
    kBackButton,
    kPauseButton,
    kResumeOrYesButton,
    kQuitOrNoButton,
    kStick,
    kThrustButton,
};
struct Spot
{
    const char* name;
    int x;
    int y;
};
constexpr Spot kSpots[] = {
    {"PLAY", 568, 387},    {"HOW TO PLAY", 238, 426}, {"CONTROLS", 898, 426},   {"CREDITS", 898, 526}, {"SOUND", 238, 526},   {"SCORES", 568, 526},
    {"BACK", 568, 466},    {"pause", 1038, 24},       {"Resume/Yes", 478, 334}, {"Quit/No", 658, 334}, {"stick", 138, 456},   {"Thrust", 998, 468},
};
// The sound switch's mark: green while the sound is on, red while it is off.
constexpr Spot kSoundMark = {"sound mark", 328, 550};

enum class Mark
{
    kAny,
    kOn,
    kOff,
};

// What one captured frame must show, and what it must not.
struct FrameCheck
{
    int frame;
    const char* what;
    std::vector<Probe> drawn;
    std::vector<Probe> absent;
    Mark mark = Mark::kAny;
};

const std::vector<Probe> kMenu = {kPlayButton, kHowToPlayButton, kControlsButton, kCreditsButton, kSoundButton, kScoresButton};
std::vector<Probe> Join(std::vector<Probe> a, const std::vector<Probe>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
FrameCheck MenuShown(int frame, const char* what, Mark mark = Mark::kAny) { return {frame, what, kMenu, {kBackButton, kPauseButton}, mark}; }
FrameCheck PanelShown(int frame, const char* what) { return {frame, what, {kBackButton}, kMenu}; }
FrameCheck Playing(int frame, const char* what)
{
    return {frame, what, {kPauseButton, kStick, kThrustButton}, {kResumeOrYesButton, kQuitOrNoButton, kPlayButton}};
}
FrameCheck Paused(int frame, const char* what) { return {frame, what, {kPauseButton, kResumeOrYesButton, kQuitOrNoButton, kStick, kThrustButton}, {kPlayButton}}; }
FrameCheck QuitAsked(int frame, const char* what) { return {frame, what, {kResumeOrYesButton, kQuitOrNoButton}, {kPauseButton, kStick, kThrustButton}}; }

// The first run. The intro ends at frame 30 and shows the menu; a level
// shows 22 frames after PLAY (its music fades for 2 s), the menu 2 frames
// after Yes.
const std::vector<Tap> kMenuAndPauseTaps = {
    {33, kScores}, {38, kSound}, {43, kSound}, {48, kHowToPlay}, {53, kBack}, {58, kPlay},
    // The first game: pause and resume, pause, quit, no and resume, pause, quit and yes.
    {85, kPause}, {90, kResume}, {95, kPause}, {100, kQuit}, {105, kNo}, {110, kResume}, {115, kPause}, {120, kQuit}, {125, kYes},
    {140, kControls}, {145, kBack}, {150, kPlay}, {180, kPause}, {185, kQuit}, {190, kYes},
    {205, kCredits}, {210, kBack}, {215, kPlay}, {245, kPause}, {250, kQuit}, {255, kYes},
};
constexpr int kMenuAndPauseFrames = 262;
// The menu after HOW TO PLAY and BACK, and the game after pause, quit, no and resume.
constexpr int kMenuAfterPanelFrame = 56;
constexpr int kResumedAfterNoFrame = 113;
const std::vector<FrameCheck> kMenuAndPauseChecks = {
    MenuShown(36, "the menu, the leaderboard closed again, sound off", Mark::kOff),
    MenuShown(41, "SOUND switched on", Mark::kOn),
    MenuShown(46, "SOUND switched off again", Mark::kOff),
    PanelShown(51, "HOW TO PLAY"),
    MenuShown(kMenuAfterPanelFrame, "BACK from HOW TO PLAY", Mark::kOff),
    Playing(82, "PLAY after HOW TO PLAY"),
    Paused(88, "pause"),
    Playing(93, "resume"),
    Paused(98, "pause again"),
    QuitAsked(103, "quit asks"),
    Paused(108, "no: the pause panel again"),
    Playing(kResumedAfterNoFrame, "resume after no"),
    Paused(118, "pause a third time"),
    QuitAsked(123, "quit asks again"),
    MenuShown(130, "yes: the menu"),
    PanelShown(143, "CONTROLS"),
    MenuShown(148, "BACK from CONTROLS"),
    Playing(175, "PLAY after CONTROLS"),
    Paused(183, "pause in the second game"),
    QuitAsked(188, "quit in the second game"),
    MenuShown(195, "yes: the menu again"),
    PanelShown(208, "CREDITS"),
    MenuShown(213, "BACK from CREDITS"),
    Playing(240, "PLAY after CREDITS"),
    Paused(248, "pause in the third game"),
    QuitAsked(253, "quit in the third game"),
    MenuShown(260, "yes: the menu a third time"),
};

// The second run: PLAY, the stick pushed left and a little up once, then
// thrust held: the ship flies into the rocks until its last life is lost,
// and ten seconds later the menu is back, where PLAY starts a level again.
struct ReplayLine
{
    int frame;
    const char* rest;
};
const std::vector<ReplayLine> kGameOverSteering = {
    {96, "touch began 1 69 255"}, {97, "touch moved 1 39 245"}, {98, "key down X"}, {100, "touch ended 1"}, {454, "key up X"},
};
const std::vector<Tap> kGameOverTaps = {{32, kPlay}, {462, kPlay}};
constexpr int kGameOverFrames = 492;
const std::vector<FrameCheck> kGameOverChecks = {
    {100, "the first game", {kPauseButton, kThrustButton}, {kPlayButton, kResumeOrYesButton}},
    MenuShown(456, "the menu after the last life"),
    {488, "PLAY again", {kPauseButton, kThrustButton}, {kPlayButton, kResumeOrYesButton}},
};

// A game service that knows only its local player, as a first run leaves it.
constexpr const char* kFreshServiceDocument = R"({"localPlayer": {"playerID": "G:0000000001", "alias": "Player", "underage": false, "friends": []}})";

struct CapturedFrame
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> topFirst;
};

// One player run: its replay, the frames the checks name, its log.
struct FlowRun
{
    TemporaryFolder folder;
    int pid = -1;
    ChildProcessResult result;
    std::map<int, CapturedFrame> frames;
    std::string missing;

    std::string LogPath() const { return folder.Join("player.log"); }
};

// The replay's lines in frame order.
std::string ReplayText(const std::vector<Tap>& taps, const std::vector<ReplayLine>& steering)
{
    std::vector<std::pair<int, std::string>> lines;
    char line[96];
    for (const Tap& tap : taps)
    {
        std::snprintf(line, sizeof(line), "touch began 2 %g %g", tap.at.x, tap.at.y);
        lines.emplace_back(tap.frame, line);
        lines.emplace_back(tap.frame + 1, "touch ended 2");
    }
    for (const ReplayLine& step : steering)
        lines.emplace_back(step.frame, step.rest);
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& [frame, rest] : lines)
        text += std::to_string(frame) + " " + rest + "\n";
    return text;
}

void StartRun(FlowRun& run, const std::string& bundle, const std::vector<Tap>& taps, const std::vector<ReplayLine>& steering, int frames,
              const std::vector<FrameCheck>& checks)
{
    std::ofstream(run.folder.Join("replay.txt")) << ReplayText(taps, steering);
    std::ofstream(run.folder.Join("game-service.json")) << kFreshServiceDocument;
    std::string captures;
    for (const FrameCheck& check : checks)
        captures += (captures.empty() ? "" : ",") + std::to_string(check.frame);
    run.pid = StartChildProcess({KESTU_PLAYER_BINARY, "--bundle", bundle, "--frames", std::to_string(frames), "--frame-step", kFrameStep, "--seed", "1",
                                 "--input", run.folder.Join("replay.txt"), "--game-service", run.folder.Join("game-service.json"), "--capture",
                                 captures, "--output", run.folder.Path() + "/"},
                                run.LogPath());
}

void FinishRun(FlowRun& run, const std::vector<FrameCheck>& checks)
{
    run.result = run.pid >= 0 ? WaitForChildProcess(run.pid, run.LogPath()) : ChildProcessResult{};
    for (const FrameCheck& check : checks)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%06d.png", check.frame);
        CapturedFrame& frame = run.frames[check.frame];
        if (!ReadTestPNGFile(run.folder.Join(name), frame.width, frame.height, frame.topFirst))
            run.missing += std::string(" ") + name;
    }
}

// The data and both runs, played once for the suite.
struct PlayedFlows
{
    TemporaryFolder bundle;
    ChildProcessResult writer;
    FlowRun menuAndPause;
    FlowRun gameOver;

    PlayedFlows()
    {
        writer = WriteSharedContent(KESTU_CONTENT_BINARY, {}, bundle.Path(), bundle.Join("content.log"));
        if (writer.status != 0)
            return;
        StartRun(menuAndPause, bundle.Path(), kMenuAndPauseTaps, {}, kMenuAndPauseFrames, kMenuAndPauseChecks);
        StartRun(gameOver, bundle.Path(), kGameOverTaps, kGameOverSteering, kGameOverFrames, kGameOverChecks);
        FinishRun(menuAndPause, kMenuAndPauseChecks);
        FinishRun(gameOver, kGameOverChecks);
    }
};

const PlayedFlows& Flows()
{
    static const PlayedFlows flows;
    return flows;
}

// Nine samples around the spot: a button's grey picture, or not.
bool ButtonDrawnAt(const CapturedFrame& frame, const Spot& spot)
{
    int sum[3] = {0, 0, 0};
    for (int dy = -2; dy <= 2; dy += 2)
        for (int dx = -2; dx <= 2; dx += 2)
        {
            const uint8_t* pixel = &frame.topFirst[(static_cast<size_t>(spot.y + dy) * frame.width + static_cast<size_t>(spot.x + dx)) * 4];
            for (int c = 0; c < 3; ++c)
                sum[c] += pixel[c];
        }
    const int r = sum[0] / 9, g = sum[1] / 9, b = sum[2] / 9;
    const int low = std::min({r, g, b}), high = std::max({r, g, b});
    return low > 100 && high - low < 25;
}

Mark SoundMarkOf(const CapturedFrame& frame)
{
    const uint8_t* pixel = &frame.topFirst[(static_cast<size_t>(kSoundMark.y) * frame.width + static_cast<size_t>(kSoundMark.x)) * 4];
    if (pixel[1] > pixel[0] + 40)
        return Mark::kOn;
    if (pixel[0] > pixel[1] + 40)
        return Mark::kOff;
    return Mark::kAny;
}

void CheckFrames(const FlowRun& run, const std::vector<FrameCheck>& checks)
{
    for (const FrameCheck& check : checks)
    {
        SCOPED_TRACE(std::to_string(check.frame) + ": " + check.what);
        const CapturedFrame& frame = run.frames.at(check.frame);
        ASSERT_EQ(frame.width, 1136u);
        ASSERT_EQ(frame.height, 640u);
        for (Probe probe : check.drawn)
            EXPECT_TRUE(ButtonDrawnAt(frame, kSpots[probe])) << kSpots[probe].name << " is not drawn";
        for (Probe probe : check.absent)
            EXPECT_FALSE(ButtonDrawnAt(frame, kSpots[probe])) << kSpots[probe].name << " is drawn";
        if (check.mark != Mark::kAny)
            EXPECT_EQ(SoundMarkOf(frame), check.mark) << "the sound switch's mark";
    }
}

// The data written, the run ended well with every frame, each frame as its check says.
void CheckRun(const FlowRun& run, const std::vector<FrameCheck>& checks)
{
    ASSERT_EQ(Flows().writer.status, 0) << Flows().writer.output;
    EXPECT_EQ(run.result.status, 0) << run.result.output;
    ASSERT_EQ(run.missing, "") << run.result.output;
    CheckFrames(run, checks);
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

struct LogCount
{
    const char* line;
    size_t count;
};

void CheckLogCounts(const std::string& log, const std::vector<LogCount>& counts)
{
    for (const LogCount& c : counts)
        EXPECT_EQ(Count(log, c.line), c.count) << c.line << "\n" << log;
}

TEST(GameFlowInPlayer, EveryMenuPanelAndPauseDialogueDrawsItsButtonsAndEachTapDoesWhatItSays)
{
    const FlowRun& run = Flows().menuAndPause;
    CheckRun(run, kMenuAndPauseChecks);
    if (HasFatalFailure())
        return;

    const std::string& log = run.result.output;
    const std::vector<LogCount> counts = {
        // SCORES opens the game service's leaderboard once, before any score.
        {"Game Center leaderboard (none), time scope 2, top scores: none", 1},
        // Each PLAY begins level 1; each Yes reports the score and goes back to the menu.
        {"Arena extent 22 for level 1", 3},
        {"Final score reported.", 3},
        {"Signed in to the game service.", 7},
        {"Exception", 0},
        {"is corrupted", 0},
    };
    CheckLogCounts(log, counts);
    EXPECT_LT(log.find("Game Center leaderboard"), log.find("Arena extent 22 for level 1")) << "the leaderboard from the first menu";
}

TEST(GameFlowInPlayer, AGameLostToItsLastLifeLeadsBackToTheMenuWherePlayStartsAgain)
{
    const FlowRun& run = Flows().gameOver;
    CheckRun(run, kGameOverChecks);
    if (HasFatalFailure())
        return;

    const std::string& log = run.result.output;
    // The second game loads what the first one's scene change unloaded.
    const std::vector<LogCount> counts = {
        {"Arena extent 22 for level 1", 2},
        {"Final score reported.", 1},
        {"Signed in to the game service.", 4},
        {"Exception", 0},
        {"is corrupted", 0},
    };
    CheckLogCounts(log, counts);
}
} // namespace game_flow_tests
