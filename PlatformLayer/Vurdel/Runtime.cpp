/*
 * Holds the start-up settings and drives the runtime's start, shutdown and collector entry points.
 * The setters store their values under the settings lock, and vurdel_init then brings up the
 * collector, the metadata, the calling thread and the finaliser thread in that order. The data
 * directory therefore has to be set before vurdel_init. vurdel_shutdown stops the finaliser thread
 * and finalises what is left.
 */
#include <mutex>
#include <string>
#include <vector>

#include "PlatformLayer/Foundation/PlatformLog.h"
#include "PlatformLayer/Vurdel/VurdelCollector.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelMetadataFile.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace
{
// Start-up settings; written on the main thread before vurdel_init.
struct RuntimeSettings
{
    std::mutex lock;
    std::string configDirectory;
    std::string dataDirectory;
    std::string applicationConfiguration;
    std::vector<std::string> arguments;
    int32_t unhandledExceptionPolicy = 0;
    bool initialised = false;
    int32_t initResult = 0;
};

// Allocated once and never deleted, so the settings stay usable while static objects are being
// destroyed at exit.
RuntimeSettings& Settings()
{
    static RuntimeSettings* settings = new RuntimeSettings();
    return *settings;
}
}

namespace vurdel
{
// Returns a copy, so the caller can use it after the lock is released.
std::string GetDataDirectory()
{
    RuntimeSettings& settings = Settings();
    std::lock_guard<std::mutex> guard(settings.lock);
    return settings.dataDirectory;
}
}

extern "C" {

void vurdel_set_config_dir(const char* directory)
{
    RuntimeSettings& settings = Settings();
    std::lock_guard<std::mutex> guard(settings.lock);
    // A std::string cannot be built from a null pointer, so null is stored as empty.
    settings.configDirectory = directory != nullptr ? directory : "";
}

void vurdel_set_data_dir(const char* directory)
{
    RuntimeSettings& settings = Settings();
    std::lock_guard<std::mutex> guard(settings.lock);
    settings.dataDirectory = directory != nullptr ? directory : "";
}

void vurdel_set_commandline_arguments(int argc, const char* const argv[], const char*)
{
    RuntimeSettings& settings = Settings();
    std::lock_guard<std::mutex> guard(settings.lock);
    settings.arguments.clear();
    // A null entry is kept as an empty string so that later arguments keep their positions. A null
    // argv leaves the list empty.
    for (int i = 0; argv != nullptr && i < argc; ++i)
        settings.arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
}

void vurdel_set_config(const char* applicationConfigurationName)
{
    RuntimeSettings& settings = Settings();
    std::lock_guard<std::mutex> guard(settings.lock);
    settings.applicationConfiguration = applicationConfigurationName != nullptr ? applicationConfigurationName : "";
}

void vurdel_runtime_unhandled_exception_policy_set(int32_t policy)
{
    RuntimeSettings& settings = Settings();
    std::lock_guard<std::mutex> guard(settings.lock);
    settings.unhandledExceptionPolicy = policy;
}

// Returns 1 on success and 0 on failure. The result is remembered either way: a repeated call
// returns it without trying again and ignores its rootDomainName.
int32_t vurdel_init(const char* rootDomainName)
{
    RuntimeSettings& settings = Settings();
    std::unique_lock<std::mutex> guard(settings.lock);
    if (settings.initialised)
        return settings.initResult;
    // Copied while the lock is held, because the check after loading runs without it.
    const std::string dataDirectory = settings.dataDirectory;
    guard.unlock();  // loading the metadata reads the settings
    vurdel::collector::EnsureInitialised();
    vurdel::SetDomainName(rootDomainName);
    bool loaded = vurdel::EnsureMetadataLoaded();
    // Loading can succeed from a source other than the file if something triggered it before the
    // directory was set. With a directory given, that counts as a failed start, since the file the
    // caller asked for was not used.
    if (loaded && !dataDirectory.empty() && vurdel::GetMetadataSource() != vurdel::MetadataSource::kFile)
    {
        PlatformLog("Vurdel: classes were used before vurdel_init, so %s/%s was never read", dataDirectory.c_str(), vurdel::kMetadataFileName);
        loaded = false;
    }
    vurdel::threads::AttachCurrentThread();
    vurdel::CreateOutOfMemoryException();
    // A refused start-up runs nothing managed and is followed by the process
    // exiting: a finaliser thread still starting up then would race the exit.
    if (loaded)
        vurdel::collector::StartFinalizerThread();
    // The lock is taken again before the outcome is published, so that a caller who sees
    // initialised also sees the matching initResult.
    guard.lock();
    settings.initialised = true;
    settings.initResult = loaded ? 1 : 0;
    return settings.initResult;
}

void vurdel_shutdown()
{
    RuntimeSettings& settings = Settings();
    std::lock_guard<std::mutex> guard(settings.lock);
    if (!settings.initialised)
        return;
    // The finaliser thread is stopped before FinalizeAll makes its own pass over the objects.
    vurdel::collector::StopFinalizerThread();
    // The collector never finalises what is still reachable (statics, live
    // handles) nor what its conservative scan still sees: without this pass
    // the native records those wrappers own would outlive the runtime.
    vurdel::collector::FinalizeAll();
    // Makes a second shutdown do nothing and lets a later vurdel_init run the whole start-up
    // again.
    settings.initialised = false;
}

// The generation argument is ignored: each call asks for the same collection, which fits a highest
// generation of 0.
void vurdel_gc_collect(int32_t)
{
    vurdel::collector::Collect();
}

int32_t vurdel_gc_max_generation()
{
    return 0;
}

int64_t vurdel_gc_get_heap_size()
{
    return vurdel::collector::GetHeapSize();
}

void vurdel_gc_wait_for_pending_finalizers()
{
    vurdel::collector::WaitForPendingFinalizers();
}

} // extern "C"
