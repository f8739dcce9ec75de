/*
 * Starts the built player and content builder as child processes and judges them by exit status,
 * printed text and the files they leave. The fixture builds the content once for the suite, and
 * its tests run the player on a private copy through RunPlayer, or through RunChildProcess when
 * the command line itself is under test. The expected texts are compared literally, so a changed
 * message in either program needs the same change here. The tests cover normal runs, signals,
 * damaged data, refused options, captured frames and the audio file, and the last one runs the
 * content builder alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "Runtime/Player/PlayerFileNames.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/SharedContent.h"
#include "Tests/Support/Images/TestPNG.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/Content/PlayerDataWriter.h"

namespace
{
// Searches the whole text, so a match in the middle of a line counts too; tests that need the
// start of a line use rfind at 0 or put a newline before the text.
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Reads four bytes, lowest first, as WAV headers store their numbers: 80 BB 00 00 in hex gives 128
// + 187 * 256 = 48000. The caller must make sure that at + 3 is still inside the vector.
uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at)
{
    // Each byte is widened before the shift, since a byte of 128 or more shifted by 24 would not
    // fit a signed int.
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) | (static_cast<uint32_t>(bytes[at + 2]) << 16) |
           (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// A bundle folder of the content builder's data for each test, copied from
// one build of it; a test may then break its copy.
class PlayerProcess : public ::testing::Test
{
protected:
    // Runs once before the suite's first test, because building the content for each test would
    // repeat the same work. The tests must treat s_Built as read-only: a change there would reach
    // the copies of all later tests.
    static void SetUpTestSuite()
    {
        s_Built = new TemporaryFolder();
        // The log lies beside the data folder and not in it, so FreshData does not copy it into a
        // test's bundle.
        const ChildProcessResult content = WriteSharedContent(KESTU_CONTENT_BINARY, {"--first-level", "placeholder"}, s_Built->Path(), s_Built->Join("content.log"));
        ASSERT_EQ(content.status, 0) << content.output;
    }
    static void TearDownTestSuite()
    {
        delete s_Built;
        s_Built = nullptr;
    }

    // Runs before each test; a test that damages the data several times calls FreshData again
    // itself.
    void SetUp() override { FreshData(); }

    // The data folder as the builder wrote it.
    void FreshData()
    {
        // The old folder has to go first: the copy is not told to overwrite, so it would fail on
        // files that exist, and files a test had added would stay. Removing a folder that is not
        // there yet is no error.
        std::filesystem::remove_all(DataFolder());
        std::filesystem::copy(s_Built->Join(kDataFolderName), DataFolder(), std::filesystem::copy_options::recursive);
    }

    // A caller's list replaces the default instead of adding to it, so a test that passes its own
    // options must also give --frames if the run is to end by itself. Each call logs to the same
    // player.log; a test that runs the player twice should compare the returned output, not the
    // file.
    ChildProcessResult RunPlayer(std::vector<std::string> extra = {"--frames", "100"})
    {
        std::vector<std::string> arguments = {KESTU_PLAYER_BINARY, "--bundle", m_Bundle.Path()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return RunChildProcess(arguments, m_Logs.Join("player.log"));
    }

    std::string DataFolder() const { return m_Bundle.Join(kDataFolderName); }
    std::string DataFile(const char* name) const { return DataFolder() + "/" + name; }

    // The bundle and the logs have separate folders, so that logs, replay files and outputs do not
    // turn up inside the bundle under test. The test framework makes a new fixture object for each
    // test, which gives each one new folders.
    TemporaryFolder m_Bundle;
    TemporaryFolder m_Logs;
    static TemporaryFolder* s_Built;
};

TemporaryFolder* PlayerProcess::s_Built = nullptr;

// Uses RunPlayer's default of 100 frames. The three texts come from the launch, the graphics
// start-up and the shutdown, so together with status 0 they show a run that went through from
// start to end.
TEST_F(PlayerProcess, TheBuiltDataRunsForTheFramesAsked)
{
    const ChildProcessResult player = RunPlayer();
    EXPECT_EQ(player.status, 0) << player.output;
    EXPECT_TRUE(Contains(player.output, "-> applicationDidFinishLaunching()")) << player.output;
    EXPECT_TRUE(Contains(player.output, "Initialize engine version: ")) << player.output;
    EXPECT_TRUE(Contains(player.output, "-> applicationWillTerminate()")) << player.output;
}

// Sets an environment variable for the players a case starts, and puts the
// old value back.
class ScopedEnvironment
{
public:
    // Keeps the name as a pointer, so it must outlive the object; the string literals used here
    // do.
    ScopedEnvironment(const char* name, const std::string& value) : m_Name(name)
    {
        const char* before = std::getenv(name);
        // Unset and empty are different states: a variable that was set to an empty text gets the
        // empty text back, while one that was not set is removed again.
        m_Had = before != nullptr;
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer be valid after the variable changes.
        m_Before = m_Had ? before : "";
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (m_Had)
            setenv(m_Name, m_Before.c_str(), 1);
        else
            unsetenv(m_Name);
    }

private:
    const char* m_Name;
    bool m_Had = false;
    std::string m_Before;
};

// The session service runs in every player; the connect client, without a
// settings class, never starts, so the user's folders get the preferences
// and nothing of the cloud services.
TEST_F(PlayerProcess, AHeadlessRunKeepsItsSessionInThePreferencesAndSendsNothing)
{
    const TemporaryFolder library;
    const TemporaryFolder caches;
    // Declared outside the block so that the result outlives the changed environment. The
    // variables are back to their old values before the first check can leave the test.
    ChildProcessResult player;
    {
        const ScopedEnvironment data("XDG_DATA_HOME", library.Path());
        const ScopedEnvironment cache("XDG_CACHE_HOME", caches.Path());
        player = RunPlayer({"--frames", "10"});
    }
    ASSERT_EQ(player.status, 0) << player.output;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(library.Path()))
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), library.Path()).string());
    // One file exactly: a second one would mean that something besides the preferences was stored.
    // The message tests for an empty list first, since files[0] does not exist then.
    ASSERT_EQ(files.size(), 1u) << (files.empty() ? std::string() : files[0]);
    const std::string preferences = TemporaryFolder::ReadFile(library.Join(files[0]));
    for (const char* key : {"kestu.player_sessionid", "kestu.player_session_elapsed_time", "kestu.player_session_background_time"})
        EXPECT_TRUE(Contains(preferences, key)) << key << "\n" << preferences;
    // The Mesa graphics driver may keep its shader cache here, so paths with its folder name are
    // allowed and others fail. An empty cache folder passes as well, because the loop then has
    // nothing to check.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(caches.Path()))
        EXPECT_TRUE(Contains(entry.path().string(), "mesa_shader_cache")) << entry.path();
}

TEST_F(PlayerProcess, FramesArePresentedThroughTheOpenGLESDeviceAndTheLastOneIsWritten)
{
    const TemporaryFolder output;
    // Three frames are numbered 0 to 2, so the captures ask for the first and the last one and
    // leave out frame 1.
    const ChildProcessResult player = RunPlayer({"--frames", "3", "--output", output.Path(), "--capture", "0,2"});
    EXPECT_EQ(player.status, 0) << player.output;
    EXPECT_TRUE(Contains(player.output, "Creating OpenGL ES 3")) << player.output;
    // The main screen's 568 x 320 points at two pixels a point.
    for (const char* name : {"frame-000000.png", "frame-000002.png", "last-frame.png"})
    {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(ReadTestPNGFile(output.Join(name), width, height, pixels)) << name;
        EXPECT_EQ(width, 1136u) << name;
        EXPECT_EQ(height, 640u) << name;
        // The game clears its background with alpha 0; the screen shows no alpha.
        size_t translucent = 0;
        // A pixel is four bytes with alpha as the fourth, so the loop looks at bytes 3, 7, 11 and
        // so on. Counting the pixels gives one failure with a total instead of one for each pixel.
        for (size_t alpha = 3; alpha < pixels.size(); alpha += 4)
            translucent += pixels[alpha] != 255 ? 1 : 0;
        EXPECT_EQ(translucent, 0u) << name;
        // Compares the three colour bytes of the first pixel only, which lies in a corner of the
        // picture where the background shows.
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 3), (std::vector<uint8_t>{49, 77, 121})) << name << ": the background";
    }
    EXPECT_FALSE(std::filesystem::exists(output.Join("frame-000003.png"))) << "three frames ran, counted from 0";
}

TEST_F(PlayerProcess, AnInterruptEndsTheRunCleanlyAndASecondOneAtOnce)
{
    // The value 0 stands for the case with a single SIGINT; the other case sends SIGTERM straight
    // after it.
    for (int second : {0, SIGTERM})
    {
        SCOPED_TRACE(second);
        const TemporaryFolder output;
        const std::string log = m_Logs.Join("interrupted.log");
        // Paced frames, until a quit; frame 10's capture tells the test it has run.
        const int pid = StartChildProcess({KESTU_PLAYER_BINARY, "--bundle", m_Bundle.Path(), "--output", output.Path(), "--capture", "10"}, log);
        ASSERT_GT(pid, 0);
        // Polls every 50 ms for at most 2400 rounds, which makes 120 seconds plus the time of the
        // checks. The signal must wait for this file: SIGINT's default action ends a process, so
        // one sent too early in start-up could kill the player instead of asking it to quit.
        for (int wait = 0; wait < 2400 && !std::filesystem::exists(output.Join("frame-000010.png")); ++wait)
            usleep(50 * 1000);
        ASSERT_TRUE(std::filesystem::exists(output.Join("frame-000010.png"))) << TemporaryFolder::ReadFile(log);
        kill(pid, SIGINT);
        if (second != 0)
            kill(pid, second);
        const ChildProcessResult player = WaitForChildProcess(pid, log);
        // Engine threads may take the two signals in either order.
        if (second != 0)
        {
            // Here the player is expected to die by a signal, so the signal number is checked and
            // not the exit status.
            EXPECT_TRUE(player.signal == SIGINT || player.signal == second) << player.signal << "\n" << player.output;
            // A run cut off this way need not have finished its files or its last log lines, so
            // the checks below apply only to the single interrupt.
            continue;
        }
        EXPECT_EQ(player.status, 0) << player.output;
        EXPECT_TRUE(Contains(player.output, "kestu-player: SIGINT: quitting\n")) << player.output;
        EXPECT_TRUE(Contains(player.output, "-> applicationWillTerminate()")) << player.output;
        EXPECT_TRUE(std::filesystem::exists(output.Join("last-frame.png")));
        // The header is the final one: its sizes match the file.
        const std::string wav = TemporaryFolder::ReadFile(output.Join("audio.wav"));
        // Must stop the test when it fails, since the next line copies 44 bytes and the size
        // fields at 4 and 40 are read from that copy.
        ASSERT_GE(wav.size(), 44u);
        const std::vector<uint8_t> header(wav.begin(), wav.begin() + 44);
        // The RIFF size at offset 4 leaves out the first 8 bytes of the file, and the data size at
        // offset 40 leaves out the whole 44-byte header.
        EXPECT_EQ(Read32(header, 4) + 8u, wav.size());
        EXPECT_EQ(Read32(header, 40) + 44u, wav.size());
        // Frames 0 to 10 are eleven frames. At 48000 audio frames a second and 60 frames a second
        // each gives 800, with 4 bytes a sample: 11 * 800 * 4 = 35200 bytes for one channel. It is
        // a lower bound because the player goes on running until the signal is handled.
        EXPECT_GE(Read32(header, 40), 11u * 800u * 4u) << "at least the eleven frames that ran, one channel or more";
    }
}

TEST_F(PlayerProcess, StartupFailuresNameTheirCauseAndExitWithOne)
{
    // One way to damage the data, and what the player must then print. A case either removes a
    // file or rewrites the global managers; a null file name and an empty slot list each mean that
    // this kind of damage is not done.
    struct Case
    {
        const char* name;
        const char* removedFile;       // removed from the data folder; null: none
        std::vector<int> managerSlots; // non-empty: globalgamemanagers holds only these
        std::vector<std::string> expected;
        bool activated;  // the failure comes with the first activation
    };
    std::vector<int> withoutBuildSettings = DefaultGlobalManagerSlots();
    // Erases the entry whose value is 10, not the one at position 10. It is the index that the
    // expected BuildSettings message names.
    std::erase(withoutBuildSettings, 10);
    // The expected texts follow the player's output to the letter, its spelling and its mix of
    // \r\n and \n included. Tidying them here would make the cases fail.
    const Case cases[] = {
        {"no global managers file",
         kGlobalManagersFileName,
         {},
         {"No GlobalGameManagers file was found at " + DataFolder() + ", quitting player!\n", "   engine intialization failed\n"},
         false},
        {"a global manager missing",
         nullptr,
         withoutBuildSettings,
         {"PlayerInitEngineNoGraphics settings: Failed to load BuildSettings (internal index #10).\r\n"
          "Most likely data file is corrupted, or built with mismatching\r\neditor and platform support versions.\n",
          "   engine intialization failed\n"},
         false},
        {"no preload data",
         kGlobalManagerAssetsFileName,
         {},
         {"PlayerInitEngineGraphics: PreloadData is missing. It should always be there.\n", "   gfx intialization failed\n"},
         true},
        {"no scripting metadata", "Managed/global-metadata.dat", {}, {"   VURDEL intialization failed\n"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Undoes the damage of the case before; otherwise the failures would add up and a later
        // case could stop at an earlier case's cause.
        FreshData();
        if (c.removedFile != nullptr)
        {
            // Removing must succeed, or the case would run on whole data and its failure would
            // point to the wrong place.
            ASSERT_EQ(std::remove(DataFile(c.removedFile).c_str()), 0);
        }
        if (!c.managerSlots.empty())
        {
            std::string error;
            // Writes over the built file with the shorter list of slots, so that the file is there
            // but one manager is not in it.
            ASSERT_TRUE(WriteGlobalManagers(DataFile(kGlobalManagersFileName), c.managerSlots, error)) << error;
        }
        const ChildProcessResult player = RunPlayer();
        EXPECT_EQ(player.status, 1) << player.output;
        for (const std::string& line : c.expected)
            EXPECT_TRUE(Contains(player.output, line)) << "expected: " << line << "\noutput:\n" << player.output;
        // Checked in both directions: the preload data case must get as far as the activation, and
        // the others must stop before it.
        EXPECT_EQ(Contains(player.output, "-> applicationDidBecomeActive()"), c.activated) << player.output;
    }
}

TEST_F(PlayerProcess, ADamagedLevelRunsItsFramesButTheRunEndsWithOne)
{
    // Cut short, the level's last objects lie beyond its end: the file is refused.
    const std::string level = DataFile("level0");
    // Multiplies before it divides, so a file of 1000 bytes is cut to 750.
    std::filesystem::resize_file(level, std::filesystem::file_size(level) * 3 / 4);
    const ChildProcessResult player = RunPlayer({"--frames", "5"});
    // The run still goes through its normal shutdown, as the terminate line below shows, so the
    // exit status is what tells a script that the level did not load.
    EXPECT_EQ(player.status, 1) << player.output;
    EXPECT_TRUE(Contains(player.output, "Unknown error occurred while loading")) << player.output;
    EXPECT_TRUE(Contains(player.output, "-> applicationWillTerminate()")) << player.output;
}

TEST_F(PlayerProcess, ARelativeBundleIsTakenFromTheWorkingDirectory)
{
    // The child starts in the bundle's parent folder and gets only the last part of the path. For
    // a bundle at /tmp/abc that is "abc" run from /tmp. The path must not end in a slash, since
    // filename() would then be empty.
    const std::filesystem::path bundle(m_Bundle.Path());
    const ChildProcessResult player = RunChildProcess({KESTU_PLAYER_BINARY, "--bundle", bundle.filename().string(), "--frames", "3"},
                                            m_Logs.Join("player.log"), bundle.parent_path().string());
    EXPECT_EQ(player.status, 0) << player.output;
}

TEST_F(PlayerProcess, AReplayFileFeedsTheFrames)
{
    const std::string replay = m_Logs.Join("input.txt");
    TemporaryFolder::WriteFile(replay,
                               "# a tap in the middle of the screen\n"
                               "2 touch began 0 284 160\n"
                               "4 touch ended 0\n"
                               "5 no such event\n"
                               "0.05s key down space\n");
    const ChildProcessResult player = RunPlayer({"--frames", "10", "--input", replay});
    EXPECT_EQ(player.status, 0) << player.output;
    // The line that does not parse is reported and skipped.
    EXPECT_TRUE(Contains(player.output, "line 4: unknown event kind")) << player.output;
}

// The first line of the output.
std::string FirstLine(const std::string& text)
{
    // Leaves out the newline. In a text without one, find gives npos and substr returns the whole
    // text.
    return text.substr(0, text.find('\n'));
}

TEST_F(PlayerProcess, ABadCommandLineEndsBeforeTheEngineStartsWithItsReason)
{
    const TemporaryFolder noData;
    // Lies in m_Logs, which all cases of the test share, so a file left by one case would also
    // fail the cases after it.
    const std::string wavFile = m_Logs.Join("out.wav");
    const std::string usage = "usage: kestu-player [--OPTION [VALUE]]... [-ENGINE-OPTION [VALUE]]... (kestu-player --help lists them)";
    // One command line and the way it must be refused. Most rows leave out the bundle, whose
    // default is empty, and so run on whole data; then the arguments alone can be the reason for
    // the refusal.
    struct Case
    {
        std::vector<std::string> arguments;  // after --bundle and the bundle
        int status;
        std::string firstLine;  // the start of the output's first line
        bool usageFollows;      // the usage line is the second
        std::string bundle = "";  // empty: the built data's bundle
    };
    // Rows with status 2 are command lines refused for what they say, and the usage line follows
    // the reason. Rows with status 1 read well but cannot be carried out, and no usage line is
    // expected. A word that starts with two dashes is not taken as a value, so --output before
    // --frames lacks one, while -1 is taken and then refused as a number. The frame limit is
    // checked in either order of --capture and --frames. Nobody can create folders under /proc,
    // not even root, so those rows fail for each user.
    const Case cases[] = {
        {{"--frame", "2"}, 2, "kestu-player: unknown option --frame", true},
        {{"--frames", "100", "--batchmode"}, 2, "kestu-player: unknown option --batchmode", true},
        {{"--frames", "x"}, 2, "kestu-player: --frames needs a non-negative number, not 'x'", true},
        {{"--frames", "-1"}, 2, "kestu-player: --frames needs a non-negative number, not '-1'", true},
        {{"--frames", "ten"}, 2, "kestu-player: --frames needs a non-negative number, not 'ten'", true},
        {{"--frames", ""}, 2, "kestu-player: --frames needs a non-negative number, not ''", true},
        {{"--frame-step", "-1"}, 2, "kestu-player: --frame-step needs a positive number of seconds, not '-1'", true},
        {{"--capture", "1,,2"}, 2, "kestu-player: --capture needs frame numbers separated by commas, not '1,,2'", true},
        {{"--input"}, 2, "kestu-player: --input needs a value", true},
        {{"--output", "--frames", "3"}, 2, "kestu-player: --output needs a value", true},
        {{"--frames", "3", "--output", ""}, 2, "kestu-player: --output needs a file name or a folder name ending in /, not ''", true},
        {{"--frames", "3", "--frames", "4"}, 2, "kestu-player: --frames is given more than once", true},
        {{"--bundle", noData.Path(), "--frames", "3"}, 2, "kestu-player: --bundle is given more than once", true},
        {{"--frames", "3", "--output", m_Logs.Join("run/"), "--capture", "1,3"}, 2,
         "kestu-player: --capture frame 3 is not below --frames 3 (frames are counted from 0)", true},
        {{"--capture", "40", "--output", m_Logs.Join("run/"), "--frames", "3"}, 2,
         "kestu-player: --capture frame 40 is not below --frames 3 (frames are counted from 0)", true},
        {{"--frames", "3"}, 1,
         "kestu-player: no Data/ folder in " + noData.Path() + ": write one with kestu-content --out " + noData.Path() + ", or pass --bundle DIR",
         false, noData.Path()},
        {{"--frames", "3", "--output", "/proc/kestu-nothing/out.wav"}, 1, "kestu-player: cannot write the audio file /proc/kestu-nothing/out.wav: ",
         false},
        {{"--frames", "3", "--output", "/proc/kestu-nothing/run/"}, 1, "kestu-player: cannot make the output folder /proc/kestu-nothing/run/: ", false},
        {{"--frames", "3", "--capture", "1"}, 1, "kestu-player: --capture needs an --output folder to write the frames into", false},
        {{"--frames", "3", "--capture", "1", "--output", wavFile}, 1,
         "kestu-player: --capture needs an --output folder to write the frames into, but " + wavFile + " is a file (a folder's name ends in /)", false},
    };
    for (const Case& c : cases)
    {
        // Built by hand instead of through RunPlayer, because a row may replace the bundle.
        std::vector<std::string> arguments = {KESTU_PLAYER_BINARY, "--bundle", c.bundle.empty() ? m_Bundle.Path() : c.bundle};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(c.firstLine);
        const ChildProcessResult player = RunChildProcess(arguments, m_Logs.Join("player.log"));
        EXPECT_EQ(player.status, c.status) << player.output;
        // rfind with position 0 can match only at the very start, so this tests a prefix. The rest
        // of the line stays free, such as the system's reason after "cannot write the audio file".
        EXPECT_EQ(FirstLine(player.output).rfind(c.firstLine, 0), 0u) << player.output;
        // The second line starts after the first newline. If there is none, npos + 1 wraps to 0
        // and the reason line itself is compared with the usage text, which fails as it should.
        if (c.usageFollows)
            EXPECT_EQ(FirstLine(player.output.substr(player.output.find('\n') + 1)), usage) << player.output;
        EXPECT_FALSE(Contains(player.output, "-> applicationDidFinishLaunching()")) << player.output;
        EXPECT_FALSE(std::filesystem::exists(wavFile)) << "the check leaves no file behind";
        EXPECT_FALSE(std::filesystem::exists(m_Logs.Join("run"))) << "a refused run makes no output folder";
    }

    // A replay file that cannot be read ends the run before the engine starts.
    const ChildProcessResult missing = RunPlayer({"--frames", "3", "--input", m_Logs.Join("missing.txt")});
    EXPECT_EQ(missing.status, 1) << missing.output;
    EXPECT_TRUE(Contains(missing.output, "missing.txt cannot be read")) << missing.output;
    EXPECT_FALSE(Contains(missing.output, "-> applicationDidFinishLaunching()")) << missing.output;
}

TEST_F(PlayerProcess, HelpAndVersionPrintTheirTextAndEndWithZero)
{
    for (const char* help : {"--help", "-h"})
    {
        SCOPED_TRACE(help);
        // No bundle is passed, so the help text must come without any data to load.
        const ChildProcessResult player = RunChildProcess({KESTU_PLAYER_BINARY, help}, m_Logs.Join("help.log"));
        EXPECT_EQ(player.status, 0) << player.output;
        EXPECT_EQ(FirstLine(player.output), "usage: kestu-player [--OPTION [VALUE]]... [-ENGINE-OPTION [VALUE]]...");
        // The newline and two spaces tie each option to the start of its own line, so that a
        // mention inside another option's description does not count.
        for (const char* line : {"\n  --bundle DIR ", "\n  --frames N ", "\n  --output FILE|DIR/ ", "\n  --capture N,M,... ", "\n  --frame-step S ",
                                 "\n  --window ", "\n  --version ", "\n  -batchmode ", "\n  -stackTraceLogType None|ScriptOnly|Full\n"})
            EXPECT_TRUE(Contains(player.output, line)) << line << "\n" << player.output;
        EXPECT_FALSE(Contains(player.output, "Vurdel")) << "the engine does not start";
    }
    const ChildProcessResult version = RunChildProcess({KESTU_PLAYER_BINARY, "--version"}, m_Logs.Join("version.log"));
    EXPECT_EQ(version.status, 0) << version.output;
    // The text graphics start-up prints.
    const ChildProcessResult run = RunPlayer({"--frames", "1"});
    // The version is taken from a real run and not written here, so a new engine version needs no
    // change in this test. It is the rest of the line after the label.
    const size_t at = run.output.find("Initialize engine version: ");
    ASSERT_NE(at, std::string::npos) << run.output;
    const std::string engineVersion = FirstLine(run.output.substr(at + std::strlen("Initialize engine version: ")));
    // Compares the whole output, so any extra line printed by --version fails.
    EXPECT_EQ(version.output, "kestu-player " + engineVersion + "\n");
    // The content builder says the same version.
    const ChildProcessResult content = RunChildProcess({KESTU_CONTENT_BINARY, "--version"}, m_Logs.Join("content-version.log"));
    EXPECT_EQ(content.status, 0) << content.output;
    EXPECT_EQ(content.output, "kestu-content " + engineVersion + "\n");
}

TEST_F(PlayerProcess, TheDataFolderItselfServesAsTheBundleAndAnOutputFolderIsMade)
{
    // Neither "made" nor "run" exists yet, so the player has to make both levels. The slash at the
    // end marks the name as a folder and lets the file names be appended directly below.
    const std::string output = m_Logs.Join("made/run/");
    const ChildProcessResult player =
        RunChildProcess({KESTU_PLAYER_BINARY, "--bundle", DataFolder() + "/", "--frames", "3", "--output", output}, m_Logs.Join("player.log"));
    EXPECT_EQ(player.status, 0) << player.output;
    EXPECT_TRUE(std::filesystem::exists(output + "last-frame.png")) << player.output;
    EXPECT_TRUE(std::filesystem::exists(output + "audio.wav")) << player.output;
    // The run ends with its summary, after the engine's shut-down.
    const size_t summary = player.output.find("\nkestu-player: 3 frames in ");
    ASSERT_NE(summary, std::string::npos) << player.output;
    // Also fails when the terminate line is absent, because find then gives npos and no position
    // is greater than that.
    EXPECT_GT(summary, player.output.find("-> applicationWillTerminate()"));
    const std::string line = FirstLine(player.output.substr(summary + 1));
    EXPECT_TRUE(Contains(line, "; wrote " + output + "last-frame.png and " + output + "audio.wav")) << line;
}
}

namespace
{
// A game-service document that cannot be read ends the run before the engine
// starts, with one line that names the path and the reason.
TEST_F(PlayerProcess, AGameServiceDocumentThatCannotBeReadEndsTheRunWithItsReason)
{
    TemporaryFolder::MakeFolder(m_Logs.Join("service"));
    TemporaryFolder::WriteFile(m_Logs.Join("locked.json"), "{}");
    std::filesystem::permissions(m_Logs.Join("locked.json"), std::filesystem::perms::none);
    // Permissions do not stop root: a write-only kernel setting refuses every reader.
    std::FILE* probe = std::fopen(m_Logs.Join("locked.json").c_str(), "rb");
    // If the file opens in spite of having no permissions, this process is not bound by them, and
    // the player it starts will not be either. The table then uses the write-only setting to get
    // the same refusal.
    const bool rootReads = probe != nullptr;
    if (probe != nullptr)
        std::fclose(probe);
    struct Case
    {
        std::string path;
        std::string reason;
    };
    const std::string writeOnly = "/proc/sys/vm/compact_memory";
    // Each row fails at another step: the kind of the path, its existence, the opening and the
    // reading. In the last one, "self" means the process that opens the path, so it is the
    // player's own memory.
    const Case cases[] = {
        {m_Logs.Join("service"), "is a directory, not a file"},
        {m_Logs.Join("absent.json"), "does not exist (No such file or directory)"},
        {rootReads ? writeOnly : m_Logs.Join("locked.json"), "cannot be opened (Permission denied)"},
        // The kernel refuses a read of the process's memory at address 0.
        {"/proc/self/mem", "could not be read (Input/output error)"},
    };
    for (const Case& c : cases)
    {
        if (c.path == writeOnly && !std::filesystem::exists(writeOnly))
            continue; // root on a kernel without the setting: nothing here refuses a reader
        const ChildProcessResult player = RunPlayer({"--frames", "3", "--game-service", c.path});
        EXPECT_EQ(player.status, 1) << c.path << ": " << player.output;
        const std::string line = "--game-service: '" + c.path + "' " + c.reason;
        size_t count = 0;
        // Counts the matches by searching on from one character after the last hit. Exactly one is
        // wanted: none would hide the cause, and two would mean that it is reported twice.
        for (size_t at = player.output.find(line); at != std::string::npos; at = player.output.find(line, at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << line << "\n" << player.output;
        EXPECT_FALSE(Contains(player.output, "-> applicationDidFinishLaunching()")) << player.output;
        // The reports of sanitizer builds carry this word, for instance AddressSanitizer. In a
        // build without them the check has nothing to find and passes.
        EXPECT_FALSE(Contains(player.output, "Sanitizer")) << "nothing of the engine's memory outlives its clean-up\n" << player.output;
    }
}

// The three texts must be absent, which a run that stopped early could also achieve; the status of
// 0 rules that out.
TEST_F(PlayerProcess, ThePhysicsSettingsLoadAndTheFramesStepWithoutAKitError)
{
    const ChildProcessResult player = RunPlayer();
    EXPECT_EQ(player.status, 0) << player.output;
    EXPECT_FALSE(Contains(player.output, "Couldn't load physics")) << player.output;
    EXPECT_FALSE(Contains(player.output, "[Physics.PhysX]")) << player.output;
    EXPECT_FALSE(Contains(player.output, "Failed to load PhysicsManager")) << player.output;
}
}

namespace
{
// The lines of the camera registry's walk and of the scene preparation.
std::vector<std::string> CameraLines(const std::string& output)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < output.size())
    {
        size_t end = output.find('\n', start);
        // A last line without a newline ends at the end of the text; start then moves past the
        // size and the loop stops.
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        if (line == "PrepareSceneForCulling" || line.rfind("Camera ", 0) == 0)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

TEST_F(PlayerProcess, StandInCamerasRenderOffscreenFirstThenDisplayZeroEachFrame)
{
    const ChildProcessResult player = RunPlayer({"--frames", "3", "--stand-in-cameras"});
    ASSERT_EQ(player.status, 0) << player.output;
    // The built scene's own main camera (depth 0, added first) renders before
    // the stand-in of the same name and depth.
    const std::vector<std::string> frame = {"PrepareSceneForCulling",   "Camera Offscreen Camera: cull", "Camera Offscreen Camera: render",
                                            "Camera Main Camera: cull", "Camera Main Camera: render",    "Camera Main Camera: cull",
                                            "Camera Main Camera: render"};
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), frame.begin(), frame.end());
    // Three frames of seven lines make 21. The lists must be equal, so an additional camera or a
    // changed order fails as much as a missing line.
    EXPECT_EQ(CameraLines(player.output), expected) << player.output;
}

TEST_F(PlayerProcess, TheGamesAudioGoesToAWavFileOfASixtiethOfASecondPerFrame)
{
    const std::string wav = m_Logs.Join("out.wav");
    // The name does not end in a slash, so the output is a single audio file and not a folder.
    const ChildProcessResult player = RunPlayer({"--frames", "120", "--output", wav});
    EXPECT_EQ(player.status, 0) << player.output;
    EXPECT_FALSE(Contains(player.output, "Error executing")) << player.output;
    EXPECT_FALSE(Contains(player.output, "FMOD failed")) << player.output;
    std::FILE* file = std::fopen(wav.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> header(44);
    ASSERT_EQ(std::fread(header.data(), 1, header.size(), file), header.size());
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    // The channel count is a two-byte number at offset 22, lowest byte first. The test does not
    // fix its value and works the sizes below out from it.
    const uint32_t channels = header[22] | (header[23] << 8);
    EXPECT_EQ(std::string(header.begin(), header.begin() + 4), "RIFF");
    EXPECT_EQ(header[20], 3) << "32-bit float samples";
    EXPECT_EQ(Read32(header, 24), 48000u);
    // Has to stop the test at zero, since the next step divides by the channel count.
    ASSERT_GT(channels, 0u);
    // 800 audio frames for each of the 120 display-link frames; the two the
    // game view's appearance runs before them (one to fill the surface, one
    // presented) mix nothing.
    const uint32_t frames = Read32(header, 40) / (4u * channels);
    EXPECT_EQ(frames, 96000u);
    // The 36 is the 44-byte header less the 8 bytes that the RIFF size does not count.
    EXPECT_EQ(Read32(header, 4), 36u + 96000u * 4u * channels);
    EXPECT_EQ(static_cast<uint64_t>(size), 44u + 96000u * 4u * channels);

    // The scene's music source plays from its first frames on.
    file = std::fopen(wav.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Room for the samples of all channels, which lie interleaved behind the header; the read that
    // follows must fill it completely.
    std::vector<float> samples(static_cast<size_t>(frames) * channels);
    std::fseek(file, 44, SEEK_SET);
    ASSERT_EQ(std::fread(samples.data(), sizeof(float), samples.size(), file), samples.size());
    std::fclose(file);
    float loudest = 0.0f;
    // Starts at the middle of the recording: frame 48000 times the channel count is the first
    // sample of the second second. A sound heard only at the start would not pass.
    for (size_t i = static_cast<size_t>(frames / 2) * channels; i < samples.size(); ++i)
        loudest = std::max(loudest, std::fabs(samples[i]));
    // Looks at the peak and not at an average, so quiet passages in the music do no harm; the
    // limit above zero keeps very faint noise from passing as music.
    EXPECT_GT(loudest, 0.01f) << "the second second is not silent";

    // The clips and their sound banks are part of the data.
    EXPECT_TRUE(std::filesystem::exists(DataFile(kSharedAssetsFileName)));
    EXPECT_GT(std::filesystem::file_size(DataFile("sharedassets0.assets.resS")), 0u);
}
} // namespace

namespace
{
// The content builder logs only what it wrote: one line per file, then the sum.
TEST(ContentBuilderProcess, WritesItsFilesWithOneLineEachAndNothingElse)
{
    const TemporaryFolder bundle;
    const ChildProcessResult content = RunChildProcess({KESTU_CONTENT_BINARY, "--out", bundle.Path()}, bundle.Join("content.log"));
    ASSERT_EQ(content.status, 0) << content.output;
    std::vector<std::string> lines;
    for (size_t start = 0; start < content.output.size();)
    {
        // At a last line without a newline, end is npos; substr then stops at the end of the text,
        // and start is set so that the loop ends.
        const size_t end = content.output.find('\n', start);
        lines.push_back(content.output.substr(start, end - start));
        start = end == std::string::npos ? content.output.size() : end + 1;
    }
    // At least one file line and the sum line; lines.back() below relies on this.
    ASSERT_GE(lines.size(), 2u) << content.output;
    std::vector<std::string> names;
    // Leaves out the last line, which is the sum and has another form.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        ASSERT_TRUE(line.rfind("  ", 0) == 0 && line.size() > 6 && line.compare(line.size() - 6, 6, " bytes") == 0) << line;
        // Takes the text between the two leading spaces and the next one: in "  Data/level0 1234
        // bytes" that space is at 13, so 11 characters from position 2 give "Data/level0". A name
        // with a space in it would be cut short.
        names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    // These files must be among those written; others may be there too, so new kinds of content do
    // not break the test.
    for (const char* name : {"Data/globalgamemanagers", "Data/level0", "Data/sharedassets0.assets.resS", "Data/Managed/global-metadata.dat", "Info.plist"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << "\n" << content.output;
    // The count in the sum must equal the number of file lines read above, so a file written
    // without its own line is noticed.
    EXPECT_EQ(lines.back().rfind("kestu-content: wrote " + std::to_string(names.size()) + " files (", 0), 0u) << lines.back();
    EXPECT_TRUE(Contains(lines.back(), " bytes) into " + bundle.Path())) << lines.back();

    const ChildProcessResult help = RunChildProcess({KESTU_CONTENT_BINARY, "--help"}, bundle.Join("help.log"));
    EXPECT_EQ(help.status, 0);
    // Only the start of the help is compared, so the text after the usage line may change. The
    // same usage line ends both error outputs below, and a new builder option has to be added in
    // all three places.
    EXPECT_EQ(help.output.rfind("usage: kestu-content --out DIR [--archive] [--splash] [--development] [--first-level camera|shadow|particles|canvas|ui|animator|game|placeholder|boxes] [--count N] [--shadows] [--msaa] [--no-msaa]\n", 0), 0u) << help.output;
    // The option --output belongs to the player; the builder's is --out, and it must refuse the
    // longer name instead of taking it as a variant.
    const ChildProcessResult wrong = RunChildProcess({KESTU_CONTENT_BINARY, "--output", bundle.Path()}, bundle.Join("wrong.log"));
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.output, "kestu-content: unknown argument --output\nusage: kestu-content --out DIR [--archive] [--splash] [--development] [--first-level camera|shadow|particles|canvas|ui|animator|game|placeholder|boxes] [--count N] [--shadows] [--msaa] [--no-msaa]\n");
    // The option is known here but its value is not, which must end with the same status 2 and
    // name the value. The whole output is compared, so no file may be reported as written.
    const ChildProcessResult level = RunChildProcess({KESTU_CONTENT_BINARY, "--out", bundle.Path(), "--first-level", "forest"}, bundle.Join("level.log"));
    EXPECT_EQ(level.status, 2);
    EXPECT_EQ(level.output, "kestu-content: unknown first level forest\nusage: kestu-content --out DIR [--archive] [--splash] [--development] [--first-level camera|shadow|particles|canvas|ui|animator|game|placeholder|boxes] [--count N] [--shadows] [--msaa] [--no-msaa]\n");
}
} // namespace
