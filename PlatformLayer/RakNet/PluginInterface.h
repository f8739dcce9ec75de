#pragma once
#include <cstdint>

#include "PlatformLayer/RakNet/SystemAddress.h"

namespace RakNet
{
class RakPeer;
struct Packet;

enum PluginReceiveResult
{
    RR_CONTINUE_PROCESSING,          // the packet goes on to later plug-ins and the user
    RR_STOP_PROCESSING_AND_DEALLOCATE, // the plug-in consumed it
};

// Extends a peer: sees every packet before the user, every unconnected
// message the peer does not know, and runs on each of the peer's updates.
// Called on the thread that drives the peer.
class PluginInterface
{
public:
    virtual ~PluginInterface() = default;
    virtual void OnAttach(RakPeer& peer) { m_Peer = &peer; }
    virtual void OnDetach() { m_Peer = nullptr; }
    // The peer the plug-in is attached to; null when detached.
    RakPeer* GetAttachedPeer() const { return m_Peer; }
    virtual void Update() {}
    virtual PluginReceiveResult OnReceive(Packet&) { return RR_CONTINUE_PROCESSING; }
    // An unconnected message after its identifier byte; true when handled.
    virtual bool OnUnconnectedMessage(const SystemAddress&, uint8_t /*id*/, const uint8_t* /*data*/, uint32_t /*length*/) { return false; }

protected:
    RakPeer* m_Peer = nullptr;
};
} // namespace RakNet
