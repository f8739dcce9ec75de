/*
 * Carries a log call from Debug's static methods to the engine, with each hop made through an
 * interface method so that a script's own logger or handler can take part. The interface methods
 * are looked up once and cached, and the Call helpers cast the body found for the receiver and run
 * it. A plain message becomes the single argument of a fixed format, so messages and formatted
 * text share one path into the handler. Filtering happens in the logger, before any text is built,
 * and formatting happens last, in the handler. The static constructor builds the default logger
 * and its handler.
 */
#include "Scripts/Engine/Debug.h"

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/KestuString.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// Adds no fields: the handler has no state of its own, and its methods ignore the object they are
// called on.
struct DebugLogHandler_t : VurdelObject
{
};

VurdelClass* EngineInterface(const char* name)
{
    // The search covers the image that holds Logger_t, so an interface is found only if it is
    // declared there, in the KestuEngine namespace.
    return vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Logger_t>()), "KestuEngine", name);
}

// The interface methods, as a script's interface call names them.
const VurdelMethod* LogMethod()
{
    // Looked up on the first call and kept for later ones. The two Log overloads share a name, so
    // the parameter count, 2 here, is what picks the one without a context.
    static const VurdelMethod* method = LibraryMethod(EngineInterface("ILogger"), "Log", 2);
    return method;
}
const VurdelMethod* LogContextMethod()
{
    // A count of 3 picks the overload that takes a context object.
    static const VurdelMethod* method = LibraryMethod(EngineInterface("ILogger"), "Log", 3);
    return method;
}
const VurdelMethod* LogFormatMethod()
{
    // The lookup names ILogHandler, where LogFormat is declared, not ILogger, which inherits it.
    // The params array counts as one parameter, which makes four.
    static const VurdelMethod* method = LibraryMethod(EngineInterface("ILogHandler"), "LogFormat", 4);
    return method;
}
const VurdelMethod* LogExceptionMethod()
{
    static const VurdelMethod* method = LibraryMethod(EngineInterface("ILogHandler"), "LogException", 2);
    return method;
}

void CallLog(VurdelObject* logger, int32_t logType, VurdelObject* message)
{
    // The body is chosen by the logger's own class, so another ILogger implementation works as
    // well as Logger. The cast must list the object first and then the declared parameters, with
    // LogType as int32; a mismatch would compile and then pass wrong arguments.
    reinterpret_cast<void (*)(VurdelObject*, int32_t, VurdelObject*)>(VirtualBody(logger, LogMethod()))(logger, logType, message);
}
void CallLogContext(VurdelObject* logger, int32_t logType, VurdelObject* message, Object_t* context)
{
    reinterpret_cast<void (*)(VurdelObject*, int32_t, VurdelObject*, Object_t*)>(VirtualBody(logger, LogContextMethod()))(logger, logType, message,
                                                                                                                         context);
}
// The receiver can be a plain handler or a logger, since a logger is also an ILogHandler. Logger
// passes its handler here, while Debug passes the default logger.
void CallLogFormat(VurdelObject* handler, int32_t logType, Object_t* context, VurdelString* format, VurdelArray* args)
{
    reinterpret_cast<void (*)(VurdelObject*, int32_t, Object_t*, VurdelString*, VurdelArray*)>(VirtualBody(handler, LogFormatMethod()))(
        handler, logType, context, format, args);
}
// The context comes last here, while LogFormat takes it before the text; the order follows each
// interface declaration.
void CallLogException(VurdelObject* handler, VurdelException* exception, Object_t* context)
{
    reinterpret_cast<void (*)(VurdelObject*, VurdelException*, Object_t*)>(VirtualBody(handler, LogExceptionMethod()))(handler, exception, context);
}

// ---- DebugLogHandler

void DebugLogHandler_Internal_Log(int32_t level, VurdelString* msg, Object_t* obj)
{
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.DebugLogHandler::Internal_Log(KestuEngine.LogType,System.String,KestuEngine.Object)")(
        level, msg, obj);
}
void DebugLogHandler_Internal_LogException(VurdelException* exception, Object_t* obj)
{
    // The exception object itself is handed over, not a text made from it.
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.DebugLogHandler::Internal_LogException(System.Exception,KestuEngine.Object)")(
        exception, obj);
}

