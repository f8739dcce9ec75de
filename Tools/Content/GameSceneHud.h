#pragma once
#include <vector>

class CanvasParts;
class GameObject;
class SceneBuilder;
struct Player_t;
struct RoundManager_t;
struct ScoreDisplay_t;
struct SoundPlayer_t;
namespace KestuEngine
{
struct Component_t;
}

// What the play scene's screen-space canvas wires its buttons to.
struct HudTargets
{
    Player_t* player = nullptr;
    SoundPlayer_t* sound = nullptr;
    RoundManager_t* rounds = nullptr;
};

// What the scene's other behaviours take from the canvas.
struct HudParts
{
    ScoreDisplay_t* display = nullptr;             // its object is named for the scripts' look-up
    KestuEngine::Component_t* countText = nullptr;  // the spawn controller's
    GameObject* roundHud = nullptr;                 // hidden when the game is complete
    GameObject* completePanel = nullptr;            // shown then, its button back to the menu
    GameObject* inputRig = nullptr;                 // the on-screen controls
};

// The play scene's heads-up canvas drawn over the screen: the score,
// multiplier, pickup, lives and count texts; the pause button with the
// pause and quit panels of the pause menu (a scene object of its own whose
// buttons call PauseMenu's methods); the completion panel whose button
// calls PauseMenu.Quit; the input rig with an on-screen stick for the two
// steering axes and a thrust button whose press and release call the
// player's; and the event system that feeds them. The canvas, the event
// system and the pause menu's object join the scene's roots; all are made
// inactive for the builder to wake once everything is set. Main thread,
// scripting runtime on.
HudParts MakeHud(SceneBuilder& b, std::vector<GameObject*>& sceneRoots, CanvasParts& ui, const HudTargets& targets);
