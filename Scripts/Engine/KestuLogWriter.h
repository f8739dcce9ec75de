#pragma once
#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

// The console redirection, the unhandled-exception catcher and the engine's
// exception class.
namespace KestuEngine
{
// Sets the class library's console output to a new KestuLogWriter.
void KestuLogWriter_Init();
// Subscribes HandleUnhandledException to the current domain's event.
void UnhandledExceptionHandler_RegisterUECatcher();
void UnhandledExceptionHandler_HandleUnhandledException(VurdelObject* sender, VurdelObject* args);
// KestuException(message): HResult E_POINTER.
VurdelException* NewKestuException(VurdelString* message, VurdelException* innerException);
}
