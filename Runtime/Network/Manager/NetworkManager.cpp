/*
 * Runs one peer's networking from start to shutdown and drives it once per frame. UpdateNetworking
 * drains received packets through ProcessPacket, which sorts them by identifier to the handlers,
 * and then sends the state of the synced views at the set rate. Peer type and server address are
 * copied into helper objects, so they must be changed through their setters. The peer becomes null
 * after the main thread cleanup, and scripts called from a handler may disconnect, so code that
 * runs later tests the peer again.
 */
#include "Runtime/Network/Manager/NetworkManager.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "PlatformLayer/RakNet/MessageIdentifiers.h"
#include "PlatformLayer/RakNet/NatPunchthroughClient.h"
#include "PlatformLayer/RakNet/PeerClock.h"
#include "PlatformLayer/RakNet/RakNetworkFactory.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Core/GameObjects/ActiveGameObjectMessages.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/FacilitatorSwitch.h"
#include "Runtime/Network/Manager/ConnectionTester.h"
#include "Runtime/Network/Manager/MasterServerInterface.h"
#include "Runtime/Network/Manager/NetworkView.h"
#include "Runtime/Network/Manager/RemoteCallInvocation.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/PingRequests.h"
#include "Runtime/Network/RemoteCallRelay.h"
#include "Runtime/Network/RemoveRPCsCommand.h"
#include "Runtime/Network/StateMessageHeader.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Network/ViewIDBatchCalls.h"
#include "Runtime/Network/Manager/NetworkText.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Time/StartupClock.h"

namespace
{
constexpr uint16_t kFacilitatorPort = 50005;
constexpr uint16_t kTesterPort = 10737;
constexpr uint16_t kProxyPort = 10746;
constexpr double kNatPingTimeoutSeconds = 5.0;
constexpr uint32_t kQuitBlockMilliseconds = 100;
constexpr int32_t kInitialBatchSize = 50;
// All 32 bits set: one bit for each of the groups 0 to 31.
constexpr uint32_t kAllGroups = ~0u;

// Both names are spelled out again in the files that send these calls. The spellings must match,
// or the peer finds no handler for an incoming call.
const char* const kNetworkInstantiateName = "__RPCNetworkInstantiate";
const char* const kNetworkDestroyName = "__RPCNetworkDestroy";

// Every live manager with its peer: a remote call arrives with the peer
// that took it, and tests run a server and a client in one process.
std::vector<NetworkManager*>& LiveManagers()
{
    // A local static is built on first use, so it is ready however early the first manager is
    // made.
    static std::vector<NetworkManager*> managers;
    return managers;
}

// Gives just a port with a zero host. The proxy's and tester's hosts are filled in by
// ResolveDefaultHost when they are first needed.
RakNet::SystemAddress AddressAtPort(uint16_t port)
{
    RakNet::SystemAddress address;
    address.binaryAddress = 0;
    address.port = port;
    return address;
}


// A plain function that asks the manager in the slot at each call, so the logging holds no pointer
// to a manager that may be gone. Without a manager the level is 0.
int DebugLevelOfSlot()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetDebugLevel() : 0;
}


// Walks a circular list until it is back at the head. Only the view handed over may be unlinked by
// a visit: the next node is already held, so removing that one would leave the walk on a dead
// node.
template <class Visit>
void ForEachView(NetworkManager::ViewList& list, Visit visit)
{
    // A visit may unlink the view it is handed: step first.
    for (ListNode<NetworkView>* node = list.front(); node != nullptr && node != list.head();)
    {
        ListNode<NetworkView>* next = node->m_Next;
        visit(*node->GetData());
        node = next;
    }
}
} // namespace

