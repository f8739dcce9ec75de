/*
 * Answers the script-side Application queries through engine internal calls and keeps the script
 * callbacks in four static delegate fields. The add and remove functions replace a field's
 * delegate with a combined or reduced one. The engine later calls one of three entry points, which
 * read the matching field and invoke whatever delegate is there. The class block at the end ties
 * the script declarations to these functions and fields, so a changed signature has to be changed
 * in both places.
 */
#include "Scripts/Engine/Application.h"

#include <atomic>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// The fields are read without a lock: a relaxed atomic read, as a plain
// field read of the translated code would be.
VurdelObject* ReadHandler(VurdelObject*& field) { return std::atomic_ref<VurdelObject*>(field).load(std::memory_order_relaxed); }

// Passes a function rather than a finished delegate, because the new value depends on what the
// field holds at the moment of the exchange. A delegate combined earlier could drop a handler
// another thread has just added.
void AddHandler(VurdelObject*& field, VurdelObject* value)
{
    // The lambda works only from the value it is handed and never reads the field itself, so
    // running it again with a newer value gives the right result for that value.
    ExchangeDelegate(field, [value](VurdelObject* seen) { return vurdel::CombineDelegates(seen, value); });
}
void RemoveHandler(VurdelObject*& field, VurdelObject* value)
{
    // The argument order matters: the first is the delegate to take from, the second the one to
    // take out.
    ExchangeDelegate(field, [value](VurdelObject* seen) { return vurdel::RemoveDelegate(seen, value); });
}

void InvokeLog(VurdelObject* handler, VurdelString* logString, VurdelString* stackTrace, int32_t type)
{
    // The strings are references and go in as the pointers themselves, while the integer goes in
    // by address. That address is of this call's own parameter, which lives until the invocation
    // returns.
    void* arguments[] = {logString, stackTrace, &type};
    vurdel::InvokeDelegate(handler, arguments);
}

// Returns a reference to the shared fields, not a copy. Other threads may use them, so go through
// ReadHandler, AddHandler or RemoveHandler; a plain access racing with a write would be undefined
// behaviour.
Application_t::Statics& ApplicationFields() { return StaticsOf<Application_t>(); }
}

