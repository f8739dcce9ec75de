#include "Classes/Headless/HeadlessOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
bool ParseFrameCount(const char* text, int64_t& frames)
{
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    frames = value;
    return true;
}

// "N,M,...": each a frame count; kept ascending, each once.
bool ParseCaptureFrames(const char* text, std::vector<int64_t>& frames)
{
    std::vector<int64_t> parsed;
    const std::string list(text);
    size_t start = 0;
    while (true)
    {
        const size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int64_t frame = 0;
        if (!ParseFrameCount(item.c_str(), frame))
            return false;
        parsed.push_back(frame);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    std::sort(parsed.begin(), parsed.end());
    parsed.erase(std::unique(parsed.begin(), parsed.end()), parsed.end());
    frames = std::move(parsed);
    return true;
}

bool ParseFrameStep(const char* text, double& step)
{
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !(value > 0.0) || value > 3600.0)
        return false;
    step = value;
    return true;
}
}

bool ParseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const char* name = argv[i];
        std::string* target = nullptr;
        if (std::strcmp(name, "--bundle") == 0)
            target = &options.bundle;
        else if (std::strcmp(name, "--input") == 0)
            target = &options.input;
        else if (std::strcmp(name, "--output") == 0)
            target = &options.output;
        else if (std::strcmp(name, "--game-service") == 0)
            target = &options.gameService;
        else if (std::strcmp(name, "--stand-in-cameras") == 0)
        {
            options.standInCameras = true;
            continue;
        }
        else if (std::strcmp(name, "--window") == 0)
        {
            options.window = true;
            continue;
        }
        else if (std::strcmp(name, "--frames") != 0 && std::strcmp(name, "--frame-step") != 0 && std::strcmp(name, "--capture") != 0)
            continue;
        if (i + 1 >= argc)
        {
            error = std::string(name) + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        if (target != nullptr)
            *target = value;
        else if (std::strcmp(name, "--capture") == 0)
        {
            if (!ParseCaptureFrames(value, options.captureFrames))
            {
                error = std::string("--capture needs frame numbers separated by commas, not '") + value + "'";
                return false;
            }
        }
        else if (std::strcmp(name, "--frame-step") == 0)
        {
            if (!ParseFrameStep(value, options.frameStep))
            {
                error = std::string("--frame-step needs a positive number of seconds, not '") + value + "'";
                return false;
            }
        }
        else if (!ParseFrameCount(value, options.frames))
        {
            error = std::string("--frames needs a non-negative number, not '") + value + "'";
            return false;
        }
    }
    return true;
}
