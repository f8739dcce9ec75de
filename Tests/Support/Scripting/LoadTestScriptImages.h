#pragma once
#include <initializer_list>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The compiled-in engine image "KestuEngine.dll".
ScriptingImagePtr OpenEngineScriptImage();
// Makes the images the loaded ones and builds the common and core class
// tables over them. The engine image holds only part of the classes the
// tables name: the reports of the missing ones are kept off the log.
void LoadTestScriptImages(std::initializer_list<ScriptingImagePtr> images);
