/*
 * Turns arriving remote procedure calls into script method calls. Method names gathered through
 * the script cache hook are kept in one process-wide set and registered with the network peers,
 * all under one handler. The handler finds the manager of the receiving peer, reads the call's
 * header, and either passes a targeted call on or checks the view and the sender's group before
 * relaying and running it. The parameter types of the script method decide how the argument bits
 * are read, so sender and receiver must declare the same parameters in the same order.
 */
#include "Runtime/Network/Manager/RemoteCallInvocation.h"

#include <cstring>
#include <set>
#include <string>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "PlatformLayer/RakNet/StringCompressor.h"
#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Network/Manager/NetworkManager.h"
#include "Runtime/Network/Manager/NetworkView.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Runtime/Network/RemoteCallHeader.h"
#include "Runtime/Network/RemoteCallRelay.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Network/Manager/NetworkText.h"
#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/Behaviours/ScriptMethodMap.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
constexpr uint32_t kMaxStringCharacters = 4096;
// Unpacked argument values; the largest is a message info (24 bytes), so a
// full argument list fits one block.
constexpr size_t kScratchBlockSize = 1024;

// The set is built on first use, so a name can be registered whatever the order of static
// initialisation. A name registered twice is held once.
std::set<std::string>& KnownNames()
{
    static std::set<std::string> names;
    return names;
}


void ReportToView(const core::string& text, const Object& view)
{
    LogMessageWithLocation(text, 0, "", 0, kLogModeError, view.GetInstanceID());
}

// Argument values, each aligned to 4 bytes, in blocks released with the call.
class ScratchValues
{
public:
    // Returns null when the value does not fit, and then leaves the used count as it was. The
    // memory is uninitialised, so each caller fills it or constructs a value in it.
    void* Take(size_t size)
    {
        // Rounds the start up to a multiple of 4: with 5 bytes used, (5 + 3) & ~3 gives 8, so the
        // next value starts at offset 8.
        const size_t aligned = (m_Used + 3) & ~size_t{3};
        if (aligned + size > sizeof m_Block)
            return nullptr;
        m_Used = aligned + size;
        return m_Block + aligned;
    }

private:
    alignas(8) uint8_t m_Block[kScratchBlockSize];
    size_t m_Used = 0;
};

// The size of one element of an accepted array element class; 0 for any
// other class.
size_t ArrayElementSize(ScriptingClassPtr element)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    const CoreModuleScriptingClasses& core = GetCoreModuleScriptingClasses();
    // Tested before the comparisons, as a null element would otherwise equal any class entry that
    // is itself null.
    if (element == nullptr)
        return 0;
    if (element == common.boolean || element == common.byteClass)
        return 1;
    // These sizes serve both as bytes per element in the stream and as the stride in the script
    // array, because array contents are read straight into the array's storage.
    if (element == common.int32 || element == common.single || element == core.networkPlayer)
        return 4;
    if (element == core.networkViewID || element == core.vector3)
        return 12;
    if (element == core.quaternion)
        return 16;
    return 0;
}

