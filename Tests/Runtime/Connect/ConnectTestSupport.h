#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "Runtime/Connect/CloudClock.h"
#include "Runtime/Connect/CloudRetryTimer.h"
#include "Runtime/Connect/QueuedEvent.h"
#include "Runtime/Files/FileSystem.h"
#include "Tests/Support/TemporaryFolder.h"

// A file-system root, a temporary "ArchivedEvents" folder and clocks the
// test moves by hand.
class ConnectFixture : public ::testing::Test
{
protected:
    static inline std::atomic<uint64_t> s_Now{1700000000};
    static inline std::atomic<double> s_Startup{100.0};
    static uint64_t Now() { return s_Now.load(); }
    static double Startup() { return s_Startup.load(); }
    // Moves the start-up clock on and has the retry timers look at it.
    static void MoveStartup(double seconds)
    {
        s_Startup = s_Startup.load() + seconds;
        KestuEngine::CloudWebService::CloudRetryTimer::NotifyClockMoved();
    }

    void SetUp() override
    {
        CreateFileSystem();
        s_Now = 1700000000;
        s_Startup = 100.0;
        KestuEngine::CloudWebService::SetCloudClocks({&Now, &Startup});
        m_Archive = m_Folder.Join("ArchivedEvents");
        TemporaryFolder::MakeFolder(m_Archive);
    }
    void TearDown() override
    {
        KestuEngine::CloudWebService::SetCloudClocks({nullptr, nullptr});
        DestroyFileSystem();
    }

    core::string Archive() const { return core::string(m_Archive.c_str()); }
    std::string InFolder(const std::string& folder, const std::string& file) const { return m_Archive + "/" + folder + "/" + file; }

    TemporaryFolder m_Folder;
    std::string m_Archive;
};

inline std::string Std(const core::string& text) { return std::string(text.c_str(), text.size()); }

// A queued event the test holds one reference to (released with the holder).
struct HeldEvent
{
    explicit HeldEvent(const char* text, uint32_t flags = 0, int32_t kind = 0, const char* target = "")
        : event(KestuEngine::CloudWebService::QueuedEvent::Create(core::string(text), flags, kind, core::string(target)))
    {
    }
    ~HeldEvent() { event->Release(); }
    HeldEvent(const HeldEvent&) = delete;
    HeldEvent& operator=(const HeldEvent&) = delete;
    KestuEngine::CloudWebService::QueuedEvent* operator->() const { return event; }
    operator KestuEngine::CloudWebService::QueuedEvent*() const { return event; }
    KestuEngine::CloudWebService::QueuedEvent* event;
};

#include <future>

#include "Runtime/Connect/CloudJobScheduler.h"

// Runs a marker job and waits for it: with one worker taking jobs in order,
// everything scheduled before has run by then.
inline void DrainCloudJobs(KestuEngine::CloudWebService::ICloudJobScheduler& scheduler)
{
    std::promise<void> ran;
    scheduler.Schedule([](void* userData) { static_cast<std::promise<void>*>(userData)->set_value(); }, &ran);
    ran.get_future().wait();
}

#include <chrono>
#include <functional>
#include <thread>

// Polls until the condition holds (true) or about five seconds pass.
inline bool WaitUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 5000; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

#include <cstdlib>

#include "Runtime/Files/Local/PlatformFolders.h"

// Sets an environment variable (or removes it) for one test.
class ScopedVariable
{
public:
    ScopedVariable(const char* variableName, const char* value) : name(variableName)
    {
        if (const char* old = std::getenv(name))
        {
            had = true;
            before = old;
        }
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
        ResetPlatformFolders();
    }
    ~ScopedVariable()
    {
        if (had)
            setenv(name, before.c_str(), 1);
        else
            unsetenv(name);
        ResetPlatformFolders();
    }

private:
    const char* name;
    bool had = false;
    std::string before;
};
