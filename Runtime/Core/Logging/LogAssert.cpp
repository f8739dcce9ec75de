/*
 * Carries log messages from the calling code to the registered callbacks and the console.
 * LogMessageWithLocation packs its arguments into an entry, adds stack traces as configured for
 * the entry's log type and hands it to DispatchLogEntry, which counts loaded-data errors, invokes
 * the logEntry callbacks and then writes a console block. Plain console messages skip entries and
 * callbacks and join that path only at VConsoleWrite, where the hook can stop the output. The
 * hook, extractor and trace settings are shared by all threads; the scope depth and dispatch flag
 * are per thread.
 */
#include "Runtime/Core/Logging/LogAssert.h"

#include <atomic>
#include <cstdio>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/ThreadId.h"

namespace
{
// Indexed by log type; the sixth entry has no user.
constinit StackTraceLogType s_StackTraceLogType[kLogTypeSlotCount] = {
    kStackTraceLogScriptOnly, kStackTraceLogScriptOnly, kStackTraceLogScriptOnly,
    kStackTraceLogNone, kStackTraceLogScriptOnly, kStackTraceLogScriptOnly};

constinit ConsoleHook s_ConsoleHook = nullptr;
constinit StackTraceExtractor s_StackTraceExtractor = nullptr;

// Set while this thread dispatches an entry: an entry logged from inside a
// logEntry callback is dropped instead of recursing.
constinit thread_local bool s_InDispatch = false;

// Open loaded-data scopes on this thread, and the errors logged inside any.
constinit thread_local int32_t s_LoadedDataScopeDepth = 0;
std::atomic<uint32_t> s_LoadedDataErrors{0};

const char kNoStackTraceSupport[] = "Stacktrace is not supported on this platform.";

void VConsoleWrite(int level, const char* format, va_list args)
{
    if (s_ConsoleHook != nullptr)
    {
        // The hook may consume its list, and a consumed va_list cannot be read again, so it gets a
        // copy and args stays intact for vfprintf.
        va_list hookArgs;
        va_copy(hookArgs, args);
        const bool goOn = s_ConsoleHook(level, format, hookArgs);
        va_end(hookArgs);
        if (!goOn)
            return;
    }
    FILE* console = stdout;
    if (console == nullptr)
        return;
    std::vfprintf(console, format, args);
    std::fflush(console);
}

void ConsoleWrite(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ConsoleWrite(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VConsoleWrite(level, format, args);
    va_end(args);
}

void WriteConsoleBlock(const LogEntry& entry, LogType logType)
{
    const int level = ConsoleLevelFromMode(entry.mode);
    // Bits 0x300 force the long form even when traces are off for the type: a warning (0x200)
    // still shows its file and line, while a plain log (0x4) with traces off prints its message
    // alone.
    const bool withLocation = s_StackTraceLogType[logType] != kStackTraceLogNone || (entry.mode & 0x300) != 0;
    if (!withLocation)
    {
        // The message goes in as an argument, so percent signs in it are printed and not
        // interpreted.
        ConsoleWrite(level, "%s\n", entry.message);
        return;
    }
    core::string text(entry.message, kMemLog);
    text += "\n";
    text += entry.stackTrace;
    const core::string errorText = entry.errorNumber != 0 ? Format("Error: %i ", entry.errorNumber) : core::string();
    ConsoleWrite(level, "%s %s(%sFilename: %s Line: %i)%s", text.c_str(), "\n", errorText.c_str(), entry.file, entry.line, "\n\n");
}
}

// The first matching mask wins, so the order of the tests is the precedence: 0x3 holds both the
// error and assert bits and yields an error.
LogType LogTypeFromMode(uint32_t mode)
{
    if (mode & 0x20000)
        return kLogTypeException;
    if (mode & 0x102951)
        return kLogTypeError;
    if (mode & 0x200002)
        return kLogTypeAssert;
    if (mode & 0x1280)
        return kLogTypeWarning;
    return kLogTypeLog;
}

// Tests in another order than LogTypeFromMode, so the two can differ: 0x204 is of warning type but
// gets level 3.
int ConsoleLevelFromMode(uint32_t mode)
{
    if (mode & 0x404)
        return 3;
    if (mode & 0x280)
        return 2;
    if (mode & 0x200002)
        return 1;
    return 0;
}

void LogMessageWithLocation(const char* message, int32_t errorNumber, const char* file, int32_t line, uint32_t mode,
                            int32_t instanceID, int32_t identifier, void* extra)
{
    LogEntry entry;
    entry.message = message != nullptr ? message : "";
    entry.errorNumber = errorNumber;
    entry.file = file != nullptr ? file : "";
    entry.line = line;
    entry.mode = mode;
    entry.instanceID = instanceID;
    entry.identifier = identifier;
    entry.extra = extra;

    // Declared outside the switch because the entry keeps bare pointers into these strings until
    // DispatchLogEntry returns.
    core::string strippedStackTrace(kMemLog), stackTrace(kMemLog), extractedFile(kMemLog);
    if ((mode & kLogModeDontExtractStacktrace) == 0)
    {
        switch (s_StackTraceLogType[LogTypeFromMode(mode)])
        {
            // The extractor is not called here, so file and line stay as the caller gave them.
            case kStackTraceLogFull:
                entry.strippedStackTrace = kNoStackTraceSupport;
                entry.stackTrace = kNoStackTraceSupport;
                break;
            case kStackTraceLogScriptOnly:
                if (s_StackTraceExtractor != nullptr)
                {
                    // The extractor may rewrite the file, so it works on a copy; the line is
                    // changed directly in the entry.
                    extractedFile = entry.file;
                    s_StackTraceExtractor(entry.message, strippedStackTrace, stackTrace, errorNumber, extractedFile, entry.line, mode, instanceID);
                    entry.strippedStackTrace = strippedStackTrace.c_str();
                    entry.stackTrace = stackTrace.c_str();
                    entry.file = extractedFile.c_str();
                }
                break;
            case kStackTraceLogNone:
                break;
        }
    }
    DispatchLogEntry(entry);
}

void LogMessageWithLocation(const core::basic_string& message, int32_t errorNumber, const char* file, int32_t line, uint32_t mode,
                            int32_t instanceID, int32_t identifier, void* extra)
{
    LogMessageWithLocation(message.c_str(), errorNumber, file, line, mode, instanceID, identifier, extra);
}

// Scopes nest: the depth returns to zero only when the outermost one closes, and an error inside
// several scopes still counts once.
LoadedDataErrorScope::LoadedDataErrorScope() { ++s_LoadedDataScopeDepth; }
LoadedDataErrorScope::~LoadedDataErrorScope() { --s_LoadedDataScopeDepth; }
void CountLoadedDataError() { s_LoadedDataErrors.fetch_add(1, std::memory_order_relaxed); }
uint32_t GetLoadedDataErrorCount() { return s_LoadedDataErrors.load(std::memory_order_relaxed); }
void ResetLoadedDataErrorCount() { s_LoadedDataErrors.store(0, std::memory_order_relaxed); }

void DispatchLogEntry(const LogEntry& entry)
{
    // Counted before the re-entrancy check, so an error logged from inside a callback is counted
    // even though its entry is then dropped.
    if (s_LoadedDataScopeDepth > 0)
    {
        const LogType type = LogTypeFromMode(entry.mode);
        if (type == kLogTypeError || type == kLogTypeAssert || type == kLogTypeException)
            s_LoadedDataErrors.fetch_add(1, std::memory_order_relaxed);
    }
    if (s_InDispatch)
        return;
    // The flag stays set through the console write as well, so an entry logged by the console hook
    // is dropped too.
    s_InDispatch = true;
    const LogType logType = LogTypeFromMode(entry.mode);
    GlobalCallbacks::Get().logEntry.Invoke(entry, logType, CurrentThreadIsMainThread());
    WriteConsoleBlock(entry, logType);
    s_InDispatch = false;
}

void PrintConsoleMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VConsoleWrite(5, format, args);
    va_end(args);
}

