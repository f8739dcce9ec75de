#pragma once
#include <string>
#include <vector>

class BuildSettings;
class GraphicsSettings;
class MadeObjects;
class PlayerSettings;
class QualitySettings;
class SerializedFileWriter;
class TagManager;

// The game's global settings, applied to freshly reset managers before they
// are written. Main thread.

// The build's scenes: the menu first (build index 0), then the game.
constexpr const char* kMenuScenePath = "Assets/Scenes/menu.kestu";
constexpr const char* kGameScenePath = "Assets/Scenes/game.kestu";
std::vector<std::string> GameScenePaths();

// Every tag literal of the game's scripts that is not one of the engine's
// own tags becomes a user tag, in the literal table's order.
void ApplyGameTags(TagManager& tags);
// How the build presents itself. The engine's splash screen and the
// development watermark are off unless asked for: the game's replays and
// kept frames count from its first scene's first frame.
struct GamePresentation
{
    bool splashScreen = false;
    bool developmentBuild = false;
    // Keep the quality levels' own anti-aliasing: the fixture levels' kept
    // frames are drawn on a multisampled screen.
    bool multisampled = false;
};

// The game's scenes, then the extra ones; the game takes no mouse messages
// (a touch is the mouse button 0 its scripts read).
void ApplyGameBuildSettings(BuildSettings& settings, const std::vector<std::string>& extraScenes, const GamePresentation& presentation = {});
// The game draws without multisampling: its camera renders through the
// bloom's intermediate texture, and a multisampled screen under the
// composite and the overlay canvases costs four times the samples there for
// no visible edge. The levels' anti-aliasing stays when asked for.
void ApplyGameQualitySettings(QualitySettings& settings, const GamePresentation& presentation);
// The splash screen on or off; its look keeps the defaults (the engine logo alone).
void ApplyGamePlayerSettings(PlayerSettings& settings, const GamePresentation& presentation);
// The camera bloom's shader is always in the build (its script finds it by
// name): a stand-in the writer maps into the extra built-in resources.
void IncludeBloomShader(GraphicsSettings& settings, SerializedFileWriter& writer, MadeObjects& made);
