#pragma once
#include "Scripts/Engine/EngineObject.h"

// The UI system's reports: an error naming an element, and a caught failure
// with its context object. Main thread.
namespace KestuEngine::UI
{
// The class's constant text, formatted with the element ({0}), to the error log.
void LogErrorNaming(VurdelClass* klass, const char* constantName, VurdelObject* element);
void LogCaughtException(VurdelException* exception, Object_t* context);
}