// Runs of line breaks are skipped, so blank lines are not printed. With a limit of 3, "abcdefg"
// comes out as "abc", "def" and "g", each on its own line.
void PrintLongConsoleMessage(const char* text, int maxLength)
{
    const size_t limit = maxLength == -1 ? 1023 : static_cast<size_t>(maxLength);
    const auto isLineBreak = [](char c) { return c == '\r' || c == '\n'; };
    const char* cursor = text;
    while (isLineBreak(*cursor))
        ++cursor;
    while (*cursor != '\0')
    {
        size_t length = 0;
        while (cursor[length] != '\0' && !isLineBreak(cursor[length]))
            ++length;
        // A line of exactly the limit is not cut, so no empty piece follows it.
        const bool cut = length > limit;
        if (cut)
            length = limit;
        PrintConsoleMessage("%.*s\n", static_cast<int>(length), cursor);
        cursor += length;
        if (!cut)
        {
            while (isLineBreak(*cursor))
                ++cursor;
        }
    }
}

void SetConsoleHook(ConsoleHook hook)
{
    s_ConsoleHook = hook;
}

void SetStackTraceLogTypeForAll(StackTraceLogType value)
{
    for (StackTraceLogType& entry : s_StackTraceLogType)
        entry = value;
}

void SetStackTraceLogType(LogType logType, StackTraceLogType value)
{
    // Types outside the table are ignored here, and the getter reports no trace for them.
    if (logType >= 0 && logType < kLogTypeSlotCount)
        s_StackTraceLogType[logType] = value;
}

StackTraceLogType GetStackTraceLogType(LogType logType)
{
    return logType >= 0 && logType < kLogTypeSlotCount ? s_StackTraceLogType[logType] : kStackTraceLogNone;
}

void SetStackTraceExtractor(StackTraceExtractor extractor)
{
    s_StackTraceExtractor = extractor;
}
