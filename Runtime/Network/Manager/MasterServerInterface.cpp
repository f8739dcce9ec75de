#include "Runtime/Network/Manager/MasterServerInterface.h"

#include <cstring>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/ClientSocket.h"
#include "PlatformLayer/RakNet/LightweightDatabaseClient.h"
#include "PlatformLayer/RakNet/MessageIdentifiers.h"
#include "PlatformLayer/RakNet/RakNetworkFactory.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Core/GameObjects/ActiveGameObjectMessages.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Network/FacilitatorSwitch.h"
#include "Runtime/Network/LocalIPAddresses.h"
#include "Runtime/Network/Manager/NetworkManager.h"
#include "Runtime/Network/NetworkDefaultHosts.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/Manager/NetworkText.h"

namespace
{
constexpr uint8_t kMasterServerIdentifier = 200;
constexpr uint8_t kMasterServerRedirect = 201;
constexpr uint8_t kMasterServerText = 202;
constexpr int kConnectionAttempts = 12;
constexpr int kHostListTimeoutSeconds = 20;
// How long the query peer's shut-down may wait when the network disconnects.
constexpr uint32_t kDisconnectQueryBlockMilliseconds = 200;
const char* const kResolveError = "Cannot resolve master server address, you must be connected to the internet before using it or set the "
                                  "address to something accessible to you.";
const char* const kColumnNames[MasterServerInterface::kRowCellCount] = {"NAT", "Game name", "Connected players", "Player limit",
                                                                      "Password protected", "IP address", "Port", "Comment"};
const RakNet::ColumnType kColumnTypes[MasterServerInterface::kRowCellCount] = {
    RakNet::NUMERIC, RakNet::STRING, RakNet::NUMERIC, RakNet::NUMERIC, RakNet::NUMERIC, RakNet::BINARY, RakNet::NUMERIC, RakNet::STRING};

time_t WallClock() { return time(nullptr); }

RakNet::SystemAddress DefaultMasterServerAddress()
{
    RakNet::SystemAddress address;
    address.binaryAddress = 0;
    address.port = NetworkDefaultHosts::kMasterServerPort;
    return address;
}


void LogError(const std::string& text) { LogMessageWithLocation(text.c_str(), 0, "", 0, kLogModeError, 0); }

void TellScripts(const MessageIdentifier& message, int32_t value)
{
    SendMessageToAllActiveGameObjects(message, MessageData(&NativeType::Int, value));
}

RakNet::SystemAddress ReadInvertedAddress(RakNet::BitStream& stream, bool& ok)
{
    uint8_t bytes[4];
    uint16_t port = 0;
    ok = ok && stream.ReadBits(bytes, 32) && stream.ReadBigEndian(port);
    RakNet::SystemAddress address;
    uint32_t binary = 0;
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(~bytes[i]);
    std::memcpy(&binary, bytes, 4);
    address.binaryAddress = binary;
    address.port = port;
    return address;
}

bool SameNumber(const RakNet::Cell& cell, double value) { return !cell.isEmpty && cell.number == value; }
bool SameText(const RakNet::Cell& cell, const std::string& value) { return !cell.isEmpty && cell.text == value; }
} // namespace

MasterServerInterface::MasterServerInterface(MemoryLabel label)
    : Super(label), m_QueryClient(std::make_unique<RakNet::LightweightDatabaseClient>()),
      m_RegistrationClient(std::make_unique<RakNet::LightweightDatabaseClient>()), m_MasterServerAddress(DefaultMasterServerAddress()),
      m_Clock(&WallClock)
{
    m_QueryPeer = RakNet::RakNetworkFactory::GetRakPeerInterface();
    m_LastQueryTime = Now();
    for (int i = 0; i < kRowCellCount; ++i)
    {
        m_RowCells[i].columnName = kColumnNames[i];
        m_RowCells[i].columnType = kColumnTypes[i];
    }
}

MasterServerInterface::~MasterServerInterface()
{
    // The registration client lives on the network manager's peer, which may
    // outlive this interface.
    if (RakNet::RakPeer* peer = m_RegistrationClient->GetAttachedPeer())
        peer->DetachPlugin(m_RegistrationClient.get());
    if (m_QueryPeer != nullptr)
        RakNet::RakNetworkFactory::DestroyRakPeerInterface(m_QueryPeer);
}

