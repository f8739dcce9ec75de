/*
 * Holds the out-of-line destructors, transfer implementations and class registrations of the
 * start-up managers and the preload data, plus the typed accessor for the build settings.
 */
#include "Runtime/Player/StandIns/StartupManagers.h"

#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"

GraphicsSettings::~GraphicsSettings() = default;
BuildSettings::~BuildSettings() = default;
RuntimeInitializeOnLoadManager::~RuntimeInitializeOnLoadManager() = default;
PreloadData::~PreloadData() = default;

BuildSettings* GetBuildSettingsPtr()
{
    // The cast is unchecked and relies on this slot holding a BuildSettings; an empty slot's null
    // passes through, so callers must test for it.
    return static_cast<BuildSettings*>(GetGameManagerIfExists(kManagerSlotBuildSettings));
}

KESTU_IMPLEMENT_TRANSFER(GraphicsSettings)
KESTU_IMPLEMENT_TRANSFER(BuildSettings)
KESTU_IMPLEMENT_TRANSFER(RuntimeInitializeOnLoadManager)
KESTU_IMPLEMENT_TRANSFER(PreloadData)
KESTU_REGISTER_NATIVE_CLASS(GraphicsSettings);
KESTU_REGISTER_NATIVE_CLASS(BuildSettings);
KESTU_REGISTER_NATIVE_CLASS(RuntimeInitializeOnLoadManager);
KESTU_REGISTER_NATIVE_CLASS(PreloadData);
