#include "Classes/Headless/HeadlessQuitSignals.h"

#include <csignal>

namespace
{
volatile std::sig_atomic_t s_QuitSignal = 0;

// Only async-signal-safe calls: the signal is blocked while this runs, so
// the one raised again is delivered, with its default action, on return.
void OnQuitSignal(int signal)
{
    if (s_QuitSignal != 0)
    {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    s_QuitSignal = signal;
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
    return s_QuitSignal;
}
