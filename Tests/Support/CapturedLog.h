#pragma once
#include <cstdarg>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"

// Captures console writes and log entries for the lifetime of the object, and
// keeps them off the real console. Made on the main thread, one instance at
// a time; engine threads may write while it captures.
class CapturedLog
{
public:
    struct Entry
    {
        std::string message;
        uint32_t mode;
        LogType type;
        int32_t line;
        int32_t instanceID;
    };

    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // Everything written to the console, concatenated. Engine threads write
    // to the console too: the copy is taken under the lock.
    std::string Console() const;
    const std::vector<Entry>& Entries() const { return m_Entries; }
    // Entries whose message contains the text.
    size_t CountContaining(const std::string& text) const;
    void Clear();

    // When false, console writes also reach the real console after capture.
    void SetSuppressConsole(bool suppress) { m_Suppress = suppress; }

private:
    static bool ConsoleHookFunction(int level, const char* format, va_list args);
    static void LogEntryCallback(const LogEntry& entry, LogType type, bool isMainThread);

    mutable std::mutex m_Mutex; // guards the two records below against engine threads
    std::string m_Console;
    std::vector<Entry> m_Entries;
    bool m_Suppress = true;
};

// A console hook for death tests, which read the child's standard error: the
// console (standard output) goes there instead.
bool ConsoleToStandardError(int level, const char* format, va_list args);
