/*
 * Runs one connection test against a tester server on a RakNet peer of its own. Begin connects,
 * Update polls for packets and starts the actual test once the server accepts, and Finish stores
 * the result and shuts the peer down. The test type doubles as the running state: it is positive
 * while a test is under way and 0 once it has ended, after which Update just repeats the stored
 * status.
 */
#include "Runtime/Network/Manager/ConnectionTester.h"

#include <string>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/ClientSocket.h"
#include "PlatformLayer/RakNet/MessageIdentifiers.h"
#include "PlatformLayer/RakNet/NatTypeDetectionClient.h"
#include "PlatformLayer/RakNet/RakNetworkFactory.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Runtime/Network/NetworkTypes.h"
#include "Runtime/Network/Manager/NetworkText.h"

namespace
{
constexpr double kTestTimeoutSeconds = 60.0;
// Finish runs on the polling thread, so this bounds how long the shutdown may hold it up.
constexpr uint32_t kShutdownBlockMilliseconds = 200;

} // namespace

ConnectionTester::ConnectionTester(const RakNet::SystemAddress& testerServer, int32_t testType)
    : m_TestType(testType), m_TesterServer(testerServer)
{
    m_TesterPeer = RakNet::RakNetworkFactory::GetRakPeerInterface();
    m_NatTypeDetection = std::make_unique<RakNet::NatTypeDetectionClient>();
    m_TesterPeer->AttachPlugin(m_NatTypeDetection.get());
}

ConnectionTester::~ConnectionTester()
{
    // The peer holds a plain pointer to the plugin, so it is detached before the plugin is
    // destroyed, and the peer goes back to its factory last.
    m_TesterPeer->DetachPlugin(m_NatTypeDetection.get());
    m_NatTypeDetection.reset();
    RakNet::RakNetworkFactory::DestroyRakPeerInterface(m_TesterPeer);
}

int32_t ConnectionTester::Begin(double now)
{
    m_StartTime = now;
    m_Status = kConnectionTestUndetermined;
    char host[32];
    m_TesterServer.ToString(false, host, sizeof host);
    char local[16];
    // A peer that is already active is not started again, and Connect is tried only when the peer
    // runs. One connection is enough, as it talks to the tester server alone.
    if ((!m_TesterPeer->IsActive() && !m_TesterPeer->Startup(1, RakNet::ClientSocketTowards(m_TesterServer, local))) ||
        !m_TesterPeer->Connect(host, m_TesterServer.port, nullptr, 0))
    {
        LogNetworkError(nullptr, "Failed to connect to connection tester at %s", AddressText(m_TesterServer).c_str());
        m_Status = kConnectionTestError;
        // With type 0, Update returns the error without polling.
        m_TestType = 0;
    }
    return m_Status;
}

// The detection numbers and the status values run in different orders, hence the table: type 3
// gives status 5, while type 1 gives 7.
int32_t ConnectionTester::StatusForNatType(uint8_t natType)
{
    switch (natType)
    {
    case 0: return kConnectionTestPublicIPIsConnectable;
    case 1: return kConnectionTestNATPunchthroughFullCone;
    case 2: return kConnectionTestNATPunchthroughAddressRestrictedCone;
    case 3: return kConnectionTestLimitedNATPunchthroughPortRestricted;
    case 4: return kConnectionTestLimitedNATPunchthroughSymmetric;
    // Also catches the 0xFF that Update puts in for a result packet without a type byte.
    default:
        LogNetworkError(nullptr, "Connection Tester returned invalid NAT type.");
        return kConnectionTestError;
    }
}