void DebugLogHandler_ctor(DebugLogHandler_t*) {}
// A format that does not fit its arguments raises here, before anything is logged.
void DebugLogHandler_LogFormat(DebugLogHandler_t*, int32_t logType, Object_t* context, VurdelString* format, VurdelArray* args)
{
    VURDEL_METHOD_FRAME(DebugLogHandler_LogFormat);
    // Arguments are put into the format only here, so a message that Logger has filtered out costs
    // no formatting. The context moves from second place to last, as the internal call expects.
    DebugLogHandler_Internal_Log(logType, KestuString_Format(format, args), context);
}
void DebugLogHandler_LogException(DebugLogHandler_t*, VurdelException* exception, Object_t* context)
{
    VURDEL_METHOD_FRAME(DebugLogHandler_LogException);
    DebugLogHandler_Internal_LogException(exception, context);
}

// ---- Logger

void Logger_ctor(Logger_t* self, VurdelObject* logHandler)
{
    self->m_LogHandler = logHandler;
    self->m_LogEnabled = true;
    // Log, 3, is the widest filter: types 0 to 3 all pass, and exceptions do not depend on it.
    self->m_FilterLogType = kScriptLogLog;
}
VurdelObject* Logger_get_logHandler(Logger_t* self) { return self->m_LogHandler; }
// The handler is read from the field for each message, so a new one takes effect with the next
// message.
void Logger_set_logHandler(Logger_t* self, VurdelObject* value) { self->m_LogHandler = value; }
bool Logger_get_logEnabled(Logger_t* self) { return self->m_LogEnabled; }
void Logger_set_logEnabled(Logger_t* self, bool value) { self->m_LogEnabled = value; }
int32_t Logger_get_filterLogType(Logger_t* self) { return self->m_FilterLogType; }
// The value is stored unchecked. A filter of -1 stops types 0 to 3 and still lets exceptions
// through, just as 4 does.
void Logger_set_filterLogType(Logger_t* self, int32_t value) { self->m_FilterLogType = value; }

VurdelString* Logger_GetString(VurdelObject* message)
{
    // A null message is logged as the text Null instead of being converted, so a script may log a
    // null reference.
    return message != nullptr ? vurdel::ObjectToString(message) : ClassLiteral(vurdel::ClassOf<Logger_t>(), "kNullText");
}

// The message as the single argument of the fixed format.
void LogAsSingleArgument(Logger_t* self, int32_t logType, VurdelObject* message, Object_t* context)
{
    // The text travels as an argument and not as the format. A message such as "size {x}" is
    // therefore inserted as it stands by {0}; used as the format itself, its braces would be
    // parsed.
    VurdelArray* args = vurdel::NewArray(vurdel::Corlib().object, 1);
    vurdel::ArraySetReference(args, 0, Logger_GetString(message));
    CallLogFormat(self->m_LogHandler, logType, context, ClassLiteral(vurdel::ClassOf<Logger_t>(), "kNoFormat"), args);
}

// ---- Debug

void Debug_cctor() { StaticStorageOf<Debug_t>().s_Logger = NewDebugLogger(); }

// The check comes before the interface call, so a null logger is caught here and not while its
// method body is being looked up.
VurdelObject* DefaultLogger() { return vurdel::CheckNotNull(StaticsOf<Debug_t>().s_Logger); }
}

Logger_t* NewLogger(VurdelObject* logHandler)
{
    auto* logger = static_cast<Logger_t*>(vurdel::NewObject(vurdel::ClassOf<Logger_t>()));
    // The constructor has to be called explicitly after the allocation, as it is what sets the
    // handler, the enabled flag and the filter.
    Logger_ctor(logger, logHandler);
    return logger;
}

// Makes a new handler and logger on every call and leaves s_Logger alone; the static constructor
// is what stores the result there.
Logger_t* NewDebugLogger()
{
    auto* handler = static_cast<DebugLogHandler_t*>(vurdel::NewObject(vurdel::ClassOf<DebugLogHandler_t>()));
    DebugLogHandler_ctor(handler);
    return NewLogger(handler);
}

// Exceptions always pass the type filter; a filter of 4 lets nothing else through.
bool Logger_IsLogTypeAllowed(Logger_t* self, int32_t logType)
{
    // The enabled flag is tested first because it outranks everything: a disabled logger drops
    // exceptions too.
    if (!self->m_LogEnabled)
        return false;
    if (logType == kScriptLogException)
        return true;
    // Lower numbers are more severe. A filter of Warning, 2, lets Error 0, Assert 1 and Warning 2
    // pass and stops Log, since 3 <= 2 is false. The filter of 4 needs its own test, because 3 <=
    // 4 would otherwise let ordinary messages through.
    return self->m_FilterLogType != kScriptLogException && logType <= self->m_FilterLogType;
}

