#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Tests/Support/CapturedLog.h"

// Every log entry with all its texts (the shared capture keeps the message
// only), plus the console through CapturedLog. One at a time; main thread.
class FullLogCapture
{
public:
    struct Entry
    {
        std::string message;
        std::string stackTrace;     // shown
        std::string rawStackTrace;
        std::string file;
        int32_t line;
        uint32_t mode;
        int32_t instanceID;
    };

    FullLogCapture();
    ~FullLogCapture();
    FullLogCapture(const FullLogCapture&) = delete;
    FullLogCapture& operator=(const FullLogCapture&) = delete;

    const std::vector<Entry>& Entries() const { return m_Entries; }
    std::string Console() const { return m_Console.Console(); }

private:
    static void Record(const LogEntry& entry, LogType type, bool isMainThread);

    CapturedLog m_Console;
    std::vector<Entry> m_Entries;
};