// Unpacks one argument into the call; false for a parameter type that no
// remote call can carry, or an array that does not fit the stream.
bool AddArgument(ScriptMethodCall& call, ScriptingTypePtr type, StatePacker& packer, ScratchValues& scratch,
                 const NetworkMessageInfo& info)
{
    const CoreModuleScriptingClasses& core = GetCoreModuleScriptingClasses();
    RakNet::BitStream& stream = packer.GetStream();
    switch (ScriptingTypeGetTypeEnum(type))
    {
    case VURDEL_TYPE_BOOLEAN:
    {
        bool value = false;
        packer.SerializeBool(value);
        call.AddBool(value);
        return true;
    }
    case VURDEL_TYPE_I4:
    {
        int32_t value = 0;
        packer.SerializeInt(value);
        call.AddInt(value);
        return true;
    }
    case VURDEL_TYPE_R4:
    {
        float value = 0.0f;
        packer.SerializeFloat(value, 0.0f);
        call.AddFloat(value);
        return true;
    }
    case VURDEL_TYPE_STRING:
    {
        std::string text;
        // Text that cannot be decoded becomes a null argument instead of a refusal at this point,
        // and unpacking goes on with the next parameter.
        if (RakNet::StringCompressor::Instance().DecodeString(text, kMaxStringCharacters, stream))
            call.AddScriptingString(ScriptingStringNewWithLength(text.data(), text.size()));
        else
            call.AddObject(nullptr);
        return true;
    }
    case VURDEL_TYPE_VALUETYPE:
    {
        ScriptingClassPtr klass = ScriptingClassFromType(type);
        if (klass == nullptr)
            return false;
        // The message info takes no bits from the stream. It is filled in on the receiving side,
        // so a method may declare it at any position without shifting the arguments that were
        // sent.
        if (klass == core.networkMessageInfo)
        {
            void* value = scratch.Take(sizeof(NetworkMessageInfo));
            std::memcpy(value, &info, sizeof info);
            call.AddStruct(value);
            return true;
        }
        if (klass == core.networkPlayer)
        {
            // Struct arguments are passed to the call by address, so they are placed in the
            // scratch block, which outlives this function, and not in locals.
            auto* value = static_cast<int32_t*>(scratch.Take(sizeof(int32_t)));
            *value = 0;
            packer.SerializeInt(*value);
            call.AddStruct(value);
            return true;
        }
        if (klass == core.networkViewID)
        {
            auto* value = new (scratch.Take(sizeof(NetworkViewID))) NetworkViewID();
            packer.SerializeViewID(*value);
            call.AddStruct(value);
            return true;
        }
        if (klass == core.vector3)
        {
            auto* value = new (scratch.Take(sizeof(Vector3f))) Vector3f(0.0f, 0.0f, 0.0f);
            packer.SerializeVector3(*value, 0.0f);
            call.AddStruct(value);
            return true;
        }
        if (klass == core.quaternion)
        {
            // Starts as the identity rotation, not as all zeros.
            auto* value = new (scratch.Take(sizeof(Quaternionf))) Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
            packer.SerializeQuaternion(*value, 0.0f);
            call.AddStruct(value);
            return true;
        }
        return false;
    }
    case VURDEL_TYPE_SZARRAY:
    {
        ScriptingClassPtr element = ScriptingTypeGetClassOrElementClass(type);
        const size_t elementSize = ArrayElementSize(element);
        if (elementSize == 0)
            return false;
        int32_t count = 0;
        packer.SerializeInt(count);
        // A failed read could leave the count at its initial 0, which would pass for an empty
        // array, so the packer's state is tested as well as the sign.
        if (!packer.ReadOk() || count < 0)
            return false;
        // The product is taken in 64 bits because a large count times 16 bytes would overflow 32
        // bits.
        const uint64_t bytes = static_cast<uint64_t>(count) * elementSize;
        // Tested before the array is allocated, so a count larger than the data never leads to an
        // allocation. Three Vector3 elements need 36 bytes, so at least 288 bits must still be
        // unread.
        if (bytes * 8 > stream.GetNumberOfUnreadBits())
            return false;
        ScriptingArrayPtr array = ScriptingArrayNew(element, static_cast<size_t>(count));
        if (array == nullptr)
            return false;
        // An empty array has no element 0 whose address could be taken, and no bytes to read.
        if (count > 0)
            packer.SerializeBytes(static_cast<uint8_t*>(ScriptingArrayElementAddress(array, 0, elementSize)), static_cast<int32_t>(bytes));
        call.AddArray(array);
        return true;
    }
    default:
        return false;
    }
}

