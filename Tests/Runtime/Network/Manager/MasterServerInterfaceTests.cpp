/*
 * Drives a MasterServerInterface against a scripted master server over an in-memory network. A
 * test registers a host or queries the host list, then Run steps frames, the interface and the
 * server in turn, so requests reach the server's Pump and its answers come back as rows,
 * identifiers and script events. Other tests skip the network and hand a built packet straight to
 * HandlePacket. Results are read from the interface, the captured log, the script calls of a
 * listener object and the identifiers the server recorded. Time seen by the interface is the
 * file's own counter, which moves only when a test moves it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/MessageIdentifiers.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "PlatformLayer/RakNet/Table.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Network/Manager/MasterServerInterface.h"
#include "Tests/Support/Network/NetworkWorldTest.h"
#include "Tests/Support/Network/ServicePeer.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

using namespace RakNet;

namespace
{
// Shared by every test in the file through TestClock, so SetUp puts it back to 1000. Without that,
// a test that steps it forward would change the starting time of the next one.
time_t s_Now = 1000;
time_t TestClock() { return s_Now; }

// A master server on the in-memory network: it records what arrives and
// answers a row update with 200 and a query with the table it is given.
struct TestMasterServer : ServicePeer
{
    // Holds the first byte of each packet in order of arrival. Connection notices are recorded
    // too, so an empty list means that nobody even connected.
    std::vector<uint8_t> received;
    Table hosts;
    // Sent as big-endian bytes after the 200; a registration has succeeded when GetHostIdentifier
    // returns this number.
    uint32_t identifier = 7;

    using ServicePeer::ServicePeer;
    // Reads until the queue is empty, so several requests that arrived in one frame are all
    // answered in one call.
    void Pump()
    {
        while (Packet* packet = peer.Receive())
        {
            const uint8_t id = packet->data[0];
            received.push_back(id);
            BitStream answer;
            if (id == ID_DATABASE_UPDATE_ROW)
            {
                answer.WriteBigEndian(uint8_t(200));
                answer.WriteBigEndian(identifier);
            }
            else if (id == ID_DATABASE_QUERY_REQUEST)
            {
                answer.WriteBigEndian(uint8_t(ID_DATABASE_QUERY_REPLY));
                hosts.Serialize(answer);
            }
            // An empty answer stands for "no reply": row removals and connection notices are
            // recorded above but nothing goes back for them.
            if (answer.GetNumberOfBitsUsed() > 0)
                peer.Send(answer, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet->systemAddress, false);
            // The packet is given back only after the answer has been sent, because the reply
            // takes its destination from it.
            peer.DeallocatePacket(packet);
        }
    }
    size_t Count(uint8_t id) const { return size_t(std::count(received.begin(), received.end(), id)); }
};

class MasterServerInterfaceTest : public NetworkWorldTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the server and the query peer below are built on its
        // network.
        NetworkWorldTest::SetUp();
        s_Now = 1000;
        master = std::make_unique<TestMasterServer>(net);
        msi = NewTestObject<MasterServerInterface>();
        msi->SetClock(&TestClock);
        // The query peer is separate from the manager's own peer, so it needs the in-memory
        // transport and network clock itself. Both are set before a test makes a query.
        msi->GetQueryPeer().SetTransport(net.CreateTransport());
        msi->GetQueryPeer().SetClock(net.Clock());
        msi->SetMasterServerAddress(master->Address());
        // The slot is how other network code finds the interface; the disconnect test relies on
        // it, as it never calls the interface to remove the row.
        SetGameManager(kManagerSlotMasterServerInterface, msi);
        listener = &MakeGameObject("Listener");
        AddScript(*listener, GetNetworkTestScripts().listener);
    }
    void TearDown() override
    {
        // The slot is emptied before the object is destroyed, so it never points at a dead
        // interface. The server then goes before the base tears down the network it was created
        // on.
        SetGameManager(kManagerSlotMasterServerInterface, nullptr);
        Object::DestroyObjectImmediately(msi);
        master.reset();
        NetworkWorldTest::TearDown();
    }
    // The interface is updated before the server is pumped, so an answer waits for a later pass. A
    // full exchange therefore needs several frames; the default of 20 leaves room for connecting,
    // asking and receiving.
    void Run(int frames = 20)
    {
        for (int i = 0; i < frames; ++i)
        {
            Frame();
            msi->UpdateNetworking();
            master->Pump();
            RunFrame();
        }
    }
    // Matches the whole recorded text including the argument: Heard("OnMasterServerEvent(3)")
    // counts "Listener:OnMasterServerEvent(3)" and not event 2 or 4.
    size_t Heard(const std::string& call) const { return size_t(std::count(ScriptCalls().begin(), ScriptCalls().end(), "Listener:" + call)); }

    // Host-list columns as the interface reads them: 4 NAT, 5 name, 6 and 7
    // players and limit, 8 password, 9 addresses, 10 port, 11 extra, 12 comment.
    static Table HostTable()
    {
        Table table;
        // The position decides the meaning, so these types must stay in step with the cells of
        // HostRow: index 5 is the name as text, index 9 the addresses as raw bytes.
        const ColumnType types[13] = {NUMERIC, NUMERIC, NUMERIC, NUMERIC, NUMERIC, STRING, NUMERIC,
                                      NUMERIC, NUMERIC, BINARY,  NUMERIC, STRING,  STRING};
        for (int i = 0; i < 13; ++i)
            table.columns.push_back({"c" + std::to_string(i), types[i]});
        return table;
    }
    static Table::Row HostRow(const std::string& name, const std::string& addresses)
    {
        Table::Row row;
        // The addresses are passed with their length, not as text, so the zero bytes inside them
        // survive. The extra column is left as an empty cell.
        row.cells = {Cell::Number(0),        Cell::Number(0), Cell::Number(0), Cell::Number(0),
                     Cell::Number(1),        Cell::Text(name), Cell::Number(3), Cell::Number(8),
                     Cell::Number(1),        Cell::Bytes(addresses.data(), addresses.size()),
                     Cell::Number(25000),    Cell(),           Cell::Text("hi")};
        return row;
    }

    std::unique_ptr<TestMasterServer> master;
    MasterServerInterface* msi = nullptr;
    GameObject* listener = nullptr;
};
} // namespace

TEST_F(MasterServerInterfaceTest, ARegistrationGetsItsIdentifierAndASecondWithinTwoSecondsIsIgnored)
{
    MakeServer();
    // Drops the calls made while the server started, so the counts below belong to the
    // registration alone.
    ScriptCalls().clear();
    msi->RegisterHost("kestu-arcade", "Race", "fast");
    Run();
    EXPECT_EQ(master->Count(ID_DATABASE_UPDATE_ROW), 1u);
    EXPECT_EQ(msi->GetHostIdentifier(), 7);
    EXPECT_TRUE(msi->IsRegistered());
    EXPECT_EQ(Heard("OnMasterServerEvent(3)"), 1u);
    EXPECT_EQ(msi->GetRowCells()[1].cell.text, "Race");
    EXPECT_EQ(msi->GetRowCells()[2].cell.number, 1.0) << "the server itself counts";

    // The clock now reads 1001, one second after the first registration and so inside the
    // two-second window. The count below stays at 1 although the call is otherwise the same.
    s_Now += 1;
    msi->RegisterHost("kestu-arcade", "Race", "fast");
    Run(5);
    EXPECT_EQ(master->Count(ID_DATABASE_UPDATE_ROW), 1u);
}

TEST_F(MasterServerInterfaceTest, TheNetworksDisconnectTakesTheRowAwayAndStopsTheQueryPeer)
{
    NetworkManager& server = MakeServer();
    msi->RegisterHost("kestu-arcade", "Race", "fast");
    // The query opens the second connection, the one of the query peer; the registration uses the
    // server's own peer. Both must be up for the test to show that both are ended.
    msi->QueryHostList("kestu-arcade");
    Run();
    ASSERT_TRUE(msi->IsRegistered());
    ASSERT_TRUE(msi->GetQueryPeer().IsActive());
    server.Disconnect(200);
    // Pumped directly, with no interface update in between, so the row removal must already have
    // been sent by Disconnect itself.
    master->Pump();
    EXPECT_EQ(master->Count(ID_DATABASE_REMOVE_ROW), 1u);
    EXPECT_FALSE(msi->IsRegistered());
    EXPECT_EQ(msi->GetHostIdentifier(), -1);
    EXPECT_FALSE(msi->GetQueryPeer().IsActive());
}

TEST_F(MasterServerInterfaceTest, ALostMasterServerIsRegisteredWithAgainByAServerAndReportedByAClient)
{
    NetworkManager& server = MakeServer();
    server.SetDebugLevel(1);
    msi->RegisterHost("kestu-arcade", "Race", "fast");
    Run();
    ASSERT_TRUE(msi->IsRegistered());
    ScriptCalls().clear();
    // Some time on, the connection goes without a word; the kit then
    // reports it lost.
    s_Now += 30;
    const uint8_t lost = ID_CONNECTION_LOST;
    // Both ends are closed with no notification, so neither side learns of it from the network.
    // The packet pushed in below is the server's only word of the loss.
    server.GetPeer().CloseConnection(master->Address(), false);
    master->peer.CloseConnection(AddressOf(server), false);
    server.GetPeer().PushBackPacket(master->Address(), UNASSIGNED_RAKNET_GUID, &lost, 1);
    Run();
    EXPECT_EQ(log.CountContaining("Connection with master server lost"), 0u);
    // The count covers the whole test: one attempt for the first registration and one after the
    // loss.
    EXPECT_EQ(log.CountContaining("Attempting to connect to master server at"), 2u) << "a new connection";
    EXPECT_EQ(master->Count(ID_DATABASE_UPDATE_ROW), 2u) << "the host's row is sent again once it is accepted";
    EXPECT_TRUE(msi->IsRegistered());
    EXPECT_EQ(Heard("OnDisconnectedFromMasterServer(20)"), 0u);

    // A client's query connection: scripts hear of it.
    server.Disconnect(0);
    // With the server stopped, the interface has no host to register again, so the next loss is
    // reported instead of repaired.
    Run(2);
    msi->QueryHostList("kestu-arcade");
    Run();
    ASSERT_TRUE(msi->GetQueryPeer().IsActive());
    // Pushed into the query peer this time, where the first half used the server's peer.
    msi->GetQueryPeer().PushBackPacket(master->Address(), UNASSIGNED_RAKNET_GUID, &lost, 1);
    Run(2);
    EXPECT_EQ(log.CountContaining("Connection with master server lost"), 1u);
    EXPECT_EQ(Heard("OnDisconnectedFromMasterServer(20)"), 1u);
}

TEST_F(MasterServerInterfaceTest, RegisteringWhileNotRunningIsRefused)
{
    MakeManager();
    ScriptCalls().clear();
    msi->RegisterHost("kestu-arcade", "Race", "");
    Run(5);
    EXPECT_EQ(log.CountContaining("It's not possible to register a host until it is running."), 1u);
    EXPECT_EQ(Heard("OnMasterServerEvent(2)"), 1u);
    // Even a bare connection would have left an entry, so the refusal comes before anything is
    // sent.
    EXPECT_TRUE(master->received.empty());
}

TEST_F(MasterServerInterfaceTest, AQueryReplacesTheHostListAndKeepsARowWithMalformedAddresses)
{
    MakeManager();
    // 32 zero bytes with eight characters copied to the front: the zeros behind the text end it,
    // and the second half starts with 0, which ends the list after one address.
    std::string two(32, '\0');
    std::memcpy(&two[0], "10.0.0.5", 8);
    master->hosts = HostTable();
    // The second row carries 20 address bytes, a size that is refused. The row itself must survive
    // with an empty address list.
    master->hosts.rows = {HostRow("First", two), HostRow("Odd", std::string(20, 'x'))};
    ScriptCalls().clear();
    msi->QueryHostList("kestu-arcade");
    Run();
    EXPECT_EQ(master->Count(ID_DATABASE_QUERY_REQUEST), 1u);
    EXPECT_EQ(Heard("OnMasterServerEvent(4)"), 1u);
    ASSERT_EQ(msi->GetHostList().size(), 2u);
    const HostData& first = msi->GetHostList()[0];
    EXPECT_EQ(first.gameName, "First");
    // The reply table has no such text in it, so the game type comes from the query that was made.
    EXPECT_EQ(first.gameType, "kestu-arcade");
    EXPECT_EQ(first.ipAddresses, (std::vector<std::string>{"10.0.0.5"})) << "stops at the slot starting with 0";
    EXPECT_EQ(first.port, 25000);
    EXPECT_EQ(first.playerLimit, 8);
    EXPECT_TRUE(first.passwordProtected);
    EXPECT_EQ(first.comment, "hi");
    EXPECT_TRUE(msi->GetHostList()[1].ipAddresses.empty());
    EXPECT_EQ(log.CountContaining("Malformed data inside IP information packet. Size was 20"), 1u);
}

TEST_F(MasterServerInterfaceTest, MasterServerPacketsFromAnotherAddressAreRefused)
{
    NetworkManager& server = MakeServer();
    ScriptCalls().clear();
    // Reads as a 200 with identifier 9, so an accepted packet would show up as 9 instead of -1.
    const std::vector<uint8_t> forged = {200, 0, 0, 0, 9};
    SystemAddress stranger;
    stranger.SetBinaryAddress("127.0.0.1");
    stranger.port = 4;
    server.GetPeer().PushBackPacket(stranger, UNASSIGNED_RAKNET_GUID, forged.data(), uint32_t(forged.size()));
    Packet packet;
    packet.systemAddress = stranger;
    packet.data = const_cast<uint8_t*>(forged.data());
    packet.length = uint32_t(forged.size());
    // The same bytes are offered twice, through the server's peer and directly, so the check must
    // hold on both ways in. The log is therefore expected at least once.
    msi->HandlePacket(packet);
    Run(3);
    EXPECT_EQ(msi->GetHostIdentifier(), -1);
    EXPECT_EQ(Heard("OnMasterServerEvent(3)"), 0u);
    EXPECT_GE(log.CountContaining("Refused a master server message 200 from 127.0.0.1|4"), 1u);
}

TEST_F(MasterServerInterfaceTest, ARedirectRepeatsTheQueryAtTheNewMasterServer)
{
    MakeManager();
    master->hosts = HostTable();
    // A redirect repeats the last query, so one has to be made and answered first.
    msi->QueryHostList("kestu-arcade");
    Run();
    ASSERT_EQ(master->Count(ID_DATABASE_QUERY_REQUEST), 1u);

    TestMasterServer second(net);
    second.hosts = HostTable();
    second.hosts.rows = {HostRow("Moved", std::string(16, '\0'))};
    BitStream redirect;
    redirect.WriteBigEndian(uint8_t(201));
    // The packet is the identifier followed by two addresses, and the first becomes the new master
    // server.
    for (const SystemAddress& address : {second.Address(), master->Address()})
    {
        uint8_t bytes[4];
        std::memcpy(bytes, &address.binaryAddress, 4);
        for (uint8_t byte : bytes)
            redirect.WriteBigEndian(uint8_t(~byte));
        redirect.WriteBigEndian(address.port);
    }
    Packet packet;
    // The redirect has to come from the current master server, since messages from other addresses
    // are refused.
    packet.systemAddress = master->Address();
    packet.data = redirect.GetData();
    packet.length = (redirect.GetNumberOfBitsUsed() + 7) / 8;
    msi->HandlePacket(packet);
    EXPECT_EQ(msi->GetMasterServerAddress(), second.Address());
    // Written out because Run pumps the fixture's first server, and the repeated query goes to the
    // second.
    for (int i = 0; i < 20; ++i)
    {
        Frame();
        msi->UpdateNetworking();
        second.Pump();
        RunFrame();
    }
    EXPECT_EQ(second.Count(ID_DATABASE_QUERY_REQUEST), 1u);
    ASSERT_EQ(msi->GetHostList().size(), 1u);
    EXPECT_EQ(msi->GetHostList()[0].gameName, "Moved");
}

TEST_F(MasterServerInterfaceTest, PeriodicUpdatesGoOnlyWhenTheRowChanged)
{
    MakeServer(4);
    msi->RegisterHost("kestu-arcade", "Race", "");
    Run();
    ASSERT_EQ(master->Count(ID_DATABASE_UPDATE_ROW), 1u);
    // Eleven seconds pass so that a periodic update comes due, which leaves the unchanged row as
    // the reason nothing is sent.
    s_Now += 11;
    Run(3);
    EXPECT_EQ(master->Count(ID_DATABASE_UPDATE_ROW), 1u) << "an unchanged row is not sent";
    // A dedicated server is not counted among its players.
    msi->SetDedicatedServer(true);
    // The clock stays at 1011, so the changed row goes out without a further wait.
    Run(3);
    EXPECT_EQ(master->Count(ID_DATABASE_UPDATE_ROW), 2u);
    // The player count drops from the server's own 1 to 0, while the limit stays at the 4 given to
    // MakeServer.
    EXPECT_EQ(msi->GetRowCells()[2].cell.number, 0.0);
    EXPECT_EQ(msi->GetRowCells()[3].cell.number, 4.0);
}

TEST_F(MasterServerInterfaceTest, ATextMessageIsLoggedUnlessItIsEmpty)
{
    MakeManager();
    // The length is signed on the wire. Zero and -3 come with no text behind them, so neither may
    // be used as a count of bytes to read.
    for (int32_t length : {5, 0, -3})
    {
        BitStream message;
        message.WriteBigEndian(uint8_t(202));
        message.WriteBigEndian(length);
        if (length > 0)
            message.Write("hello", 5);
        Packet packet;
        packet.systemAddress = master->Address();
        packet.data = message.GetData();
        // Rounds bits up to whole bytes: "hello" gives 8 + 32 + 40 = 80 bits, and 87 / 8 is 10.
        packet.length = (message.GetNumberOfBitsUsed() + 7) / 8;
        msi->HandlePacket(packet);
    }
    EXPECT_EQ(log.CountContaining("Message from master server: hello"), 1u);
    // The shorter text would match an empty message as well, so a count of 1 shows that the other
    // two lengths logged nothing.
    EXPECT_EQ(log.CountContaining("Message from master server"), 1u);
}
