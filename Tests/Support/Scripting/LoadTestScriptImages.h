#pragma once
#include <initializer_list>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The compiled-in engine image "KestuEngine.dll".
ScriptingImagePtr OpenEngineScriptImage();
// A compiled-in script image by name ("KestuEngine.UI.dll",
// "Assembly - Game.dll"), once; the process stops when it is not linked in.
ScriptingImagePtr OpenLinkedScriptImage(const char* imageName);
// Makes the images the loaded ones and builds the common and core class
// tables over them. The engine image holds only part of the classes the
// tables name: the reports of the missing ones are kept off the log.
void LoadTestScriptImages(std::initializer_list<ScriptingImagePtr> images);
