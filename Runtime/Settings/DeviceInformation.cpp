/*
 * Answers questions about the device by asking the current DevicePlatform table of functions and
 * keeping the results in one set of caches. Strings are held as C copies owned by the caches, so
 * callers get borrowed pointers they must not free. Some answers build on others: density needs
 * the generation, which needs the model string, and the unique identifier copies the vendor one.
 * Replacing the platform empties all caches together, so no derived value outlives its source. The
 * two feature flags stand apart from the platform and the caches.
 */
#include "Runtime/Settings/DeviceInformation.h"

#include <cstdlib>
#include <cstring>

#include "PlatformLayer/UIKit/PreferredLanguages.h"
#include "PlatformLayer/UIKit/SystemFacts.h"
#include "PlatformLayer/UIKit/UIDevice.h"
#include "Runtime/Files/Local/PlatformFolders.h"
#include "Runtime/Settings/DeviceGeneration.h"
#include "Runtime/Settings/DevicePlatform.h"

namespace
{
// Turns an empty text into a missing answer, so the cache stays null and the platform is asked
// again instead of an empty string being kept.
std::optional<std::string> NonEmpty(std::string text)
{
    if (text.empty())
        return std::nullopt;
    return text;
}

// The lambdas capture nothing, which is what lets them convert to the plain function pointers of
// the table.
const DevicePlatform kSystemDevicePlatform = {
    // No advertising kit on this platform.
    .hasAdvertisingManager = [] { return false; },
    .advertisingIdentifier = []() -> std::optional<std::string> { return std::nullopt; },
    .isAdvertisingTrackingEnabled = [] { return false; },
    // The player's data folder keeps it.
    .vendorIdentifier = []() -> std::optional<std::string> { return UIDevice::currentDevice().identifierForVendor(GetLibraryPath()); },
    .deviceName = [] { return UIDevice::currentDevice().name(); },
    .systemName = [] { return UIDevice::currentDevice().systemName(); },
    .systemVersion = [] { return UIDevice::currentDevice().systemVersion(); },
    .hardwareModel = [] { return NonEmpty(HardwareMachine()); },
    .processorCount = [] { return ProcessorCount(); },
    .preferredLanguage = []() -> std::optional<std::string> {
        std::vector<std::string> languages = PreferredLanguages();
        // front() on an empty vector is undefined, so an empty list has to be answered first.
        if (languages.empty())
            return std::nullopt;
        return languages.front();
    },
};

// A private C copy, null for a missing answer.
char* Duplicate(const std::optional<std::string>& text) { return text.has_value() ? strdup(text->c_str()) : nullptr; }

// Owns its strings, which come from strdup and go back through free. The initial values mean "not
// asked yet": null for strings, -1 for the processor count and density, 0 for the generation.
struct DeviceCaches
{
    char* advertisingIdentifier = nullptr;
    // The value the current copy was made from, kept to tell whether a fresh answer differs.
    std::optional<std::string> advertisingIdentifierSource;
    char* vendorIdentifier = nullptr;
    char* deviceUniqueIdentifier = nullptr;
    char* deviceName = nullptr;
    char* systemName = nullptr;
    char* systemVersion = nullptr;
    char* deviceModel = nullptr;
    char* preferredLanguage = nullptr;
    int processorCount = -1;
    int generation = 0;
    // Starts negative because 0 is a valid result that must count as cached.
    float dpi = -1.0f;

    void Clear()
    {
        // Each owned pointer must be in this list, or its copy leaks when the fields are reset.
        // Null entries are fine for free. Strings handed out earlier dangle after this call.
        for (char* text : {advertisingIdentifier, vendorIdentifier, deviceUniqueIdentifier, deviceName, systemName, systemVersion,
                           deviceModel, preferredLanguage})
            std::free(text);
        *this = DeviceCaches();
    }
};

const DevicePlatform* s_Platform = &kSystemDevicePlatform;
DeviceCaches s_Caches;
bool s_GyroscopeFeature = false;
bool s_StylusFeature = false;

// Asks only while the cache is null, so a found string keeps its address until Clear.
const char* CachedString(char*& cache, std::optional<std::string> (*ask)())
{
    if (cache == nullptr)
        cache = Duplicate(ask());
    return cache;
}
}