// The macro yields something callable, and the second pair of parentheses makes the call. The key
// spells out the full method name with its parameter types, as System.Int32 in the setter below
// shows.
bool Application_get_isPlaying() { return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Application::get_isPlaying()")(); }
bool Application_get_isEditor() { return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Application::get_isEditor()")(); }
int32_t Application_get_platform() { return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Application::get_platform()")(); }
void Application_set_targetFrameRate(int32_t value)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Application::set_targetFrameRate(System.Int32)")(value);
}

// Kept apart from the platform query, so a number can be tested without an engine call. For
// example 20 gives true, while 21 and 22 lie between listed cases and give false.
bool Application_IsMobilePlatformNumber(int32_t platform)
{
    switch (platform)
    {
    case 8:
    case 11:
    case 18:
    case 19:
    case 20:
    case 23:
        return true;
    default:
        return false;
    }
}
bool Application_get_isMobilePlatform() { return Application_IsMobilePlatformNumber(Application_get_platform()); }

void Application_add_lowMemory(VurdelObject* value) { AddHandler(ApplicationFields().lowMemoryHandler, value); }
void Application_remove_lowMemory(VurdelObject* value) { RemoveHandler(ApplicationFields().lowMemoryHandler, value); }
void Application_add_logMessageReceived(VurdelObject* value) { AddHandler(ApplicationFields().logHandler, value); }
void Application_remove_logMessageReceived(VurdelObject* value) { RemoveHandler(ApplicationFields().logHandler, value); }
// This field is separate from logHandler. A callback added to both events runs twice for a message
// logged on the main thread and once for one logged elsewhere.
void Application_add_logMessageReceivedThreaded(VurdelObject* value) { AddHandler(ApplicationFields().threadedLogHandler, value); }
void Application_remove_logMessageReceivedThreaded(VurdelObject* value) { RemoveHandler(ApplicationFields().threadedLogHandler, value); }
void Application_add_onBeforeRender(VurdelObject* value) { AddHandler(ApplicationFields().beforeRenderHandler, value); }
void Application_remove_onBeforeRender(VurdelObject* value) { RemoveHandler(ApplicationFields().beforeRenderHandler, value); }

void Application_CallLowMemory()
{
    VURDEL_METHOD_FRAME(Application_CallLowMemory);
    // The field is read once into a local, so the null test and the call see the same delegate
    // even if another thread clears the field in between. A handler removed after the read can
    // therefore still be called this once.
    if (VurdelObject* handler = ReadHandler(ApplicationFields().lowMemoryHandler))
        vurdel::InvokeDelegate(handler, nullptr);
}

void Application_InvokeOnBeforeRender()
{
    VURDEL_METHOD_FRAME(Application_InvokeOnBeforeRender);
    if (VurdelObject* handler = ReadHandler(ApplicationFields().beforeRenderHandler))
        vurdel::InvokeDelegate(handler, nullptr);
}

// Each field is read when its step comes, so a main-thread handler that
// changes the threaded one is seen by the second step.
void Application_CallLogCallback(VurdelString* logString, VurdelString* stackTrace, int32_t type, bool invokedOnMainThread)
{
    VURDEL_METHOD_FRAME(Application_CallLogCallback);
    // With the flag false logHandler is not even read, so its callbacks run only on the main
    // thread.
    if (invokedOnMainThread)
    {
        if (VurdelObject* handler = ReadHandler(ApplicationFields().logHandler))
            InvokeLog(handler, logString, stackTrace, type);
    }
    // Stands outside the flag test so that it runs for both values. Callbacks in this field have
    // to cope with being called on whatever thread logged the message.
    if (VurdelObject* handler = ReadHandler(ApplicationFields().threadedLogHandler))
        InvokeLog(handler, logString, stackTrace, type);
}

// The declaration texts give precise script types where the C++ side has only VurdelObject
// pointers and int32_t, so the compiler cannot notice a field or function paired with the wrong
// text.
VURDEL_CLASS(Application_t, "KestuEngine.dll", "public sealed class KestuEngine.Application")
{
    VURDEL_STATIC_FIELD("private static Application/LowMemoryCallback lowMemoryHandler", lowMemoryHandler);
    VURDEL_STATIC_FIELD("private static Application/LogCallback logHandler", logHandler);
    VURDEL_STATIC_FIELD("private static Application/LogCallback threadedLogHandler", threadedLogHandler);
    VURDEL_STATIC_FIELD("private static KestuEventCallback beforeRenderHandler", beforeRenderHandler);
    VURDEL_METHOD("public static bool get_isPlaying()", Application_get_isPlaying);
    VURDEL_METHOD("public static bool get_isEditor()", Application_get_isEditor);
    VURDEL_METHOD("public static PlatformId get_platform()", Application_get_platform);
    // Application_IsMobilePlatformNumber has no entry in this block; it is a C++ helper and not a
    // method of the declared class.
    VURDEL_METHOD("public static bool get_isMobilePlatform()", Application_get_isMobilePlatform);
    VURDEL_METHOD("public static void set_targetFrameRate(int value)", Application_set_targetFrameRate);
    VURDEL_METHOD("public static void add_lowMemory(Application/LowMemoryCallback value)", Application_add_lowMemory);
    VURDEL_METHOD("public static void remove_lowMemory(Application/LowMemoryCallback value)", Application_remove_lowMemory);
    VURDEL_METHOD("public static void add_logMessageReceived(Application/LogCallback value)", Application_add_logMessageReceived);
    VURDEL_METHOD("public static void remove_logMessageReceived(Application/LogCallback value)", Application_remove_logMessageReceived);
    VURDEL_METHOD("public static void add_logMessageReceivedThreaded(Application/LogCallback value)", Application_add_logMessageReceivedThreaded);
    VURDEL_METHOD("public static void remove_logMessageReceivedThreaded(Application/LogCallback value)", Application_remove_logMessageReceivedThreaded);
    VURDEL_METHOD("public static void add_onBeforeRender(KestuEventCallback value)", Application_add_onBeforeRender);
    VURDEL_METHOD("public static void remove_onBeforeRender(KestuEventCallback value)", Application_remove_onBeforeRender);
    // Private applies to scripts only: the header declares the three entry points openly so that
    // engine code can call them.
    VURDEL_METHOD("private static void CallLowMemory()", Application_CallLowMemory);
    VURDEL_METHOD("private static void CallLogCallback(string logString, string stackTrace, LogType type, bool invokedOnMainThread)",
                  Application_CallLogCallback);
    VURDEL_METHOD("private static void InvokeOnBeforeRender()", Application_InvokeOnBeforeRender);
}

// Only the number this player answers is named.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.PlatformId { Phone = 8 }") {}
VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.Application/LowMemoryCallback()") {}
// InvokeLog fills its argument array in this parameter order: message, stack trace, type. A change
// here needs the same change there.
VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.Application/LogCallback(string condition, string stackTrace, LogType type)") {}
}
