#pragma once
#include <string>
#include <vector>

#include "Tools/Content/LinkedBehaviours.h"

// The test players' data writers: `<tool> --out DIR` writes the content
// builder's data into DIR/Data, then the writer's own levels, their
// behaviours added as the content builder adds them (LinkedBehaviours.h).
// Main thread.

// Parses the command line, starts the engine as the content builder does,
// writes the player data with the extra scene paths, then the levels, and
// shuts down; the process's exit status, the error printed under the tool's
// name.
using LevelWriter = bool (*)(const std::string& dataFolder, std::string& error);
int RunTestDataWriter(int argc, char** argv, const char* toolName, LevelWriter writeLevels, const std::vector<std::string>& extraScenes = {});
