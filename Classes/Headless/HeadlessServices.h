#pragma once
#include "Classes/Headless/HeadlessOptions.h"

// Where the platform services keep their stores on this machine: the user
// defaults in "<library>/Preferences/<bundle identifier>.plist" and the game
// service's document in "<library>/GameService/game-service.json", unless
// the options name another document or "missing" (no service). Without a
// library folder the defaults stay in memory and the service has no
// document. Called once the bundle folder is set, before the engine starts.
// Main thread.
void ConfigureHeadlessServices(const HeadlessOptions& options);
