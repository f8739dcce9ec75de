#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

// Application: the running application's queries and the three static
// entry points through which the engine reaches the callbacks scripts left
// in the class. Each entry point reads its field when it gets to it and does
// nothing when the field is null.
namespace KestuEngine
{
struct Application_t : VurdelObject
{
    struct Statics
    {
        VurdelObject* lowMemoryHandler;     // Application.LowMemoryCallback
        VurdelObject* logHandler;           // Application.LogCallback, main-thread messages only
        VurdelObject* threadedLogHandler;   // Application.LogCallback, every message
        VurdelObject* beforeRenderHandler;  // KestuEventCallback
    };
};

bool Application_get_isPlaying();
bool Application_get_isEditor();
int32_t Application_get_platform();
// One platform read; true for the mobile platform numbers 8, 11, 18-20 and 23.
bool Application_get_isMobilePlatform();
bool Application_IsMobilePlatformNumber(int32_t platform);
void Application_set_targetFrameRate(int32_t value);

void Application_add_lowMemory(VurdelObject* value);
void Application_remove_lowMemory(VurdelObject* value);
void Application_add_logMessageReceived(VurdelObject* value);
void Application_remove_logMessageReceived(VurdelObject* value);
void Application_add_logMessageReceivedThreaded(VurdelObject* value);
void Application_remove_logMessageReceivedThreaded(VurdelObject* value);
void Application_add_onBeforeRender(VurdelObject* value);
void Application_remove_onBeforeRender(VurdelObject* value);

// Engine to script, main thread.
void Application_CallLowMemory();
void Application_InvokeOnBeforeRender();
// Any thread: the main-thread handler only when the flag says the message
// was logged there, then the threaded handler in every case.
void Application_CallLogCallback(VurdelString* logString, VurdelString* stackTrace, int32_t type, bool invokedOnMainThread);
}
