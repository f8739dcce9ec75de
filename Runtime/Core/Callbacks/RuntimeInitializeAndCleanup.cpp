/*
 * Keeps a fixed array of initialise and clean-up pairs, walked forwards for set-up and backwards
 * for tear-down. RunInitialize sorts the array in place, so a later RunCleanup follows the reverse
 * of the sorted order; without that sort it follows the reverse of registration.
 */
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cstdlib>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
// Constant-initialised: registrations come from static initialisers in any order.
constinit RuntimeInitializeAndCleanupRegistry s_Registry;
}

RuntimeInitializeAndCleanupRegistry& RuntimeInitializeAndCleanupRegistry::Get()
{
    return s_Registry;
}

void RuntimeInitializeAndCleanupRegistry::Register(CallbackFunction initialize, CallbackFunction cleanup, int32_t order, void* userData)
{
    if (m_Count == kMaxRuntimeInitializeAndCleanup)
    {
        LogMessageWithLocation(Format("RegisterRuntimeInitializeAndCleanup::Register has reached the limit %d MaxLimit %d",
                                      m_Count, kMaxRuntimeInitializeAndCleanup),
                               0, "", 34, kLogModeError | kLogModeFatal);
        // Should the log call return, the exit still keeps the store below from writing past
        // m_Entries.
        std::exit(-1);
    }
    m_Entries[m_Count++] = Entry{order, userData, initialize, cleanup, false};
}

void RuntimeInitializeAndCleanupRegistry::RunInitialize()
{
    // Stable, so equal orders keep their registration order: orders 5, 0, 5 run as second, first,
    // third.
    std::stable_sort(m_Entries, m_Entries + m_Count, [](const Entry& a, const Entry& b) { return a.order < b.order; });
    // The count is read again after each call: entries added by an initialise
    // function are appended and run in this same pass, unsorted.
    for (int32_t i = 0; i < m_Count; ++i)
    {
        Entry& entry = m_Entries[i];
        if (entry.initialize != nullptr && !entry.done)
        {
            // Set before the call, so a nested RunInitialize does not start the same function
            // again.
            entry.done = true;
            entry.initialize(entry.userData);
        }
    }
}

void RuntimeInitializeAndCleanupRegistry::RunCleanup()
{
    for (int32_t i = m_Count - 1; i >= 0; --i)
    {
        // Independent of done: an entry without an initialise function still gets its clean-up.
        if (m_Entries[i].cleanup != nullptr)
            m_Entries[i].cleanup(m_Entries[i].userData);
    }
}
