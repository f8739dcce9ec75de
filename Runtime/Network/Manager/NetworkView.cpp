/*
 * Keeps a networked object's view ID, owner and observed component, and carries that component's
 * state to and from a bit stream. On awake a view joins the manager's list of all views and
 * settles its scene view ID; AddToManager files it as synced or unsynced. PackState writes a
 * header and then the observed state, while UnpackState works on a packer its caller supplies.
 * Both choose a serialiser through KindOf, and the packer's direction decides whether values are
 * taken from the component or applied to it.
 */
#include "Runtime/Network/Manager/NetworkView.h"

#include "PlatformLayer/RakNet/BitStream.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/IPhysics.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Network/Manager/NetworkManager.h"
#include "Runtime/Network/Manager/RemoteCallInvocation.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Runtime/Network/StateMessageHeader.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Runtime/Scripting/ScriptingObjects.h"

namespace
{
// Awake mode bit 0: the view was loaded from a scene.
constexpr int kAwakeFromSceneLoadBit = 1;
// Tolerances passed to the packer with each vector and quaternion. Packing and unpacking share
// these constants, so both directions agree on them.
constexpr float kVectorTolerance = 1e-5f;
constexpr float kQuaternionTolerance = 1e-4f;

enum class ObservedKind
{
    kNone,
    kRigidbody,
    kTransform,
    kScript,
    kUnsupported,
};

// Classifies by inheritance, so a class derived from Transform or VurdelBehaviour gets its base's
// kind. The static_casts in the pack and unpack paths rely on this test having passed.
ObservedKind KindOf(const Kestu::Component* observed)
{
    if (observed == nullptr)
        return ObservedKind::kNone;
    if (observed->IsDerivedFrom(&NativeType::Rigidbody))
        return ObservedKind::kRigidbody;
    if (observed->IsDerivedFrom(&NativeType::Transform))
        return ObservedKind::kTransform;
    // The animation kind needs the animation-state module interface, which
    // no module of this program publishes: an animation counts as any other
    // class.
    if (observed->IsDerivedFrom(&NativeType::VurdelBehaviour))
        return ObservedKind::kScript;
    return ObservedKind::kUnsupported;
}
} // namespace

NetworkView::NetworkView(MemoryLabel label) : Behaviour(label), m_SyncNode(this), m_AllNode(this)
{
    // Zero stands for no known owner address; ForgetPlayers goes back to the same value.
    m_Owner.binaryAddress = 0;
}

NetworkView::~NetworkView() = default;

// Unlinks both nodes while the view still exists: the manager's lists link the nodes themselves,
// so one left behind would point into a destroyed view.
void NetworkView::MainThreadCleanup()
{
    m_SyncNode.RemoveFromList();
    m_AllNode.RemoveFromList();
    Super::MainThreadCleanup();
}

void NetworkView::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Unlinked first: a node already at the front cannot be inserted before itself.
    m_AllNode.RemoveFromList();
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->GetAllViews().push_front(m_AllNode);
    // The ID is settled before the level prefix is stamped below, because validation or allocation
    // replaces m_ViewID as a whole.
    if (GetGameObjectPtr() != nullptr && GetGameObjectPtr()->IsActive())
        SetupSceneViewID();
    // Transfer reads the prefix as 0, so a scene view receives the current one here. Mode 3 passes
    // the test, as 3 & 1 is 1; mode 2 gives 0 and leaves the prefix alone.
    if ((mode & kAwakeFromSceneLoadBit) != 0 && m_ViewID.isScene == 1)
    {
        if (NetworkManager* manager = GetNetworkManagerPtr())
            m_ViewID.levelPrefix = static_cast<uint32_t>(manager->GetCurrentLevelPrefix());
    }
}

void NetworkView::Reset()
{
    Super::Reset();
    // An observed component already chosen survives a reset; only an empty reference falls back to
    // the object's own Transform.
    if (m_Observed.Get() != nullptr)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
        m_Observed = PPtr<Kestu::Component>(gameObject->QueryComponent<Transform>());
}

// Files the view by its current mode. One node serves both lists, so it must leave its old list
// before joining the other, and a view is in at most one of them. Calling this again moves the
// view to the front.
void NetworkView::AddToManager()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    NetworkManager::ViewList& target = m_StateSynchronization != kNetworkStateSyncOff ? manager->GetSyncedViews() : manager->GetUnsyncedViews();
    m_SyncNode.RemoveFromList();
    target.push_front(m_SyncNode);
}

void NetworkView::RemoveFromManager() { m_SyncNode.RemoveFromList(); }

void NetworkView::SetStateSynchronization(int32_t mode)
{
    m_StateSynchronization = mode;
    // Only a listed view is refiled, so changing the mode of a view that was never added, or was
    // removed, does not add it.
    if (m_SyncNode.IsInList())
        AddToManager();
}

void NetworkView::ForgetPlayers()
{
    m_PlayerBits.ReleaseInitialStateSent();
    m_Owner.binaryAddress = 0;
}

