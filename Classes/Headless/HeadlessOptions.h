#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The headless player's own options, each written with two dashes. Every
// argument that does not begin with two dashes is left for the engine's
// command line ("-batchmode", "-stackTraceLogType Full" ...), which reads
// its options itself.
struct HeadlessOptions
{
    std::string bundle;
    int64_t frames = -1;  // -1: until quit
    std::string input;
    std::string output;
    std::vector<int64_t> captureFrames;  // ascending, each once
    double frameStep = 0.0;  // 0: the real clock
    int64_t seed = -1;  // -1: the random generators are seeded from the wall clock
    int64_t jobWorkers = 0;  // 0: one worker fewer than the processors
    std::string gameService;  // empty: the document in the library folder
    bool standInCameras = false;
    bool window = false;
    bool help = false;     // print the options and end
    bool version = false;  // print the engine version and end
};

// The one table of the options: the parser, --help and the usage line all
// come from it. OPTION(name, value, member, kind, meaning): the value's
// placeholder in the help ("" for an option without value), the member of
// HeadlessOptions it sets, how its value is read (Text, OutputPath (not
// empty), FrameCount, FrameList, Seconds, Seed, WorkerCount, or Flag for none) and the help's one line.
#define KESTU_HEADLESS_OPTIONS(OPTION)                                                                                                                   \
    OPTION("--bundle", "DIR", bundle, Text, "the folder holding Data/, or Data/ itself (default: the executable's folder)")                            \
    OPTION("--frames", "N", frames, FrameCount, "stop after N frames, headless back to back (default: run until a quit request, Ctrl-C or SIGTERM)")                          \
    OPTION("--input", "FILE", input, Text, "replay the input events of FILE")                                                                          \
    OPTION("--output", "FILE|DIR/", output, OutputPath, "headless, the audio as a WAV file; a folder (made when its name ends in /) gets audio.wav and last-frame.png") \
    OPTION("--capture", "N,M,...", captureFrames, FrameList, "also write these frames (from 0) as frame-NNNNNN.png into the --output folder")          \
    OPTION("--frame-step", "S", frameStep, Seconds, "every frame advances the engine's clock by exactly S seconds (default: the real clock)")         \
    OPTION("--seed", "N", seed, Seed, "the engine's random generator and the particle systems' seeds start from N (0 to 4294967295) instead of the wall clock")       \
    OPTION("--job-workers", "N", jobWorkers, WorkerCount, "the job system's worker threads, 1 to 128 (default: one fewer than the processors)")         \
    OPTION("--game-service", "FILE|missing", gameService, Text, "the game service's document, or no game service")                                  \
    OPTION("--stand-in-cameras", "", standInCameras, Flag, "two stand-in cameras that print their culls and renders")                                \
    OPTION("--window", "", window, Flag, "show the frames in a desktop window (needs an X display); the sound plays on SDL2's audio device")                                                 \
    OPTION("--help", "", help, Flag, "print this help and exit (also -h)")                                                                           \
    OPTION("--version", "", version, Flag, "print the engine version and exit")

// Reads the options into options. False with a one-line reason naming the
// option when an argument begins with two dashes but is no option of the
// table, an option is given twice, a capture frame is not below --frames,
// or an option's value is missing (the next argument is absent or
// is itself a double-dash option) or malformed: a frame count that is no
// non-negative number, a frame step that is no positive number of seconds
// (at most an hour), a seed that is no number from 0 to 4294967295, a worker count that is no number from 1 to 128,
// a capture list that is no comma-separated list of frame counts, an empty
// output name. "-h" is --help.
bool ParseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions& options, std::string& error);

// Whether the display link paces the frames: a headless run with a frame
// count plays them back to back, a run until quit and every windowed run go
// at the link's rate.
inline bool HeadlessFramesArePaced(const HeadlessOptions& options) { return options.frames < 0 || options.window; }

// "usage: kestu-player ..." on one line, without the line's end.
std::string HeadlessUsageLine();
// The usage line, every option of the table with its one line, then the
// engine's one-dash options; each line ends with a newline.
std::string HeadlessHelpText();
