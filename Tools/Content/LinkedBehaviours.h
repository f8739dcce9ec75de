#pragma once
#include <vector>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

class GameObject;
class SerializedFileWriter;
class VurdelBehaviour;
class VurdelScript;

// Script behaviours of the linked script classes in a level a writer makes
// (UI components under a canvas, say), their script references pointing at
// the script assets WritePlayerData puts into globalgamemanagers.assets.
// Main thread, scripting runtime started.

// The images and class tables as the player sets them up when it reads its
// scripting manager (the data writer's own manager took them away with
// it), and the transfer tables the behaviours' fields are written with.
void LoadLinkedScriptImages();

// A behaviour of the linked script class on the game object, its script
// made, added to scripts (the caller destroys them after the game object)
// and mapped to the class's script asset in the writer, and its type in the
// writer naming that script, so its fields are stored by its own script's
// layout; null when the class is not linked.
VurdelBehaviour* AddLinkedBehaviour(GameObject& gameObject, ScriptingClassPtr klass, SerializedFileWriter& writer, std::vector<VurdelScript*>& scripts);
// The same for the class of the compiled-in image, the namespace and the name.
VurdelBehaviour* AddLinkedBehaviour(GameObject& gameObject, const char* image, const char* nameSpace, const char* className,
                                    SerializedFileWriter& writer, std::vector<VurdelScript*>& scripts);
