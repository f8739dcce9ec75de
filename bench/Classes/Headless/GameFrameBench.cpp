// Game/Frame/<scene>/<workers>: a whole headless frame of the player at the
// main screen's 1136 x 640 on Mesa's software rasteriser, against the 16.7 ms
// a frame has at 60 frames a second. The player runs as its own process (the
// engine starts once a process), playing the game's play scene from a
// replay on a stepped clock with a fixed seed; each iteration is one run,
// timed by the median frame the run reports. The peer is the same player on
// the camera fixture (one unlit cube): the frame's floor, engine and device
// without the game.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
constexpr double kFrameBudgetSeconds = 1.0 / 60.0;
constexpr int kFramesPerRun = 240;

std::filesystem::path ExecutableFolder()
{
    std::error_code failure;
    return std::filesystem::read_symlink("/proc/self/exe", failure).parent_path();
}

// The game's data for one first level, written once a process by the
// content builder beside the benchmark into a folder that goes at exit.
const TemporaryFolder* Bundle(const std::string& firstLevel, std::string& error)
{
    static std::map<std::string, std::unique_ptr<TemporaryFolder>> bundles;
    if (auto found = bundles.find(firstLevel); found != bundles.end())
        return found->second.get();
    auto folder = std::make_unique<TemporaryFolder>();
    const std::string content = (ExecutableFolder() / "kestu-content").string();
    const ChildProcessResult written = RunChildProcess({content, "--out", folder->Path(), "--first-level", firstLevel}, folder->Join("content.log"));
    if (written.status != 0)
    {
        error = "kestu-content failed: " + written.output;
        return nullptr;
    }
    // Fly and fire through the run, as a player would.
    std::ofstream replay(folder->Join("replay.txt"));
    for (int frame = 30; frame < kFramesPerRun; frame += 40)
        replay << frame << " key down X\n" << frame + 20 << " key up X\n"
               << frame + 5 << " touch began 1 " << 300 + frame << " 200\n" << frame + 7 << " touch ended 1\n";
    return bundles.emplace(firstLevel, std::move(folder)).first->second.get();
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
    const TemporaryFolder* bundle = Bundle(firstLevel, error);
    if (bundle == nullptr)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string workers = std::to_string(state.range(0));
    const std::string log = bundle->Join("run.log");
    const std::vector<std::string> arguments = {(ExecutableFolder() / "kestu-player").string(),
                                                "--bundle", bundle->Path(), "--frames", std::to_string(kFramesPerRun),
                                                "--frame-step", "0.0166666667", "--seed", "1", "--game-service", "missing",
                                                "--input", bundle->Join("replay.txt"), "--job-workers", workers};
    double total = 0.0;
    for (auto _ : state)
    {
        const ChildProcessResult run = RunChildProcess(arguments, log);
        const std::string& output = run.output;
        const double median = MedianFrameSeconds(output);
        if (run.status != 0 || median < 0.0)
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
