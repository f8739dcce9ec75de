#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The headless player's own options; every other argument is left for the
// engine's command line ("-batchmode", "-stackTraceLogType" ...).
//   --bundle DIR   the folder holding Data/ (default: the executable's folder)
//   --frames N     stop after N frames (default: run until a quit request)
//   --input FILE   an input replay file
//   --output FILE|DIR   headless, the run's audio as a WAV file; a folder gets
//                  "audio.wav" and the last presented frame as "last-frame.png"
//   --capture N,M,...   frames (counted from 0) also written into the output
//                  folder as "frame-NNNNNN.png"
//   --game-service FILE|missing   the game service's document, or no service
//   --stand-in-cameras   two stand-in cameras that report their culls and renders
//   --frame-step S   every frame advances the engine's clock by exactly S seconds
//   --window       the frames are shown in a desktop window, which also
//                  gives keys, the mouse as one finger, focus and closing;
//                  the sound goes to SDL2's audio device in real time
struct HeadlessOptions
{
    std::string bundle;
    int64_t frames = -1;  // -1: until quit
    std::string input;
    std::string output;
    std::string gameService;  // empty: the document in the library folder
    bool standInCameras = false;
    bool window = false;
    double frameStep = 0.0;  // 0: the real clock
    std::vector<int64_t> captureFrames;  // ascending, each once
};

// False with the reason when an option lacks its value, the frame count is
// no non-negative number, the frame step no positive one or the capture list
// no comma-separated list of non-negative numbers.
bool ParseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions& options, std::string& error);
