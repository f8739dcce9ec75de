/*
 * Runs the two NAT plug-ins against in-memory peers, with the test itself playing the servers they
 * talk to. For punch-through, a client asks a facilitator for a peer by GUID, the facilitator
 * introduces the two sides, and each plug-in reports the outcome as a message to its own user. For
 * type detection, the test answers the request by hand. Peers are numbered in the order they are
 * added, and the checks depend on those numbers.
 */
#include <gtest/gtest.h>

#include "PeerTestSupport.h"
#include "PlatformLayer/RakNet/NatPunchthroughClient.h"
#include "PlatformLayer/RakNet/NatTypeDetectionClient.h"

using namespace RakNet;

namespace
{
// Waits until the connecting side sees the connection, so the result tells of success whatever the
// first call returned.
bool Connect(InMemoryPeers& net, RakPeer& from, RakPeer& to)
{
    from.Connect("127.0.0.1", to.GetInternalID().port, nullptr, 0);
    return net.RunUntil([&] { return from.IsConnected(to.GetInternalID()); });
}

// A facilitator as tests need one: answers punch-through requests by telling
// both sides where the other is, or that the target is not connected. With
// tellTarget false the target is never told (it will not punch back).
struct Facilitator
{
    InMemoryPeers& net;
    // Must be the first peer added to net, because Serve reads the packets of peer 0.
    RakPeer& peer;
    bool tellTarget = true;
    // Index of the next packet to look at; it is kept between calls so that no request is answered
    // twice.
    size_t handled = 0;

    void Serve()
    {
        std::vector<TakenPacket>& taken = net.taken[0];
        for (; handled < taken.size(); ++handled)
        {
            const TakenPacket p = taken[handled];
            if (p.id() != ID_NAT_PUNCHTHROUGH_REQUEST)
                continue;
            // The request is the identifier followed by the target's GUID.
            BitStream request(p.data.data() + 1, p.data.size() - 1);
            RakNetGUID target;
            request.ReadBigEndian(target.g);
            // Only a peer connected to the facilitator has an address here; an unknown GUID leads
            // to the refusal.
            const SystemAddress targetAddress = peer.GetSystemAddressFromGuid(target);
            if (targetAddress == UNASSIGNED_SYSTEM_ADDRESS)
            {
                BitStream refusal;
                refusal.WriteBigEndian(static_cast<uint8_t>(ID_NAT_TARGET_NOT_CONNECTED));
                refusal.WriteBigEndian(target.g);
                peer.Send(refusal, HIGH_PRIORITY, RELIABLE_ORDERED, 0, p.from, false);
                continue;
            }
            // An introduction is the identifier, the other side's GUID and then its address.
            auto tell = [&](const SystemAddress& to, const RakNetGUID& other, const SystemAddress& otherAddress) {
                BitStream at;
                at.WriteBigEndian(static_cast<uint8_t>(ID_NAT_CONNECT_AT));
                at.WriteBigEndian(other.g);
                otherAddress.Serialize(at);
                peer.Send(at, HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false);
            };
            tell(p.from, target, targetAddress);
            if (tellTarget)
                tell(targetAddress, p.guid, p.from);
        }
    }

    // Answers waiting requests at each step before testing the condition. Waiting on net directly
    // would leave requests unanswered.
    bool RunUntil(const std::function<bool()>& pred)
    {
        return net.RunUntil([&] {
            Serve();
            return pred();
        });
    }
};
} // namespace

