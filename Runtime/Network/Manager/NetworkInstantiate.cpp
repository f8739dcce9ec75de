/*
 * Builds, sends and carries out the call that clones a prefab on all peers. A client sends the
 * packed arguments to its server, while a server clones locally first and then relays them. On
 * receipt the arguments are unpacked, the GUID is looked up in the manager's prefab map, and the
 * clone gets its view IDs before it awakes and its script callbacks after. Packing and unpacking
 * share one routine, so the two sides cannot drift apart in layout.
 */
#include "Runtime/Network/Manager/NetworkInstantiate.h"

#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Core/GameObjects/Cloning/CloneObject.h"
#include "Runtime/Core/GameObjects/Cloning/TempRemapTable.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Network/Manager/NetworkManager.h"
#include "Runtime/Network/Manager/NetworkView.h"
#include "Runtime/Network/Manager/RemoteCallInvocation.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Runtime/Network/RemoteCallRelay.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"

namespace
{
const char* const kInstantiateCallName = "__RPCNetworkInstantiate";
// Every packed view ID takes at least this many bits.
constexpr uint32_t kMinimumViewIDBits = 16;
// Also the largest value the one-byte index field can hold, so the component indices that can be
// named run from 0 to 254.
constexpr int kCloneWholeObject = 255;
constexpr int32_t kModeEveryoneBuffered = 6;

// Group, GUID words, component index, position, rotation, the view IDs:
// the one layout both sides use.
bool SerializeInstantiate(StatePacker& packer, int32_t& group, GUID& guid, int& componentIndex, Vector3f& position, Quaternionf& rotation,
                          dynamic_array<NetworkViewID>& viewIDs)
{
    // The group must stay first: the server side reads it alone from the front of the stream,
    // before anything else is unpacked.
    packer.SerializeInt(group);
    for (uint32_t& word : guid.data)
    {
        // The packer works on signed integers, so each word passes through int32_t and back with
        // its bits unchanged. When writing, the word is simply stored back as it was.
        int32_t value = static_cast<int32_t>(word);
        packer.SerializeInt(value);
        word = static_cast<uint32_t>(value);
    }
    char index = static_cast<char>(componentIndex);
    packer.SerializeChar(index);
    // Goes through uint8_t because char may be signed: 255 travels as -1 and would otherwise come
    // back as -1, not as the whole-object mark.
    componentIndex = static_cast<uint8_t>(index);
    packer.SerializeVector3(position, 0.0f);
    packer.SerializeQuaternion(rotation, 0.0f);
    int32_t count = static_cast<int32_t>(viewIDs.size());
    packer.SerializeInt(count);
    if (!packer.ReadOk())
        return false;
    if (packer.IsReading())
    {
        // A count from the wire is bounded by what the stream still holds.
        const uint32_t unread = packer.GetStream().GetNumberOfUnreadBits();
        // With 40 bits unread a count of 3 is refused, as it needs 3 * 16 = 48. The product is
        // taken in 64 bits, so a huge count cannot wrap around and pass.
        if (count < 0 || static_cast<uint64_t>(count) * kMinimumViewIDBits > unread)
            return false;
        viewIDs.resize_initialized(static_cast<size_t>(count));
    }
    for (NetworkViewID& id : viewIDs)
        packer.SerializeViewID(id);
    return packer.ReadOk();
}
} // namespace

// Cursor and remaining are references shared by the whole recursion, which is how the children go
// on where their parent stopped.
void AssignInstantiatedViewIDs(Transform& transform, const NetworkViewID*& cursor, int32_t& remaining, bool assign)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject != nullptr)
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            NetworkView* view = dynamic_cast<NetworkView*>(gameObject->GetComponentAtIndex(i));
            if (view == nullptr)
                continue;
            if (!assign)
            {
                ++remaining;
                continue;
            }
            // With two IDs for three views, the third view finds 0 left and sets -1. Views met
            // later also find a value not above 0, so the -1 survives to the caller's check.
            if (remaining <= 0)
            {
                remaining = -1;
                return;
            }
            view->SetViewID(*cursor++);
            --remaining;
        }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        AssignInstantiatedViewIDs(transform.GetChild(i), cursor, remaining, assign);
}

