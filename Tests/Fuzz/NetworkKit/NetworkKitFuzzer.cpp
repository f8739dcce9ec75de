// Arbitrary bytes as networking-kit input. The first byte picks the reader:
// a datagram from a stranger to a listening peer, a datagram of a
// connection's reliability layer, a remote-procedure packet, or a reply
// table with a compressed string and an address. Nothing may crash, hang or
// leak.
#include <cstdint>
#include <memory>
#include <string>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/InMemoryTransport.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "PlatformLayer/RakNet/ReliableChannel.h"
#include "PlatformLayer/RakNet/StringCompressor.h"
#include "PlatformLayer/RakNet/Table.h"

namespace
{
using namespace RakNet;

void Procedure(RPCParameters* p)
{
    BitStream args(p->input, (p->numberOfBitsOfData + 7) / 8);
    int32_t value = 0;
    args.ReadBigEndian(value);
}

void DatagramToPeer(const uint8_t* data, size_t size)
{
    InMemoryNetwork network;
    RakPeer peer;
    peer.SetTransport(network.CreateTransport());
    peer.SetClock(network.Clock());
    peer.Startup(4, SocketDescriptor{});
    peer.SetMaximumIncomingConnections(4);
    peer.SetIncomingPassword("pw", 2);
    std::unique_ptr<Transport> stranger = network.CreateTransport();
    SystemAddress strangerAddress;
    stranger->Open(0, nullptr, strangerAddress);
    stranger->Send(peer.GetInternalID(), data, static_cast<uint32_t>(size));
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
    channel.Send(message, 1, RELIABLE_ORDERED, 0, 0, ignore);
    channel.Receive(data, static_cast<uint32_t>(size), ignore);
    channel.Update(50, ignore);
}

void RemoteProcedurePacket(const uint8_t* data, size_t size)
{
    RakPeer peer;
    peer.RegisterAsRemoteProcedureCall("f", Procedure);
    peer.HandleRPCPacket(data, static_cast<uint32_t>(size), UNASSIGNED_SYSTEM_ADDRESS);
}

void ReplyTable(const uint8_t* data, size_t size)
{
    BitStream stream(data, size);
    Table table;
    table.Deserialize(stream);
    stream.ResetReadPointer();
    std::string text;
    StringCompressor::Instance().DecodeString(text, 4096, stream);
    SystemAddress address;
    address.Deserialize(stream);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > kMaxDatagramSize + 1)
        return 0;
    const uint8_t* body = data + 1;
    const size_t bodySize = size - 1;
    switch (data[0] % 4)
    {
    case 0: DatagramToPeer(body, bodySize); break;
    case 1: DatagramToChannel(body, bodySize); break;
    case 2: RemoteProcedurePacket(body, bodySize); break;
    default: ReplyTable(body, bodySize); break;
    }
    return 0;
}