void Logger_Log(Logger_t* self, int32_t logType, VurdelObject* message)
{
    VURDEL_METHOD_FRAME(Logger_Log);
    // The filter runs before the message is turned into text, so a dropped message never has its
    // ToString called.
    if (Logger_IsLogTypeAllowed(self, logType))
        LogAsSingleArgument(self, logType, message, nullptr);
}

void Logger_LogContext(Logger_t* self, int32_t logType, VurdelObject* message, Object_t* context)
{
    VURDEL_METHOD_FRAME(Logger_LogContext);
    if (Logger_IsLogTypeAllowed(self, logType))
        LogAsSingleArgument(self, logType, message, context);
}

void Logger_LogFormat(Logger_t* self, int32_t logType, Object_t* context, VurdelString* format, VurdelArray* args)
{
    VURDEL_METHOD_FRAME(Logger_LogFormat);
    // The format and its arguments go on untouched, so a bad format raises only if its type passes
    // the filter.
    if (Logger_IsLogTypeAllowed(self, logType))
        CallLogFormat(self->m_LogHandler, logType, context, format, args);
}

void Logger_LogException(Logger_t* self, VurdelException* exception, Object_t* context)
{
    VURDEL_METHOD_FRAME(Logger_LogException);
    // Testing the flag alone gives the same answer as Logger_IsLogTypeAllowed does for type 4,
    // whatever the filter is.
    if (self->m_LogEnabled)
        CallLogException(self->m_LogHandler, exception, context);
}

VurdelObject* Debug_get_logger() { return StaticsOf<Debug_t>().s_Logger; }
// Goes in through ILogger.Log, so the filter and the text for null are applied by the logger and
// not here.
void Debug_Log(VurdelObject* message) { CallLog(DefaultLogger(), kScriptLogLog, message); }
void Debug_LogError(VurdelObject* message) { CallLog(DefaultLogger(), kScriptLogError, message); }
void Debug_LogErrorContext(VurdelObject* message, Object_t* context) { CallLogContext(DefaultLogger(), kScriptLogError, message, context); }
void Debug_LogErrorFormat(Object_t* context, VurdelString* format, VurdelArray* args)
{
    // Calls LogFormat on the logger itself, which filters the message as an Error and then passes
    // it to its own handler.
    CallLogFormat(DefaultLogger(), kScriptLogError, context, format, args);
}
// Without a context object the handler is given null in its place.
void Debug_LogException(VurdelException* exception) { CallLogException(DefaultLogger(), exception, nullptr); }
void Debug_LogExceptionContext(VurdelException* exception, Object_t* context) { CallLogException(DefaultLogger(), exception, context); }
void Debug_LogWarning(VurdelObject* message) { CallLog(DefaultLogger(), kScriptLogWarning, message); }
void Debug_LogWarningContext(VurdelObject* message, Object_t* context) { CallLogContext(DefaultLogger(), kScriptLogWarning, message, context); }
void Debug_LogWarningFormat(Object_t* context, VurdelString* format, VurdelArray* args)
{
    CallLogFormat(DefaultLogger(), kScriptLogWarning, context, format, args);
}

// These values must stay equal to ScriptLogType in the header, because LogType crosses between
// scripts and C++ as a bare number and the filter compares by order.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 }") {}

VURDEL_TYPE("KestuEngine.dll", "public interface KestuEngine.ILogHandler")
{
    VURDEL_ABSTRACT_METHOD("void LogFormat(LogType logType, Object context, string format, params object[] args)");
    VURDEL_ABSTRACT_METHOD("void LogException(Exception exception, Object context)");
}

// Extending ILogHandler is what allows LogFormat and LogException to be called on a logger, so a
// class that implements ILogger has to supply those two as well.
VURDEL_TYPE("KestuEngine.dll", "public interface KestuEngine.ILogger : ILogHandler")
{
    VURDEL_ABSTRACT_METHOD("void Log(LogType logType, object message)");
    VURDEL_ABSTRACT_METHOD("void Log(LogType logType, object message, Object context)");
    VURDEL_ABSTRACT_METHOD("ILogHandler get_logHandler()");
    VURDEL_ABSTRACT_METHOD("void set_logHandler(ILogHandler value)");
    VURDEL_ABSTRACT_METHOD("bool get_logEnabled()");
    VURDEL_ABSTRACT_METHOD("void set_logEnabled(bool value)");
    VURDEL_ABSTRACT_METHOD("LogType get_filterLogType()");
    VURDEL_ABSTRACT_METHOD("void set_filterLogType(LogType value)");
    VURDEL_ABSTRACT_METHOD("bool IsLogTypeAllowed(LogType logType)");
}

