#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"

// What the connect client reads from the project's connect settings (the
// manager of slot 21). The player registers no class for that slot, so the
// client stays uninitialised there; a class that wants the client running
// (the tests' one) derives from ConnectSettingsSource as well.
namespace KestuEngine::Connect
{
struct ConnectSettingsRecord
{
    bool testMode = false;           // take the overrides and flags below
    core::string eventUrl;           // replaces both event addresses when set
    core::string configUrl;          // replaces the configuration address when set
    int32_t testInitMode = 0;        // the handler's initialisation flags
    bool requestAdvertisingId = false;
    core::string cloudUserId;        // cached stored user identifier
};

class ConnectSettingsSource
{
public:
    virtual ConnectSettingsRecord& GetConnectSettings() = 0;

protected:
    ~ConnectSettingsSource() = default;
};

// The record of the manager in slot 21; null while the slot is empty or
// holds a manager that carries none.
ConnectSettingsRecord* GetConnectSettingsRecord();

// How the client starts from the settings.
struct ConnectInitPlan
{
    core::string configUrl;          // stored when not empty
    core::string eventsUrlOverride;  // both event overrides
    int32_t initFlags = 0;
    core::string cloudProjectId;
    core::string localProjectId;     // the product GUID as 32 digits
};

// False without settings, or outside test mode in a session nobody watches
// (batch mode, test or automated runs); otherwise the plan.
bool PlanConnectInit(const ConnectSettingsRecord* settings, bool interactiveSession, ConnectInitPlan& plan);
} // namespace KestuEngine::Connect
