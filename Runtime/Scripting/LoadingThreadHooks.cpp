// The preload thread runs as a thread of the scripting runtime; loading lies
// below the bridge, so the bridge connects it while the program starts.
#include "Runtime/Loading/LoadingHooks.h"
#include "Runtime/Scripting/ScriptingRuntimeServices.h"

namespace
{
constexpr LoadingThreadHooks kThreadHooks{
    .currentDomain = &ScriptingGetDomain,
    .attach = &ScriptingThreadAttach,
    .detach = &ScriptingThreadDetach,
};

[[maybe_unused]] const bool s_Connected = (SetLoadingThreadHooks(&kThreadHooks), true);
}
