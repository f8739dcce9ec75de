#pragma once
#include <functional>
#include <string>

class GameObject;
class MadeObjects;
class SerializedFileWriter;

// The game's menu scene, the first the player loads: the frame-rate set-up,
// the score reset and the game-service manager; the sound player with the
// 26 effects and the menu music looping on its music source; the camera
// with its set-up and listener; the intro ("Intro", whose animator plays the
// menu intro clip on its child "Title" and whose end event calls
// MenuIntroEnd.Finish), the intro caption and the menu title shown with the
// menu; the menu controller; and "MenuCanvas", an overlay canvas laid out on
// the 1136 x 640 main screen holding "Menu" with four panels: the main one
// (Play, which fades the music and loads the game scene, the sound switch,
// the leaderboard button and a button to each other panel), how to play,
// the controls and the credits, each with a button back. Last the event
// system. The canvas's raycaster is the behaviour the menu enables, so no
// button takes a press before the menu shows. Every button's listener is
// checked against reflection (CheckListenerMethods) before anything is
// written. Needs the scripting runtime with its field transfers prepared and
// the shared assets' layout (GameAssets.h); main thread. False with the
// reason in error.
// A test's additions to the scene before it is checked and written: given
// the intro's object (still inactive), the level's writer and the objects
// made for it; false with the reason in error stops the writing.
using MenuSceneAdditions = std::function<bool(GameObject& intro, SerializedFileWriter& level, MadeObjects& made, std::string& error)>;
bool WriteMenuScene(const std::string& levelPath, std::string& error, const MenuSceneAdditions& additions = {});

// Where the menu's Play button is, in main-screen pixels from the lower left
// corner (its centre), and its size.
constexpr float kMenuPlayCentre[2] = {568.0f, 220.0f};
constexpr float kMenuPlaySize[2] = {240.0f, 80.0f};