// Settles the ID only while the world is not playing. An ID whose three fields are all 0 counts as
// unassigned and gets a new one; any nonzero field sends it to validation instead, so prefix 0, ID
// 7, isScene 1 is validated.
void NetworkView::SetupSceneViewID()
{
    if (IsWorldPlaying())
        return;
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    if (m_ViewID.id != 0 || m_ViewID.levelPrefix != 0 || m_ViewID.isScene != 0)
    {
        m_ViewID = manager->ValidateSceneViewID(*this, m_ViewID);
        return;
    }
    LogNetworkInfo(nullptr, "Allocating scene view ID to new object");
    m_ViewID = manager->NextSceneViewID();
}

void NetworkView::SetViewID(const NetworkViewID& viewID)
{
    LogNetworkDetail(nullptr, "Assigning a view ID: old view ID '%s', new view ID '%s'\n", m_ViewID.ToString().c_str(), viewID.ToString().c_str());
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr)
    {
        // The owner's address follows from who owns the new ID. This peer's own index gives its
        // internal ID; a server looks up the player's record and falls back to the unassigned
        // address; a client stores 0 for anyone else.
        const NetworkPlayer owner = manager->GetViewIDAllocator().FindOwner(viewID);
        if (owner == manager->GetPlayerIndex())
        {
            m_Owner = manager->GetPeer().GetInternalID();
        }
        else if (manager->GetPeerType() == kNetworkPeerServer)
        {
            const NetworkPlayerRecord* record = manager->GetPlayerList().FindPlayerByIndex(owner);
            m_Owner = record != nullptr ? record->address : RakNet::UNASSIGNED_SYSTEM_ADDRESS;
        }
        else
        {
            m_Owner.binaryAddress = 0;
        }
        m_PlayerBits.ResizeScope(manager->GetUsedInitIndices().size());
    }
    // Stored even without a manager, in which case the owner and player bits keep their old
    // values.
    m_ViewID = viewID;
}

// Returns whether the packer saw a change, or false when nothing could be packed. The header is
// written before the observed kind is acted on, so the stream is not empty on false: callers must
// go by the result, not by the stream's length.
bool NetworkView::PackState(RakNet::BitStream& stream, dynamic_array<uint8_t>* deltaWrite, const uint8_t* previousData,
                            int32_t previousSize, uint8_t identifier)
{
    Kestu::Component* observed = m_Observed.Get();
    const ObservedKind kind = KindOf(observed);
    NetworkManager* manager = GetNetworkManagerPtr();
    stream.Reset();
    const bool clientThroughProxy = manager != nullptr && manager->GetUseProxy() && manager->GetPeerType() == kNetworkPeerClient;
    const uint64_t now = manager != nullptr ? manager->GetPeer().TimeMs() : 0;
    WriteStateMessageHeader(stream, clientThroughProxy, now, identifier, m_ViewID);

    StatePacker packer(stream, deltaWrite, previousData, previousSize, false);
    NetworkMessageInfo info;
    info.viewID = m_ViewID;
    switch (kind)
    {
    case ObservedKind::kNone:
        return false;
    case ObservedKind::kRigidbody:
        return SerializeRigidbodyState(*observed, packer);
    case ObservedKind::kTransform:
        return PackTransformState(*observed, packer);
    case ObservedKind::kScript:
        return SerializeScriptState(*static_cast<VurdelBehaviour*>(observed), packer, info);
    case ObservedKind::kUnsupported:
        break;
    }
    LogNetworkError(this, "Network View synchronization of  %s is not supported. Pack the state manually from a script.",
                    observed->GetTypeRecord()->className);
    return false;
}

// Ignores the serialisers' results, since those report changes and matter only when packing.
void NetworkView::UnpackState(StatePacker& packer, const NetworkMessageInfo& info)
{
    Kestu::Component* observed = m_Observed.Get();
    switch (KindOf(observed))
    {
    case ObservedKind::kNone:
        LogNetworkMessage(this, "Receiving state for an object whose network view exists but the observed object no longer exists");
        return;
    case ObservedKind::kRigidbody:
        SerializeRigidbodyState(*observed, packer);
        return;
    case ObservedKind::kTransform:
        UnpackTransformState(*observed, packer);
        return;
    case ObservedKind::kScript:
        SerializeScriptState(*static_cast<VurdelBehaviour*>(observed), packer, info);
        return;
    case ObservedKind::kUnsupported:
        break;
    }
    LogNetworkError(this, "Network View synchronization error. Received packet but the observed class is not supported as a synchronization type");
}

// ---- Serialisers

