/*
 * Checks the messages LightweightDatabaseClient sends and the table it gets back, field by field.
 * The fixture connects a client peer with the plug-in attached to a plain server peer, which
 * merely collects what arrives. Each test then decodes the collected bytes in wire order with the
 * small readers below, so a field read out of turn upsets the checks after it.
 */
#include <gtest/gtest.h>

#include "PeerTestSupport.h"
#include "PlatformLayer/RakNet/LightweightDatabaseClient.h"
#include "PlatformLayer/RakNet/StringCompressor.h"

using namespace RakNet;

namespace
{
// Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed read is
// recorded and the caller still gets a value; the other readers do the same.
std::string ReadText(BitStream& s, uint32_t limit)
{
    std::string text;
    EXPECT_TRUE(StringCompressor::Instance().DecodeString(text, limit, s));
    return text;
}

uint8_t U8(BitStream& s)
{
    uint8_t v = 0;
    EXPECT_TRUE(s.ReadBigEndian(v));
    return v;
}

uint32_t U32(BitStream& s)
{
    uint32_t v = 0;
    EXPECT_TRUE(s.ReadBigEndian(v));
    return v;
}

bool Bit(BitStream& s)
{
    bool b = false;
    EXPECT_TRUE(s.ReadBit(b));
    return b;
}

struct DatabaseFixture : ::testing::Test
{
    // Declared first, as the two references below are to peers it holds. Members are destroyed in
    // reverse order, so the database goes before the peers.
    InMemoryPeers net;
    RakPeer& server = net.Add(4, 4);
    RakPeer& client = net.Add(1, 0);
    LightweightDatabaseClient database;
    const LightweightDatabaseClient::VersionTag tag = {2, 0, 0};

    void SetUp() override
    {
        // The plug-in is attached before the connection is made, so it is present for the whole of
        // it.
        client.AttachPlugin(&database);
        client.Connect("127.0.0.1", server.GetInternalID().port, nullptr, 0);
        ASSERT_TRUE(net.RunUntil([&] { return client.IsConnected(server.GetInternalID()); }));
    }
    // Detaching is needed because the database is destroyed while the client peer still exists.
    void TearDown() override { client.DetachPlugin(&database); }

    // The next message of the id the server received, as a stream after the id.
    BitStream Received(uint8_t id)
    {
        // Returns at once if such a message has already arrived; the latest one is then taken.
        EXPECT_TRUE(net.RunUntil([&] { return !net.WithId(0, id).empty(); }));
        const std::vector<TakenPacket> got = net.WithId(0, id);
        // The failed wait has been recorded; an empty stream makes the caller's reads fail instead
        // of touching a missing packet.
        if (got.empty())
            return BitStream();
        BitStream s(got.back().data.data(), got.back().data.size());
        s.IgnoreBits(8);
        return s;
    }
};
} // namespace

TEST_F(DatabaseFixture, QueryCarriesTagNameAndEmptySelections)
{
    ASSERT_TRUE(database.QueryTable(tag, "SpaceRace", nullptr, {}, server.GetInternalID()));
    BitStream s = Received(ID_DATABASE_QUERY_REQUEST);
    // The version tag {2, 0, 0} comes first, one byte a part.
    EXPECT_EQ(U8(s), 2);
    EXPECT_EQ(U8(s), 0);
    EXPECT_EQ(U8(s), 0);
    EXPECT_EQ(ReadText(s, kMaxTableName), "SpaceRace");
    // The bit says whether a password follows; a null one is sent as a clear bit alone.
    EXPECT_FALSE(Bit(s));
    // Three counts, zero for empty selections. The last belongs to the row ids, as the second
    // query shows.
    EXPECT_EQ(U8(s), 0);
    EXPECT_EQ(U8(s), 0);
    EXPECT_EQ(U8(s), 0);
    // Messages travel in whole bytes, so up to seven padding bits may remain, but no further
    // field.
    EXPECT_LT(s.GetNumberOfUnreadBits(), 8u);

    // A table name past the limit keeps 31 characters.
    ASSERT_TRUE(database.QueryTable(tag, std::string(40, 'g').c_str(), "pw", {7}, server.GetInternalID()));
    // Received would be content with the first query, so the wait is for a count of two.
    ASSERT_TRUE(net.RunUntil([&] { return net.WithId(0, ID_DATABASE_QUERY_REQUEST).size() == 2; }));
    BitStream second(net.WithId(0, ID_DATABASE_QUERY_REQUEST)[1].data.data(), net.WithId(0, ID_DATABASE_QUERY_REQUEST)[1].data.size());
    // Skips the identifier and the tag: 8 + 3 x 8 = 32 bits.
    second.IgnoreBits(32);
    EXPECT_EQ(ReadText(second, kMaxTableName), std::string(31, 'g'));
    EXPECT_TRUE(Bit(second));
    EXPECT_EQ(ReadText(second, kMaxTablePassword), "pw");
    EXPECT_EQ(U8(second), 0);
    EXPECT_EQ(U8(second), 0);
    // One row id, then the id itself in four bytes.
    EXPECT_EQ(U8(second), 1);
    EXPECT_EQ(U32(second), 7u);
}

