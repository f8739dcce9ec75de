// kestu-content --out DIR [--archive] [--first-level camera|shadow]: writes the
// player's data into DIR/Data/, with --archive packed into DIR/Data/data.kestu3d;
// --first-level puts a fixture level (one unlit cube, or a lit slab and cube
// with the sun's shadow) in place of the game's first scene.
#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Tools/Content/CameraFixtureScene.h"
#include "Tools/Content/PlayerDataArchive.h"
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/Content/ShadowFixtureScene.h"

namespace
{
int Usage(const char* problem)
{
    std::fprintf(stderr, "kestu-content: %s\nusage: kestu-content --out DIR [--archive] [--first-level camera|shadow]\n", problem);
    return 1;
}
}

int main(int argc, char** argv)
{
    std::string out;
    bool archive = false;
    std::string firstLevel;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (std::strcmp(argv[i], "--archive") == 0)
            archive = true;
        else if (std::strcmp(argv[i], "--first-level") == 0 && i + 1 < argc)
            firstLevel = argv[++i];
        else
            return Usage((std::string("unknown argument ") + argv[i]).c_str());
    }
    if (out.empty())
        return Usage("--out is missing");
    if (!firstLevel.empty() && firstLevel != "camera" && firstLevel != "shadow")
        return Usage(("unknown first level " + firstLevel).c_str());

    // The object model as the player starts it: the same classes, managers
    // and transfer functions write what the player reads. The scripting
    // runtime runs on the declarations linked in, which name the script
    // classes to make assets of.
    if (!StartScriptingRuntime("", "", argc, argv))
        return Usage("the scripting runtime did not start");
    RuntimeInitialize();
    InitializeEngine();
    InitializeEngineGraphics();

    std::string error;
    bool written = WritePlayerData(out + "/" + kDataFolderName, error);
    if (written && !firstLevel.empty())
    {
        const std::string level = out + "/" + kDataFolderName + "/" + kFirstSceneName;
        written = firstLevel == "camera" ? WriteCameraFixtureScene(level, error) : WriteShadowFixtureScene(level, error);
    }
    if (written)
        written = WriteInfoPropertyList(out + "/Info.plist", error);
    if (written && archive)
        written = PackPlayerDataArchive(out + "/" + kDataFolderName, error);
    if (!written)
        std::fprintf(stderr, "kestu-content: %s\n", error.c_str());
    else
        std::printf("Player data written to %s/%s\n", out.c_str(), kDataFolderName);

    // In the player's order of shutting down.
    CleanupEngine();
    StopScriptingRuntime();
    DestroyJobSystem();
    DestroyAsyncReadManager();
    RuntimeCleanup();
    return written ? 0 : 1;
}