const DevicePlatform& GetSystemDevicePlatform() { return kSystemDevicePlatform; }

void SetDevicePlatform(const DevicePlatform* platform)
{
    s_Platform = platform != nullptr ? platform : &kSystemDevicePlatform;
    // Old answers must go with the old platform, or queries would mix values from both.
    s_Caches.Clear();
}

const char* QueryAdvertisingIdentifier()
{
    if (s_Platform->hasAdvertisingManager())
    {
        std::optional<std::string> identifier = s_Platform->advertisingIdentifier();
        // An unchanged identifier keeps its pointer; a different one frees the old copy, so
        // callers must not hold the pointer across calls. If the kit is present but now gives no
        // identifier, the copy becomes null. The second test also covers two missing answers in a
        // row, where freeing and storing null changes nothing.
        if (identifier != s_Caches.advertisingIdentifierSource || !s_Caches.advertisingIdentifierSource.has_value())
        {
            std::free(s_Caches.advertisingIdentifier);
            s_Caches.advertisingIdentifier = Duplicate(identifier);
            s_Caches.advertisingIdentifierSource = std::move(identifier);
        }
    }
    return s_Caches.advertisingIdentifier;
}

bool IsAdvertisingTrackingEnabled() { return s_Platform->hasAdvertisingManager() && s_Platform->isAdvertisingTrackingEnabled(); }

const char* GetVendorIdentifier() { return CachedString(s_Caches.vendorIdentifier, s_Platform->vendorIdentifier); }

const char* GetDeviceUniqueIdentifier()
{
    if (s_Caches.deviceUniqueIdentifier == nullptr)
    {
        const char* vendor = GetVendorIdentifier();
        // Needs its own copy: sharing the vendor pointer would make Clear free the same memory
        // twice.
        s_Caches.deviceUniqueIdentifier = vendor != nullptr ? strdup(vendor) : nullptr;
    }
    return s_Caches.deviceUniqueIdentifier;
}

const char* GetDeviceName() { return CachedString(s_Caches.deviceName, s_Platform->deviceName); }
const char* GetSystemName() { return CachedString(s_Caches.systemName, s_Platform->systemName); }
const char* GetSystemVersion() { return CachedString(s_Caches.systemVersion, s_Platform->systemVersion); }
const char* GetDeviceModel() { return CachedString(s_Caches.deviceModel, s_Platform->hardwareModel); }
const char* GetPreferredLanguage() { return CachedString(s_Caches.preferredLanguage, s_Platform->preferredLanguage); }

int GetProcessorCount()
{
    // Zero and negative answers are returned but not kept, so the next call asks again.
    if (s_Caches.processorCount <= 0)
        s_Caches.processorCount = s_Platform->processorCount();
    return s_Caches.processorCount;
}

int GetDeviceGeneration()
{
    // A null model string also gives 0, so both a missing and an unmatched model are retried.
    if (s_Caches.generation == kDeviceGenerationUnknown)
        s_Caches.generation = DeviceGenerationFromModel(GetDeviceModel());
    return s_Caches.generation;
}

bool IsIPadPro() { return IsIPadProGeneration(GetDeviceGeneration()); }

float GetScreenDPI()
{
    // For "iPhone9,3" the generation is 31 and the density 326. An unknown generation stores 0,
    // which is not negative, so the lookup is not repeated.
    if (s_Caches.dpi < 0.0f)
        s_Caches.dpi = ScreenDPIFromGeneration(GetDeviceGeneration());
    return s_Caches.dpi;
}

void InitFeatureFlags()
{
    s_GyroscopeFeature = false;
    s_StylusFeature = false;
}

bool IsGyroscopeFeatureEnabled() { return s_GyroscopeFeature; }
bool IsStylusFeatureEnabled() { return s_StylusFeature; }