void CallOnNetworkInstantiate(Transform& transform, const RemoteCallOrigin& origin)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject != nullptr)
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            VurdelBehaviour* script = dynamic_cast<VurdelBehaviour*>(gameObject->GetComponentAtIndex(i));
            if (script == nullptr)
                continue;
            // A component whose script is missing has no instance to call, so it is reported and
            // the walk goes on.
            if (script->GetInstance() == nullptr)
            {
                LogNetworkError(gameObject, "Network instantiated object, %s, has a missing script component attached", gameObject->GetName());
                continue;
            }
            ScriptingMethodPtr method = script->GetMethod(kScriptCacheOnNetworkInstantiate);
            if (method == nullptr)
                continue;
            // The method takes only the message info: no arguments to read.
            RakNet::BitStream empty;
            InvokeRemoteCallMethod(*script, method, empty, origin, NetworkViewID::Unassigned(), *gameObject);
        }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CallOnNetworkInstantiate(transform.GetChild(i), origin);
}

RakNet::BitStream BuildInstantiateArguments(int32_t group, const GUID& asset, int componentIndex, const Vector3f& position,
                                            const Quaternionf& rotation, const dynamic_array<NetworkViewID>& viewIDs)
{
    RakNet::BitStream stream;
    // The last argument picks the direction: false writes, while InstantiateFromMessageOf passes
    // true to read.
    StatePacker packer(stream, nullptr, nullptr, 0, false);
    // The shared routine takes its values by non-const reference, because it also reads into them.
    // Copies keep the caller's values const.
    GUID guid = asset;
    Vector3f pose = position;
    Quaternionf turn = rotation;
    dynamic_array<NetworkViewID> ids(viewIDs);
    SerializeInstantiate(packer, group, guid, componentIndex, pose, turn, ids);
    return stream;
}

Object* NetworkManager::InstantiateFromMessage(RakNet::BitStream& stream, const RakNet::SystemAddress& sender, const uint64_t* timestamp)
{
    return InstantiateFromMessageOf(stream, sender, timestamp, m_Players.PlayerIndexForAddress(sender));
}

