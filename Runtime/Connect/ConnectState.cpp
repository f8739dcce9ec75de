/*
 * Works out where a requested state change leads without performing it; -1 refuses the request,
 * and the answer can differ from the state asked for.
 */
#include "Runtime/Connect/ConnectState.h"

namespace KestuEngine::Connect
{
int32_t NextConnectState(int32_t current, int32_t requested, const ConnectTransitionFlags& flags)
{
    if (requested < kConnectUninitialized || requested > kConnectStopped || requested == current)
        return -1;
    switch (current)
    {
    case kConnectUninitialized:
    case kConnectStopped:
        return requested == kConnectInitialized ? requested : -1;
    case kConnectInitialized:
        if (requested == kConnectPaused)
            return -1;
        // Starting takes two requests from here: the first gives Ready, the next is decided there
        // by configEnabled.
        return requested == kConnectStarted ? kConnectReady : requested;
    case kConnectReady:
        if (requested == kConnectStarted)
            return flags.configEnabled ? kConnectStarted : kConnectPaused;
        return requested;
    case kConnectStarted:
        return requested;
    case kConnectPaused:
        // An applied configuration in an unchanged session starts again directly; otherwise the
        // client returns to Ready and needs another start request.
        if (requested == kConnectStarted)
            return flags.configApplied && !flags.sessionChanged ? kConnectStarted : kConnectReady;
        return requested;
    default:
        return -1;
    }
}
} // namespace KestuEngine::Connect
