#pragma once
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/GameState.h"

// GameState.Paused: the per-frame game scripts return at once while it is set.
inline bool GamePaused() { return KestuEngine::StaticsOf<GameState_t>().Paused; }
