// kestu-content --out DIR [--archive] [--splash] [--development] [--first-level camera|shadow|particles|canvas|ui|animator|game|placeholder]
// (or --help, or --version: the engine version, as kestu-player --version prints it):
// writes the player's data into DIR/Data/, with --archive packed into
// DIR/Data/data.kestu3d; --splash shows the engine's splash screen before the
// first scene, --development makes a development build (its watermark
// shows); --first-level puts a fixture level (one unlit cube,
// a lit slab and cube with the sun's shadow, a particle fountain, a canvas of
// UI components, a UI canvas with a panel and a text, a cube whose animator's
// state follows a parameter its clip animates, the game's play scene
// itself, or a small scene of plain objects without scripts) in place of the
// game's first scene, the menu. A fixture level (any but the play scene)
// keeps the quality levels' anti-aliasing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Tools/Content/AnimatorFixtureScene.h"
#include "Tools/Content/CameraFixtureScene.h"
#include "Tools/Content/CanvasFixtureScene.h"
#include "Tools/Content/GameScene.h"
#include "Tools/Content/ParticleFixtureScene.h"
#include "Tools/Content/PlayerDataArchive.h"
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/Content/ShadowFixtureScene.h"
#include "Tools/Content/UIFixtureScene.h"

namespace
{
namespace fs = std::filesystem;

constexpr const char kUsage[] =
    "usage: kestu-content --out DIR [--archive] [--splash] [--development] [--first-level camera|shadow|particles|canvas|ui|animator|game|placeholder]";
constexpr const char kHelp[] =
    "Writes the game's data folder DIR/Data/ (and DIR/Info.plist) for kestu-player --bundle DIR.\n\n"
    "Options:\n"
    "  --out DIR    the bundle folder to write into (made when missing)\n"
    "  --archive    pack the data files into DIR/Data/data.kestu3d\n"
    "  --splash     show the engine's splash screen while the first scene loads\n"
    "  --development\n"
    "               a development build: the player draws its watermark\n"
    "  --first-level camera|shadow|particles|canvas|ui|animator|game|placeholder\n"
    "               put a fixture level in place of the game's first scene (the\n"
    "               menu): one unlit cube, a lit slab and cube with the sun's\n"
    "               shadow, a particle fountain, a canvas of UI components, a UI\n"
    "               canvas with a panel and a text, a cube that moves when the\n"
    "               parameter its clip animates turns its animator's state, the\n"
    "               game's play scene itself, or plain objects with a body,\n"
    "               sound and meshes\n"
    "  --help, -h   print this help and exit\n"
    "  --version    print the engine version and exit\n";

int Usage(const char* problem)
{
    std::fprintf(stderr, "kestu-content: %s\n%s\n", problem, kUsage);
    return 2;
}

// What writing needs of the engine's graphics start-up: the classes'
// post-initialisation, the message callbacks and the vertex formats meshes
// are written with. No device, no built-in resources (which the data being
// written holds) and no shaders are loaded.
void InitializeForWriting()
{
    CreateJobSystem();
    TypeRegistry::Get().CallPostInitializeCallbacks();
    GetMessageHandler().ResolveCallbacks();
    StaticMeshVertexFormat::InitializeAll();
}

// One line per file this run wrote below the bundle folder (modified since
// it started: a file left from an earlier run is not listed), then the sum.
void ReportWrittenFiles(const std::string& out, fs::file_time_type started)
{
    std::vector<std::pair<std::string, uintmax_t>> files;
    std::error_code failure;
    for (fs::recursive_directory_iterator it(out, failure), end; !failure && it != end; it.increment(failure))
    {
        std::error_code unreadable;
        if (it->is_regular_file(unreadable) && it->last_write_time(unreadable) >= started)
            files.emplace_back(fs::relative(it->path(), out).generic_string(), it->file_size(unreadable));
    }
    std::sort(files.begin(), files.end());
    uintmax_t total = 0;
    for (const auto& [name, size] : files)
    {
        std::printf("  %-40s %10ju bytes\n", name.c_str(), size);
        total += size;
    }
    std::printf("kestu-content: wrote %zu files (%ju bytes) into %s\n", files.size(), total, out.c_str());
}
} // namespace