bool SerializeRigidbodyState(Kestu::Component& rigidbody, StatePacker& packer)
{
    // Without the physics interface nothing is packed or read, and the result is false.
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return false;
    // The body is only declared here (networking does not link physics); it
    // is a component by single inheritance, so the pointer is the body's.
    Rigidbody& body = reinterpret_cast<Rigidbody&>(rigidbody);
    RigidbodyState state;
    // When writing, the state is filled from the body before the packer sees it; when reading, it
    // is applied only after the last field. The calls between fix the field order for both
    // directions, so a change of order must reach sender and receiver together.
    if (packer.IsWriting())
        physics->GetRigidbodyState(body, state);
    packer.SerializeVector3(state.position, kVectorTolerance);
    packer.SerializeQuaternion(state.rotation, kQuaternionTolerance);
    packer.SerializeVector3(state.velocity, kVectorTolerance);
    packer.SerializeVector3(state.angularVelocity, kVectorTolerance);
    if (packer.IsReading())
        physics->SetRigidbodyState(body, state);
    return packer.HasChanged();
}

// A transform's local position, rotation and scale through the packer, in
// their stored order, whichever way it runs.
void SerializeLocalTRS(StatePacker& packer, Vector3f& position, Quaternionf& rotation, Vector3f& scale)
{
    packer.SerializeVector3(position, kVectorTolerance);
    packer.SerializeQuaternion(rotation, kQuaternionTolerance);
    packer.SerializeVector3(scale, kVectorTolerance);
}

bool PackTransformState(Kestu::Component& component, StatePacker& packer)
{
    Transform& transform = static_cast<Transform&>(component);
    Vector3f position = transform.GetLocalPosition();
    Quaternionf rotation = transform.GetLocalRotation();
    Vector3f scale = transform.GetLocalScale();
    SerializeLocalTRS(packer, position, rotation, scale);
    return packer.HasChanged();
}

void UnpackTransformState(Kestu::Component& component, StatePacker& packer)
{
    // Starting from the current values means that any part the packer leaves untouched is set back
    // unchanged.
    Transform& transform = static_cast<Transform&>(component);
    Vector3f position = transform.GetLocalPosition();
    Quaternionf rotation = transform.GetLocalRotation();
    Vector3f scale = transform.GetLocalScale();
    SerializeLocalTRS(packer, position, rotation, scale);
    transform.SetLocalTRS(position, rotation, scale);
}

bool SerializeScriptState(VurdelBehaviour& script, StatePacker& packer, const NetworkMessageInfo& info)
{
    GameObject* gameObject = script.GetGameObjectPtr();
    ScriptingObjectPtr instance = script.GetInstance();
    ScriptingMethodPtr method = script.GetMethod(kScriptCacheOnSerializeNetworkView);
    ScriptingClassPtr bitStreamClass = GetCoreModuleScriptingClasses().bitStream;
    // If any piece is missing the script is not run, and the result is whatever the packer had
    // already recorded.
    if (gameObject == nullptr || !gameObject->IsActive() || instance == nullptr || method == nullptr || bitStreamClass == nullptr)
        return packer.HasChanged();
    ScriptingObjectPtr stream = ScriptingObjectNew(bitStreamClass);
    if (stream == nullptr)
        return packer.HasChanged();
    // The managed stream reaches the packer through this pointer; the packer itself still belongs
    // to the caller.
    ScriptingObjectSetCachedPtr(stream, &packer);
    ScriptMethodCall call;
    call.InitWithTarget(instance, method);
    call.m_LogException = 1;
    call.m_ContextInstanceID = script.GetInstanceID();
    call.AddObject(stream);
    // The script method may take the stream alone or the stream and the message info; any
    // parameter count other than 2 passes just the stream. The struct is handed over by address,
    // so this copy has to live until Invoke returns.
    NetworkMessageInfo value = info;
    if (ScriptingMethodGetParamCount(method) == 2)
        call.AddStruct(&value);
    // The exception is received here but not examined: control goes on to clear the stream's
    // pointer, and the result still comes from the packer.
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
    // The managed stream outlives the call: it must not reach a packer that is gone.
    ScriptingObjectSetCachedPtr(stream, nullptr);
    return packer.HasChanged();
}

namespace
{
// A view ID as stored: its ID and type; the level prefix is the scene's
// and is set on awake.
struct StoredNetworkViewID
{
    static const char* GetTypeString() { return "NetworkViewID"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Type, "m_Type");
    }
    uint32_t m_ID = 0;
    uint32_t m_Type = 0;
};
} // namespace

template <class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    // Filled from the live ID before the transfer, so that a write emits the current values.
    StoredNetworkViewID stored;
    stored.m_ID = m_ViewID.id;
    stored.m_Type = static_cast<uint32_t>(m_ViewID.isScene);
    transfer.Transfer(stored, "m_ViewID", kMetaFlagRecorded0x10);
    // Only a read copies back. A stored ID 7 of type 1 becomes prefix 0, ID 7, isScene 1, and the
    // prefix stays 0 until AwakeAfterLoad sets it.
    if (TransferFunction::IsReading())
        m_ViewID = NetworkViewID{0, stored.m_ID, static_cast<int32_t>(stored.m_Type)};
}

KESTU_IMPLEMENT_TRANSFER(NetworkView)

KESTU_REGISTER_NATIVE_CLASS(NetworkView, {.initCallback = &InstallRemoteCallHook, .cleanupCallback = &RemoveRemoteCallHook});
