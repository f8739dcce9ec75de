#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/SystemAddress.h"
#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Network/Manager/NetworkTransferTraits.h"
#include "Runtime/Network/NetworkPlayerList.h"
#include "Runtime/Network/NetworkTypes.h"
#include "Runtime/Network/RPCBuffer.h"
#include "Runtime/Network/ViewIDAllocator.h"

namespace RakNet
{
class NatPunchthroughClient;
class RakPeer;
struct Packet;
struct RPCParameters;
}
class ConnectionTester;
class NetworkView;
class PingTime;
class RemoteCallRelay;
class Thread;
class ViewIDBatchCalls;

// The project-wide manager of legacy multiplayer: it owns one kit peer,
// takes and dispatches that peer's packets once a frame, keeps the player
// list, tells scripts about connections, sends the state of synchronised
// views at the send rate and owns the server's buffer of remote calls and
// the view-ID allocator. Main thread only; the kit peer is polled.
class NetworkManager : public GlobalGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(NetworkManager, GlobalGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    using ViewList = List<NetworkView>;

    explicit NetworkManager(MemoryLabel label);
    ~NetworkManager() override;

    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    bool ClassQuerySlot12() const override { return true; }
    // The application quits: everything back to its defaults.
    void ApplicationQuitting() override;
    // Once a frame while the world plays.
    void PerFrameUpdate() override { UpdateNetworking(); }

    void UpdateNetworking();
    void QuitNetworking();
    void Disconnect(uint32_t blockMilliseconds);

    // Starts the peer as a server listening on the port for up to
    // maxConnections clients; a non-empty password is asked of every client
    // (as a keyed answer to a challenge, never in clear). The server is
    // player 0 and takes the view-ID batches it needs for its own views.
    // False, with an error, when the peer does not start.
    bool InitializeServer(int32_t maxConnections, uint16_t listenPort, const char* password);

    // Connects to a server as a client (through the proxy when it is used),
    // starting the peer for one connection when it is not running. 0 when
    // the attempt started; -2 when the proxy refused the connect call, -3
    // when the server's did. The join follows once the server accepts.
    int32_t Connect(const char* host, uint16_t port, const char* password);

    // ---- NAT punch-through, proxy and connection tests ----
    // A client reaches a server behind address translation: connects to the
    // facilitator with the kit's punch-through client attached, which opens
    // the path to the target once the facilitator accepts. False when the
    // connect call is refused.
    bool ConnectThroughNat(const RakNet::RakNetGUID& target);
    // Pings a server's internal addresses; the first to answer is connected
    // to, and none within 5 seconds fails the connection with -5.
    void PingNatTargets(const std::vector<RakNet::SystemAddress>& targets, double now);
    // Starts a connection test of the type (1 the NAT type, any other
    // positive value the public port) unless one is running; the status.
    int32_t TestConnection(int32_t testType);
    // The tester, made but not started (tests reach its peer before Begin).
    ConnectionTester& CreateConnectionTester(int32_t testType);
    ConnectionTester* GetConnectionTester() const { return m_ConnectionTester.get(); }
    int32_t GetLastTestStatus() const { return m_LastTestStatus; }
    const RakNet::RakNetGUID& GetNatTargetGUID() const { return m_NatTargetGUID; }

    // ---- players ----
    NetworkPlayerList& GetPlayerList() { return m_Players; }
    const NetworkPlayerList& GetPlayerList() const { return m_Players; }
    NetworkPlayerRecord* FindPlayer(const RakNet::SystemAddress& address) { return m_Players.FindPlayer(address); }
    NetworkPlayer PlayerIndexForAddress(const RakNet::SystemAddress& address) const { return m_Players.PlayerIndexForAddress(address); }
    bool MaySendToGroup(const RakNet::SystemAddress& address, int32_t group) const { return m_Players.MaySendToGroup(address, group); }
    // The lowest free state index for a joining player; every view forgets
    // what it sent to that index and takes it in scope.
    int32_t AllocateInitIndex();
    // A client left: still listed, marked disconnected, while scripts hear
    // "OnPlayerDisconnected"; then its state index is freed.
    void RemovePlayer(const RakNet::SystemAddress& address);
    // The server went away: scripts hear why, the role and the list go.
    void LeaveServer(int32_t reason);

    // ---- player queries (scripts' NetworkPlayer) ----
    // Addresses are texts without port. The proxied server (-2, only while
    // this server uses the proxy) answers the proxy's address, relay port and
    // the GUID the kit holds for the proxy; an index without record answers
    // "", 0 and "0".
    core::string GetPlayerAddress(NetworkPlayer index) const;
    uint16_t GetPlayerPort(NetworkPlayer index) const;
    core::string GetPlayerGUID(NetworkPlayer index) const;
    // This system's address as the kit last saw it from outside.
    core::string GetExternalIP() const;
    uint16_t GetExternalPort() const;
    core::string GetLocalGUID() const;
    NetworkPlayer GetPlayerID() const { return m_PlayerIndex; }

    // ---- join handshake ----
    // The client's step once its connection is accepted: the join request
    // goes to the server (through the proxy when it is used).
    void HandleConnectionAccepted(const RakNet::SystemAddress& sender);
    // On the server: a new player with the next index, its batches of view
    // IDs in the set-up message, the buffered calls, "OnPlayerConnected".
    // relayed: the client's real address for a join the proxy relayed, else
    // null. A peer that already has a record is not entered again.
    void HandleJoinRequest(RakNet::Packet& packet, const RakNet::SystemAddress* relayed);
    // On the client, from the server it connects to only: the player index,
    // the view-ID batches, the server's record, "OnConnectedToServer".
    void HandleClientSetup(RakNet::Packet& packet);

    // ---- network instantiate ----
    // "__RPCNetworkInstantiate" from a player whose receive bit for the
    // group is set: the clone here, then a server passes the call on to
    // everyone and buffers it.
    void HandleNetworkInstantiate(const RakNet::RPCParameters& call);
    // Reads the arguments and clones the prefab; null, logged, when the
    // message is malformed or names no usable prefab.
    Object* InstantiateFromMessage(RakNet::BitStream& stream, const RakNet::SystemAddress& sender, const uint64_t* timestamp);
    // A client sends the arguments (BuildInstantiateArguments) to its server;
    // false when not a client or the call did not go.
    bool SendNetworkInstantiate(const RakNet::BitStream& arguments);

    // ---- network destroy ----
    // "__RPCNetworkDestroy": the view's game object goes at once, and a
    // server passes the call on to everyone but the caller. A client may
    // destroy only views whose IDs it owns.
    void HandleNetworkDestroy(const RakNet::RPCParameters& call);

    // ---- pings ----
    // Queues an echo to the address or host; the ping thread takes one
    // request a frame, when it is idle. The caller holds the answer's
    // reference (Release when done); the queue holds another.
    PingTime* QueuePing(const char* ip);
    size_t GetQueuedPingCount() const { return m_PingQueue.size(); }
    // Joins the ping thread, raising its quit flag; the queue stays.
    void JoinPingThread();

    // ---- views ----
    ViewList& GetSyncedViews() { return m_SyncedViews; }
    ViewList& GetUnsyncedViews() { return m_UnsyncedViews; }
    ViewList& GetAllViews() { return m_AllViews; }
    // Synchronised views first, then the others; null (logged) when none
    // has the ID.
    NetworkView* FindView(const NetworkViewID& viewID) const;
    NetworkViewID NextSceneViewID() const;
    NetworkViewID ValidateSceneViewID(const NetworkView& view, const NetworkViewID& viewID) const;
    bool IsViewIDMine(const NetworkViewID& viewID) const { return m_ViewIDAllocator.FindOwner(viewID) == m_PlayerIndex; }
    NetworkPlayer GetViewIDOwner(const NetworkViewID& viewID) const { return m_ViewIDAllocator.FindOwner(viewID); }
    ViewIDAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }
    const ViewIDAllocator& GetViewIDAllocator() const { return m_ViewIDAllocator; }
    ViewIDBatchCalls& GetViewIDBatchCalls() { return *m_BatchCalls; }

    // ---- state ----
    void SendViewState(NetworkView& view, const RakNet::SystemAddress& target, bool broadcast);
    // A state message (127 or 128) from the sender, whole packet.
    void HandleStateMessage(const uint8_t* data, uint32_t length, const RakNet::SystemAddress& sender);
    void ApplyViewState(NetworkView& view, RakNet::BitStream& stream, const NetworkMessageInfo& info, uint8_t identifier);

    // ---- remote calls ----
    RPCBuffer& GetRPCBuffer() { return m_RPCBuffer; }
    RemoteCallRelay& GetRemoteCallRelay() { return *m_Relay; }
    void RemoveRPCs(NetworkPlayer playerIndex, const NetworkViewID& viewID, uint32_t groupMask);
    void SendBufferedRPCs(const NetworkPlayerRecord& player);

    // ---- prefabs that network instantiate makes, by asset GUID ----
    AssetToPrefabMap& GetAssetToPrefab() { return m_AssetToPrefab; }
    // The asset GUID of a prefab, from the map as it stood at the last
    // awake; false for a prefab the map does not hold.
    bool FindPrefabAsset(InstanceID prefab, GUID& asset) const;

    // ---- settings and state ----
    RakNet::RakPeer& GetPeer() { return *m_Peer; }
    NetworkPeerType GetPeerType() const { return m_PeerType; }
    void SetPeerType(NetworkPeerType type);
    NetworkPlayer GetPlayerIndex() const { return m_PlayerIndex; }
    void SetPlayerIndex(NetworkPlayer index) { m_PlayerIndex = index; }
    bool GetProcessMessages() const { return m_ProcessMessages; }
    void SetProcessMessages(bool process) { m_ProcessMessages = process; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    int32_t GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int32_t level) { m_DebugLevel = level; }
    uint32_t GetSendGroups() const { return m_SendGroups; }
    void SetSendGroups(uint32_t groups) { m_SendGroups = groups; }
    const RakNet::SystemAddress& GetServerAddress() const { return m_ServerAddress; }
    void SetServerAddress(const RakNet::SystemAddress& address);
    int32_t GetCurrentLevelPrefix() const { return m_CurrentLevelPrefix; }
    void SetCurrentLevelPrefix(int32_t prefix) { m_CurrentLevelPrefix = prefix; }
    int32_t GetMaxConnections() const { return m_MaxConnections; }
    void SetMaxConnections(int32_t count) { m_MaxConnections = count; }
    int32_t GetMinimumViewIDs() const { return m_MinimumViewIDs; }
    // View IDs a joining client is given batches for, at the least.
    void SetMinimumViewIDs(int32_t count) { m_MinimumViewIDs = count; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetUseProxy(bool use) { m_UseProxy = use; }
    const RakNet::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    uint16_t GetRelayPort() const { return m_RelayPort; }
    void SetRelayPort(uint16_t port) { m_RelayPort = port; }
    void SetProxyAddress(const RakNet::SystemAddress& address) { m_ProxyAddress = address; }
    bool GetUseNat() const { return m_UseNat; }
    // The punch-through client is attached to the peer while NAT is used.
    void SetUseNat(bool use);
    const RakNet::SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    void SetFacilitatorAddress(const RakNet::SystemAddress& address) { m_FacilitatorAddress = address; }
    void SetTesterAddress(const RakNet::SystemAddress& address) { m_TesterAddress = address; }
    void SetProxyPassword(const char* password) { m_ProxyPassword = password != nullptr ? password : ""; }
    // A redirect moves the peer to a new facilitator (reconnecting when it
    // was connected to the old one).
    void ChangeFacilitator(const RakNet::SystemAddress& address);
    // A server ignores the disconnection of the master server it left.
    void SetOldMasterServerAddress(const RakNet::SystemAddress& address) { m_OldMasterServerAddress = address; }
    const RakNet::SystemAddress& GetTesterAddress() const { return m_TesterAddress; }
    const dynamic_bitset& GetUsedInitIndices() const { return m_Players.GetUsedInitIndices(); }
    float GetLastStateSendTime() const { return m_LastStateSendTime; }

    // The manager whose peer received a remote call; the slot's manager for
    // a peer it does not know.
    static NetworkManager* FromPeer(const RakNet::RakPeer* peer);
    static void ForEachLive(const std::function<void(NetworkManager&)>& visit);

private:
    void ProcessPacket(uint8_t identifier, RakNet::Packet& packet);
    void HandleDisconnection(uint8_t reason, const RakNet::SystemAddress& sender);
    // The facilitator's and the proxy's acceptances, punch-through outcomes,
    // pongs of NAT targets, and the proxy's relayed traffic.
    void HandleFacilitatorOrProxyAccepted(const RakNet::SystemAddress& sender);
    void HandleNatPacket(uint8_t identifier, RakNet::Packet& packet);
    void HandleProxyServerInit(RakNet::Packet& packet);
    void HandleProxiedClientMessage(RakNet::Packet& packet);
    bool StartPeerForClient();
    void DestroyConnectionTester();
    void SendStatePass();
    bool SendStateTo(const NetworkPlayerRecord& player, const RakNet::BitStream& stream, bool reliable);
    double RealTime() const;

    static void RPCRequestViewIDBatch(RakNet::RPCParameters* call);
    static void RPCReceiveViewIDBatch(RakNet::RPCParameters* call);
    static void RPCNetworkInstantiate(RakNet::RPCParameters* call);
    static void RPCNetworkDestroy(RakNet::RPCParameters* call);

    bool m_ProcessMessages = true;
    float m_Sendrate = 15.0f;
    float m_LastStateSendTime = -1.0f;
    NetworkPeerType m_PeerType = kNetworkPeerDisconnected;
    NetworkPlayer m_PlayerIndex = kNoPlayer;
    int32_t m_LastAssignedPlayer = 0;
    int32_t m_MinimumViewIDs = 100;
    RakNet::RakPeer* m_Peer = nullptr;
    RakNet::Packet* m_Packet = nullptr;
    int32_t m_CurrentLevelPrefix = 0;
    RakNet::BitStream m_Stream;
    RakNet::SystemAddress m_ServerAddress;
    core::string m_ServerPassword;
    RakNet::RakNetGUID m_NatTargetGUID;
    RPCBuffer m_RPCBuffer;
    ViewList m_SyncedViews;
    ViewList m_UnsyncedViews;
    ViewList m_AllViews;
    NetworkPlayerList m_Players;
    int32_t m_DebugLevel = 0;
    ViewIDAllocator m_ViewIDAllocator;
    uint32_t m_SendGroups = 0;
    bool m_UseNat = false;
    std::unique_ptr<RakNet::NatPunchthroughClient> m_NatClient;
    RakNet::SystemAddress m_FacilitatorAddress;
    bool m_PingingNatTargets = false;
    double m_NatPingStart = 0.0;
    RakNet::SystemAddress m_OldMasterServerAddress;
    RakNet::SystemAddress m_OldFacilitatorAddress;
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    int32_t m_LastTestStatus = -1;
    RakNet::SystemAddress m_TesterAddress;
    int32_t m_MaxConnections = 0;
    RakNet::SystemAddress m_ProxyAddress;
    bool m_UseProxy = false;
    uint16_t m_RelayPort = 0;
    // The proxy whose relay service this server set up: relayed client
    // messages are taken from it alone.
    RakNet::SystemAddress m_RelayingProxy;
    core::string m_ProxyPassword;
    AssetToPrefabMap m_AssetToPrefab;
    std::map<InstanceID, GUID> m_PrefabToAsset;
    std::vector<PingTime*> m_PingQueue;
    std::unique_ptr<Thread> m_PingThread;
    std::unique_ptr<RemoteCallRelay> m_Relay;
    std::unique_ptr<ViewIDBatchCalls> m_BatchCalls;
};

// The manager in slot 13; null when none was made.
NetworkManager* GetNetworkManagerPtr();
