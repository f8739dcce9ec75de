/*
 * Routes the process-wide console hook and log callback into the one active capture object. Both
 * are static functions without a user pointer, so they find the object through a shared pointer
 * that the constructor sets and the destructor clears.
 */
#include "Tests/Support/CapturedLog.h"

#include <cstdio>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

namespace
{
CapturedLog* s_Active = nullptr;
}

CapturedLog::CapturedLog()
{
    // Set before the hooks go in, so that the first callback already finds its target; the
    // destructor clears it only after removing them.
    s_Active = this;
    SetConsoleHook(&CapturedLog::ConsoleHookFunction);
    GlobalCallbacks::Get().logEntry.Register(&CapturedLog::LogEntryCallback);
}

CapturedLog::~CapturedLog()
{
    GlobalCallbacks::Get().logEntry.Unregister(&CapturedLog::LogEntryCallback);
    SetConsoleHook(nullptr);
    s_Active = nullptr;
}

std::string CapturedLog::Console() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Console;
}

size_t CapturedLog::CountContaining(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    size_t count = 0;
    // An entry counts once however often it holds the text; an empty text matches every entry.
    for (const Entry& entry : m_Entries)
        count += entry.message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

void CapturedLog::Clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Console.clear();
    m_Entries.clear();
}

bool CapturedLog::ConsoleHookFunction(int, const char* format, va_list args)
{
    if (s_Active == nullptr)
        return true;
    va_list measure;
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // formatting pass.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length > 0)
    {
        std::string text(static_cast<size_t>(length), '\0');
        // The extra byte is for the terminator, which lands on the string's own: "ab" has length 2
        // and is written with a size of 3.
        std::vsnprintf(text.data(), text.size() + 1, format, args);
        std::lock_guard<std::mutex> lock(s_Active->m_Mutex);
        s_Active->m_Console += text;
    }
    // True lets the write go on to the real console, false holds it back.
    return !s_Active->m_Suppress;
}

void CapturedLog::LogEntryCallback(const LogEntry& entry, LogType type, bool)
{
    if (s_Active == nullptr)
        return;
    std::lock_guard<std::mutex> lock(s_Active->m_Mutex);
    s_Active->m_Entries.push_back(Entry{entry.message, entry.mode, type, entry.line, entry.instanceID});
}

bool ConsoleToStandardError(int, const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
    return false;
}
