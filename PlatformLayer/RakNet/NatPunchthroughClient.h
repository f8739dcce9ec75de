#pragma once
#include <cstdint>
#include <vector>

#include "PlatformLayer/RakNet/PluginInterface.h"

namespace RakNet
{
// Opens a path through address translation to another peer that is
// connected to the same facilitator. OpenNAT asks the facilitator
// (ID_NAT_PUNCHTHROUGH_REQUEST, u64 target GUID); the facilitator tells both
// sides where the other is (ID_NAT_CONNECT_AT); both then send unconnected
// punches to each other until one arrives. The outcome reaches the user as
// ID_NAT_PUNCHTHROUGH_SUCCEEDED from the other peer's address (byte 1 not 0
// on the side that asked), or ID_NAT_PUNCHTHROUGH_FAILED (the bit after the
// identifier set on the side that asked); the facilitator's own refusals
// (ID_NAT_TARGET_NOT_CONNECTED, ID_NAT_CONNECTION_TO_TARGET_LOST) pass through.
class NatPunchthroughClient final : public PluginInterface
{
public:
    static constexpr uint32_t kPunchAttempts = 10;
    static constexpr uint32_t kPunchIntervalMs = 100;

    // False when not attached or not connected to the facilitator.
    bool OpenNAT(const RakNetGUID& destination, const SystemAddress& facilitator);

    void OnDetach() override;
    void Update() override;
    PluginReceiveResult OnReceive(Packet& packet) override;
    bool OnUnconnectedMessage(const SystemAddress& from, uint8_t id, const uint8_t* data, uint32_t length) override;

private:
    struct Punch
    {
        RakNetGUID guid;
        SystemAddress address;
        uint32_t attempts = 0;
        uint64_t nextAt = 0;
        bool weStarted = false;
    };
    void SendPunch(const SystemAddress& to);

    SystemAddress m_Facilitator;
    std::vector<Punch> m_Punches;
    std::vector<RakNetGUID> m_Requested;
};
} // namespace RakNet
