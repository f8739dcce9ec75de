#pragma once
#include <string>
#include <vector>

class GameObject;
class SerializedFileWriter;
class VurdelBehaviour;
class VurdelScript;

// The test players' data writers: `<tool> --out DIR` writes the content
// builder's data into DIR/Data, then the writer's own levels. Main thread.

// The images and tables as the player sets them up when it reads its
// scripting manager: the content builder's own manager took them away.
void LoadLinkedScriptImages();

// A behaviour of the linked script class on the game object, its script
// mapped to the global managers' script entry and kept in scripts for the
// caller to destroy; null when the class is not linked.
VurdelBehaviour* AddLinkedBehaviour(GameObject& gameObject, const char* image, const char* nameSpace, const char* className,
                                    SerializedFileWriter& writer, std::vector<VurdelScript*>& scripts);

// Parses the command line, starts the engine as the content builder does,
// writes the player data with the extra scene paths, then the levels, and
// shuts down; the process's exit status, the error printed under the tool's
// name.
using LevelWriter = bool (*)(const std::string& dataFolder, std::string& error);
int RunTestDataWriter(int argc, char** argv, const char* toolName, LevelWriter writeLevels, const std::vector<std::string>& extraScenes = {});