void ConnectionTester::StartTest(uint16_t managerLocalPort)
{
    if (m_TestType == 1)
    {
        LogNetworkInfo(nullptr, "Starting NAT connection test.");
        // The answer arrives later in Update as ID_NAT_TYPE_DETECTION_RESULT.
        m_NatTypeDetection->DetectNATType(m_TesterServer);
        return;
    }
    // The request is the message byte and then the port, high byte first: port 25000 is 0x61A8 and
    // goes out as 61 A8. A blocked port comes back as a message; a reached one is reported through
    // ReportPortReached.
    RakNet::BitStream request;
    request.WriteBigEndian(static_cast<uint8_t>(NetMsgTesterPortTest));
    request.WriteBigEndian(managerLocalPort);
    m_TesterPeer->Send(request, RakNet::HIGH_PRIORITY, RakNet::RELIABLE, 0, m_TesterServer, false);
    LogNetworkInfo(nullptr, "Connection Tester requesting test on external IP and port %d", managerLocalPort);
}

void ConnectionTester::Finish(int32_t status)
{
    m_Status = status;
    // Ends the receive loop in Update, which tests the type before it takes another packet.
    m_TestType = 0;
    m_TesterPeer->Shutdown(kShutdownBlockMilliseconds, 0, RakNet::LOW_PRIORITY);
}

void ConnectionTester::ReportPortReached() { Finish(kConnectionTestPublicIPIsConnectable); }

int32_t ConnectionTester::Update(double now, uint16_t managerLocalPort)
{
    // The time counts from Begin, so connecting uses up part of the 60 seconds; exactly 60 is
    // still in time.
    if (m_TestType > 0 && now - m_StartTime > kTestTimeoutSeconds)
    {
        LogNetworkMessage(nullptr, "Timeout during connection test");
        m_Status = kConnectionTestError;
        m_TestType = 0;
        return m_Status;
    }
    if (!m_TesterPeer->IsActive() || m_TestType <= 0)
        return m_Status;

    // A finishing row shuts the peer down, which frees its packets: stop
    // taking them once the test is over.
    while (m_TestType > 0 && m_TesterPeer->IsActive())
    {
        RakNet::Packet* packet = m_TesterPeer->Receive();
        if (packet == nullptr)
            break;
        // Everything needed is copied out before the packet is freed. The length is tested first,
        // as a packet may carry no second byte.
        const uint8_t identifier = packet->length > 0 ? packet->data[0] : 0;
        const uint8_t natType = packet->length > 1 ? packet->data[1] : 0xFF;
        const std::string sender = AddressText(packet->systemAddress);
        m_TesterPeer->DeallocatePacket(packet);
        switch (identifier)
        {
        // The connection is still there, so no acceptance will follow and the test has to be
        // started from here.
        case RakNet::ID_ALREADY_CONNECTED:
            LogNetworkInfo(nullptr, "Already connected to connection tester, attempting to trigger new test.");
            [[fallthrough]];
        case RakNet::ID_CONNECTION_REQUEST_ACCEPTED:
            StartTest(managerLocalPort);
            break;
        case RakNet::ID_CONNECTION_ATTEMPT_FAILED:
            LogNetworkInfo(nullptr, "Failed to connect to connection tester at %s", sender.c_str());
            Finish(kConnectionTestError);
            break;
        case RakNet::ID_NO_FREE_INCOMING_CONNECTIONS:
            LogNetworkError(nullptr, "The connection tester is not accepting new connections, test finished.");
            Finish(kConnectionTestError);
            break;
        case RakNet::ID_DISCONNECTION_NOTIFICATION:
            LogNetworkInfo(nullptr, "Disconnected from connection tester.");
            Finish(kConnectionTestError);
            break;
        case RakNet::ID_CONNECTION_LOST:
            LogNetworkError(nullptr, "Lost connection to connection tester.");
            Finish(kConnectionTestError);
            break;
        case RakNet::ID_CONNECTION_BANNED:
            LogNetworkInfo(nullptr, "The connection tester has banned this connection.");
            Finish(kConnectionTestError);
            break;
        case RakNet::ID_NAT_TYPE_DETECTION_RESULT:
            Finish(StatusForNatType(natType));
            break;
        case NetMsgTesterPortBlocked:
            Finish(kConnectionTestPublicIPPortBlocked);
            break;
        // An unknown message is logged and leaves the test running.
        default:
            LogNetworkInfo(nullptr, "Received invalid message type %d from connection tester at %s", identifier, sender.c_str());
            break;
        }
    }
    return m_Status;
}
