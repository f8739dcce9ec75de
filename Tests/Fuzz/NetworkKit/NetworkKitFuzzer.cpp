// Arbitrary bytes as networking-kit input. The first byte picks the reader:
// a datagram from a stranger to a listening peer, a datagram of a
// connection's reliability layer, a remote-procedure packet, or a reply
// table with a compressed string and an address. Nothing may crash, hang or
// leak. KESTU_FUZZ_SEED_DIR names a folder it first fills with what the kit's
// own writers put out for each reader.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/InMemoryTransport.h"
#include "PlatformLayer/RakNet/MessageIdentifiers.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "PlatformLayer/RakNet/ReliableChannel.h"
#include "PlatformLayer/RakNet/StringCompressor.h"
#include "PlatformLayer/RakNet/Table.h"
#include "Tests/Fuzz/SeedFile.h"

namespace
{
using namespace RakNet;

// The target of the packets in RemoteProcedurePacket. It reads one big-endian int32, the same
// argument that WriteProcedureSeeds writes.
void Procedure(RPCParameters* p)
{
    // The argument length is given in bits and rounded up to whole bytes: 32 bits make 4 bytes, 33
    // make 5.
    BitStream args(p->input, (p->numberOfBitsOfData + 7) / 8);
    int32_t value = 0;
    args.ReadBigEndian(value);
}

void DatagramToPeer(const uint8_t* data, size_t size)
{
    InMemoryNetwork network;
    RakPeer peer;
    peer.SetTransport(network.CreateTransport());
    // The peer takes its time from the network's clock, so the Advance calls below move it on
    // without any real waiting.
    peer.SetClock(network.Clock());
    peer.Startup(4, SocketDescriptor{});
    peer.SetMaximumIncomingConnections(4);
    peer.SetIncomingPassword("pw", 2);
    // A second transport on the same network. It has made no connection to the peer, so its
    // datagram arrives unannounced.
    std::unique_ptr<Transport> stranger = network.CreateTransport();
    SystemAddress strangerAddress;
    stranger->Open(0, nullptr, strangerAddress);
    stranger->Send(peer.GetInternalID(), data, static_cast<uint32_t>(size));
    // Moves the clock on by 600 in three steps and empties the receive queue after each. Every
    // packet taken from Receive goes back to the peer through DeallocatePacket.
    for (int step = 0; step < 3; ++step)
    {
        network.Clock().Advance(200);
        while (Packet* packet = peer.Receive())
            peer.DeallocatePacket(packet);
    }
}

void DatagramToChannel(const uint8_t* data, size_t size)
{
    ReliableChannel channel;
    auto ignore = [](const uint8_t*, uint32_t) {};
    const uint8_t message[] = {200};
    // One reliable message goes out first, so that an acknowledgement in the input can find
    // something outstanding. Its datagram is dropped by the callback.
    channel.Send(message, 1, RELIABLE_ORDERED, 0, 0, ignore);
    channel.Receive(data, static_cast<uint32_t>(size), ignore);
    // Runs after Receive, so it works on whatever state the input left in the channel.
    channel.Update(50, ignore);
}

void RemoteProcedurePacket(const uint8_t* data, size_t size)
{
    RakPeer peer;
    peer.RegisterAsRemoteProcedureCall("f", Procedure);
    // The packet goes straight to the handler: this peer has no transport and is not started, and
    // the sender is the unassigned address.
    peer.HandleRPCPacket(data, static_cast<uint32_t>(size), UNASSIGNED_SYSTEM_ADDRESS);
}

void ReplyTable(const uint8_t* data, size_t size)
{
    BitStream stream(data, size);
    Table table;
    table.Deserialize(stream);
    // Rewinds to the first bit, so the same bytes are tried again as a string followed by an
    // address, whatever the table reader made of them. A seed therefore needs to be well formed in
    // only one of the two ways.
    stream.ResetReadPointer();
    std::string text;
    StringCompressor::Instance().DecodeString(text, 4096, stream);
    SystemAddress address;
    address.Deserialize(stream);
}

// The values are the first byte of an input, taken modulo 4: a byte of 6 selects kProcedure.
// Changing a value changes what existing inputs mean, and a further reader needs a larger modulus
// as well as a case in LLVMFuzzerTestOneInput.
enum Reader : uint8_t
{
    kToPeer = 0,
    kToChannel = 1,
    kProcedure = 2,
    kReplyTable = 3,
};

std::vector<uint8_t> Input(Reader reader, const uint8_t* data, size_t size)
{
    // The braces make a vector holding the one reader byte; parentheses would make a vector of
    // that many zero bytes.
    std::vector<uint8_t> input{reader};
    input.insert(input.end(), data, data + size);
    return input;
}

std::vector<uint8_t> Input(Reader reader, const BitStream& stream) { return Input(reader, stream.GetData(), stream.GetNumberOfBytesUsed()); }

void WriteOfflineSeeds(const std::string& folder)
{
    const uint8_t guid[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Offline
    {
        const char* name;
        uint8_t id;
        size_t extra; // bytes after the GUID-sized word
    };
    const Offline messages[] = {
        {"ping", ID_UNCONNECTED_PING, 0},
        {"ping-open", ID_UNCONNECTED_PING_OPEN_CONNECTIONS, 0},
        {"pong", ID_PONG, 0},
        {"open-request", ID_OPEN_CONNECTION_REQUEST, 0},
        {"open-reply", ID_OPEN_CONNECTION_REPLY, 8},
        {"request", ID_CONNECTION_REQUEST, 32},
        {"accepted", ID_CONNECTION_REQUEST_ACCEPTED, 6},
        {"refused", ID_INVALID_PASSWORD, 0},
    };
    for (const Offline& m : messages)
    {
        // Offline marker, message identifier, eight bytes of GUID, then the filler. The "request"
        // seed is 2 + 8 + 32 = 42 bytes, or 43 in the file with the reader byte in front.
        std::vector<uint8_t> datagram{kDatagramOffline, m.id};
        datagram.insert(datagram.end(), guid, guid + sizeof guid);
        datagram.insert(datagram.end(), m.extra, 0x5a);
        WriteSeedFile(folder, std::string("peer-") + m.name, Input(kToPeer, datagram.data(), datagram.size()));
    }
}

void WriteChannelSeeds(const std::string& folder)
{
    const PacketReliability kinds[] = {UNRELIABLE, UNRELIABLE_SEQUENCED, RELIABLE, RELIABLE_ORDERED};
    ReliableChannel channel;
    std::vector<std::vector<uint8_t>> datagrams;
    // Copies the bytes into the list, so they stay available after the callback returns.
    auto keep = [&datagrams](const uint8_t* d, uint32_t n) { datagrams.emplace_back(d, d + n); };
    const uint8_t message[] = {ID_USER_PACKET_ENUM, 'h', 'i'};
    for (PacketReliability kind : kinds)
        channel.Send(message, sizeof message, kind, 2, 0, keep);
    // The other side's acknowledgements of the reliable ones.
    ReliableChannel other;
    auto ignore = [](const uint8_t*, uint32_t) {};
    // The callback must not be keep here: appending to datagrams while this loop walks it could
    // invalidate the loop's iterators.
    for (const std::vector<uint8_t>& d : datagrams)
        other.Receive(d.data(), static_cast<uint32_t>(d.size()), ignore);
    // With the loop over, keep can append again. What Update sends lands behind the datagrams of
    // the first channel and so gets the higher seed numbers.
    other.Update(10, keep);
    for (size_t i = 0; i < datagrams.size(); ++i)
        WriteSeedFile(folder, "channel-" + std::to_string(i), Input(kToChannel, datagrams[i].data(), datagrams[i].size()));
}

void WriteProcedureSeeds(const std::string& folder)
{
    // Seed 0 starts at the procedure identifier; seed 1 has nine bytes before it, the timestamp
    // identifier and a 64-bit time.
    for (int timestamped = 0; timestamped < 2; ++timestamped)
    {
        BitStream packet;
        if (timestamped)
        {
            packet.WriteBigEndian(static_cast<uint8_t>(ID_TIMESTAMP));
            packet.WriteBigEndian(uint64_t{123456});
        }
        packet.WriteBigEndian(static_cast<uint8_t>(ID_RPC));
        // The name has to match the one RemoteProcedurePacket registers, or the seed would not
        // reach Procedure.
        StringCompressor::Instance().EncodeString("f", 1, 256, packet);
        BitStream args;
        args.WriteBigEndian(int32_t{42});
        // The argument length goes ahead of the arguments and counts bits: 32 for the single
        // int32.
        packet.WriteBigEndian(args.GetNumberOfBitsUsed());
        packet.Write(args);
        WriteSeedFile(folder, "procedure-" + std::to_string(timestamped), Input(kProcedure, packet));
    }
}

void WriteTableSeeds(const std::string& folder)
{
    Table table;
    table.columns = {{"name", STRING}, {"players", NUMERIC}, {"data", BINARY}};
    table.rows.push_back({7, {Cell::Text("a game"), Cell::Number(3), Cell::Bytes("\x01\x02", 2)}});
    // Default-made cells beside a negative fraction, so the seed covers rows with gaps as well as
    // the full row above.
    table.rows.push_back({9, {Cell{}, Cell::Number(-1.5), Cell{}}});
    BitStream stream;
    table.Serialize(stream);
    WriteSeedFile(folder, "table", Input(kReplyTable, stream));
    BitStream text;
    // String first, then address, as ReplyTable reads them after its rewind; the limit of 4096 is
    // the one it decodes with.
    StringCompressor::Instance().EncodeString("a compressed text", 17, 4096, text);
    SystemAddress address;
    address.SetBinaryAddress("127.0.0.1");
    address.port = 23466;
    address.Serialize(text);
    WriteSeedFile(folder, "text-and-address", Input(kReplyTable, text));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* seeds = std::getenv("KESTU_FUZZ_SEED_DIR"))
    {
        WriteOfflineSeeds(seeds);
        WriteChannelSeeds(seeds);
        WriteProcedureSeeds(seeds);
        WriteTableSeeds(seeds);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The extra one is the reader byte, so the body can be anything from empty to a full
    // kMaxDatagramSize.
    if (size < 1 || size > kMaxDatagramSize + 1)
        return 0;
    const uint8_t* body = data + 1;
    const size_t bodySize = size - 1;
    switch (data[0] % 4)
    {
    case kToPeer: DatagramToPeer(body, bodySize); break;
    case kToChannel: DatagramToChannel(body, bodySize); break;
    case kProcedure: RemoteProcedurePacket(body, bodySize); break;
    // After the modulo only kReplyTable is left for this branch.
    default: ReplyTable(body, bodySize); break;
    }
    return 0;
}