void MasterServerInterface::MainThreadCleanup()
{
    if (m_QueryPeer != nullptr)
        RakNet::RakNetworkFactory::DestroyRakPeerInterface(m_QueryPeer);
    m_QueryPeer = nullptr;
    Super::MainThreadCleanup();
}

void MasterServerInterface::ResolveAddress()
{
    ResolveDefaultHost(m_MasterServerAddress, GetNetworkDefaultHosts().masterServerHost.c_str(), kResolveError);
}

bool MasterServerInterface::ConnectForQuery()
{
    ResolveAddress();
    // Only ever connects out: it listens where the route to the master
    // server leaves, not on every interface.
    char local[16];
    const RakNet::SocketDescriptor socket = RakNet::ClientSocketTowards(m_MasterServerAddress, local);
    if (!m_QueryPeer->IsActive() && !m_QueryPeer->Startup(1, socket))
        TellScripts(NetworkMessages::kOnFailedToConnectToMasterServer, -2);
    m_QueryPeer->AttachPlugin(m_QueryClient.get());
    const std::string host = AddressText(m_MasterServerAddress, false);
    if (m_QueryPeer->Connect(host.c_str(), m_MasterServerAddress.port, nullptr, 0))
        return true;
    if (m_QueryPeer->NumberOfConnections() >= m_QueryPeer->GetMaximumNumberOfPeers())
        LogError("Internal error while connecting to master server. Too many connected peers.");
    else
    {
        LogError("Internal error while attempting to connect to master server.");
        TellScripts(NetworkMessages::kOnFailedToConnectToMasterServer, -3);
    }
    return false;
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    m_LastQueryTime = Now();
    if (m_PendingQuery)
        return;
    if (gameType.empty())
    {
        LogError("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    ResolveAddress();
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_MasterServerAddress))
    {
        m_QueryClient->QueryTable(m_VersionTag, m_GameType.c_str(), nullptr, {}, m_MasterServerAddress);
        return;
    }
    ConnectForQuery();
    m_PendingQuery = true;
}

bool MasterServerInterface::EnsureRegistrationConnection()
{
    ResolveAddress();
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return false;
    RakNet::RakPeer& peer = manager->GetPeer();
    if (peer.IsConnected(m_MasterServerAddress) && peer.IsActive())
        return true;
    ConnectForRegistration();
    return false;
}

void MasterServerInterface::ConnectForRegistration()
{
    RakNet::RakPeer& peer = GetNetworkManagerPtr()->GetPeer();
    const std::string host = AddressText(m_MasterServerAddress, false);
    if (!peer.Connect(host.c_str(), m_MasterServerAddress.port, nullptr, 0))
    {
        LogError("Internal error while attempting to connect to master server\n");
        TellScripts(NetworkMessages::kOnFailedToConnectToMasterServer, -5);
    }
    LogNetworkInfo(nullptr, "Attempting to connect to master server at %s:%d", host.c_str(), m_MasterServerAddress.port);
    m_PendingRegistration = true;
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment)
{
    if (m_PendingRegistration || Now() - m_LastUpdateTime < 2)
        return;
    NetworkManager* manager = GetNetworkManagerPtr();
    if (gameType.empty())
    {
        LogError("Empty game type given during host registration, aborting");
        TellScripts(NetworkMessages::kOnMasterServerEvent, 0);
        return;
    }
    if (gameName.empty())
    {
        LogError("Empty game name given during host registration, aborting");
        TellScripts(NetworkMessages::kOnMasterServerEvent, 1);
        return;
    }
    if (manager == nullptr || GetNetworkLocalPort(&manager->GetPeer()) == 0)
    {
        LogError("It's not possible to register a host until it is running.");
        TellScripts(NetworkMessages::kOnMasterServerEvent, 2);
        return;
    }
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    manager->GetPeer().AttachPlugin(m_RegistrationClient.get());
    if (!EnsureRegistrationConnection())
        return;
    RebuildHostRow();
    m_LastUpdateTime = Now();
    m_RegistrationClient->UpdateRow(m_VersionTag, m_GameType.c_str(), nullptr, RakNet::RUM_UPDATE_OR_ADD_ROW, false, 0, m_RowCells,
                                    kRowCellCount, m_MasterServerAddress);
    LogNetworkDetail(nullptr, "Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, \"%s\"",
                     manager->GetUseNat() ? "" : "non-", m_GameName.c_str(), static_cast<int>(m_RowCells[2].cell.number),
                     static_cast<int>(m_RowCells[3].cell.number), m_RowCells[4].cell.number != 0 ? "password protected" : "not password protected",
                     m_Comment.c_str());
    m_Registered = true;
}

