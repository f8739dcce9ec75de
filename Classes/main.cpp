// The player's process entry on Linux: plays the platform's part headless.
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Classes/Headless/HeadlessApplication.h"
#include "Classes/Headless/HeadlessRunFolders.h"
#include "Classes/Kestu/StartupClock.h"
#include "Classes/Kestu/UncaughtExceptionHandler.h"
#include "Classes/KestuAppController.h"
#include "PlatformLayer/UIKit/UIDevice.h"
#include "PlatformLayer/Foundation/PlatformLog.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LeakCheckDefaults.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Settings/DeviceInformation.h"

// GCC says so with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define KESTU_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTU_LEAK_CHECKED 1
#endif
#endif
#if defined(KESTU_LEAK_CHECKED)
// Mesa's shader compiler and its window-system driver keep allocations past
// the process's end (and the desktop's bus library its own); the first come
// through the player's allocation operators, so the leak checker sees them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libLLVM\nleak:swrast_dri.so\nleak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options()
{
    return kLeakCheckDefaultOptions;
}
#endif

namespace
{
// The statically linked script modules; none are registered on this platform yet.
const void* const s_RegisteredModules[1] = {nullptr};

// Console text goes to the platform log: formats the message and skips the
// default output.
bool LogThroughPlatformConsole(int, const char* format, va_list args)
{
    PlatformLogV(format, args);
    return false;
}

// The OS-version flags from the device's interface version; when standard
// output is no regular file (a pipe or a terminal), console text goes
// through the platform log.
void DetectOSVersionAndConsole()
{
    ShellInstallExceptionHandler();
    SetShellOSVersion(DetectShellOSVersion(UIDevice::interfaceVersion()));
    std::fputc('\n', stdout);
    std::fflush(stdout);
    struct stat status;
    if (fstat(STDOUT_FILENO, &status) != 0 || !S_ISREG(status.st_mode))
        SetConsoleHook(LogThroughPlatformConsole);
}
}

int main(int argc, char** argv)
{
    RecordLaunchTime(GetAbsoluteTimeTicks());

    // The player's own options are settled before the engine starts: a
    // mistyped option or a path that cannot serve ends the run at once.
    HeadlessOptions options;
    std::string error;
    if (!ParseHeadlessOptions(argc, argv, options, error))
    {
        std::fprintf(stderr, "kestu-player: %s\n%s\n", error.c_str(), HeadlessUsageLine().c_str());
        return 2;
    }
    if (options.help)
    {
        std::fputs(HeadlessHelpText().c_str(), stdout);
        return 0;
    }
    if (options.version)
    {
        std::printf("kestu-player %s\n", GetEngineVersionString());
        return 0;
    }
    if (!PrepareHeadlessRunFolders(options, error))
    {
        std::fprintf(stderr, "kestu-player: %s\n", error.c_str());
        return 1;
    }

    DetectOSVersionAndConsole();
    InitializeRuntimeFromCommandLine(argc, argv);
    PlatformLog("-> registered vurdel modules %p\n", static_cast<const void*>(s_RegisteredModules));
    InitFeatureFlags();
    std::signal(SIGPIPE, SIG_IGN);
    return RunHeadlessApplication(options);
}
