#include "Runtime/Scripting/ScriptingRuntimeStartup.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"

namespace
{
constexpr const char kRootDomainName[] = "VURDEL Root Domain";
constexpr const char kApplicationConfigurationName[] = "unused_application_configuration";
// Unhandled exceptions are reported and the thread goes on.
constexpr int32_t kUnhandledExceptionPolicy = 0;

bool s_Started = false;
}

bool StartScriptingRuntime(const char* configDirectory, const char* dataDirectory, int argc, const char* const* argv)
{
    // Before the runtime starts: nothing managed may run with a name missing.
    RegisterInternalCallList();
    vurdel_runtime_unhandled_exception_policy_set(kUnhandledExceptionPolicy);
    vurdel_set_commandline_arguments(argc, argv, nullptr);
    vurdel_set_config_dir(configDirectory);
    vurdel_set_data_dir(dataDirectory);
    if (vurdel_init(kRootDomainName) == 0)
        return false;
    vurdel_set_config(kApplicationConfigurationName);
    s_Started = true;
    return true;
}

void StopScriptingRuntime()
{
    SetStackTraceExtractor(nullptr);
    if (!s_Started)
        return;
    s_Started = false;
    vurdel_shutdown();
}
