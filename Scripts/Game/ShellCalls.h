#pragma once
#include "Scripts/Engine/EngineObject.h"

// What the rounds and the player reach of the shell's scripts (the game
// service and the pause menu's heads-up panel). Those classes are declared
// with the menus; these calls find them by name in the game's image, so
// either side builds and tests alone. Main thread.

// GameServiceManager.ReportFinalScore(); System.MissingMethodException
// when the image has no such class.
void ReportFinalScore();

// The heads-up panel (HudPanel) on the component's game object: its pause
// button behaviour disabled and its pause button object hidden; nothing
// when the object carries no panel.
void HidePauseButton(KestuEngine::Component_t* onPanelObject);
