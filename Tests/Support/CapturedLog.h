#pragma once
#include <cstdarg>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"

// Captures console writes and log entries for the lifetime of the object, and
// keeps them off the real console. Main thread; one instance at a time.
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

    // Everything written to the console, concatenated.
    const std::string& Console() const { return m_Console; }
    const std::vector<Entry>& Entries() const { return m_Entries; }
    // Entries whose message contains the text.
    size_t CountContaining(const std::string& text) const;
    void Clear();

    // When false, console writes also reach the real console after capture.
    void SetSuppressConsole(bool suppress) { m_Suppress = suppress; }

private:
    static bool ConsoleHookFunction(int level, const char* format, va_list args);
    static void LogEntryCallback(const LogEntry& entry, LogType type, bool isMainThread);

    std::string m_Console;
    std::vector<Entry> m_Entries;
    bool m_Suppress = true;
};
