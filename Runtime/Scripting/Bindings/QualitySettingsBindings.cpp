/*
 * Forwards the script's count to the quality settings, and does nothing without them.
 */
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Settings/QualitySettings.h"

void QualitySettingsBindings::set_vSyncCount(int32_t value)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetVSyncCount(value);
}
