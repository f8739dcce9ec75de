#include "Runtime/Audio/sound/AudioKitErrors.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
// Messages name the file from the repository root, the same on every machine.
const char* RepositoryPath(const char* file)
{
    const char* found = std::strstr(file, "Runtime/");
    return found != nullptr ? found : file;
}
} // namespace

FMOD_RESULT CheckKitResult(FMOD_RESULT result, const char* file, int line, const char* callText)
{
    if (result != FMOD_OK)
        LogMessageWithLocation(FormatString("%s(%d) : Error executing %s (%s)", RepositoryPath(file), line, callText, KitErrorString(result)),
                               0, "", line, kLogModeError);
    return result;
}
