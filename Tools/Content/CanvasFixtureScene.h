#pragma once
#include <string>

// A level of UI components for checking that the player resolves and runs
// them: "Canvas", a screen-overlay canvas, holding "Panel" with a
// rectangular mask and a layout element (preferred width 120), and below it
// "Masked" with a canvas renderer, a stencil mask that writes without
// drawing its graphic, and an outline. The components are behaviours of the
// UI image's classes, their scripts the global managers' script assets.
// Needs the object model and the scripting runtime started; main thread.
// False with the reason in error.
bool WriteCanvasFixtureScene(const std::string& path, std::string& error);