// Screens one call, passes it on where needed, and then runs it here. The order matters: reading
// the header leaves the stream at the first argument, which is where the invocation starts
// reading.
void HandleRemoteCall(NetworkManager& manager, RakNet::RPCParameters& call)
{
    const char* name = call.functionName;
    // The length arrives in bits and is rounded up to whole bytes: 13 bits give (13 + 7) / 8 = 2
    // bytes.
    RakNet::BitStream stream(call.input, (call.numberOfBitsOfData + 7) / 8);
    RemoteCallHeader header;
    ReadRemoteCallHeader(stream, header);
    // The level is tested here as well as in the log function, so the address text is not built
    // for a message that would be dropped.
    if (GetNetworkDebugLevel() >= kNetworkDebugFull)
        LogNetworkDetail(nullptr, "Received RPC '%s'- mode %d - sender %s", name, header.mode & kRPCReceiverMask, AddressText(call.sender).c_str());

    // A call for one player goes to the relay and ends here. This peer needs no view for it and
    // does not run it.
    if (header.forTarget)
    {
        LogNetworkDetail(nullptr, "Relaying RPC '%s' to player %d", name, header.target);
        RakNet::BitStream passedOn;
        WritePassedOnCall(passedOn, header, stream);
        manager.GetRemoteCallRelay().RelayToPlayer(name, passedOn, header.target);
        return;
    }

    NetworkView* view = manager.FindView(header.viewID);
    if (view == nullptr)
    {
        LogNetworkError(nullptr, "Could't invoke RPC function '%s' because the networkView '%s' doesn't exist", name,
                        header.viewID.ToString().c_str());
        return;
    }
    const NetworkPlayerRecord* record = manager.FindPlayer(call.sender);
    // The sender must have a player record whose receive mask holds the view's group; for group 3
    // that is the bit 1 << 3 = 8. An unknown sender and a disabled group end in the same message.
    if (record == nullptr || !GroupMaskHas(record->receiveGroups, view->GetGroup()))
    {
        LogNetworkInfo(nullptr, "RPC %s is ignored since the group of the network view is disabled.", name);
        return;
    }
    // Forwarded and buffered calls are the whole call data, front included;
    // only a call that goes on is copied.
    const bool goesOn = manager.GetPeerType() == kNetworkPeerServer && (((header.mode - 1) & 2) == 0 || (header.mode & kRPCBuffered) != 0);
    // The mode test above is true for modes 1 and 2, where mode - 1 is 0 or 1 and the bit of value
    // 2 is clear. Modes 0 and 3 have that bit set and go on only when buffered. The copy is made
    // from the original input, so the header already read from the other stream is still in it.
    const RakNet::BitStream whole = goesOn ? RakNet::BitStream(call.input, (call.numberOfBitsOfData + 7) / 8) : RakNet::BitStream();
    // Relaying comes before the local run, so a missing game object, a missing method or a script
    // exception on this peer does not keep the call from the others.
    manager.GetRemoteCallRelay().Relay(name, header.mode, header.viewID, view->GetGroup(), call.hasTimestamp ? &call.remoteTimestamp : nullptr,
                                       call.sender, whole);
    GameObject* gameObject = view->GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    RemoteCallOrigin origin;
    origin.sender = call.sender;
    origin.hasTimestamp = call.hasTimestamp;
    origin.timestampMs = call.remoteTimestamp;
    // The player index comes from the record found by the sender's address, not from the call
    // data.
    origin.senderPlayer = record->playerIndex;
    InvokeRemoteCall(*gameObject, name, stream, origin, header.viewID, *view);
}
} // namespace

void InstallRemoteCallHook() { RegisterScriptCacheMethodHook(&RegisterRemoteCallName); }
void RemoveRemoteCallHook() {}

// Only the name counts, so methods of the same name in different classes share one registration;
// which script gets the call is settled when it arrives. The name is stored before the live peers
// are told, so a peer created later can be given it too.
void RegisterRemoteCallName(const char* methodName, ScriptingMethodPtr)
{
    if (methodName == nullptr)
        return;
    KnownNames().insert(methodName);
    NetworkManager::ForEachLive([methodName](NetworkManager& manager) {
        manager.GetPeer().RegisterAsRemoteProcedureCall(methodName, &ReceiveRemoteCall);
    });
}

// Brings a peer up to date with the names collected before it existed.
void RegisterKnownRemoteCallNames(RakNet::RakPeer& peer)
{
    for (const std::string& name : KnownNames())
        peer.RegisterAsRemoteProcedureCall(name.c_str(), &ReceiveRemoteCall);
}

void ReceiveRemoteCall(RakNet::RPCParameters* call)
{
    if (call == nullptr || call->functionName == nullptr)
        return;
    // The receiving peer is the link back to its manager. A call to a peer without a manager is
    // dropped silently.
    if (NetworkManager* manager = NetworkManager::FromPeer(call->recipient))
        HandleRemoteCall(*manager, *call);
}