TEST_F(DatabaseFixture, RowUpdateAndRemovalLayouts)
{
    // The text is padded with zeros to 32 bytes, and the cell must carry all of them.
    const char ips[32] = "10.0.0.2";
    const CellUpdate cells[] = {
        {"NAT", NUMERIC, Cell::Number(1)},
        {"Game name", STRING, Cell::Text("Duel")},
        {"IP address", BINARY, Cell::Bytes(ips, 32)},
    };
    ASSERT_TRUE(database.UpdateRow(tag, "SpaceRace", nullptr, RUM_UPDATE_OR_ADD_ROW, true, 99, cells, 3, server.GetInternalID()));
    BitStream s = Received(ID_DATABASE_UPDATE_ROW);
    // Received has already passed the identifier, so these 24 bits are just the tag.
    s.IgnoreBits(24);
    EXPECT_EQ(ReadText(s, kMaxTableName), "SpaceRace");
    EXPECT_FALSE(Bit(s));
    EXPECT_EQ(U8(s), RUM_UPDATE_OR_ADD_ROW);
    // Carries the true passed ahead of 99; the row id comes next.
    EXPECT_TRUE(Bit(s));
    EXPECT_EQ(U32(s), 99u);
    ASSERT_EQ(U8(s), 3);
    for (const CellUpdate& expected : cells)
    {
        EXPECT_EQ(ReadText(s, kMaxColumnName), expected.columnName);
        // The type precedes the value because Deserialize needs it to know how to read the cell.
        const uint8_t type = U8(s);
        EXPECT_EQ(type, expected.columnType);
        Cell cell;
        ASSERT_TRUE(cell.Deserialize(s, static_cast<ColumnType>(type)));
        EXPECT_EQ(cell.number, expected.cell.number);
        EXPECT_EQ(cell.text, expected.cell.text);
    }

    ASSERT_TRUE(database.RemoveRow("SpaceRace", nullptr, 99, server.GetInternalID()));
    BitStream r = Received(ID_DATABASE_REMOVE_ROW);
    // A removal carries no version tag: the table name follows the identifier directly.
    EXPECT_EQ(ReadText(r, kMaxTableName), "SpaceRace");
    EXPECT_FALSE(Bit(r));
    EXPECT_EQ(U32(r), 99u);
}

TEST_F(DatabaseFixture, QueryReplyTableReachesTheUser)
{
    Table table;
    table.columns = {{"NAT", NUMERIC}, {"Game name", STRING}, {"IP address", BINARY}};
    // The address is 9 characters and 7 zeros, 16 bytes. Its length is given explicitly, so the
    // zeros must survive the trip; the two bytes after "Lobby " are one UTF-8 letter.
    table.rows.push_back({5, {Cell::Number(0), Cell::Text("Lobby \xC3\xA9"), Cell::Bytes("127.0.0.1\0\0\0\0\0\0\0", 16)}});
    // A default Cell is an empty one, which must come back marked so and not as the number 0.
    table.rows.push_back({6, {Cell{}, Cell::Text(""), Cell::Bytes("", 0)}});
    BitStream reply;
    reply.WriteBigEndian(static_cast<uint8_t>(ID_DATABASE_QUERY_REPLY));
    table.Serialize(reply);
    server.Send(reply, HIGH_PRIORITY, RELIABLE_ORDERED, 0, client.GetInternalID(), false);
    ASSERT_TRUE(net.RunUntil([&] { return !net.WithId(1, ID_DATABASE_QUERY_REPLY).empty(); }));
    const TakenPacket p = net.WithId(1, ID_DATABASE_QUERY_REPLY)[0];
    // Starts after the one-byte identifier, which is not part of the table.
    BitStream s(p.data.data() + 1, p.data.size() - 1);
    Table back;
    ASSERT_TRUE(back.Deserialize(s));
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_EQ(back.ColumnIndex("Game name"), 1);
    EXPECT_EQ(back.rows[0].id, 5u);
    EXPECT_EQ(back.rows[0].cells[1].text, "Lobby \xC3\xA9");
    EXPECT_EQ(back.rows[0].cells[2].text.size(), 16u);
    EXPECT_TRUE(back.rows[1].cells[0].isEmpty);

    // Any cut of the reply fails cleanly.
    for (size_t cut = 0; cut + 1 < p.data.size() - 1; ++cut)
    {
        // For a table of n bytes, cut runs from 0 to n - 2.
        BitStream shortReply(p.data.data() + 1, cut);
        Table partial;
        EXPECT_FALSE(partial.Deserialize(shortReply)) << cut;
        // Rows read before the data ran out must not be left in the table.
        EXPECT_TRUE(partial.rows.empty());
    }
}

TEST(LightweightDatabaseClient, RefusesWhenNotAttached)
{
    LightweightDatabaseClient database;
    const LightweightDatabaseClient::VersionTag tag = {2, 0, 0};
    // Without a peer the plug-in has nothing to send through, so it must report failure.
    EXPECT_FALSE(database.QueryTable(tag, "t", nullptr, {}, UNASSIGNED_SYSTEM_ADDRESS));
    EXPECT_FALSE(database.RemoveRow("t", nullptr, 1, UNASSIGNED_SYSTEM_ADDRESS));
}
