#pragma once
#include <cstdint>

#include "PlatformLayer/RakNet/SystemAddress.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Network/NetworkTypes.h"
#include "Runtime/Network/NetworkViewPlayerBits.h"

namespace RakNet
{
class BitStream;
}
class NetworkManager;
class StatePacker;
class VurdelBehaviour;

// How a view's state travels.
enum NetworkStateSynchronization : int32_t
{
    kNetworkStateSyncOff = 0,        // remote calls only
    kNetworkStateSyncReliableDelta = 1,
    kNetworkStateSyncUnreliable = 2, // full state every time, no delta buffers
};

// The component that makes a game object networked: its view ID (the same
// on every peer) addresses remote calls, and the state of its observed
// component is sent at the manager's send rate. It keeps the per-player
// scope and initial-state bits and the last sent and received state for
// delta compression. The views link themselves into the manager's lists.
// Main thread.
class NetworkView : public Behaviour
{
    KESTU_DECLARE_NATIVE_CLASS(NetworkView, Behaviour)
    KESTU_DECLARE_TRANSFER()

public:
    explicit NetworkView(MemoryLabel label);
    ~NetworkView() override;

    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Writes one state message (identifier 127 or 128) into the stream;
    // true when the serialiser emitted any value.
    bool PackState(RakNet::BitStream& stream, dynamic_array<uint8_t>* deltaWrite, const uint8_t* previousData,
                   int32_t previousSize, uint8_t identifier);
    // Reads a state into the observed component (after the message front).
    void UnpackState(StatePacker& packer, const NetworkMessageInfo& info);

    bool IsInScope(int32_t index) { return m_PlayerBits.IsInScope(m_ViewID, index); }
    void SetScope(int32_t index, bool inScope) { m_PlayerBits.SetScope(m_ViewID, index, inScope); }
    void SetInitialStateSent(int32_t index, bool sent) { m_PlayerBits.SetInitialStateSent(index, sent); }
    bool InitialStateSent(int32_t index) const { return m_PlayerBits.InitialStateSent(index); }
    NetworkViewPlayerBits& GetPlayerBits() { return m_PlayerBits; }

    // A view ID given at run time: the owner's address follows from it.
    void SetViewID(const NetworkViewID& viewID);
    const NetworkViewID& GetViewID() const { return m_ViewID; }
    // Outside play, a valid scene view ID.
    void SetupSceneViewID();
    // Loading sets the stored ID as it is.
    void SetStoredViewID(const NetworkViewID& viewID) { m_ViewID = viewID; }

    Kestu::Component* GetObserved() const { return m_Observed.Get(); }
    void SetObserved(Kestu::Component* observed) { m_Observed = PPtr<Kestu::Component>(observed); }
    int32_t GetStateSynchronization() const { return m_StateSynchronization; }
    // Moves the view between the synchronised and the other list while it
    // is added.
    void SetStateSynchronization(int32_t mode);
    int32_t GetGroup() const { return m_Group; }
    void SetGroup(int32_t group) { m_Group = group; }
    const RakNet::SystemAddress& GetOwnerAddress() const { return m_Owner; }
    void SetOwnerAddress(const RakNet::SystemAddress& owner) { m_Owner = owner; }
    bool GetInitialStateReceived() const { return m_InitialStateReceived; }
    void SetInitialStateReceived(bool received) { m_InitialStateReceived = received; }
    dynamic_array<uint8_t>& GetLastSentState() { return m_LastSentState; }
    dynamic_array<uint8_t>& GetLastReceivedState() { return m_LastReceivedState; }

    // At disconnect: nobody has had any state and no owner is known.
    void ForgetPlayers();

    ListNode<NetworkView>& GetSyncListNode() { return m_SyncNode; }
    ListNode<NetworkView>& GetAllViewsNode() { return m_AllNode; }

private:
    NetworkViewID m_ViewID;
    PPtr<Kestu::Component> m_Observed;
    RakNet::SystemAddress m_Owner;
    int32_t m_Group = 0;
    int32_t m_StateSynchronization = kNetworkStateSyncReliableDelta;
    dynamic_array<uint8_t> m_LastSentState;
    dynamic_array<uint8_t> m_LastReceivedState;
    NetworkViewPlayerBits m_PlayerBits;
    ListNode<NetworkView> m_SyncNode;
    ListNode<NetworkView> m_AllNode;
    bool m_InitialStateReceived = false;
};

// The per-kind serialisers; each answers whether the packer emitted a value
// (reading: whether the read changed anything is not asked).
bool SerializeRigidbodyState(Kestu::Component& rigidbody, StatePacker& packer);
bool PackTransformState(Kestu::Component& transform, StatePacker& packer);
void UnpackTransformState(Kestu::Component& transform, StatePacker& packer);
// Calls the script's "OnSerializeNetworkView" with a BitStream over the
// packer; nothing for an inactive script or one without the method.
bool SerializeScriptState(VurdelBehaviour& script, StatePacker& packer, const NetworkMessageInfo& info);
