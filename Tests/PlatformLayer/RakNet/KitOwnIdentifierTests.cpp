/*
 * Checks that message identifiers which the kit raises for itself are not accepted from a
 * connected peer. EffectiveIdentifier finds the identifier that counts, IsKitOwnIdentifier sorts
 * it, and the last test sends forged messages between two in-memory peers. That test swaps the log
 * sink for one that fills a shared list, then matches the warnings to the messages by position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PeerTestSupport.h"
#include "PlatformLayer/Foundation/PlatformLogSink.h"
#include "PlatformLayer/RakNet/KitOwnIdentifiers.h"

using namespace RakNet;

namespace
{
// Global because the sink is a plain function with no place for a pointer to the test's own data.
// Cleared before the sink is installed.
std::vector<std::string> g_Warnings;

void RecordWarnings(PlatformLogLevel level, const char* message, int)
{
    if (level == PlatformLogLevel::kWarning)
        g_Warnings.emplace_back(message);
}

// The name is only for the trace printed when a check fails.
struct ForgedMessage
{
    const char* name;
    std::vector<uint8_t> bytes;
};

// One identifier byte, eight bytes of time, then the real identifier at index 9: ten bytes in all.
std::vector<uint8_t> Timestamped(uint8_t id) { return {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 1, 0, id}; }

// Twenty messages: eighteen plain ones with three bytes of filler, and two whose identifier sits
// behind a timestamp, which a check of the first byte alone would let through.
std::vector<ForgedMessage> ForgedMessages()
{
    std::vector<ForgedMessage> out;
    const uint8_t own[] = {ID_UNCONNECTED_PING, ID_UNCONNECTED_PING_OPEN_CONNECTIONS, ID_CONNECTED_PONG, ID_CONNECTION_REQUEST,
                           ID_OPEN_CONNECTION_REQUEST, ID_OPEN_CONNECTION_REPLY, ID_DETECT_LOST_CONNECTIONS,
                           ID_CONNECTION_REQUEST_ACCEPTED, ID_CONNECTION_ATTEMPT_FAILED, ID_ALREADY_CONNECTED,
                           ID_NEW_INCOMING_CONNECTION, ID_NO_FREE_INCOMING_CONNECTIONS, ID_CONNECTION_LOST,
                           ID_RSA_PUBLIC_KEY_MISMATCH, ID_CONNECTION_BANNED, ID_INVALID_PASSWORD, ID_MODIFIED_PACKET, ID_PONG};
    for (uint8_t id : own)
        out.push_back({"plain", {id, 1, 2, 3}});
    out.push_back({"lost behind a timestamp", Timestamped(ID_CONNECTION_LOST)});
    out.push_back({"new connection behind a timestamp", Timestamped(ID_NEW_INCOMING_CONNECTION)});
    return out;
}
} // namespace

TEST(KitOwnIdentifiers, EffectiveIdentifierLooksPastATimestamp)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        uint8_t id;
    };
    // The empty message gives 0, so the length has to be looked at before the first byte. The last
    // case has nine bytes, one short of reaching index 9.
    const Case cases[] = {
        {{}, 0},
        {{ID_USER_PACKET_ENUM}, ID_USER_PACKET_ENUM},
        {Timestamped(ID_CONNECTION_LOST), ID_CONNECTION_LOST},
        // Too short to carry an identifier after the time: it stays 27.
        {{ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 0}, ID_TIMESTAMP},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EffectiveIdentifier(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), c.id);
}

TEST(KitOwnIdentifiers, WhatPeersSendForThemselvesIsNotTheKitsOwn)
{
    // These must stay deliverable, since peers and servers do send them. ID_TIMESTAMP is among
    // them because it is just a wrapper: what follows it decides.
    const uint8_t theirs[] = {ID_CONNECTED_PING, ID_RPC, ID_DISCONNECTION_NOTIFICATION, ID_TIMESTAMP, ID_NAT_TARGET_NOT_CONNECTED,
                              ID_NAT_CONNECTION_TO_TARGET_LOST, ID_NAT_PUNCHTHROUGH_FAILED, ID_NAT_PUNCHTHROUGH_SUCCEEDED,
                              ID_DATABASE_QUERY_REPLY, ID_DATABASE_UNKNOWN_TABLE, ID_DATABASE_INCORRECT_PASSWORD,
                              ID_NAT_TYPE_DETECTION_RESULT, ID_NAT_CONNECT_AT, ID_USER_PACKET_ENUM, 200};
    for (uint8_t id : theirs)
        EXPECT_FALSE(IsKitOwnIdentifier(id)) << int(id);
}

// A connected peer sends each identifier the kit only raises itself: the
// receiver drops each with one warning naming the sender, and the
// connection goes on carrying the game's messages.
TEST(KitOwnIdentifiers, AConnectedPeerCannotForgeTheKitsNotifications)
{
    // Peers are numbered in the order they are added: 0 is the server and 1 the client in WithId
    // and taken.
    InMemoryPeers net;
    RakPeer& server = net.Add(4, 4);
    RakPeer& client = net.Add(1, 0);
    ASSERT_TRUE(client.Connect("127.0.0.1", server.GetInternalID().port, nullptr, 0));
    ASSERT_TRUE(net.RunUntil([&] { return !net.WithId(0, ID_NEW_INCOMING_CONNECTION).empty(); }));
    const SystemAddress serverAddress = server.GetInternalID();
    // The client's address as the server sees it, which is the one the warnings must name.
    const SystemAddress clientAddress = net.WithId(0, ID_NEW_INCOMING_CONNECTION)[0].from;
    char sender[32];
    clientAddress.ToString(true, sender, sizeof sender);

    // Recording starts once the connection is up, so that warnings from connecting cannot upset
    // the count.
    g_Warnings.clear();
    const PlatformLogSink previous = SetPlatformLogSink(&RecordWarnings);
    const size_t takenBefore = net.taken[0].size();
    const std::vector<ForgedMessage> forged = ForgedMessages();
    // All go reliably and in order on channel 0, as does the game's message after them. Its
    // arrival therefore shows that the server has already dealt with each forged one.
    for (const ForgedMessage& m : forged)
        ASSERT_TRUE(client.Send(m.bytes.data(), static_cast<uint32_t>(m.bytes.size()), HIGH_PRIORITY, RELIABLE_ORDERED, 0, serverAddress,
                                false));
    const uint8_t game[] = {200, 'g', 'o'};
    ASSERT_TRUE(client.Send(game, sizeof game, HIGH_PRIORITY, RELIABLE_ORDERED, 0, serverAddress, false));
    const bool arrived = net.RunUntil([&] { return !net.WithId(0, 200).empty(); });
    // Put back before the assertion below, which leaves the test at once if it fails.
    SetPlatformLogSink(previous);
    ASSERT_TRUE(arrived);

    // Only the game's message came through.
    ASSERT_EQ(net.taken[0].size(), takenBefore + 1);
    EXPECT_EQ(net.taken[0].back().data, std::vector<uint8_t>(game, game + sizeof game));
    // One warning per message, in the order sent; this must hold before the loop can index both
    // lists alike.
    ASSERT_EQ(g_Warnings.size(), forged.size());
    for (size_t i = 0; i < forged.size(); ++i)
    {
        SCOPED_TRACE(forged[i].name);
        // For the timestamped messages the warning has to name the inner identifier, not
        // ID_TIMESTAMP.
        const uint8_t id = EffectiveIdentifier(forged[i].bytes.data(), static_cast<uint32_t>(forged[i].bytes.size()));
        // The space after the number stops a short identifier from matching the start of a longer
        // one, as 2 would in 25.
        EXPECT_NE(g_Warnings[i].find("identifier " + std::to_string(id) + " "), std::string::npos) << g_Warnings[i];
        EXPECT_NE(g_Warnings[i].find(sender), std::string::npos) << g_Warnings[i];
    }
    // Dropping a forged message must not cost the sender its connection.
    EXPECT_TRUE(server.IsConnected(clientAddress));
    EXPECT_TRUE(client.IsConnected(serverAddress));

    // And the other way still works too.
    const uint8_t back[] = {201};
    ASSERT_TRUE(server.Send(back, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, clientAddress, false));
    EXPECT_TRUE(net.RunUntil([&] { return !net.WithId(1, 201).empty(); }));
}
