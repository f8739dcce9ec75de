#pragma once
#include <cstdarg>
#include <cstdint>

namespace core { class basic_string; }

// Every engine message leaves through LogMessageWithLocation (errors,
// assertions, warnings, log lines, script exceptions) or PrintConsoleMessage
// (a plain console line). Any thread may log.

enum LogType : int32_t
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
    kLogTypeSlotCount = 6, // the stack-trace table has one unused sixth entry
};

enum StackTraceLogType : int32_t
{
    kStackTraceLogNone = 0,
    kStackTraceLogScriptOnly = 1,
    kStackTraceLogFull = 2,
};

// Mode bits of a log call. Callers combine further bits by number; the log
// type and the console level are derived from the whole bit set.
enum LogModeBits : uint32_t
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeFatal = 0x10,
    kLogModeWarning = 0x200,
    kLogModeScriptException = 0x20000,
    kLogModeDontExtractStacktrace = 0x40000,
};

struct LogEntry
{
    const char* message = "";
    const char* strippedStackTrace = ""; // script frames only
    const char* stackTrace = "";
    int32_t errorNumber = 0;
    const char* file = "";
    int32_t line = 0;
    uint32_t mode = 0;
    int32_t instanceID = 0;
    int32_t identifier = 0;
    void* extra = nullptr;
};

LogType LogTypeFromMode(uint32_t mode);
int ConsoleLevelFromMode(uint32_t mode);

void LogMessageWithLocation(const char* message, int32_t errorNumber, const char* file, int32_t line, uint32_t mode,
                            int32_t instanceID = 0, int32_t identifier = 0, void* extra = nullptr);
void LogMessageWithLocation(const core::basic_string& message, int32_t errorNumber, const char* file, int32_t line, uint32_t mode,
                            int32_t instanceID = 0, int32_t identifier = 0, void* extra = nullptr);

// Steps after stack-trace extraction: the logEntry callbacks and the console
// block, for an entry whose stack traces the caller has filled.
void DispatchLogEntry(const LogEntry& entry);

// One console write at level 5.
void PrintConsoleMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints text line by line, each piece cut to maxLength (1023 for -1).
void PrintLongConsoleMessage(const char* text, int maxLength = -1);

// A console hook sees every console write first; returning false ends it.
using ConsoleHook = bool (*)(int level, const char* format, va_list args);
void SetConsoleHook(ConsoleHook hook);

void SetStackTraceLogTypeForAll(StackTraceLogType value);
void SetStackTraceLogType(LogType logType, StackTraceLogType value);
StackTraceLogType GetStackTraceLogType(LogType logType);

// Installed by the scripting bridge: fills the two stack-trace texts and may
// replace the file and line of the entry.
using StackTraceExtractor = void (*)(const char* message, core::basic_string& strippedStackTrace, core::basic_string& stackTrace,
                                     int32_t errorNumber, core::basic_string& file, int32_t& line, uint32_t mode, int32_t instanceID);
void SetStackTraceExtractor(StackTraceExtractor extractor);

// Messages of this engine carry no source file; the line identifies the call.
#define ErrorString(message) LogMessageWithLocation((message), 0, "", __LINE__, kLogModeError)
#define ErrorStringObject(message, instanceID) LogMessageWithLocation((message), 0, "", __LINE__, kLogModeError, (instanceID))
#define WarningString(message) LogMessageWithLocation((message), 0, "", __LINE__, kLogModeWarning)
#define WarningStringObject(message, instanceID) LogMessageWithLocation((message), 0, "", __LINE__, kLogModeWarning, (instanceID))
#define LogString(message) LogMessageWithLocation((message), 0, "", __LINE__, kLogModeLog)
#define AssertString(message) LogMessageWithLocation("Assertion failed: " message, 0, "", __LINE__, kLogModeAssert)

#if !defined(NDEBUG)
#define Assert(condition) \
    do { if (!(condition)) AssertString("'" #condition "'"); } while (0)
#define AssertMsg(condition, message) \
    do { if (!(condition)) AssertString(message); } while (0)
#else
#define Assert(condition) do { (void)sizeof(condition); } while (0)
#define AssertMsg(condition, message) do { (void)sizeof(condition); } while (0)
#endif
