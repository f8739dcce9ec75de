#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"

// How scripts log: Debug hands every message to one default logger, the
// logger filters by log type and forwards what passes to its log handler,
// and DebugLogHandler writes it to the engine log through two internal
// calls. The calls between them are interface calls, as scripts make them.
namespace KestuEngine
{
// KestuEngine.LogType.
enum ScriptLogType : int32_t
{
    kScriptLogError = 0,
    kScriptLogAssert = 1,
    kScriptLogWarning = 2,
    kScriptLogLog = 3,
    kScriptLogException = 4,
};

struct Logger_t : VurdelObject
{
    vurdel::Ref<VurdelObject> m_LogHandler;  // ILogHandler
    bool m_LogEnabled;
    int32_t m_FilterLogType;
};

struct Debug_t : VurdelObject
{
    struct Statics
    {
        VurdelObject* s_Logger;  // ILogger
    };
};

// A logger over the handler: enabled, filter 3.
Logger_t* NewLogger(VurdelObject* logHandler);
Logger_t* NewDebugLogger();
bool Logger_IsLogTypeAllowed(Logger_t* self, int32_t logType);
void Logger_Log(Logger_t* self, int32_t logType, VurdelObject* message);
void Logger_LogContext(Logger_t* self, int32_t logType, VurdelObject* message, Object_t* context);
void Logger_LogFormat(Logger_t* self, int32_t logType, Object_t* context, VurdelString* format, VurdelArray* args);
void Logger_LogException(Logger_t* self, VurdelException* exception, Object_t* context);

// Each reads the default logger first: a null one raises
// System.NullReferenceException.
VurdelObject* Debug_get_logger();
void Debug_Log(VurdelObject* message);
void Debug_LogError(VurdelObject* message);
void Debug_LogErrorContext(VurdelObject* message, Object_t* context);
void Debug_LogErrorFormat(Object_t* context, VurdelString* format, VurdelArray* args);
void Debug_LogException(VurdelException* exception);
void Debug_LogExceptionContext(VurdelException* exception, Object_t* context);
void Debug_LogWarning(VurdelObject* message);
void Debug_LogWarningContext(VurdelObject* message, Object_t* context);
void Debug_LogWarningFormat(Object_t* context, VurdelString* format, VurdelArray* args);
}