void MasterServerInterface::SendHostUpdate()
{
    if (!EnsureRegistrationConnection() || !RebuildHostRow())
        return;
    m_LastUpdateTime = Now();
    const bool known = m_HostIdentifier != -1;
    m_RegistrationClient->UpdateRow(m_VersionTag, m_GameType.c_str(), nullptr, RakNet::RUM_UPDATE_OR_ADD_ROW, known,
                                    static_cast<uint32_t>(m_HostIdentifier), m_RowCells, kRowCellCount, m_MasterServerAddress);
    if (known)
        LogNetworkInfo(nullptr, "Sent host update to master server with identifier %d", m_HostIdentifier);
    else
        LogNetworkInfo(nullptr, "Sent new host update to master server");
    m_Registered = true;
}

bool MasterServerInterface::RebuildHostRow()
{
    NetworkManager& manager = *GetNetworkManagerPtr();
    LocalIPAddressBuffer addresses = {};
    const int count = GetLocalIPAddresses(addresses);
    if (count == 0)
        LogError("Could not retrieve internal IP address. Host registration failed.");
    const size_t addressBytes = static_cast<size_t>(count) * kLocalIPAddressSize;
    const double nat = manager.GetUseNat() ? 1.0 : 0.0;
    const int extra = m_DedicatedServer ? 0 : 1;
    const double players = static_cast<double>(manager.GetPlayerList().Players().size() + extra);
    const double limit = static_cast<double>(manager.GetMaxConnections() + extra);
    const double password = manager.GetPeer().GetIncomingPassword().empty() ? 0.0 : 1.0;
    const double port = GetNetworkLocalPort(&manager.GetPeer());
    const RakNet::Cell& ip = m_RowCells[5].cell;
    const bool unchanged = SameNumber(m_RowCells[0].cell, nat) && SameText(m_RowCells[1].cell, m_GameName) && !ip.isEmpty &&
                           ip.text.size() == addressBytes && count != 0 && std::memcmp(ip.text.data(), addresses, addressBytes) == 0 &&
                           SameNumber(m_RowCells[2].cell, players) && SameNumber(m_RowCells[3].cell, limit) &&
                           SameNumber(m_RowCells[4].cell, password) && SameNumber(m_RowCells[6].cell, port) &&
                           SameText(m_RowCells[7].cell, m_Comment);
    if (unchanged)
        return false;
    m_RowCells[0].cell = RakNet::Cell::Number(nat);
    m_RowCells[1].cell = RakNet::Cell::Text(m_GameName);
    m_RowCells[2].cell = RakNet::Cell::Number(players);
    m_RowCells[3].cell = RakNet::Cell::Number(limit);
    m_RowCells[4].cell = RakNet::Cell::Number(password);
    m_RowCells[5].cell = RakNet::Cell::Bytes(addresses, addressBytes);
    m_RowCells[6].cell = RakNet::Cell::Number(port);
    m_RowCells[7].cell = RakNet::Cell::Text(m_Comment);
    return true;
}

void MasterServerInterface::OnNetworkDisconnect()
{
    UnregisterHost();
    if (m_QueryPeer == nullptr)
        return;
    m_QueryPeer->Shutdown(kDisconnectQueryBlockMilliseconds);
    m_QueryPeer->DetachPlugin(m_QueryClient.get());
}

void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        if (manager->GetPeer().IsConnected(m_MasterServerAddress))
            m_RegistrationClient->RemoveRow(m_GameType.c_str(), nullptr, static_cast<uint32_t>(m_HostIdentifier), m_MasterServerAddress);
        if (manager->GetPeerType() == kNetworkPeerServer)
            manager->GetPeer().DetachPlugin(m_RegistrationClient.get());
    }
    m_HostIdentifier = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::UpdateNetworking()
{
    if (m_QueryPeer == nullptr)
        return;
    const time_t now = Now();
    if (m_UpdateRate >= 1 && m_Registered && now - m_LastUpdateTime > m_UpdateRate && m_GameName.size() >= 2 && !m_PendingRegistration)
        SendHostUpdate();
    if (!m_QueryPeer->IsActive())
        return;
    if (!m_Registered && !m_PendingRegistration && now > m_LastQueryTime + kHostListTimeoutSeconds)
        m_QueryPeer->Shutdown(50);
    while (m_QueryPeer != nullptr && m_QueryPeer->IsActive())
    {
        RakNet::Packet* packet = m_QueryPeer->Receive();
        if (packet == nullptr)
            break;
        HandlePacket(*packet);
        m_QueryPeer->DeallocatePacket(packet);
    }
}

