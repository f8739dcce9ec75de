#pragma once
#include <initializer_list>

#include "Scripts/Engine/EngineObject.h"

// The UI system's reports: an error naming an element, and a caught failure
// with its context object. Main thread.
namespace KestuEngine::UI
{
// The class's constant text, formatted with the element ({0}), to the error log.
void LogErrorNaming(VurdelClass* klass, const char* constantName, VurdelObject* element);
// The class's constant text formatted with the inserts ({0}, {1}...), to the
// error log with the context object.
void LogErrorWithContext(VurdelClass* klass, const char* constantName, std::initializer_list<VurdelObject*> inserts, Object_t* context);
void LogCaughtException(VurdelException* exception, Object_t* context);
}
