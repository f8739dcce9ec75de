/*
 * Starts and stops the scripting runtime, with s_Started recording whether there is a running one
 * to shut down.
 */
#include "Runtime/Player/StandIns/ScriptingRuntimeStartup.h"

#include "PlatformLayer/Vurdel/Vurdel.h"

namespace
{
bool s_Started = false;
}

bool StartScriptingRuntime(const char* configDirectory, const char* dataDirectory, int argc, const char* const* argv)
{
    // The folders and arguments must be in place before vurdel_init, which starts the runtime with
    // them.
    vurdel_set_config_dir(configDirectory);
    vurdel_set_data_dir(dataDirectory);
    vurdel_set_commandline_arguments(argc, argv, nullptr);
    s_Started = vurdel_init("Kestu Root Domain") != 0;
    return s_Started;
}

void StopScriptingRuntime()
{
    // A failed start or a second stop ends here, so each successful start gets one shutdown.
    if (!s_Started)
        return;
    s_Started = false;
    vurdel_shutdown();
}
