#pragma once
#include <cstdlib>
#include <ctime>
#include <string>

// Sets the process's local time zone (a POSIX TZ text such as "ABC+5",
// five hours west of universal time) for the scope and restores the one
// before. Main thread; nothing else may read the local time meanwhile.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone) : m_HadZone(std::getenv("TZ") != nullptr), m_Saved(m_HadZone ? std::getenv("TZ") : "")
    {
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_HadZone)
            setenv("TZ", m_Saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_HadZone;
    std::string m_Saved;
};
