#pragma once
#include <cstdint>

#include "Runtime/Core/Callbacks/CallbackLimits.h"

// Reports the refused registration of a full CallbackArray.
void ReportCallbackRegistrationFailed();

// A fixed list of at most kMaxCallback callbacks for one event. Constant-
// initialised, so static initialisers may register into lists defined in
// other translation units in any order. Main thread only.
template <typename... Args>
class CallbackArray
{
public:
    using Function = void (*)(Args...);
    using UserDataFunction = void (*)(const void* userData, Args...);

    struct Entry
    {
        Function function = nullptr;
        UserDataFunction userDataFunction = nullptr;
        const void* userData = nullptr;
        bool passUserData = false; // the callback takes the user data first
    };

    constexpr CallbackArray() = default;

    // Exactly one of the two functions is given.
    bool Register(Function function, UserDataFunction userDataFunction = nullptr, const void* userData = nullptr)
    {
        if (m_Count == kMaxCallback)
        {
            ReportCallbackRegistrationFailed();
            return false;
        }
        Entry& entry = m_Entries[m_Count++];
        entry.function = function;
        entry.userDataFunction = function == nullptr ? userDataFunction : nullptr;
        entry.userData = userData;
        entry.passUserData = function == nullptr;
        return true;
    }
    bool Register(UserDataFunction userDataFunction, const void* userData) { return Register(nullptr, userDataFunction, userData); }

    // Removes the first entry with this function and user data, keeping the
    // order of the others. Answers its index, or -1 when none matched.
    int Unregister(Function function, const void* userData = nullptr) { return UnregisterMatching(function, nullptr, userData); }
    int Unregister(UserDataFunction userDataFunction, const void* userData) { return UnregisterMatching(nullptr, userDataFunction, userData); }

    bool IsRegistered(Function function, const void* userData = nullptr) const { return Find(function, nullptr, userData) >= 0; }
    bool IsRegistered(UserDataFunction userDataFunction, const void* userData) const { return Find(nullptr, userDataFunction, userData) >= 0; }

    // The count is read again before each call: a callback registered during
    // the invocation runs in the same pass.
    void Invoke(Args... args)
    {
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            const Entry& entry = m_Entries[i];
            if (entry.passUserData)
                entry.userDataFunction(entry.userData, args...);
            else
                entry.function(args...);
        }
    }

    uint32_t GetCount() const { return m_Count; }
    const Entry& GetEntry(uint32_t index) const { return m_Entries[index]; }

private:
    int Find(Function function, UserDataFunction userDataFunction, const void* userData) const
    {
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            const Entry& entry = m_Entries[i];
            if (entry.function == function && entry.userDataFunction == userDataFunction && entry.userData == userData)
                return static_cast<int>(i);
        }
        return -1;
    }

    int UnregisterMatching(Function function, UserDataFunction userDataFunction, const void* userData)
    {
        const int index = Find(function, userDataFunction, userData);
        if (index < 0)
            return -1;
        for (uint32_t i = static_cast<uint32_t>(index); i + 1 < m_Count; ++i)
            m_Entries[i] = m_Entries[i + 1];
        m_Entries[--m_Count] = Entry();
        return index;
    }

    Entry m_Entries[kMaxCallback] = {};
    uint32_t m_Count = 0;
};