void MasterServerInterface::QuitNetworking()
{
    if (m_QueryPeer != nullptr)
        m_QueryPeer->Shutdown(100);
    m_HostList.clear();
    m_MasterServerAddress = DefaultMasterServerAddress();
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_PendingRegistration = false;
    m_PendingQuery = false;
    m_HostIdentifier = -1;
    m_Registered = false;
    m_UpdateRate = 10;
    m_DedicatedServer = false;
}

void MasterServerInterface::ReadHostList(RakNet::Packet& packet)
{
    LogNetworkInfo(nullptr, "Incoming host list query response from master server.");
    m_HostList.clear();
    RakNet::BitStream stream(packet.data + 1, packet.length - 1);
    RakNet::Table table;
    if (table.Deserialize(stream))
        for (const RakNet::Table::Row& row : table.rows)
        {
            auto cell = [&row](size_t index) -> const RakNet::Cell* { return index < row.cells.size() ? &row.cells[index] : nullptr; };
            auto number = [&cell](size_t index) { return cell(index) != nullptr && !cell(index)->isEmpty ? cell(index)->number : 0.0; };
            auto hasText = [&cell](size_t index) { return cell(index) != nullptr && !cell(index)->isEmpty; };
            if (!hasText(5) || !hasText(9) || cell(9)->text.empty() || number(10) == 0.0 || !hasText(12))
            {
                LogError("Received malformed data in the host list from the master server\n");
                continue;
            }
            HostData host;
            host.nat = static_cast<int32_t>(number(4));
            host.gameType = m_GameType;
            host.gameName = cell(5)->text;
            host.connectedPlayers = static_cast<int32_t>(number(6));
            host.playerLimit = static_cast<int32_t>(number(7));
            host.passwordProtected = number(8) != 0.0;
            host.comment = cell(12)->text;
            const std::string& ips = cell(9)->text;
            if (ips.size() % kLocalIPAddressSize != 0)
                LogError(Format("Malformed data inside IP information packet. Size was %u", static_cast<unsigned>(ips.size())).c_str());
            else
                for (size_t at = 0; at < ips.size() && ips[at] != '\0'; at += kLocalIPAddressSize)
                    host.ipAddresses.emplace_back(ips.c_str() + at, strnlen(ips.c_str() + at, kLocalIPAddressSize));
            host.port = static_cast<int32_t>(number(10));
            host.extraText = hasText(11) ? cell(11)->text : std::string();
            m_HostList.push_back(std::move(host));
        }
    TellScripts(NetworkMessages::kOnMasterServerEvent, 4);
}

