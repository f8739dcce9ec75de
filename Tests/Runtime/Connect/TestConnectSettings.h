#pragma once
#include "Runtime/Connect/ConnectSettings.h"
#include "Runtime/Core/Objects/GameManager.h"

// Connect settings the way a project that runs the client would carry them;
// tests put one into manager slot 21 themselves.
class TestConnectSettings : public GlobalGameManager, public KestuEngine::Connect::ConnectSettingsSource
{
public:
    TestConnectSettings() : GlobalGameManager(kMemDefault) {}
    KestuEngine::Connect::ConnectSettingsRecord& GetConnectSettings() override { return record; }
    KestuEngine::Connect::ConnectSettingsRecord record;
};
