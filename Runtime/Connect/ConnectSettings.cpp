/*
 * Finds the connect settings record and turns it into the plan the client starts from, adding the
 * project's identifiers from the player settings.
 */
#include "Runtime/Connect/ConnectSettings.h"

#include "Runtime/Connect/ConnectIdentity.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace KestuEngine::Connect
{
ConnectSettingsRecord* GetConnectSettingsRecord()
{
    // Casts across to a second base class, so a null pointer or a manager not derived from
    // ConnectSettingsSource ends as null.
    auto* source = dynamic_cast<ConnectSettingsSource*>(GetGameManager(kManagerSlotKestuConnectSettings));
    return source != nullptr ? &source->GetConnectSettings() : nullptr;
}

bool PlanConnectInit(const ConnectSettingsRecord* settings, bool interactiveSession, ConnectInitPlan& plan)
{
    if (settings == nullptr)
        return false;
    // Outside test mode -1 reaches ConnectInitFlags and becomes 0; in test mode 2 stays 2 and 3
    // becomes 0.
    int32_t flags = -1;
    plan = ConnectInitPlan();
    if (settings->testMode)
    {
        plan.eventsUrlOverride = settings->eventUrl;
        plan.configUrl = settings->configUrl;
        flags = settings->testInitMode;
    }
    else if (!interactiveSession)
        return false;
    plan.initFlags = ConnectInitFlags(flags);
    if (const PlayerSettings* player = GetPlayerSettingsPtr())
    {
        plan.cloudProjectId = player->cloudProjectId;
        plan.localProjectId = ConnectGUIDToHex(player->productGUID);
    }
    else
        plan.localProjectId = ConnectGUIDToHex(GUID());
    return true;
}
} // namespace KestuEngine::Connect