// Tries the scripts in component order. A script without the method is skipped, and a failed
// lookup ends the search. A script whose invocation fails, through mismatched parameters or an
// exception, lets the search go on to the next script.
bool InvokeRemoteCall(GameObject& gameObject, const char* name, RakNet::BitStream& stream, const RemoteCallOrigin& origin,
                      const NetworkViewID& viewID, NetworkView& view)
{
    const uint32_t readPosition = stream.GetReadOffset();
    bool found = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Kestu::Component* component = gameObject.GetComponentAtIndex(i);
        // The type record is compared for identity, so only components of exactly this native type
        // are considered.
        if (component == nullptr || component->GetTypeRecord() != &NativeType::VurdelBehaviour)
            continue;
        VurdelBehaviour& script = *static_cast<VurdelBehaviour*>(component);
        ScriptingMethodPtr method = nullptr;
        const int result = FindRemoteCallMethod(script, name, method, view);
        if (result == 0)
            continue;
        if (result < 0)
            return false;
        // An earlier attempt may have consumed argument bits, so each one starts again from the
        // position saved on entry.
        stream.SetReadOffset(readPosition);
        if (InvokeRemoteCallMethod(script, method, stream, origin, viewID, view))
            return true;
        found = true;
    }
    // True here means that some script declared the method, although no attempt completed. Those
    // failures have had their own handling, so the message below is kept for a name that no script
    // declares.
    if (found)
        return true;
    ReportToView(Format("RPC call failed because the function '%s' does not exist in any script attached to'%s'", name, gameObject.GetName()), view);
    return false;
}

int FindRemoteCallMethod(VurdelBehaviour& script, const char* name, ScriptingMethodPtr& method, NetworkView& view)
{
    // Cleared first, so the caller holds a method only when the result is 1.
    method = nullptr;
    ScriptingClassPtr klass = script.GetScriptClass();
    if (script.GetInstance() == nullptr || klass == nullptr)
    {
        ReportToView(Format("RPC call failed because the script couldn't be loaded. The function was '%s'.", name), view);
        return -1;
    }
    ScriptingMethodPtr candidate = FindMethodCached(klass, name).method;
    if (candidate == nullptr)
        return 0;
    ScriptingClassPtr rpc = GetCoreModuleScriptingClasses().rPC;
    // Without the attribute class nothing can be verified, so the call is refused just as for an
    // unmarked method.
    if (rpc == nullptr || !ScriptingMethodHasAttribute(candidate, rpc))
    {
        ReportToView(Format("RPC call failed because the function '%s' in '%s' does not have the RPC attribute. You need to add the RPC attribute "
                            "in front of the function declaration",
                            name, script.GetScriptClassName()),
                     view);
        return -1;
    }
    method = candidate;
    return 1;
}

bool InvokeRemoteCallMethod(VurdelBehaviour& script, ScriptingMethodPtr method, RakNet::BitStream& stream, const RemoteCallOrigin& origin,
                            const NetworkViewID& viewID, const Object& view)
{
    ScriptingObjectPtr instance = script.GetInstance();
    const int32_t parameters = ScriptingMethodGetParamCount(method);
    NetworkMessageInfo info;
    // Milliseconds become seconds, so 2500 gives 2.5. A call without a timestamp gets -1.0, which
    // no real time can equal as the source is unsigned.
    info.timestamp = origin.hasTimestamp ? static_cast<double>(origin.timestampMs) / 1000.0 : -1.0;
    info.sender = origin.senderPlayer;
    info.viewID = viewID;

    ScriptMethodCall call;
    call.InitWithTarget(instance, method);
    call.m_LogException = 1;
    // Ties logged exceptions to the script component, while the mismatch report below is tied to
    // the view.
    call.m_ContextInstanceID = script.GetInstanceID();
    StatePacker packer(stream, nullptr, nullptr, 0, true);
    ScratchValues scratch;
    // Decided before the loop, so a missing instance or too many parameters means that no argument
    // is unpacked.
    bool accepted = instance != nullptr && parameters <= kMaxScriptMethodCallArguments;
    for (int32_t i = 0; accepted && i < parameters; ++i)
        accepted = AddArgument(call, ScriptingMethodGetParam(method, i), packer, scratch, info);
    // Most argument reads do not report a short stream themselves, so this one check after the
    // loop catches a call with less data than the parameters need. The method runs only once the
    // whole list has been read.
    if (!accepted || !packer.ReadOk())
    {
        ReportToView(Format("Failed to invoke arriving RPC method because the parameters didn't match the function declaration. '%s' of '%s'.",
                            ScriptingMethodGetName(method), script.GetScriptClassName()),
                     view);
        return false;
    }
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = call.Invoke(&exception);
    if (exception != nullptr)
        return false;
    // The method may have destroyed its own script, so the binding is checked again before the
    // returned object is started as a coroutine on it.
    if (result != nullptr && VurdelBehaviour::IsBound(instance, &script))
        StartCoroutineFromEnumerator(script, method, 0, result);
    return true;
}
