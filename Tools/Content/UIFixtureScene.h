#pragma once
#include <string>

// A level for checking a UI frame: "Main Camera" clearing to
// kUIFixtureBackground (solid colour), and "Canvas", a screen-space overlay
// canvas whose canvas scaler scales kUIFixtureReference up to the screen by
// width, holding "Panel": an Image of the game's panel sprite nine-sliced
// (drawn with "UI/Default", the canvas default material), and over it
// "Label": a Text in the built-in font "Arial.ttf" (DejaVu Sans), centred,
// kUIFixtureFontSize high, in kUIFixtureTextColor. Needs
// the object model and the scripting runtime started and WritePlayerData
// written first (its script assets); main thread. False with the reason in
// error.
bool WriteUIFixtureScene(const std::string& path, std::string& error);

constexpr float kUIFixtureBackground[4] = {0.15f, 0.2f, 0.3f, 1.0f};
constexpr float kUIFixtureTextColor[4] = {1.0f, 0.85f, 0.3f, 1.0f};
constexpr float kUIFixtureReference[2] = {568.0f, 320.0f};
constexpr int kUIFixtureFontSize = 40;
constexpr const char* kUIFixtureText = "Kestu UI";
