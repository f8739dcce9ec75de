/*
 * Turns a command line into a data folder on disk: it starts the engine, writes the player data,
 * lets the caller's function add levels, and shuts down again.
 */
#include "Tests/Support/PlayerData/TestDataWriter.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Tools/Content/PlayerDataWriter.h"

int RunTestDataWriter(int argc, char** argv, const char* toolName, LevelWriter writeLevels, const std::vector<std::string>& extraScenes)
{
    // The program name counts, so "tool --out build" gives argc 3 and argv[2] is "build".
    if (argc != 3 || std::strcmp(argv[1], "--out") != 0)
    {
        std::fprintf(stderr, "usage: %s --out DIR\n", toolName);
        return 1;
    }
    const std::string data = std::string(argv[2]) + "/" + kDataFolderName;
    // The content builder's start-up: the player's object model and the
    // scripting runtime over the declarations linked in.
    if (!StartScriptingRuntime("", "", argc, argv))
        return 1;
    RuntimeInitialize();
    InitializeEngine();
    InitializeEngineGraphics();

    std::string error;
    // The levels are written only if the player data succeeded; both report through the same
    // string.
    const bool written = WritePlayerData(data, error, extraScenes) && writeLevels(data, error);
    if (!written)
        std::fprintf(stderr, "%s: %s\n", toolName, error.c_str());

    // A failed write also passes through this shut-down before the exit status is returned.
    CleanupEngine();
    StopScriptingRuntime();
    DestroyJobSystem();
    DestroyAsyncReadManager();
    RuntimeCleanup();
    return written ? 0 : 1;
}
