#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

namespace
{
// Constant-initialised: registrations from static initialisers that run
// before this translation unit's own initialisers are kept.
constinit GlobalCallbacks s_GlobalCallbacks;
}

GlobalCallbacks& GlobalCallbacks::Get()
{
    return s_GlobalCallbacks;
}
