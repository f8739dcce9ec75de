#include "Classes/Headless/HeadlessQuitSignals.h"

#include <atomic>
#include <csignal>

namespace
{
// Lock-free, so the handler may use it; any thread may take a signal, two
// at once too, and only the first of them is noted.
std::atomic<int> s_QuitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Only async-signal-safe calls: the signal is blocked while this runs, so
// the one raised again is delivered, with its default action, on return.
void OnQuitSignal(int signal)
{
    int none = 0;
    if (s_QuitSignal.compare_exchange_strong(none, signal))
        return;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
} // namespace

void InstallQuitSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    // Interrupted waits carry on; the loop notices the request at its next turn.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int ReceivedQuitSignal()
{
    return s_QuitSignal.load();
}
