// The player's process entry on Linux: plays the platform's part headless.
#include <sys/stat.h>
#include <unistd.h>

#include "PlatformLayer/Foundation/PlatformLog.h"
#include "Runtime/Core/CommandLine/CommandLine.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/EngineVersion.h"

namespace
{
// Console text goes to the platform log: formats the message and skips the
// default output.
bool LogThroughPlatformConsole(int, const char* format, va_list args)
{
    PlatformLogV(format, args);
    return false;
}

// When standard output is no regular file (a pipe or a terminal), console
// text goes through the platform log.
void DetectConsole()
{
    struct stat status;
    if (fstat(STDOUT_FILENO, &status) != 0 || !S_ISREG(status.st_mode))
        SetConsoleHook(LogThroughPlatformConsole);
}
}

int main(int argc, char** argv)
{
    DetectConsole();
    ParseCommandLine(argc, argv);
    // The memory set-up reads the command line ("-debugallocator") and must
    // know the main thread.
    Thread::RecordMainThread();
    InitializeMainThreadMemory();
    PrintConsoleMessage("Kestu player %s%s\n", GetEngineVersionString(), IsBatchMode() ? " (batch mode)" : "");
    GetMemoryManager().FrameMaintenance(true);
    CleanupMainThreadMemory();
    return 0;
}
