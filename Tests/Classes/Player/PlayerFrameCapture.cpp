/*
 * Runs a player process whose output goes to a temporary folder, then loads the PNG files it
 * captured and hands them back as pixel rows in the order asked. Captures are read only after an
 * exit with 0, so a failed run returns before out is touched.
 */
#include "Tests/Classes/Player/PlayerFrameCapture.h"

#include <cstdio>
#include <cstring>

#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/Images/TestPNG.h"
#include "Tests/Support/TemporaryFolder.h"

::testing::AssertionResult CapturePlayerFrames(const std::vector<std::string>& player, const std::string& bundle, int32_t frameCount,
                                               const std::vector<int32_t>& captures, std::vector<PlayerFrame>& out,
                                               const std::vector<std::string>& extra)
{
    const TemporaryFolder output;
    std::string list;
    for (int32_t frame : captures)
        list += (list.empty() ? "" : ",") + std::to_string(frame);
    std::vector<std::string> arguments = player;
    for (const std::string& argument : {std::string("--bundle"), bundle, std::string("--frames"), std::to_string(frameCount), std::string("--output"),
                                        output.Path(), std::string("--capture"), list})
        arguments.push_back(argument);
    // The extra options come last, after the fixed ones, so they must not repeat an option that is
    // set above.
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const ChildProcessResult run = RunChildProcess(arguments, output.Join("player.log"));
    if (run.status != 0)
        return ::testing::AssertionFailure() << arguments[0] << " exited " << run.status << ":\n" << run.output;
    out.clear();
    for (int32_t frame : captures)
    {
        char name[32];
        // The name must match the player's own numbering: frame 7 is read from frame-000007.png.
        std::snprintf(name, sizeof(name), "frame-%06d.png", frame);
        PlayerFrame captured;
        std::vector<uint8_t> topFirst;
        if (!ReadTestPNGFile(output.Join(name), captured.width, captured.height, topFirst))
            return ::testing::AssertionFailure() << "no " << name << " from " << arguments[0] << ":\n" << run.output;
        const size_t stride = static_cast<size_t>(captured.width) * 4;
        captured.pixels.resize(topFirst.size());
        // The file's rows come top first and PlayerFrame wants the bottom first, so with a height
        // of 4, row 0 is copied from row 3 and row 3 from row 0.
        for (uint32_t y = 0; y < captured.height; ++y)
            std::memcpy(captured.pixels.data() + y * stride, topFirst.data() + (captured.height - 1 - y) * stride, stride);
        out.push_back(std::move(captured));
    }
    return ::testing::AssertionSuccess();
}