NetworkManager::NetworkManager(MemoryLabel label) : GlobalGameManager(label)
{
    // Made first, because the handlers below are registered on it and the relay and the batch
    // calls keep working through it.
    m_Peer = RakNet::RakNetworkFactory::GetRakPeerInterface();
    m_Peer->RegisterAsRemoteProcedureCall(kNetworkInstantiateName, &RPCNetworkInstantiate);
    m_Peer->RegisterAsRemoteProcedureCall(kReceiveViewIDBatchName, &RPCReceiveViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall(kRequestViewIDBatchName, &RPCRequestViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall(kNetworkDestroyName, &RPCNetworkDestroy);
    RegisterKnownRemoteCallNames(*m_Peer);
    m_Peer->SetOccasionalPing(true);
    m_Relay = std::make_unique<RemoteCallRelay>(*m_Peer, m_Players, m_RPCBuffer);
    m_BatchCalls = std::make_unique<ViewIDBatchCalls>(*m_Peer, m_Players, m_ViewIDAllocator);
    m_NatClient = std::make_unique<RakNet::NatPunchthroughClient>();
    m_PingThread = std::make_unique<Thread>();
    m_PingThread->SetName("KestuPing");
    m_ViewIDAllocator.Initialize(kInitialBatchSize, m_MinimumViewIDs, 0, kNoPlayer);
    m_FacilitatorAddress = AddressAtPort(kFacilitatorPort);
    m_TesterAddress = AddressAtPort(kTesterPort);
    m_ProxyAddress = AddressAtPort(kProxyPort);
    LiveManagers().push_back(this);
    SetNetworkDebugLevelSource(&DebugLevelOfSlot);
    // Puts the session fields in their starting state with the same code that ends a session. It
    // must come last, since it reaches the relay and the batch calls through the setters.
    Disconnect(0);
}

NetworkManager::~NetworkManager()
{
    // Joined first, so that no ping is still running while the members are torn down.
    JoinPingThread();
    // Requests still waiting were not handed to the thread, so the queue's reference on each is
    // given back here.
    for (PingTime* request : m_PingQueue)
        request->Release();
    std::vector<NetworkManager*>& live = LiveManagers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    m_ConnectionTester.reset();
    // Null when MainThreadCleanup has already destroyed the peer, which keeps it from being
    // destroyed twice.
    if (m_Peer != nullptr)
        RakNet::RakNetworkFactory::DestroyRakPeerInterface(m_Peer);
}

void NetworkManager::MainThreadCleanup()
{
    m_ConnectionTester.reset();
    if (m_Peer != nullptr)
    {
        m_RPCBuffer.Clear();
        RakNet::RakNetworkFactory::DestroyRakPeerInterface(m_Peer);
        // Set to null because the manager itself lives on: UpdateNetworking, Disconnect, SetUseNat
        // and ForEachLive all test for it.
        m_Peer = nullptr;
    }
    // The views can outlive this manager, so their nodes are taken out of its lists, or they would
    // stay linked to list heads that no longer exist.
    for (ViewList* list : {&m_SyncedViews, &m_UnsyncedViews})
        ForEachView(*list, [](NetworkView& view) { view.GetSyncListNode().RemoveFromList(); });
    ForEachView(m_AllViews, [](NetworkView& view) { view.GetAllViewsNode().RemoveFromList(); });
    Super::MainThreadCleanup();
}

void NetworkManager::AwakeAfterLoad(int mode)
{
    // The sender's lookup from prefab to asset mirrors the stored map.
    Super::AwakeAfterLoad(mode);
    // Cleared first, so that a prefab dropped from the stored map does not linger after a reload.
    m_PrefabToAsset.clear();
    // Where two GUIDs name the same prefab, emplace keeps the first one visited.
    for (const auto& [guid, prefab] : m_AssetToPrefab)
        m_PrefabToAsset.emplace(prefab.GetInstanceID(), guid);
}

void NetworkManager::ChangeFacilitator(const RakNet::SystemAddress& address)
{
    // The address given up is kept as the old one, so that HandleDisconnection can pass over the
    // loss of a connection that was dropped on purpose.
    ChangeFacilitatorAddress(*m_Peer, m_FacilitatorAddress, m_OldFacilitatorAddress, address);
}

bool NetworkManager::FindPrefabAsset(InstanceID prefab, GUID& asset) const
{
    // On a miss the output is left untouched, so callers must look at the result.
    const auto found = m_PrefabToAsset.find(prefab);
    if (found == m_PrefabToAsset.end())
        return false;
    asset = found->second;
    return true;
}

void NetworkManager::Reset()
{
    Super::Reset();
    m_DebugLevel = 0;
    m_Sendrate = 15.0f;
    m_AssetToPrefab.clear();
}

// Networking is taken down only when a stop or quit was asked for. Without an input manager
// nothing happens.
void NetworkManager::ApplicationQuitting()
{
    const InputManager* input = GetInputManagerPtr();
    if (input != nullptr && (input->GetStopRequested() || input->GetQuitRequested()))
        QuitNetworking();
}

void NetworkManager::QuitNetworking()
{
    // Gives the peer up to 100 milliseconds to get its last messages out before it closes. The
    // lines below then undo settings that a plain Disconnect leaves alone, such as addresses,
    // proxy use and the minimum of view IDs.
    Disconnect(kQuitBlockMilliseconds);
    m_MinimumViewIDs = 100;
    SetUseNat(false);
    m_FacilitatorAddress = AddressAtPort(kFacilitatorPort);
    m_TesterAddress = AddressAtPort(kTesterPort);
    m_ConnectionTester.reset();
    m_LastTestStatus = -1;
    m_MaxConnections = 0;
    m_ProxyAddress = AddressAtPort(kProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
    JoinPingThread();
}

// Ends any session and resets what belongs to it. It may be called when nothing runs: the peer is
// tested for null and scripts are told only if a server or client was active.
void NetworkManager::Disconnect(uint32_t blockMilliseconds)
{
    if (MasterServerInterface* masterServer = GetMasterServerInterfacePtr())
        masterServer->OnNetworkDisconnect();
    if (m_Peer != nullptr)
    {
        m_Peer->Shutdown(blockMilliseconds, 0, RakNet::LOW_PRIORITY);
        m_Peer->SetIncomingPassword("", 0);
    }
    // Scripts are told before the player table and the peer type are reset, so their handlers
    // still see the session that is ending.
    const bool wasRunning = m_PeerType == kNetworkPeerServer || m_PeerType == kNetworkPeerClient;
    if (wasRunning)
        SendNetworkMessageToScripts(NetworkMessages::kOnDisconnectedFromServer, kDisconnected);
    m_Players.Clear();
    SetPeerType(kNetworkPeerDisconnected);
    m_ProcessMessages = true;
    m_SendGroups = 0;
    m_RPCBuffer.Clear();
    SetServerAddress(RakNet::UNASSIGNED_SYSTEM_ADDRESS);
    m_ServerPassword.clear();
    m_PlayerIndex = kNoPlayer;
    m_LastAssignedPlayer = 0;
    // Set below any clock value: with 15 sends a second the next pass is due once the time exceeds
    // about -0.93, so a new session's first pass is not held back.
    m_LastStateSendTime = -1.0f;
    m_PingingNatTargets = false;
    m_CurrentLevelPrefix = 0;
    // The views keep flags per player, which would otherwise be taken for those of players in the
    // next session.
    ForEachView(m_AllViews, [](NetworkView& view) { view.ForgetPlayers(); });
}

bool NetworkManager::InitializeServer(int32_t maxConnections, uint16_t listenPort, const char* password)
{
    // The peer counts connections in 16 bits. A number outside that range would be cut by the
    // casts below, 65537 to 1 for example.
    if (maxConnections < 0 || maxConnections > 0xFFFF)
    {
        LogNetworkError(nullptr, "Failed to initialize network interface: %d connections asked for", maxConnections);
        return false;
    }
    if (m_PeerType != kNetworkPeerDisconnected)
        Disconnect(0);
    RakNet::SocketDescriptor socket;
    socket.port = listenPort;
    // One connection more than the players: the facilitator or the proxy.
    if (!m_Peer->Startup(static_cast<uint16_t>(std::min(maxConnections + 1, 0xFFFF)), socket))
    {
        LogNetworkError(nullptr, "Failed to initialize network interface. Is the listen port already in use?");
        return false;
    }
    // The startup reserves one slot more than may come in: with 32 players there are 33 slots and
    // 32 incoming, which leaves one for a connection this server opens. At 65535 the sum is capped
    // and no extra slot remains.
    m_Peer->SetMaximumIncomingConnections(static_cast<uint16_t>(maxConnections));
    const std::string secret = password != nullptr ? password : "";
    // Set even when empty, so that the password always matches this start and not an earlier one.
    m_Peer->SetIncomingPassword(secret.c_str(), static_cast<int>(secret.size()));
    m_MaxConnections = maxConnections;
    SetPeerType(kNetworkPeerServer);
    // The server itself is player 0, and the last assigned index starts from there.
    m_PlayerIndex = 0;
    m_LastAssignedPlayer = 0;
    m_SendGroups = kAllGroups;
    m_ViewIDAllocator.Initialize(kInitialBatchSize, m_MinimumViewIDs, 0, 0);
    // Fills the stock of view ID batches up front. The count is read once as the loop starts, so
    // batches added inside do not change how often it runs.
    for (int32_t i = m_ViewIDAllocator.JoinBatchCount(); i > 0; --i)
        m_ViewIDAllocator.AllocateServerBatch();
    LogNetworkInfo(nullptr, "Server initialized on port %u with %d connections", m_Peer->GetInternalID().port, maxConnections);
    return true;
}

// The relay holds its own notion of being the server. Writing m_PeerType directly would leave the
// two in disagreement.
void NetworkManager::SetPeerType(NetworkPeerType type)
{
    m_PeerType = type;
    m_Relay->SetIsServer(type == kNetworkPeerServer);
}

// The batch calls keep a copy of the server's address, so each change has to go through here.
void NetworkManager::SetServerAddress(const RakNet::SystemAddress& address)
{
    m_ServerAddress = address;
    m_BatchCalls->SetServerAddress(address);
}

template <class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    // Only this direction of the map is stored. AwakeAfterLoad rebuilds the opposite one from it.
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab", kMetaFlagHidden);
}

KESTU_IMPLEMENT_TRANSFER(NetworkManager)

NetworkManager* NetworkManager::FromPeer(const RakNet::RakPeer* peer)
{
    // A peer that no live manager owns falls back to the manager in the slot. That may be null,
    // which is why the call handlers test the result.
    for (NetworkManager* manager : LiveManagers())
        if (manager->m_Peer == peer)
            return manager;
    return GetNetworkManagerPtr();
}

void NetworkManager::ForEachLive(const std::function<void(NetworkManager&)>& visit)
{
    // The visit must not create or destroy a manager, since that changes the list being walked.
    for (NetworkManager* manager : LiveManagers())
        if (manager->m_Peer != nullptr)
            visit(*manager);
}

// Seconds since startup. Ping timeout, connection test and state rate all measure on this clock.
double NetworkManager::RealTime() const { return GetTimeSinceStartup(); }

// ---- The frame

void NetworkManager::UpdateNetworking()
{
    if (m_Peer == nullptr)
        return;
    // With message processing switched off nothing is taken from the peer, so packets wait there
    // until it is on again.
    m_Packet = m_ProcessMessages ? m_Peer->Receive() : nullptr;

    // The flag is cleared before scripts are told, so a handler may start a new round of pings
    // without it being cancelled here.
    if (m_PingingNatTargets && RealTime() - m_NatPingStart > kNatPingTimeoutSeconds)
    {
        m_PingingNatTargets = false;
        LogNetworkError(nullptr, "Unable to connect internally to NAT target(s), no response.");
        SendNetworkMessageToScripts(NetworkMessages::kOnFailedToConnect, kInternalDirectConnectFailed);
    }

    if (m_ConnectionTester != nullptr)
        m_LastTestStatus = m_ConnectionTester->Update(RealTime(), GetNetworkLocalPort(m_Peer));

    // One ping at a time: the next waits for a frame after the last ended.
    if (!m_PingQueue.empty() && !m_PingThread->IsRunning())
    {
        // Reaps the finished thread, so that the same object can be run again.
        m_PingThread->WaitForExit(false);
        PingTime* next = m_PingQueue.front();
        m_PingQueue.erase(m_PingQueue.begin());
        m_PingThread->Run(&RunPing, next);
        // A thread the platform refused never takes the queue's reference.
        if (m_PingThread->GetThreadID() == 0)
            next->Release();
    }

    while (m_Packet != nullptr)
    {
        RakNet::Packet* packet = m_Packet;
        // The identifier behind a possible timestamp prefix, so that timestamped messages are
        // sorted like plain ones.
        const uint8_t identifier = EffectivePacketIdentifier(packet->data, packet->length);
        ProcessPacket(identifier, *packet);
        // A script may have disconnected, which takes the peer down with
        // its packets: only a peer that still runs gets this one back.
        if (m_Peer != nullptr)
            m_Peer->DeallocatePacket(packet);
        m_Packet = nullptr;
        // Tested after each packet, because a handler or a script it called may have switched
        // processing off or removed the peer.
        if (!m_ProcessMessages || m_Peer == nullptr)
            break;
        m_Packet = m_Peer->Receive();
    }

    if (m_Peer == nullptr || !m_Peer->IsActive())
        return;
    const float now = static_cast<float>(RealTime());
    // At 15 sends a second a pass is due after about 0.067 seconds. At most one runs per call, so
    // a slow frame does not cause a burst to catch up. A rate of 0 makes the interval infinite,
    // and no state goes out.
    if (now > m_LastStateSendTime + 1.0f / m_Sendrate && !m_Players.Empty())
    {
        SendStatePass();
        m_LastStateSendTime = now;
    }
    RakNet::RakSleep(0);
}

// Decides for each synced view whether this peer speaks for it. A client sends the views it owns
// to the server, while the server sends every view in an enabled group onward to the players other
// than its owner.
void NetworkManager::SendStatePass()
{
    const RakNet::SystemAddress self = m_Peer->GetInternalID();
    ForEachView(m_SyncedViews, [&](NetworkView& view) {
        if (!GroupMaskHas(m_SendGroups, view.GetGroup()))
            return;
        if (m_PeerType == kNetworkPeerClient)
        {
            if (view.GetOwnerAddress() == self)
                SendViewState(view, m_ServerAddress, false);
        }
        else if (m_PeerType == kNetworkPeerServer)
        {
            // The owner is passed as the one to leave out, since the true turns the target into an
            // exclusion.
            SendViewState(view, view.GetOwnerAddress(), true);
        }
    });
}

void NetworkManager::ProcessPacket(uint8_t identifier, RakNet::Packet& packet)
{
    const RakNet::SystemAddress& sender = packet.systemAddress;
    // The master server's packets belong to its interface.
    MasterServerInterface* master = GetMasterServerInterfacePtr();
    if (master != nullptr && sender == master->GetMasterServerAddress())
    {
        // Handed over before the identifier is looked at, so the master server's acceptances and
        // disconnects do not run through the game's own cases below.
        master->HandlePacket(packet);
        return;
    }
    switch (identifier)
    {
    case RakNet::ID_UNCONNECTED_PING:
        return;
    case RakNet::ID_RPC:
        // The result is an error text, or null when the call was carried out.
        if (const char* error = m_Peer->HandleRPCPacket(packet.data, packet.length, sender))
            LogNetworkError(nullptr, "%s", error);
        return;
    case RakNet::ID_CONNECTION_ATTEMPT_FAILED:
        LogNetworkError(nullptr, "The connection request to %s failed. Are you sure the server can be connected to?", AddressText(sender).c_str());
        SendNetworkMessageToScripts(NetworkMessages::kOnFailedToConnect, kConnectionAttemptFailed);
        return;
    case RakNet::ID_ALREADY_CONNECTED:
        LogNetworkError(nullptr,
                        "Failed to connect to %s because this system is already connected. This can occur when the network connection is "
                        "disconnected too quickly for the remote system to receive the disconnect notification, for example when using "
                        "Network.Disconnect(0).",
                        AddressText(sender).c_str());
        SendNetworkMessageToScripts(NetworkMessages::kOnFailedToConnect, kAlreadyConnectedToServer);
        return;
    case RakNet::ID_NEW_INCOMING_CONNECTION:
        // Tested before the server case: the tester's connection is a probe, not a player, and it
        // may reach a peer that is no server.
        if (sender == m_TesterAddress)
        {
            // The tester server reached this system's port from outside.
            if (m_ConnectionTester != nullptr)
            {
                m_ConnectionTester->ReportPortReached();
                m_LastTestStatus = m_ConnectionTester->GetStatus();
            }
        }
        else if (m_PeerType == kNetworkPeerServer)
        {
            LogNetworkInfo(nullptr, "New connection established (%s)", AddressText(sender).c_str());
        }
        else
        {
            // Only a server takes callers, so the connection is closed again with a notice to the
            // other side.
            m_Peer->CloseConnection(sender, true, 0, RakNet::LOW_PRIORITY);
            LogNetworkError(nullptr, "New incoming connection but not a server.");
        }
        return;
    case RakNet::ID_NO_FREE_INCOMING_CONNECTIONS:
        LogNetworkError(nullptr, "The system we attempted to connect to is not accepting new connections.");
        SendNetworkMessageToScripts(NetworkMessages::kOnFailedToConnect, kTooManyConnectedPlayers);
        return;
    case RakNet::ID_DISCONNECTION_NOTIFICATION:
    case RakNet::ID_CONNECTION_LOST:
        HandleDisconnection(identifier, sender);
        return;
    case RakNet::ID_RSA_PUBLIC_KEY_MISMATCH:
        LogNetworkError(nullptr, "We preset an RSA public key which does not match what the system we connected to is using.");
        SendNetworkMessageToScripts(NetworkMessages::kOnFailedToConnect, kRSAPublicKeyMismatch);
        return;
    case RakNet::ID_CONNECTION_BANNED:
        LogNetworkError(nullptr, "We are banned from the system we attempted to connect to.");
        SendNetworkMessageToScripts(NetworkMessages::kOnFailedToConnect, kConnectionBanned);
        return;
    case RakNet::ID_INVALID_PASSWORD:
        // The same identifier comes from proxy and server, and the sender's address decides which
        // password the text blames.
        LogNetworkError(nullptr, sender == m_ProxyAddress
                                     ? "The proxy server is using a password and has refused our connection because we did not set it correctly."
                                     : "The remote system is using a password and has refused our connection because we did not set the correct "
                                       "password.");
        SendNetworkMessageToScripts(NetworkMessages::kOnFailedToConnect, kInvalidPassword);
        return;
    case RakNet::ID_MODIFIED_PACKET:
        LogNetworkError(nullptr, "A packet has been tampered with in transit.");
        return;
    case NetMsgStateUpdate:
    case NetMsgInitialState:
        HandleStateMessage(packet.data, packet.length, sender);
        return;
    case NetMsgRemoveRPCs:
        if (m_PeerType == kNetworkPeerServer)
        {
            HandleRemoveRPCsMessage(m_RPCBuffer, m_Players, packet.data, packet.length, sender);
        }
        else
        {
            // A client passes the request on to its server.
            RakNet::BitStream stream(packet.data, packet.length);
            RemoveRPCsRequest request;
            if (ReadRemoveRPCsMessage(stream, request))
                RemoveRPCs(request.playerIndex, request.viewID, request.groupMask);
        }
        return;
    // A client that uses a proxy takes the else branch when the proxy accepts it: for the client
    // that acceptance stands for the server's. A server treats the same sender as a relay to be
    // set up.
    case RakNet::ID_CONNECTION_REQUEST_ACCEPTED:
        // The facilitator's and the proxy's acceptances are NAT and proxy steps.
        if ((m_UseNat && m_PeerType != kNetworkPeerServer && sender == m_FacilitatorAddress) ||
            (m_PeerType == kNetworkPeerServer && (sender == m_FacilitatorAddress || sender == m_ProxyAddress)))
            HandleFacilitatorOrProxyAccepted(sender);
        else
            HandleConnectionAccepted(sender);
        return;
    case NetMsgClientSetup:
        HandleClientSetup(packet);
        return;
    case NetMsgJoinRequest:
        // The null says that the sender itself wants to join. A relayed join arrives through
        // HandleProxiedClientMessage with the client's address.
        HandleJoinRequest(packet, nullptr);
        return;
    case RakNet::ID_PONG:
    case RakNet::ID_NAT_TARGET_NOT_CONNECTED:
    case RakNet::ID_NAT_CONNECTION_TO_TARGET_LOST:
    case RakNet::ID_NAT_PUNCHTHROUGH_FAILED:
    case RakNet::ID_NAT_PUNCHTHROUGH_SUCCEEDED:
        HandleNatPacket(identifier, packet);
        return;
    case NetMsgProxyForward:
        HandleProxiedClientMessage(packet);
        return;
    case NetMsgProxyServerInit:
        HandleProxyServerInit(packet);
        return;
    default:
        LogNetworkError(nullptr, "Unhandled message %d from %s", identifier, AddressText(sender).c_str());
        return;
    }
}

// The order of the tests matters: facilitator, proxy and tester share the peer with the players,
// and their loss must be dealt with before the sender is taken for a player or the server.
void NetworkManager::HandleDisconnection(uint8_t reason, const RakNet::SystemAddress& sender)
{
    const bool server = m_PeerType == kNetworkPeerServer;
    // These connections are no longer in use or were probes, so their end is not news to scripts.
    if ((server && (sender == m_OldMasterServerAddress || sender == m_OldFacilitatorAddress)) || sender == m_TesterAddress)
        return;
    if (server && sender == m_FacilitatorAddress)
    {
        const std::string host = AddressText(sender, false);
        // The server stays reachable for punch-through by asking for the connection again at once.
        // The acceptance comes back through HandleFacilitatorOrProxyAccepted.
        if (m_Peer->Connect(host.c_str(), m_FacilitatorAddress.port, nullptr, 0))
            LogNetworkMessage(nullptr, "Connection lost to NAT facilitator, reconnecting.\n");
        else
            LogNetworkError(nullptr, "Failed to reconnect to NAT facilitator at %s\n", AddressText(sender).c_str());
        return;
    }
    if (sender == m_ProxyAddress)
    {
        LogNetworkDetail(nullptr, "Lost connection to proxy server at %s", AddressText(sender).c_str());
        // For a client behind the proxy this was its only way to the server, so scripts hear that
        // the server is gone.
        if (m_PeerType == kNetworkPeerClient)
            SendNetworkMessageToScripts(NetworkMessages::kOnDisconnectedFromServer, reason);
        return;
    }
    if (server)
    {
        // The player index is looked up for the text before RemovePlayer takes the record out.
        LogNetworkInfo(nullptr, "A client has disconnected from this server. Player ID %d, IP %s", PlayerIndexForAddress(sender),
                       AddressText(sender).c_str());
        RemovePlayer(sender);
        return;
    }
    if (m_PeerType == kNetworkPeerClient)
    {
        LogNetworkMessage(nullptr, "The server has disconnected from the client. Most likely the server has shut down.");
        LeaveServer(reason);
    }
}

void NetworkManager::RemovePlayer(const RakNet::SystemAddress& address)
{
    // The table runs the callback with the record it removes, so scripts get the player index
    // although the caller knows just the address.
    const bool found = m_Players.Remove(address, [](const NetworkPlayerRecord& record) {
        SendNetworkMessageToScripts(NetworkMessages::kOnPlayerDisconnected, record.playerIndex);
    });
    if (!found)
        LogNetworkError(nullptr, "A client which was not in the connected player list disconnected. ???");
}

void NetworkManager::LeaveServer(int32_t reason)
{
    // Sent first, so that script handlers still find the client state and the player table in
    // place.
    SendNetworkMessageToScripts(NetworkMessages::kOnDisconnectedFromServer, reason);
    SetPeerType(kNetworkPeerDisconnected);
    m_Players.Clear();
}

int32_t NetworkManager::AllocateInitIndex()
{
    bool grew = false;
    const int32_t index = m_Players.AllocateInitIndex(grew);
    // An init index can have belonged to an earlier player. Without the reset the joiner would
    // inherit its bits, and a view could count its initial state as already sent.
    ForEachView(m_AllViews, [index](NetworkView& view) { view.GetPlayerBits().ResetForJoiner(index); });
    return index;
}

// ---- Views

NetworkView* NetworkManager::FindView(const NetworkViewID& viewID) const
{
    // Searches the synced list, then the unsynced one, node by node. A miss is logged here
    // already, so an error from the caller comes on top of it.
    for (const ViewList* list : {&m_SyncedViews, &m_UnsyncedViews})
        for (ListNode<NetworkView>* node = list->front(); node != nullptr && node != list->head(); node = node->m_Next)
            if (node->GetData()->GetViewID() == viewID)
                return node->GetData();
    LogNetworkError(nullptr, "View ID %s not found during lookup. Strange behaviour may occur", viewID.ToString().c_str());
    return nullptr;
}

namespace
{
// The exception lets a view be checked against the others without meeting its own ID.
std::vector<NetworkViewID> ViewIDsOf(const NetworkManager::ViewList& list, const NetworkView* except)
{
    std::vector<NetworkViewID> ids;
    for (ListNode<NetworkView>* node = list.front(); node != nullptr && node != list.head(); node = node->m_Next)
        if (node->GetData() != except)
            ids.push_back(node->GetData()->GetViewID());
    return ids;
}
} // namespace

NetworkViewID NetworkManager::NextSceneViewID() const
{
    const std::vector<NetworkViewID> all = ViewIDsOf(m_AllViews, nullptr);
    // The leading colons reach the free function. Without them the name would find this member,
    // which takes no arguments.
    return ::NextSceneViewID(all);
}

NetworkViewID NetworkManager::ValidateSceneViewID(const NetworkView& view, const NetworkViewID& viewID) const
{
    // The view itself is left out of the first set, or its own ID would count as taken. The second
    // set holds all views, including this one.
    std::vector<NetworkViewID> others = ViewIDsOf(m_SyncedViews, &view);
    const std::vector<NetworkViewID> unsynced = ViewIDsOf(m_UnsyncedViews, &view);
    others.insert(others.end(), unsynced.begin(), unsynced.end());
    const std::vector<NetworkViewID> all = ViewIDsOf(m_AllViews, nullptr);
    return ::ValidateSceneViewID(viewID, others, all);
}

// ---- State

bool NetworkManager::SendStateTo(const NetworkPlayerRecord& player, const RakNet::BitStream& stream, bool reliable)
{
    // Unreliable state is sequenced: a state overtaken on the way would roll
    // the view back to what it was before.
    const RakNet::PacketReliability reliability = reliable ? RakNet::RELIABLE_ORDERED : RakNet::UNRELIABLE_SEQUENCED;
    // A player connected directly gets the stream as it is. For a relayed one the message is
    // wrapped behind an identifier and the player's address, and goes to the proxy instead.
    if (!player.relayed)
        return m_Peer->Send(stream, RakNet::HIGH_PRIORITY, reliability, 0, player.address, false);
    RakNet::BitStream relayed;
    relayed.WriteBigEndian(static_cast<uint8_t>(NetMsgProxyRelay));
    player.address.Serialize(relayed);
    relayed.Write(stream);
    return m_Peer->Send(relayed, RakNet::HIGH_PRIORITY, reliability, 0, m_ProxyAddress, false);
}

// Sorts the receivers into those who already have the view's initial state and those who do not,
// and packs one message for each group. Broadcast turns the meaning of the target around: it is
// then the one player who gets nothing.
void NetworkManager::SendViewState(NetworkView& view, const RakNet::SystemAddress& target, bool broadcast)
{
    // A copy of the records: the two lists below hold pointers into it, so it must stay unchanged
    // until the sending is done.
    const std::vector<NetworkPlayerRecord> players = m_Players.Players();
    const bool client = m_PeerType == kNetworkPeerClient;
    std::vector<const NetworkPlayerRecord*> updates;
    std::vector<const NetworkPlayerRecord*> initials;
    for (const NetworkPlayerRecord& player : players)
    {
        bool receiver = client;
        // With players A, B and C and a broadcast for a view owned by A, B and C receive. Without
        // broadcast only the target does. On a client the test is skipped and each record it holds
        // is a receiver.
        if (!client)
            receiver = MaySendToGroup(player.address, view.GetGroup()) && (broadcast ? player.address != target : player.address == target);
        if (!receiver || !view.IsInScope(player.initIndex))
            continue;
        // A player's first message for a view must be the full state, because later deltas build
        // on it.
        if (view.InitialStateSent(player.initIndex))
        {
            updates.push_back(&player);
        }
        else
        {
            initials.push_back(&player);
            view.SetInitialStateSent(player.initIndex, true);
        }
    }
    const bool delta = view.GetStateSynchronization() == kNetworkStateSyncReliableDelta;
    // The detail texts cost a formatting per view and pass: only when shown.
    const bool detail = GetNetworkDebugLevel() >= kNetworkDebugFull;

    // Updates go before initial states, as their delta is taken against the last sent state, which
    // the initial part overwrites. In the other order, changes would be measured against a state
    // these players never got.
    if (!updates.empty())
    {
        dynamic_array<uint8_t> newState(kMemTempAlloc);
        dynamic_array<uint8_t>& previous = view.GetLastSentState();
        if (delta)
            newState.reserve(previous.size());
        // When nothing was packed, nothing is sent and the last sent state stays as the base for
        // the next delta.
        if (view.PackState(m_Stream, delta ? &newState : nullptr, delta ? previous.data() : nullptr,
                           delta ? static_cast<int32_t>(previous.size()) : 0, NetMsgStateUpdate))
        {
            for (const NetworkPlayerRecord* player : updates)
            {
                if (player->relayed && detail)
                    LogNetworkDetail(nullptr, "Sending state update relay message through proxy, destination is %s",
                                     AddressText(player->address).c_str());
                // Deltas must go reliably and in order, since each builds on the one before. Full
                // states may be lost, as the next one replaces them.
                if (!SendStateTo(*player, m_Stream, delta))
                    LogNetworkError(&view, player->relayed ? "Failed to send relayed state update" : "Failed to send state update");
            }
            if (detail)
                LogNetworkDetail(nullptr, "Sending generic state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                                 view.GetViewID().ToString().c_str());
            // Becomes the base of the next delta. Without delta compression newState was not
            // filled, so this empties it.
            view.GetLastSentState().assign(newState.begin(), newState.end());
        }
    }

    if (!initials.empty())
    {
        dynamic_array<uint8_t> newState(kMemTempAlloc);
        // No previous state is given, so the message is complete in itself for a player who has
        // nothing to compare with.
        view.PackState(m_Stream, delta ? &newState : nullptr, nullptr, 0, NetMsgInitialState);
        for (const NetworkPlayerRecord* player : initials)
        {
            if (player->relayed && detail)
                LogNetworkDetail(nullptr, "Sending initial state relay message through proxy, destination is %s",
                                 AddressText(player->address).c_str());
            // Reliable whatever the view's mode, because the view is already marked as sent for
            // this player and the initial state is not repeated.
            if (!SendStateTo(*player, m_Stream, true))
                LogNetworkError(&view, player->relayed ? "Failed to send relayed initial update" : "Failed to send initial update");
        }
        if (detail)
            LogNetworkDetail(nullptr, "Sending generic initial state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                             view.GetViewID().ToString().c_str());
        view.GetLastSentState().assign(newState.begin(), newState.end());
    }
}

// Checks who sent a state message and for which view before any of it is applied. Relayed messages
// come here too, with the proxied client as the sender.
void NetworkManager::HandleStateMessage(const uint8_t* data, uint32_t length, const RakNet::SystemAddress& sender)
{
    RakNet::BitStream stream(data, length);
    StateMessageHeader header;
    // A message cut before its view ID is whole names no view: it ends at
    // the lookup below with the lookup's errors.
    ReadStateMessageHeader(stream, header);
    NetworkMessageInfo info;
    info.timestamp = header.timestamp;
    info.viewID = header.viewID;
    info.sender = PlayerIndexForAddress(sender);

    NetworkView* view = FindView(header.viewID);
    if (view == nullptr)
    {
        LogNetworkError(nullptr, "Received state update for view id' %s' but the NetworkView doesn't exist", header.viewID.ToString().c_str());
        return;
    }
    const NetworkPlayerRecord* record = m_Players.FindPlayer(sender);
    // A sender without a player record is treated like one whose group is switched off: the state
    // is ignored.
    if (record == nullptr || !GroupMaskHas(record->receiveGroups, view->GetGroup()))
    {
        LogNetworkInfo(view, "Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                       header.viewID.ToString().c_str(), view->GetGroup());
        return;
    }
    if (m_PeerType == kNetworkPeerClient)
    {
        // The owner's own state is the one that counts, so a client does not let a message
        // overwrite a view it owns.
        if (view->GetOwnerAddress().binaryAddress != 0)
        {
            LogNetworkError(nullptr, "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        // Behind a proxy the server's state arrives from the proxy's address, so that is the one
        // to expect.
        const RakNet::SystemAddress& expected = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
        if (sender != expected)
        {
            LogNetworkError(nullptr, "State update was received from someone else than the server. Packet was ignored. Sender was %s",
                            AddressText(sender).c_str());
            return;
        }
    }
    ApplyViewState(*view, stream, info, header.identifier);
}

// Mirrors SendViewState on the receiving side. The last received state here has to stay in step
// with the sender's last sent state, or later deltas would be rebuilt from the wrong base.
void NetworkManager::ApplyViewState(NetworkView& view, RakNet::BitStream& stream, const NetworkMessageInfo& info, uint8_t identifier)
{
    const bool delta = view.GetStateSynchronization() == kNetworkStateSyncReliableDelta;
    if (identifier == NetMsgInitialState)
    {
        view.SetInitialStateReceived(true);
        // An initial state was packed without a previous one, so it has to be read against an
        // empty base as well.
        view.GetLastReceivedState().clear();
    }
    else if (delta && !view.GetInitialStateReceived())
    {
        LogNetworkError(nullptr, "Received state update for view ID %s but no initial state has ever been sent. Ignoring message.\n",
                        view.GetViewID().ToString().c_str());
        return;
    }
    dynamic_array<uint8_t> newState(kMemTempAlloc);
    const dynamic_array<uint8_t>& previous = view.GetLastReceivedState();
    StatePacker packer(stream, delta ? &newState : nullptr, delta ? previous.data() : nullptr, delta ? static_cast<int32_t>(previous.size()) : 0,
                       true);
    view.UnpackState(packer, info);
    if (GetNetworkDebugLevel() >= kNetworkDebugFull)
        LogNetworkDetail(nullptr, "Received state update for view ID %s\n", view.GetViewID().ToString().c_str());
    // Stored only after unpacking, because the packer still reads the previous state from this
    // same array until then.
    view.GetLastReceivedState().assign(newState.begin(), newState.end());
}

// ---- Remote calls

void NetworkManager::RemoveRPCs(NetworkPlayer playerIndex, const NetworkViewID& viewID, uint32_t groupMask)
{
    // The buffer that counts is the server's, so a client just sends the request there. In any
    // other role the local buffer is changed directly.
    if (m_PeerType == kNetworkPeerClient)
    {
        RemoveRPCsRequest request;
        request.playerIndex = playerIndex;
        request.viewID = viewID;
        request.groupMask = groupMask;
        SendRemoveRPCs(*m_Peer, m_ServerAddress, request);
        return;
    }
    m_RPCBuffer.Remove(playerIndex, viewID, groupMask);
}

void NetworkManager::SendBufferedRPCs(const NetworkPlayerRecord& player) { m_Relay->SendBuffered(player); }

// The peer calls plain static functions, so each of these handlers finds its manager through the
// peer that took the call and passes it on.
void NetworkManager::RPCRequestViewIDBatch(RakNet::RPCParameters* call)
{
    if (NetworkManager* manager = FromPeer(call->recipient))
        manager->m_BatchCalls->HandleRequest(*call);
}

void NetworkManager::RPCReceiveViewIDBatch(RakNet::RPCParameters* call)
{
    if (NetworkManager* manager = FromPeer(call->recipient))
        manager->m_BatchCalls->HandleReceive(*call);
}

// Network instantiate arrives here; what it makes comes with its own
// support, which replaces this handler.
void NetworkManager::RPCNetworkInstantiate(RakNet::RPCParameters* call)
{
    if (NetworkManager* manager = FromPeer(call->recipient))
        manager->HandleNetworkInstantiate(*call);
}

void NetworkManager::RPCNetworkDestroy(RakNet::RPCParameters* call)
{
    if (NetworkManager* manager = FromPeer(call->recipient))
        manager->HandleNetworkDestroy(*call);
}

// The slot may be empty, and the cast keeps null as null, so callers must test the result.
NetworkManager* GetNetworkManagerPtr() { return static_cast<NetworkManager*>(GetGameManager(kManagerSlotNetworkManager)); }

KESTU_REGISTER_NATIVE_CLASS(NetworkManager);
