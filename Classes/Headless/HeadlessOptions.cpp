#include "Classes/Headless/HeadlessOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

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
        else if (std::strcmp(name, "--frames") != 0 && std::strcmp(name, "--frame-step") != 0)
            continue;
        if (i + 1 >= argc)
        {
            error = std::string(name) + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        if (target != nullptr)
            *target = value;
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
