#include "Runtime/PlayerLoop/StandIns/PlayerServices.h"

#include "Runtime/Core/Objects/GameManager.h"

namespace
{
bool s_UsesOnMouseEvents = false;
}

void UpdatePreloading() {}
void DirectorSetPaused(bool) {}
void SavePlayerPreferences() {}

bool BuildSettingsUsesOnMouseEvents()
{
    return GameManagerExists(kManagerSlotBuildSettings) && s_UsesOnMouseEvents;
}

void SetBuildSettingsUsesOnMouseEvents(bool uses) { s_UsesOnMouseEvents = uses; }
void SetDisplayLinkFrameRate(int) {}
