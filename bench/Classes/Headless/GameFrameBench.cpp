// Game/Frame/<scene>/<workers>: a whole headless frame of the player at the
// main screen's 1136 x 640 on Mesa's software rasteriser, against the 16.7 ms
// a frame has at 60 frames a second. The player runs as its own process (the
// engine starts once a process), playing the game's play scene from a
// replay on a stepped clock with a fixed seed; each iteration is one run,
// timed by the median frame the run reports. The peer is the same player on
// the camera fixture (one unlit cube): the frame's floor, engine and device
// without the game.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr double kFrameBudgetSeconds = 1.0 / 60.0;
constexpr int kFramesPerRun = 240;

std::filesystem::path ExecutableFolder()
{
    std::error_code failure;
    return std::filesystem::read_symlink("/proc/self/exe", failure).parent_path();
}

// Runs the program, its output into the file; the exit status, -1 when it
// did not exit normally.
int Run(const std::vector<std::string>& arguments, const std::filesystem::path& output)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        std::FILE* file = std::freopen(output.c_str(), "w", stdout);
        if (file == nullptr || dup2(fileno(stdout), STDERR_FILENO) < 0)
            _exit(127);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The game's data for one first level, written once a process by the
// content builder beside the benchmark.
const std::filesystem::path* Bundle(const std::string& firstLevel, std::string& error)
{
    static std::map<std::string, std::filesystem::path> bundles;
    if (auto found = bundles.find(firstLevel); found != bundles.end())
        return &found->second;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kestu-game-frame-" + std::to_string(getpid()) + "-" + firstLevel);
    const std::filesystem::path log = folder.string() + ".log";
    const std::filesystem::path content = ExecutableFolder() / "kestu-content";
    if (Run({content.string(), "--out", folder.string(), "--first-level", firstLevel}, log) != 0)
    {
        error = "kestu-content failed: " + ReadFile(log);
        return nullptr;
    }
    // Fly and fire through the run, as a player would.
    std::ofstream replay(folder / "replay.txt");
    for (int frame = 30; frame < kFramesPerRun; frame += 40)
        replay << frame << " key down X\n" << frame + 20 << " key up X\n"
               << frame + 5 << " touch began 1 " << 300 + frame << " 200\n" << frame + 7 << " touch ended 1\n";
    return &bundles.emplace(firstLevel, folder).first->second;
}

// The median frame in seconds from the run's summary; negative when absent.
double MedianFrameSeconds(const std::string& output)
{
    const size_t at = output.find("median frame ");
    return at == std::string::npos ? -1.0 : std::strtod(output.c_str() + at + std::strlen("median frame "), nullptr) / 1000.0;
}

void PlayerFrames(benchmark::State& state, const std::string& firstLevel)
{
    std::string error;
    const std::filesystem::path* bundle = Bundle(firstLevel, error);
    if (bundle == nullptr)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string workers = std::to_string(state.range(0));
    const std::filesystem::path log = bundle->string() + "-run.log";
    const std::vector<std::string> arguments = {(ExecutableFolder() / "kestu-player").string(),
                                                "--bundle", bundle->string(), "--frames", std::to_string(kFramesPerRun),
                                                "--frame-step", "0.0166666667", "--seed", "1", "--game-service", "missing",
                                                "--input", (*bundle / "replay.txt").string(), "--job-workers", workers};
    double total = 0.0;
    for (auto _ : state)
    {
        const int status = Run(arguments, log);
        const std::string output = ReadFile(log);
        const double median = MedianFrameSeconds(output);
        if (status != 0 || median < 0.0)
        {
            state.SkipWithError(("the player failed: " + output.substr(output.size() > 2000 ? output.size() - 2000 : 0)).c_str());
            return;
        }
        state.SetIterationTime(median);
        total += median;
    }
    if (state.iterations() > 0)
        state.counters["of_budget"] = total / static_cast<double>(state.iterations()) / kFrameBudgetSeconds;
}

void Game_Frame_Game(benchmark::State& state) { PlayerFrames(state, "game"); }
void Game_Frame_CubeFixture(benchmark::State& state) { PlayerFrames(state, "camera"); }
} // namespace

BENCHMARK(Game_Frame_Game)->Name("Game/Frame/game")->Arg(2)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Game_Frame_CubeFixture)->Name("Game/Frame/cube-fixture")->Arg(2)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
