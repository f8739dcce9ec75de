#pragma once
#include "Scripts/Engine/EngineObject.h"

// What the rounds and the player reach of the shell's scripts (the game
// service and the pause menu's heads-up panel). Those classes are declared
// with the menus; these calls find them by name (the service through the
// class of the object the player holds, the panel in the game's image), so
// either side builds and tests alone. Main thread.

// The static ReportFinalScore() of the game service's class (the player's
// game-service manager); a null service raises
// System.NullReferenceException, a class without it
// System.MissingMethodException.
void ReportFinalScore(KestuEngine::VurdelBehaviour_t* gameService);

// The heads-up panel (HudPanel) on the component's game object: its pause
// button behaviour disabled and its pause button object hidden; nothing
// when the object carries no panel.
void HidePauseButton(KestuEngine::Component_t* onPanelObject);
