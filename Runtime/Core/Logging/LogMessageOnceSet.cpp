/*
 * Remembers logged messages in an ordered set whose insert result is the answer: a triple that was
 * really added had not been logged before. The free functions test the static's pointer first,
 * because the set exists for only part of the process's life.
 */
#include "Runtime/Core/Logging/LogMessageOnceSet.h"

#include <set>

#include "Runtime/Core/Containers/LabelledAllocator.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Utilities/RuntimeStatic.h"

namespace
{
struct LoggedMessage
{
    core::string message;
    uint32_t mode;
    int32_t instanceID;
};

// Instance ID first, then mode, then the text's bytes.
struct LoggedMessageLess
{
    // The integers are compared first, so the text is read only when both tie. Messages that
    // differ in any one field are separate entries.
    bool operator()(const LoggedMessage& a, const LoggedMessage& b) const
    {
        if (a.instanceID != b.instanceID)
            return a.instanceID < b.instanceID;
        if (a.mode != b.mode)
            return a.mode < b.mode;
        return a.message.compare(b.message) < 0;
    }
};

class LogMessageOnceSet
{
public:
    bool Insert(const char* message, uint32_t mode, int32_t instanceID)
    {
        return m_Entries.insert(LoggedMessage{core::string(message, kMemUtility), mode, instanceID}).second;
    }
    void Clear() { m_Entries.clear(); }

private:
    std::set<LoggedMessage, LoggedMessageLess, LabelledAllocator<LoggedMessage>> m_Entries{LoggedMessageLess(), LabelledAllocator<LoggedMessage>(kMemUtility)};
};

RuntimeStatic<LogMessageOnceSet> s_LogMessages("LogMessages", "Utility", kMemUtility, true, 0, 16);
}

bool ShouldLogMessageOnce(const char* message, uint32_t mode, int32_t instanceID)
{
    // With no set to ask, the message is let through every time rather than lost.
    if (s_LogMessages.Get() == nullptr)
        return true;
    return s_LogMessages->Insert(message != nullptr ? message : "", mode, instanceID);
}

void ClearLogMessageOnceSet()
{
    if (s_LogMessages.Get() != nullptr)
        s_LogMessages->Clear();
}

bool LogMessageOnceSetExists()
{
    return s_LogMessages.Get() != nullptr;
}