VURDEL_CLASS(Logger_t, "KestuEngine.dll", "public class KestuEngine.Logger : ILogger")
{
    VURDEL_FIELD("private ILogHandler logHandler", m_LogHandler);
    VURDEL_FIELD("private bool logEnabled", m_LogEnabled);
    VURDEL_FIELD("private LogType filterLogType", m_FilterLogType);
    // The C++ code reads both constants by name through ClassLiteral, so renaming one here means
    // changing the string at its use.
    VURDEL_CONSTANT("private const string kNoFormat = \"{0}\"");
    VURDEL_CONSTANT("private const string kNullText = \"Null\"");
    VURDEL_METHOD("public .ctor(ILogHandler logHandler)", Logger_ctor);
    VURDEL_METHOD("public ILogHandler get_logHandler()", Logger_get_logHandler);
    VURDEL_METHOD("public void set_logHandler(ILogHandler value)", Logger_set_logHandler);
    VURDEL_METHOD("public bool get_logEnabled()", Logger_get_logEnabled);
    VURDEL_METHOD("public void set_logEnabled(bool value)", Logger_set_logEnabled);
    VURDEL_METHOD("public LogType get_filterLogType()", Logger_get_filterLogType);
    VURDEL_METHOD("public void set_filterLogType(LogType value)", Logger_set_filterLogType);
    VURDEL_METHOD("public bool IsLogTypeAllowed(LogType logType)", Logger_IsLogTypeAllowed);
    VURDEL_METHOD("private static string GetString(object message)", Logger_GetString);
    // The two Log overloads need separate C++ names, and the declared parameter list ties each to
    // its function.
    VURDEL_METHOD("public void Log(LogType logType, object message)", Logger_Log);
    VURDEL_METHOD("public void Log(LogType logType, object message, Object context)", Logger_LogContext);
    VURDEL_METHOD("public void LogFormat(LogType logType, Object context, string format, params object[] args)", Logger_LogFormat);
    VURDEL_METHOD("public void LogException(Exception exception, Object context)", Logger_LogException);
}

VURDEL_CLASS(DebugLogHandler_t, "KestuEngine.dll", "internal sealed class KestuEngine.DebugLogHandler : ILogHandler")
{
    VURDEL_METHOD("public .ctor()", DebugLogHandler_ctor);
    VURDEL_METHOD("internal static void Internal_Log(LogType level, string msg, Object obj)", DebugLogHandler_Internal_Log);
    VURDEL_METHOD("internal static void Internal_LogException(Exception exception, Object obj)", DebugLogHandler_Internal_LogException);
    VURDEL_METHOD("public void LogFormat(LogType logType, Object context, string format, params object[] args)", DebugLogHandler_LogFormat);
    VURDEL_METHOD("public void LogException(Exception exception, Object context)", DebugLogHandler_LogException);
}

VURDEL_CLASS(Debug_t, "KestuEngine.dll", "public static class KestuEngine.Debug")
{
    VURDEL_STATIC_FIELD("internal static ILogger s_Logger", s_Logger);
    // Being the static constructor, it fills s_Logger before the logging methods read it.
    VURDEL_METHOD("private static .cctor()", Debug_cctor);
    VURDEL_METHOD("public static ILogger get_logger()", Debug_get_logger);
    VURDEL_METHOD("public static void Log(object message)", Debug_Log);
    VURDEL_METHOD("public static void LogError(object message)", Debug_LogError);
    VURDEL_METHOD("public static void LogError(object message, Object context)", Debug_LogErrorContext);
    VURDEL_METHOD("public static void LogErrorFormat(Object context, string format, params object[] args)", Debug_LogErrorFormat);
    VURDEL_METHOD("public static void LogException(Exception exception)", Debug_LogException);
    VURDEL_METHOD("public static void LogException(Exception exception, Object context)", Debug_LogExceptionContext);
    VURDEL_METHOD("public static void LogWarning(object message)", Debug_LogWarning);
    VURDEL_METHOD("public static void LogWarning(object message, Object context)", Debug_LogWarningContext);
    VURDEL_METHOD("public static void LogWarningFormat(Object context, string format, params object[] args)", Debug_LogWarningFormat);
}
}
