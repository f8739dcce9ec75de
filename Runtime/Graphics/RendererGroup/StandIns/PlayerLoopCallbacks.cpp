/*
 * Holds one zero-initialised static table and returns a pointer to it.
 */
#include "Runtime/Graphics/RendererGroup/StandIns/PlayerLoopCallbacks.h"

namespace
{
PlayerLoopFunction s_PlayerLoopCallbacks[kPlayerLoopCallbackCount] = {};
}

PlayerLoopFunction* GetPlayerLoopCallbacks() { return s_PlayerLoopCallbacks; }