int main(int argc, char** argv)
{
    std::string out;
    bool archive = false;
    GamePresentation presentation;
    std::string firstLevel;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            std::printf("%s\n%s", kUsage, kHelp);
            return 0;
        }
        // The player's --version prints the same version: data and player
        // built from one tree say so alike.
        if (std::strcmp(argv[i], "--version") == 0)
        {
            std::printf("kestu-content %s\n", GetEngineVersionString());
            return 0;
        }
        if (std::strcmp(argv[i], "--out") == 0)
        {
            if (i + 1 >= argc)
                return Usage("--out needs a value");
            out = argv[++i];
        }
        else if (std::strcmp(argv[i], "--archive") == 0)
            archive = true;
        else if (std::strcmp(argv[i], "--splash") == 0)
            presentation.splashScreen = true;
        else if (std::strcmp(argv[i], "--development") == 0)
            presentation.developmentBuild = true;
        else if (std::strcmp(argv[i], "--first-level") == 0)
        {
            if (i + 1 >= argc)
                return Usage("--first-level needs a value");
            firstLevel = argv[++i];
        }
        else
            return Usage((std::string("unknown argument ") + argv[i]).c_str());
    }
    if (out.empty())
        return Usage("--out is missing");
    if (!firstLevel.empty() && firstLevel != "camera" && firstLevel != "shadow" && firstLevel != "particles" && firstLevel != "canvas" &&
        firstLevel != "ui" && firstLevel != "animator" && firstLevel != "game" && firstLevel != "placeholder")
        return Usage(("unknown first level " + firstLevel).c_str());
    // A fixture level is drawn as its kept frames were.
    presentation.multisampled = !firstLevel.empty() && firstLevel != "game";

    // The object model as the player starts it: the same classes, managers
    // and transfer functions write what the player reads. The scripting
    // runtime runs on the declarations linked in, which name the script
    // classes to make assets of.
    if (!StartScriptingRuntime("", "", argc, argv))
    {
        std::fprintf(stderr, "kestu-content: the scripting runtime did not start\n");
        return 1;
    }
    RuntimeInitialize();
    InitializeEngine();
    InitializeForWriting();

    // Timestamps come from a coarse clock: a second's margin keeps the
    // first files written in the list.
    const fs::file_time_type started = fs::file_time_type::clock::now() - std::chrono::seconds(1);
    std::string error;
    bool written = WritePlayerData(out + "/" + kDataFolderName, error, {}, presentation);
    if (written && !firstLevel.empty())
    {
        const std::string level = out + "/" + kDataFolderName + "/" + kFirstSceneName;
        written = firstLevel == "game"        ? WriteGameSceneWithScripts(level, out + "/" + kDataFolderName + "/" + kGamePrefabsFileName, error)
                  : firstLevel == "camera"    ? WriteCameraFixtureScene(level, error)
                  : firstLevel == "particles" ? WriteParticleFixtureScene(level, error)
                  : firstLevel == "canvas"    ? WriteCanvasFixtureScene(level, error)
                  : firstLevel == "ui"        ? WriteUIFixtureScene(level, error)
                  : firstLevel == "animator"  ? WriteAnimatorFixtureScene(level, error)
                  : firstLevel == "placeholder" ? WriteFirstScene(level, error)
                                              : WriteShadowFixtureScene(level, error);
    }
    if (written)
        written = WriteInfoPropertyList(out + "/Info.plist", error);
    if (written && archive)
        written = PackPlayerDataArchive(out + "/" + kDataFolderName, error);
    if (!written)
        std::fprintf(stderr, "kestu-content: %s\n", error.c_str());
    else
        ReportWrittenFiles(out, started);

    // In the player's order of shutting down.
    CleanupEngine();
    StopScriptingRuntime();
    DestroyJobSystem();
    DestroyAsyncReadManager();
    RuntimeCleanup();
    return written ? 0 : 1;
}