void MasterServerInterface::HandlePacket(RakNet::Packet& packet)
{
    const RakNet::SystemAddress& sender = packet.systemAddress;
    if (packet.length == 0)
        return;
    // Anyone can send to our ports; only the master server may answer.
    if (!(sender == m_MasterServerAddress))
    {
        LogError(Format("Refused a master server message %d from %s, which is not the master server", packet.data[0],
                        AddressText(sender).c_str()).c_str());
        return;
    }
    NetworkManager* manager = GetNetworkManagerPtr();
    const bool server = manager != nullptr && manager->GetPeerType() == kNetworkPeerServer;
    RakNet::BitStream stream(packet.data + 1, packet.length - 1);
    switch (packet.data[0])
    {
    case RakNet::ID_CONNECTION_REQUEST_ACCEPTED:
        LogNetworkInfo(nullptr, "Connected to master server at %s", AddressText(sender).c_str());
        if (m_PendingRegistration)
        {
            m_PendingRegistration = false;
            const std::string type = m_GameType, name = m_GameName, comment = m_Comment;
            RegisterHost(type, name, comment);
        }
        if (m_PendingQuery)
        {
            m_PendingQuery = false;
            const std::string type = m_GameType;
            QueryHostList(type);
        }
        return;
    case RakNet::ID_CONNECTION_ATTEMPT_FAILED:
        LogError(Format("Failed to connect to master server at %s", AddressText(sender).c_str()).c_str());
        TellScripts(NetworkMessages::kOnFailedToConnectToMasterServer, 15);
        m_PendingRegistration = false;
        m_Registered = false;
        return;
    case RakNet::ID_ALREADY_CONNECTED:
        LogNetworkError(nullptr, "Already connected to the master server, the server probably hasn't cleaned up because of an abrupt disconnection.");
        TellScripts(NetworkMessages::kOnFailedToConnectToMasterServer, 16);
        m_PendingQuery = false;
        return;
    case RakNet::ID_DISCONNECTION_NOTIFICATION:
        LogNetworkInfo(nullptr, "Disconnected from master server");
        TellScripts(NetworkMessages::kOnDisconnectedFromMasterServer, 19);
        m_PendingQuery = false;
        return;
    case RakNet::ID_CONNECTION_LOST:
        if (server)
        {
            LogNetworkInfo(nullptr, "Lost connection to master server, reconnecting and resending host info");
            m_PendingRegistration = false;
            m_Registered = false;
            SendHostUpdate();
        }
        else
        {
            LogError("Connection with master server lost");
            TellScripts(NetworkMessages::kOnDisconnectedFromMasterServer, 20);
            m_PendingQuery = false;
        }
        return;
    case RakNet::ID_CONNECTION_BANNED:
        LogError("Temporarily banned from the master server");
        TellScripts(NetworkMessages::kOnFailedToConnectToMasterServer, 22);
        return;
    case RakNet::ID_DATABASE_QUERY_REPLY:
        ReadHostList(packet);
        return;
    case RakNet::ID_DATABASE_UNKNOWN_TABLE:
        LogError("Unkown game type");
        return;
    case RakNet::ID_DATABASE_INCORRECT_PASSWORD:
        LogError("Incorrect master server password");
        return;
    case kMasterServerIdentifier:
    {
        uint32_t identifier = 0;
        if (!stream.ReadBigEndian(identifier))
            return;
        LogNetworkInfo(nullptr, "Received identifier %u from master server", identifier);
        TellScripts(NetworkMessages::kOnMasterServerEvent, 3);
        m_HostIdentifier = static_cast<int32_t>(identifier);
        return;
    }
    case kMasterServerRedirect:
    {
        bool ok = true;
        const RakNet::SystemAddress master = ReadInvertedAddress(stream, ok);
        const RakNet::SystemAddress facilitator = ReadInvertedAddress(stream, ok);
        if (!ok || manager == nullptr)
            return;
        const RakNet::SystemAddress old = m_MasterServerAddress;
        manager->ChangeFacilitator(facilitator);
        manager->SetOldMasterServerAddress(old);
        m_MasterServerAddress = master;
        m_PendingRegistration = false;
        m_Registered = false;
        if (server)
        {
            manager->GetPeer().CloseConnection(old, true);
            LogNetworkInfo(nullptr, "Redirecting master server host updates to %s", AddressText(master).c_str());
            LogNetworkInfo(nullptr, "Changing facilitator location to %s", AddressText(facilitator).c_str());
            SendHostUpdate();
        }
        else
        {
            LogNetworkInfo(nullptr, "Redirecting master server host list queries to %s", AddressText(master).c_str());
            LogNetworkInfo(nullptr, "Changing facilitator location to %s", AddressText(facilitator).c_str());
            m_QueryPeer->Shutdown(200);
            m_QueryPeer->DetachPlugin(m_QueryClient.get());
            m_PendingQuery = false;
            const std::string type = m_GameType;
            QueryHostList(type);
        }
        return;
    }
    case kMasterServerText:
    {
        int32_t length = 0;
        if (!stream.ReadBigEndian(length) || length < 1 || static_cast<uint32_t>(length) * 8 > stream.GetNumberOfUnreadBits())
            return;
        std::string text(static_cast<size_t>(length), '\0');
        if (stream.Read(text.data(), text.size()))
            LogNetworkMessage(nullptr, "Message from master server: %s", text.c_str());
        return;
    }
    default:
        LogNetworkError(nullptr, "Unknown message from master server (%s) %d", AddressText(sender).c_str(), packet.data[0]);
        return;
    }
}

MasterServerInterface* GetMasterServerInterfacePtr()
{
    return static_cast<MasterServerInterface*>(GetGameManager(kManagerSlotMasterServerInterface));
}

KESTU_REGISTER_NATIVE_CLASS(MasterServerInterface);
