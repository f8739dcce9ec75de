#pragma once
#include <cstdint>
#include <memory>

#include "PlatformLayer/RakNet/SystemAddress.h"

namespace RakNet
{
class NatTypeDetectionClient;
class RakPeer;
}

// Connection-test results, as the manager and scripts read them.
enum ConnectionTestStatus : int32_t
{
    kConnectionTestError = -2,
    kConnectionTestUndetermined = -1,
    kConnectionTestPublicIPIsConnectable = 2,
    kConnectionTestPublicIPPortBlocked = 3,
    kConnectionTestLimitedNATPunchthroughPortRestricted = 5,
    kConnectionTestLimitedNATPunchthroughSymmetric = 6,
    kConnectionTestNATPunchthroughFullCone = 7,
    kConnectionTestNATPunchthroughAddressRestrictedCone = 8,
};

// Tells a game whether others can reach it: on a peer of its own it asks a
// tester server either for the NAT type in front of this system (test type
// 1) or to connect back to the manager's own port (any other positive
// type). Main thread; polled once a frame by the network manager.
class ConnectionTester
{
public:
    // The peer is made here, not started: Begin starts it and connects.
    ConnectionTester(const RakNet::SystemAddress& testerServer, int32_t testType);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    // Starts the peer and connects it to the tester server; the test starts
    // when the connection is accepted. -2 when the peer cannot start or the
    // connect call is refused.
    int32_t Begin(double now);
    // Polls the tester's peer; returns the status (see the enum).
    int32_t Update(double now, uint16_t managerLocalPort);
    // The tester server reached the manager's port: the public-port test
    // passed.
    void ReportPortReached();

    int32_t GetStatus() const { return m_Status; }
    int32_t GetTestType() const { return m_TestType; }
    RakNet::RakPeer& GetPeer() { return *m_TesterPeer; }
    const RakNet::SystemAddress& GetTesterServer() const { return m_TesterServer; }

    // The status a NAT type the detection server reports stands for; -2
    // for a type it does not know.
    static int32_t StatusForNatType(uint8_t natType);

private:
    void StartTest(uint16_t managerLocalPort);
    void Finish(int32_t status);

    int32_t m_Status = kConnectionTestUndetermined;
    int32_t m_TestType = 0;
    RakNet::RakPeer* m_TesterPeer = nullptr;
    std::unique_ptr<RakNet::NatTypeDetectionClient> m_NatTypeDetection;
    RakNet::SystemAddress m_TesterServer;
    double m_StartTime = 0.0;
};