Object* NetworkManager::InstantiateFromMessageOf(RakNet::BitStream& stream, const RakNet::SystemAddress& sender, const uint64_t* timestamp,
                                                 NetworkPlayer senderPlayer)
{
    StatePacker packer(stream, nullptr, nullptr, 0, true);
    int32_t group = 0;
    GUID guid;
    int componentIndex = kCloneWholeObject;
    Vector3f position;
    Quaternionf rotation;
    dynamic_array<NetworkViewID> viewIDs(kMemTempAlloc);
    if (!SerializeInstantiate(packer, group, guid, componentIndex, position, rotation, viewIDs))
    {
        LogNetworkError(nullptr, "Refused a malformed Network.Instantiate");
        return nullptr;
    }
    const auto found = m_AssetToPrefab.find(guid);
    if (found == m_AssetToPrefab.end())
    {
        LogNetworkError(nullptr, "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project");
        return nullptr;
    }
    // A mapped object that does not resolve to a game object comes out as null and is refused
    // below.
    GameObject* prefab = found->second;
    if (prefab == nullptr)
    {
        LogNetworkError(nullptr, "Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    if (componentIndex != kCloneWholeObject)
    {
        // The index came through an unsigned byte, so it cannot be negative and the upper bound is
        // enough.
        if (componentIndex >= prefab->GetComponentCount())
        {
            LogNetworkError(nullptr, "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = prefab->GetComponentAtIndex(componentIndex);
    }
    TempRemapTable table;
    Object* clone = InstantiateWithPose(*source, nullptr, position, rotation, table);
    Transform* root = clone != nullptr ? GetTransformOfObject(*clone) : nullptr;
    if (root != nullptr)
    {
        const NetworkViewID* cursor = viewIDs.data();
        int32_t remaining = static_cast<int32_t>(viewIDs.size());
        // Done before AwakeClones, so that the views already carry their network IDs when they
        // awake.
        AssignInstantiatedViewIDs(*root, cursor, remaining, true);
        // Too few IDs leave -1 and too many leave a positive rest. Either way the mismatch is only
        // reported and the clone stays.
        if (remaining != 0)
            LogNetworkError(nullptr, "Network.Instantiate received non-matching number of view id's as contained in prefab");
    }
    clone = AwakeClones(clone, table);
    if (root != nullptr)
    {
        RemoteCallOrigin origin;
        origin.sender = sender;
        origin.hasTimestamp = timestamp != nullptr;
        origin.timestampMs = timestamp != nullptr ? *timestamp : 0;
        origin.senderPlayer = senderPlayer;
        CallOnNetworkInstantiate(*root, origin);
    }
    return clone;
}

void NetworkManager::HandleNetworkInstantiate(const RakNet::RPCParameters& call)
{
    const RakNet::BitStream arguments(call.input, (call.numberOfBitsOfData + 7) / 8);
    RakNet::BitStream stream = arguments;
    int32_t group = 0;
    if (!stream.ReadBigEndian(group))
    {
        LogNetworkError(nullptr, "Refused a malformed Network.Instantiate");
        return;
    }
    const NetworkPlayerRecord* caller = FindPlayer(call.sender);
    // The range is tested before the shift, since shifting a 32-bit value by 32 or more is
    // undefined. Group 3 tests bit value 8 of the caller's mask.
    if (caller == nullptr || group < 0 || group >= 32 || (caller->receiveGroups & (1u << group)) == 0)
    {
        LogNetworkInfo(nullptr, "Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    const uint64_t* timestamp = call.hasTimestamp ? &call.remoteTimestamp : nullptr;
    // Reading the group moved the stream on, so it is set back to the start for the full
    // unpacking.
    stream = arguments;
    InstantiateFromMessage(stream, call.sender, timestamp);
    // Does not depend on the local clone: the call is passed on even when this peer could not make
    // the object. InstantiateOnServer, in contrast, relays only after a successful clone.
    m_Relay->Relay(kInstantiateCallName, kModeEveryoneBuffered, NetworkViewID(), group, timestamp, call.sender, arguments);
}

Object* NetworkManager::InstantiateOnServer(const RakNet::BitStream& arguments)
{
    if (m_PeerType != kNetworkPeerServer)
        return nullptr;
    RakNet::BitStream stream = arguments;
    int32_t group = 0;
    if (!stream.ReadBigEndian(group) || group < 0 || group >= 32)
    {
        LogNetworkError(nullptr, "Refused a malformed Network.Instantiate");
        return nullptr;
    }
    stream = arguments;
    const uint64_t now = m_Peer->TimeMs();
    // The server hands over its own player index directly, where a received call finds the player
    // by the sender's address. The same time goes to the local callbacks and to the relay.
    Object* clone = InstantiateFromMessageOf(stream, m_Peer->GetInternalID(), &now, m_PlayerIndex);
    if (clone != nullptr)
        m_Relay->RelayFromServer(kInstantiateCallName, kModeEveryoneBuffered, NetworkViewID(), group, &now, m_PlayerIndex, arguments);
    return clone;
}

bool NetworkManager::SendNetworkInstantiate(const RakNet::BitStream& arguments)
{
    if (m_PeerType != kNetworkPeerClient)
        return false;
    // The peer takes the stream through a non-const pointer, so the caller's arguments are copied.
    // Nothing is cloned here: the result only says whether the call was sent.
    RakNet::BitStream copy = arguments;
    return m_Peer->RPC(kInstantiateCallName, &copy, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ServerAddress, false, nullptr);
}
