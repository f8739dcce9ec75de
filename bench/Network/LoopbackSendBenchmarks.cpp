/*
 * Sends fixed batches of small messages over the loopback interface, once through two RakPeer
 * objects and once through two bare UDP sockets. Each iteration sends a batch and then polls the
 * receiver until the whole batch has arrived or the line has gone quiet. Neither path guarantees
 * delivery, so the item count is the number of messages that arrived, not the number sent. Both
 * sides use the same batch, payload and quiet time, which keeps the rates comparable.
 */
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "PlatformLayer/RakNet/MessageIdentifiers.h"
#include "PlatformLayer/RakNet/RakPeer.h"

namespace
{
constexpr int kBatch = 32;
constexpr int kPayload = 100;
// A batch counts what arrived once nothing came for this long.
constexpr uint64_t kQuietMs = 20;

void BM_LoopbackSendKestu(benchmark::State& state)
{
    using namespace RakNet;
    RakPeer server, client;
    // Port 0 lets the system choose a free port; the client then asks the server for the port it
    // really got.
    server.Startup(2, SocketDescriptor{0, "127.0.0.1"});
    server.SetMaximumIncomingConnections(2);
    client.Startup(1, SocketDescriptor{0, "127.0.0.1"});
    client.Connect("127.0.0.1", server.GetInternalID().port, nullptr, 0);
    bool connected = false;
    // Polls for at most 2000 ms. Both peers are drained, and each packet is handed back to the
    // peer that delivered it. The accepted flag is only ever set, so packets that follow it cannot
    // clear it.
    for (uint64_t start = GetTime(); !connected && GetTime() - start < 2000; RakSleep(1))
    {
        while (Packet* p = server.Receive())
            server.DeallocatePacket(p);
        while (Packet* p = client.Receive())
        {
            connected |= p->data[0] == ID_CONNECTION_REQUEST_ACCEPTED;
            client.DeallocatePacket(p);
        }
    }
    if (!connected)
    {
        state.SkipWithError("peers did not connect");
        return;
    }
    // The first byte is the message identifier and has to lie in the user range, since lower
    // values belong to the library's own messages. The other 99 bytes are zero.
    uint8_t payload[kPayload] = {ID_USER_PACKET_ENUM};
    const SystemAddress target = server.GetInternalID();
    int64_t received = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            client.Send(payload, kPayload, HIGH_PRIORITY, UNRELIABLE, 0, target, false);
        int got = 0;
        // Each arrival restarts the quiet period. A full batch ends the wait at once, while a lost
        // message costs an extra 20 ms of measured time.
        for (uint64_t last = GetTime(); got < kBatch && GetTime() - last < kQuietMs;)
            while (Packet* p = server.Receive())
            {
                ++got;
                last = GetTime();
                server.DeallocatePacket(p);
            }
        received += got;
    }
    state.SetItemsProcessed(received);
    client.Shutdown(0);
    server.Shutdown(0);
}
// Real time is used so that the rate also reflects time spent waiting, not just the processor time
// of this thread.
BENCHMARK(BM_LoopbackSendKestu)->Name("Network/LoopbackSend/kestu-unreliable")->UseRealTime();

int LoopbackSocket(sockaddr_in& bound)
{
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    // Asks for a 1 MiB receive buffer, far above the 32 * 100 = 3200 payload bytes of a batch, so
    // that a burst is unlikely to overflow it.
    const int size = 1 << 20;
    ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    // Clearing the address leaves the port at zero, so bind picks a free one and getsockname
    // writes the chosen port back for the caller to send to.
    bound = {};
    bound.sin_family = AF_INET;
    bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof bound;
    ::bind(s, reinterpret_cast<sockaddr*>(&bound), sizeof bound);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length);
    return s;
}

void BM_LoopbackSendRawUdp(benchmark::State& state)
{
    sockaddr_in receiverAddress, senderAddress;
    const int receiver = LoopbackSocket(receiverAddress);
    const int sender = LoopbackSocket(senderAddress);
    uint8_t payload[kPayload] = {RakNet::ID_USER_PACKET_ENUM};
    uint8_t buffer[1500];
    int64_t received = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            ::sendto(sender, payload, kPayload, 0, reinterpret_cast<sockaddr*>(&receiverAddress), sizeof receiverAddress);
        int got = 0;
        for (uint64_t last = RakNet::GetTime(); got < kBatch && RakNet::GetTime() - last < kQuietMs;)
        {
            sockaddr_in from;
            socklen_t fromLength = sizeof from;
            // The socket does not block: with nothing waiting the call returns -1 and the loop
            // spins until the quiet time runs out.
            if (::recvfrom(receiver, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength) > 0)
            {
                ++got;
                last = RakNet::GetTime();
            }
        }
        received += got;
    }
    state.SetItemsProcessed(received);
    ::close(sender);
    ::close(receiver);
}
BENCHMARK(BM_LoopbackSendRawUdp)->Name("Network/LoopbackSend/raw-udp")->UseRealTime();
} // namespace