TEST(NatPunchthroughClient, BothSidesPunchThroughTheFacilitatorsIntroduction)
{
    InMemoryPeers net;
    // Added first, so it is peer 0; the client is 1 and the server 2.
    RakPeer& facilitator = net.Add(8, 8);
    RakPeer& client = net.Add(2, 0);
    RakPeer& server = net.Add(2, 2);
    ASSERT_TRUE(Connect(net, client, facilitator));
    ASSERT_TRUE(Connect(net, server, facilitator));
    NatPunchthroughClient clientNat, serverNat;
    EXPECT_FALSE(clientNat.OpenNAT(server.GetMyGUID(), facilitator.GetInternalID())) << "not attached";
    client.AttachPlugin(&clientNat);
    server.AttachPlugin(&serverNat);

    Facilitator f{net, facilitator};
    ASSERT_TRUE(clientNat.OpenNAT(server.GetMyGUID(), facilitator.GetInternalID()));
    // Both users must hear of it, though just the client asked.
    ASSERT_TRUE(f.RunUntil([&] { return !net.WithId(1, ID_NAT_PUNCHTHROUGH_SUCCEEDED).empty() && !net.WithId(2, ID_NAT_PUNCHTHROUGH_SUCCEEDED).empty(); }));
    const TakenPacket atClient = net.WithId(1, ID_NAT_PUNCHTHROUGH_SUCCEEDED)[0];
    EXPECT_EQ(atClient.from, server.GetInternalID());
    EXPECT_EQ(atClient.guid, server.GetMyGUID());
    ASSERT_EQ(atClient.data.size(), 2u);
    // The byte after the identifier tells the sides apart: 1 for the one that asked, 0 for the
    // other.
    EXPECT_EQ(atClient.data[1], 1) << "the side that asked";
    EXPECT_EQ(net.WithId(2, ID_NAT_PUNCHTHROUGH_SUCCEEDED)[0].data[1], 0) << "the side that was asked";
    EXPECT_TRUE(net.WithId(1, ID_NAT_CONNECT_AT).empty()) << "the plug-in consumes the introduction";

    // Unknown target: the facilitator's refusal passes through.
    RakNetGUID nobody{12345};
    // No peer has this GUID, so the facilitator finds no address and refuses.
    ASSERT_TRUE(clientNat.OpenNAT(nobody, facilitator.GetInternalID()));
    ASSERT_TRUE(f.RunUntil([&] { return !net.WithId(1, ID_NAT_TARGET_NOT_CONNECTED).empty(); }));

    // A target that never punches back: failure after the attempts.
    server.DetachPlugin(&serverNat);
    // The target is neither told nor has its plug-in any more, so the client's attempts get no
    // answer.
    f.tellTarget = false;
    ASSERT_TRUE(clientNat.OpenNAT(server.GetMyGUID(), facilitator.GetInternalID()));
    ASSERT_TRUE(f.RunUntil([&] { return !net.WithId(1, ID_NAT_PUNCHTHROUGH_FAILED).empty(); }));
    // A failure carries a single bit, not a whole byte as success does; a set bit fills from the
    // top and reads as 10000000.
    EXPECT_EQ(net.WithId(1, ID_NAT_PUNCHTHROUGH_FAILED)[0].data.at(1), 0x80) << "the bit after the identifier: this side asked";
    // Still only the success from the first round.
    EXPECT_EQ(net.WithId(1, ID_NAT_PUNCHTHROUGH_SUCCEEDED).size(), 1u);
    // clientNat is destroyed before net, so the peer must let go of it first; serverNat was
    // detached above.
    client.DetachPlugin(&clientNat);
}

TEST(NatTypeDetectionClient, AsksTheServerAndTheAnswerReachesTheUser)
{
    InMemoryPeers net;
    RakPeer& tester = net.Add(4, 4);
    RakPeer& client = net.Add(1, 0);
    NatTypeDetectionClient detection;
    client.AttachPlugin(&detection);
    // The plug-in is attached, yet the request is refused until there is a connection to the
    // server.
    EXPECT_FALSE(detection.DetectNATType(tester.GetInternalID())) << "not connected yet";
    ASSERT_TRUE(Connect(net, client, tester));
    ASSERT_TRUE(detection.DetectNATType(tester.GetInternalID()));
    ASSERT_TRUE(net.RunUntil([&] { return !net.WithId(0, ID_NAT_TYPE_DETECTION_REQUEST).empty(); }));
    // The 3 is a sample value, there to show that the byte arrives unchanged.
    const uint8_t result[] = {ID_NAT_TYPE_DETECTION_RESULT, 3};
    // Replies to the address the request came from.
    tester.Send(result, 2, HIGH_PRIORITY, RELIABLE_ORDERED, 0, net.WithId(0, ID_NAT_TYPE_DETECTION_REQUEST)[0].from, false);
    ASSERT_TRUE(net.RunUntil([&] { return !net.WithId(1, ID_NAT_TYPE_DETECTION_RESULT).empty(); }));
    EXPECT_EQ(net.WithId(1, ID_NAT_TYPE_DETECTION_RESULT)[0].data[1], 3);
    // The plug-in is destroyed before the peers in net, so it is detached here.
    client.DetachPlugin(&detection);
}
