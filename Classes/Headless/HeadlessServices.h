#pragma once
#include <string>

#include "Classes/Headless/HeadlessOptions.h"

// Where the platform services keep their stores on this machine: the user
// defaults in "<library>/Preferences/<bundle identifier>.plist" and the game
// service's document in "<library>/GameService/game-service.json", unless
// the options name another document or "missing" (no service). Without a
// library folder the defaults stay in memory and the service has no
// document. Called once the bundle folder is set, before the engine starts.
// Main thread.
void ConfigureHeadlessServices(const HeadlessOptions& options);

// A document named by --game-service must be a file that can be read: false,
// with the reason in `error`, when it is missing, a directory or unreadable.
// The run ends before the engine starts then. Main thread.
bool CheckGameServiceDocument(const HeadlessOptions& options, std::string& error);
