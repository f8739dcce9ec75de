#pragma once
#include "Runtime/Core/Objects/MessageIdentifier.h"

// The application's life-cycle messages to game objects and scripts.
namespace ApplicationMessages
{
extern MessageIdentifier kOnApplicationPause; // bool: paused
extern MessageIdentifier kOnApplicationFocus; // bool: focused
extern MessageIdentifier kOnApplicationQuit;
}
