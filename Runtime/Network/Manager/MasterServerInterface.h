#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "PlatformLayer/RakNet/SystemAddress.h"
#include "PlatformLayer/RakNet/Table.h"
#include "Runtime/Core/Objects/GameManager.h"

namespace RakNet
{
class LightweightDatabaseClient;
class RakPeer;
struct Packet;
}

// One host of a master server's answer.
struct HostData
{
    int32_t nat = 0;
    std::string gameType;
    std::string gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    std::vector<std::string> ipAddresses;
    int32_t port = 0;
    bool passwordProtected = false;
    std::string extraText;
    std::string comment;
};

// Announces a running server to a master server and asks it for the hosts
// of a game type. Queries go through a peer of its own, started on demand;
// this host's row goes through the network manager's peer, so the master
// server sees the server's public address. Packets are taken only from the
// master server's address. Main thread only.
class MasterServerInterface : public GlobalGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(MasterServerInterface, GlobalGameManager)

public:
    static constexpr int kRowCellCount = 8;

    explicit MasterServerInterface(MemoryLabel label);
    ~MasterServerInterface() override;

    void MainThreadCleanup() override;
    void PerFrameUpdate() override { UpdateNetworking(); }
    void ApplicationQuitting() override { QuitNetworking(); }

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void QueryHostList(const std::string& gameType);
    void SendHostUpdate();
    void UnregisterHost();
    // The network manager's disconnect: the row goes, the query peer shuts
    // down and its client comes off it.
    void OnNetworkDisconnect();
    void UpdateNetworking();
    void QuitNetworking();
    // One packet from the master server, through either peer; a packet from
    // any other address is refused.
    void HandlePacket(RakNet::Packet& packet);

    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }
    const RakNet::SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetMasterServerAddress(const RakNet::SystemAddress& address) { m_MasterServerAddress = address; }
    int32_t GetHostIdentifier() const { return m_HostIdentifier; }
    bool IsRegistered() const { return m_Registered; }
    int32_t GetUpdateRate() const { return m_UpdateRate; }
    void SetUpdateRate(int32_t seconds) { m_UpdateRate = seconds; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    const RakNet::CellUpdate* GetRowCells() const { return m_RowCells; }
    RakNet::RakPeer& GetQueryPeer() { return *m_QueryPeer; }
    // Wall-clock seconds; tests move time through the source.
    using Clock = time_t (*)();
    void SetClock(Clock clock) { m_Clock = clock; }

private:
    bool ConnectForQuery();
    bool EnsureRegistrationConnection();
    void ConnectForRegistration();
    bool RebuildHostRow();
    void ReadHostList(RakNet::Packet& packet);
    void ResolveAddress();
    time_t Now() const { return m_Clock(); }

    RakNet::RakPeer* m_QueryPeer = nullptr;
    std::unique_ptr<RakNet::LightweightDatabaseClient> m_QueryClient;
    std::unique_ptr<RakNet::LightweightDatabaseClient> m_RegistrationClient;
    bool m_PendingRegistration = false;
    bool m_PendingQuery = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int32_t m_HostIdentifier = -1;
    bool m_Registered = false;
    time_t m_LastUpdateTime = 0;
    RakNet::SystemAddress m_MasterServerAddress;
    uint8_t m_VersionTag[3] = {2, 0, 0};
    int32_t m_UpdateRate = 10;
    RakNet::CellUpdate m_RowCells[kRowCellCount];
    bool m_DedicatedServer = false;
    Clock m_Clock;
    time_t m_LastQueryTime = 0;
};

// The interface in slot 14; null when none was made.
MasterServerInterface* GetMasterServerInterfacePtr();
