// kestu-content --out DIR [--archive] [--splash] [--development]
//   [--first-level camera|shadow|particles|canvas|ui|animator|game|placeholder|boxes [--count N] [--shadows] [--msaa]] [--no-msaa]
// (or --help, or --version: the engine version, as kestu-player --version prints it):
// writes the player's data into DIR/Data/, with --archive packed into
// DIR/Data/data.kestu3d; --splash shows the engine's splash screen before the
// first scene, --development makes a development build (its watermark
// shows); --first-level puts a fixture level (one unlit cube,
// a lit slab and cube with the sun's shadow, a particle fountain, a canvas of
// UI components, a UI canvas with a panel and a text, a cube whose animator's
// state follows a parameter its clip animates, the game's play scene
// itself, a small scene of plain objects without scripts, or N lit boxes on
// a slab) in place of the game's first scene, the menu. A fixture level (any
// but the play scene) keeps the quality levels' anti-aliasing; the boxes,
// drawn to be measured beside engines without it, keep it only with --msaa;
// --no-msaa drops it from any fixture level, for the same measurements.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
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
#include "Tools/Content/BoxesFixtureScene.h"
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
    "usage: kestu-content --out DIR [--archive] [--splash] [--development] [--first-level camera|shadow|particles|canvas|ui|animator|game|placeholder|boxes] [--count N] [--shadows] [--msaa] [--no-msaa]";
constexpr const char kHelp[] =
    "Writes the game's data folder DIR/Data/ (and DIR/Info.plist) for kestu-player --bundle DIR.\n\n"
    "Options:\n"
    "  --out DIR    the bundle folder to write into (made when missing)\n"
    "  --archive    pack the data files into DIR/Data/data.kestu3d\n"
    "  --splash     show the engine's splash screen while the first scene loads\n"
    "  --development\n"
    "               a development build: the player draws its watermark\n"
    "  --first-level camera|shadow|particles|canvas|ui|animator|game|placeholder|boxes\n"
    "               put a fixture level in place of the game's first scene (the\n"
    "               menu): one unlit cube, a lit slab and cube with the sun's\n"
    "               shadow, a particle fountain, a canvas of UI components, a UI\n"
    "               canvas with a panel and a text, a cube that moves when the\n"
    "               parameter its clip animates turns its animator's state, the\n"
    "               game's play scene itself, plain objects with a body, sound\n"
    "               and meshes, or lit boxes on a slab under one sun\n"
    "  --count N    the boxes level's boxes, 1 to 100000 (default 1000)\n"
    "  --shadows    the boxes level's sun casts soft shadows\n"
    "  --msaa       the boxes level keeps the quality levels' anti-aliasing\n"
    "  --no-msaa    a fixture level drops the quality levels' anti-aliasing\n"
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
    int32_t boxCount = 1000;
    bool boxShadows = false;
    bool boxMultisampled = false;
    bool boxOptions = false;
    bool withoutMultisampling = false;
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
        else if (std::strcmp(argv[i], "--count") == 0)
        {
            if (i + 1 >= argc)
                return Usage("--count needs a value");
            char* end = nullptr;
            errno = 0;
            const long count = std::strtol(argv[++i], &end, 10);
            if (errno != 0 || end == argv[i] || *end != '\0' || count < kBoxesFixtureMinCount || count > kBoxesFixtureMaxCount)
                return Usage("--count takes a whole number from 1 to 100000");
            boxCount = static_cast<int32_t>(count);
            boxOptions = true;
        }
        else if (std::strcmp(argv[i], "--shadows") == 0)
            boxShadows = boxOptions = true;
        else if (std::strcmp(argv[i], "--msaa") == 0)
            boxMultisampled = boxOptions = true;
        else if (std::strcmp(argv[i], "--no-msaa") == 0)
            withoutMultisampling = true;
        else
            return Usage((std::string("unknown argument ") + argv[i]).c_str());
    }
    if (out.empty())
        return Usage("--out is missing");
    if (!firstLevel.empty() && firstLevel != "camera" && firstLevel != "shadow" && firstLevel != "particles" && firstLevel != "canvas" &&
        firstLevel != "ui" && firstLevel != "animator" && firstLevel != "game" && firstLevel != "placeholder" && firstLevel != "boxes")
        return Usage(("unknown first level " + firstLevel).c_str());
    if (boxOptions && firstLevel != "boxes")
        return Usage("--count, --shadows and --msaa go with --first-level boxes");
    // A fixture level is drawn as its kept frames were.
    if (withoutMultisampling && (boxMultisampled || firstLevel.empty() || firstLevel == "game"))
        return Usage("--no-msaa goes with a fixture level other than the game, without --msaa");
    presentation.multisampled = firstLevel == "boxes" ? boxMultisampled : !firstLevel.empty() && firstLevel != "game" && !withoutMultisampling;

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
                  : firstLevel == "boxes"     ? WriteBoxesFixtureScene(level, boxCount, boxShadows, error)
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
