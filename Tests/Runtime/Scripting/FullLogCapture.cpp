#include "Tests/Runtime/Scripting/FullLogCapture.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

namespace
{
FullLogCapture* s_Active = nullptr;
std::vector<FullLogCapture::Entry>* s_Entries = nullptr;
}

FullLogCapture::FullLogCapture()
{
    s_Active = this;
    s_Entries = &m_Entries;
    GlobalCallbacks::Get().logEntry.Register(&FullLogCapture::Record);
}

FullLogCapture::~FullLogCapture()
{
    GlobalCallbacks::Get().logEntry.Unregister(&FullLogCapture::Record);
    s_Entries = nullptr;
    s_Active = nullptr;
}

void FullLogCapture::Record(const LogEntry& entry, LogType, bool)
{
    if (s_Entries != nullptr)
        s_Entries->push_back(Entry{entry.message, entry.strippedStackTrace, entry.stackTrace, entry.file, entry.line, entry.mode, entry.instanceID});
}
