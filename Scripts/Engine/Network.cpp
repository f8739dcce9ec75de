/*
 * Gives scripts the networking value types, the bit stream and the host list entry, and forwards
 * most of their work to native internal calls. Wrappers at the top hold those calls, and the
 * public members below them add what belongs on the script side: local or remote player, boolean
 * conversion, default deltas, logged errors. View IDs, vectors and quaternions are passed as
 * pointers to the script's own storage, so the layout checks that come first are what the rest
 * stands on. Player, view ID and message info build on one another, since a message yields its
 * sender and, through its view ID, its network view. The class declarations at the end bind these
 * functions to their script signatures.
 */
#include "Scripts/Engine/Network.h"

#include <cstddef>
#include <type_traits>
#include <utility>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Network/NetworkTypes.h"
#include "Runtime/Scripting/Bindings/Networking/NetworkingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/ManagedCasts.h"
#include "Scripts/Engine/NativeValueViews.h"
#include "Scripts/Engine/ScriptSupport.h"

// The engine reads and writes these in place.
static_assert(sizeof(KestuEngine::NetworkViewID_t) == sizeof(NetworkViewID));
// Equal size alone would not notice two integer fields trading places, so the offsets are checked
// too. ViewIDOf depends on this: if the order changed on one side only, native code would take the
// ID for the type.
static_assert(offsetof(KestuEngine::NetworkViewID_t, m_ID) == offsetof(NetworkViewID, id) &&
              offsetof(KestuEngine::NetworkViewID_t, m_Type) == offsetof(NetworkViewID, isScene));
// The sender is a NetworkPlayer_t on the script side and the view ID a nested struct, so their
// offsets are pinned as well as the total size. A field added to only one of the two definitions
// stops the build here in place of shifting what scripts read.
static_assert(sizeof(KestuEngine::NetworkMessageInfo_t) == sizeof(NetworkMessageInfo) &&
              offsetof(KestuEngine::NetworkMessageInfo_t, m_Sender) == offsetof(NetworkMessageInfo, sender) &&
              offsetof(KestuEngine::NetworkMessageInfo_t, m_ViewID) == offsetof(NetworkMessageInfo, viewID));
// The native pointer has to follow the object header directly. A field placed ahead of m_Ptr in
// BitStream_t would move it, and this check would fail.
static_assert(offsetof(KestuEngine::BitStream_t, m_Ptr) == sizeof(VurdelObject), "the native stream is the first field");

// The value "OnDisconnectedFromServer" and "OnDisconnectedFromMasterServer"
// hand to scripts: why the connection ended.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.NetworkDisconnection { Disconnected = 19, ConnectionLost = 20 }") {}

// The value "OnFailedToConnect" and "OnFailedToConnectToMasterServer" hand
// to scripts: the kit's identifier of the failure, or a negative code of the
// engine's own.
VURDEL_TYPE("KestuEngine.dll",
            "public enum KestuEngine.NetworkConnectionError { NoAnswer = 15, AlreadyConnected = 16, TargetFull = 18, "
            "PublicKeyMismatch = 21, Banned = 22, WrongPassword = 23, NatTargetNotConnected = 69, NatTargetLost = 71, "
            "NatPunchthroughFailed = 73, SocketOrThreadFailed = -2, ConnectRefused = -3, DirectConnectFailed = -5 }")
{
}

// The value "OnMasterServerEvent" hands to scripts: how a registration or a
// host-list query at the master server went.
VURDEL_TYPE("KestuEngine.dll",
            "public enum KestuEngine.MasterServerEvent { RegistrationRefusedEmptyGameType = 0, RegistrationRefusedEmptyGameName = 1, "
            "RegistrationRefusedServerNotRunning = 2, RegistrationSucceeded = 3, HostListReceived = 4 }")
{
}

// Marks the script methods other peers may call.
VURDEL_TYPE("KestuEngine.dll", "[AttributeUsage(AttributeTargets.Method, AllowMultiple = true)] public sealed class KestuEngine.RPC : Attribute") {}

// The bodies register where a program links the networking bindings; in one
// that does not, a call raises System.MissingMethodException.
namespace KestuEngine
{
namespace
{
// Reinterprets without copying: what native code writes through the result lands in the script's
// struct. It is valid only while the size and offset checks above hold.
NetworkViewID* ViewIDOf(NetworkViewID_t* value) { return reinterpret_cast<NetworkViewID*>(value); }

// ---- the internal calls, as the classes declare them ----
VurdelString* NetworkPlayer_Internal_GetIPAddress(int32_t index)
{
    // A player value holds nothing but its index, so address, port and GUID are looked up natively
    // by that index whenever they are asked for.
    return KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.NetworkPlayer::Internal_GetIPAddress(System.Int32)")(index);
}
int32_t NetworkPlayer_Internal_GetPort(int32_t index)
{
    return KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.NetworkPlayer::Internal_GetPort(System.Int32)")(index);
}
VurdelString* NetworkPlayer_Internal_GetExternalIP()
{
    // Takes no index, unlike the address lookup above, so the answer doesn't depend on which
    // player value a script asked through.
    return KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.NetworkPlayer::Internal_GetExternalIP()")();
}
int32_t NetworkPlayer_Internal_GetExternalPort()
{
    return KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.NetworkPlayer::Internal_GetExternalPort()")();
}
VurdelString* NetworkPlayer_Internal_GetLocalIP()
{
    return KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.NetworkPlayer::Internal_GetLocalIP()")();
}
int32_t NetworkPlayer_Internal_GetLocalPort()
{
    return KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.NetworkPlayer::Internal_GetLocalPort()")();
}
int32_t NetworkPlayer_Internal_GetPlayerIndex()
{
    // The index of the local player. The address, port and GUID getters compare against it to
    // choose between the local calls and the ones by index.
    return KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.NetworkPlayer::Internal_GetPlayerIndex()")();
}
VurdelString* NetworkPlayer_Internal_GetGUID(int32_t index)
{
    return KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.NetworkPlayer::Internal_GetGUID(System.Int32)")(index);
}
VurdelString* NetworkPlayer_Internal_GetLocalGUID()
{
    return KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.NetworkPlayer::Internal_GetLocalGUID()")();
}

// An out parameter: the native side fills the caller's struct through the pointer.
void NetworkViewID_INTERNAL_get_unassigned(NetworkViewID_t* value)
{
    KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.NetworkViewID::INTERNAL_get_unassigned(KestuEngine.NetworkViewID&)")(ViewIDOf(value));
}
bool NetworkViewID_INTERNAL_CALL_Internal_IsMine(NetworkViewID_t* value)
{
    return KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.NetworkViewID::INTERNAL_CALL_Internal_IsMine(KestuEngine.NetworkViewID&)")(
        ViewIDOf(value));
}
void NetworkViewID_INTERNAL_CALL_Internal_GetOwner(NetworkViewID_t* value, NetworkPlayer_t* player)
{
    // The native call is given the address of the index alone, as an integer, and not a player
    // struct. That is enough because NetworkPlayer's only declared field is its index; a second
    // field would not be filled by this call.
    KESTU_ICALL(NetworkingInternalCalls,
                "KestuEngine.NetworkViewID::INTERNAL_CALL_Internal_GetOwner(KestuEngine.NetworkViewID&,KestuEngine.NetworkPlayer&)")(
        ViewIDOf(value), &player->index);
}
VurdelString* NetworkViewID_INTERNAL_CALL_Internal_GetString(NetworkViewID_t* value)
{
    return KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.NetworkViewID::INTERNAL_CALL_Internal_GetString(KestuEngine.NetworkViewID&)")(
        ViewIDOf(value));
}
bool NetworkViewID_INTERNAL_CALL_Internal_Compare(NetworkViewID_t* lhs, NetworkViewID_t* rhs)
{
    // The operators, Equals and the unassigned test in NetworkMessageInfo all end in this call, so
    // what makes two view IDs equal is decided natively and not by comparing fields here.
    return KESTU_ICALL(NetworkingInternalCalls,
                       "KestuEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare(KestuEngine.NetworkViewID&,KestuEngine.NetworkViewID&)")(
        ViewIDOf(lhs), ViewIDOf(rhs));
}

VurdelObject* NetworkView_INTERNAL_CALL_Find(NetworkViewID_t* viewID)
{
    return KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.NetworkView::INTERNAL_CALL_Find(KestuEngine.NetworkViewID&)")(ViewIDOf(viewID));
}

VurdelObject* NetworkMessageInfo_NullNetworkView()
{
    // Supplies the return value for a message without a view ID, after
    // NetworkMessageInfo_get_networkView has logged the error.
    return KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.NetworkMessageInfo::NullNetworkView()")();
}

void BitStream_Serializeb(BitStream_t* self, int32_t* value)
{
    // The boolean call works on a 32-bit integer. BitStream_Serialize_Bool makes the conversion in
    // both directions around it.
    KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.BitStream::Serializeb(System.Int32&)")(self, value);
}
void BitStream_Serializec(BitStream_t* self, char16_t* value)
{
    // char16_t and uint16_t have the same size but are distinct types, so the pointer needs a
    // cast. The value itself is not converted.
    KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.BitStream::Serializec(System.Char&)")(self, reinterpret_cast<uint16_t*>(value));
}
void BitStream_Serializes(BitStream_t* self, int16_t* value)
{
    KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.BitStream::Serializes(System.Int16&)")(self, value);
}
void BitStream_Serializei(BitStream_t* self, int32_t* value)
{
    KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.BitStream::Serializei(System.Int32&)")(self, value);
}
void BitStream_Serializef(BitStream_t* self, float* value, float maxDelta)
{
    // Floats, vectors and quaternions carry a maximum delta and the integer calls have none. It is
    // passed on unchanged; the overloads without one supply kBitStreamDefaultMaxDelta.
    KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.BitStream::Serializef(System.Single&,System.Single)")(self, value, maxDelta);
}
void BitStream_INTERNAL_CALL_Serializeq(BitStream_t* self, Quaternion_t* value, float maxDelta)
{
    // Declared static on the script side, so the stream is an ordinary first argument in the
    // signature string. Out lets the native call work on the script's quaternion directly, which
    // relies on the size check beside those helpers.
    KESTU_ICALL(NetworkingInternalCalls,
                "KestuEngine.BitStream::INTERNAL_CALL_Serializeq(KestuEngine.BitStream,KestuEngine.Quaternion&,System.Single)")(self, Out(value),
                                                                                                                          maxDelta);
}
void BitStream_INTERNAL_CALL_Serializev(BitStream_t* self, Vector3_t* value, float maxDelta)
{
    KESTU_ICALL(NetworkingInternalCalls,
                "KestuEngine.BitStream::INTERNAL_CALL_Serializev(KestuEngine.BitStream,KestuEngine.Vector3&,System.Single)")(self, Out(value),
                                                                                                                       maxDelta);
}
void BitStream_INTERNAL_CALL_Serializen(BitStream_t* self, NetworkViewID_t* value)
{
    // The view ID goes as a whole struct by reference, so a change made by the native call shows
    // in the caller's value without a copy back.
    KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.BitStream::INTERNAL_CALL_Serializen(KestuEngine.BitStream,KestuEngine.NetworkViewID&)")(
        self, ViewIDOf(value));
}
} // namespace

// ---- BitStream ----
bool BitStream_get_isReading(BitStream_t* self)
{
    // Values are handed to Serialize by reference whichever way the stream runs, so a script that
    // needs to know the direction asks here or through get_isWriting.
    return KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.BitStream::get_isReading()")(self);
}
bool BitStream_get_isWriting(BitStream_t* self)
{
    return KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.BitStream::get_isWriting()")(self);
}

// The native side carries a boolean as an int32 only on this side of the call.
void BitStream_Serialize_Bool(BitStream_t* self, bool* value)
{
    // A bool is smaller than the int32 the call works on, so its address can't be passed; a full
    // integer stands in for it. True goes in as 1, and whatever comes back is true unless it is 0.
    // The copy back is made for both directions: if the call leaves the integer alone, the
    // script's value comes out as it went in.
    int32_t carried = *value ? 1 : 0;
    BitStream_Serializeb(self, &carried);
    *value = carried != 0;
}
void BitStream_Serialize_Char(BitStream_t* self, char16_t* value) { BitStream_Serializec(self, value); }
void BitStream_Serialize_Short(BitStream_t* self, int16_t* value) { BitStream_Serializes(self, value); }
void BitStream_Serialize_Int(BitStream_t* self, int32_t* value) { BitStream_Serializei(self, value); }
// The overload without a delta differs from the next one only in this constant. The quaternion and
// vector pairs below follow the same pattern.
void BitStream_Serialize_Float(BitStream_t* self, float* value) { BitStream_Serializef(self, value, kBitStreamDefaultMaxDelta); }
void BitStream_Serialize_FloatDelta(BitStream_t* self, float* value, float maxDelta) { BitStream_Serializef(self, value, maxDelta); }
void BitStream_Serialize_Quaternion(BitStream_t* self, Quaternion_t* value)
{
    BitStream_INTERNAL_CALL_Serializeq(self, value, kBitStreamDefaultMaxDelta);
}
void BitStream_Serialize_QuaternionDelta(BitStream_t* self, Quaternion_t* value, float maxDelta)
{
    BitStream_INTERNAL_CALL_Serializeq(self, value, maxDelta);
}
void BitStream_Serialize_Vector3(BitStream_t* self, Vector3_t* value) { BitStream_INTERNAL_CALL_Serializev(self, value, kBitStreamDefaultMaxDelta); }
void BitStream_Serialize_Vector3Delta(BitStream_t* self, Vector3_t* value, float maxDelta)
{
    // The caller's delta goes through as given; no range check is made on this side.
    BitStream_INTERNAL_CALL_Serializev(self, value, maxDelta);
}
void BitStream_Serialize_NetworkPlayer(BitStream_t* self, NetworkPlayer_t* value)
{
    // A player is serialized as its bare index, through the same call as an int. Player 2 goes as
    // the integer 2, and -1, the unassigned player, as -1. The local is copied back afterwards so
    // that an index changed by the call reaches the script's struct.
    int32_t index = value->index;
    BitStream_Serializei(self, &index);
    value->index = index;
}
void BitStream_Serialize_NetworkViewID(BitStream_t* self, NetworkViewID_t* value) { BitStream_INTERNAL_CALL_Serializen(self, value); }
// The member is the internal call itself.
void BitStream_Serialize_String(BitStream_t* self, VurdelString** value)
{
    // The address of the string reference is passed, not the string, so the call can put a
    // different string in the caller's variable. The cast only changes the pointer's type to the
    // one the binding declares.
    KESTU_ICALL(NetworkingInternalCalls, "KestuEngine.BitStream::Serialize(System.String&)")(self, reinterpret_cast<ScriptingStringPtr*>(value));
}

// ---- NetworkPlayer ----
void NetworkPlayer_ctor(NetworkPlayer_t* self, VurdelString*, int32_t)
{
    VURDEL_METHOD_FRAME(NetworkPlayer_ctor);
    // The address and port parameters are unnamed because nothing is done with them: a player
    // can't be made this way. The constructor logs the reason and returns normally, so the script
    // carries on.
    Debug_LogError(ClassLiteral(vurdel::ClassOf<NetworkPlayer_t>(), "NotFromAddress"));
    // Leaves the struct with a defined value. Note that 0 is not the unassigned marker, which is
    // -1, so a player built this way does not compare equal to get_unassigned.
    self->index = 0;
}
// Identity is the index alone. The inequality operator, the hash and Equals use the same field,
// and they have to stay in step for players to work as dictionary keys.
bool NetworkPlayer_op_Equality(NetworkPlayer_t lhs, NetworkPlayer_t rhs) { return lhs.index == rhs.index; }
bool NetworkPlayer_op_Inequality(NetworkPlayer_t lhs, NetworkPlayer_t rhs) { return lhs.index != rhs.index; }
int32_t NetworkPlayer_GetHashCode(NetworkPlayer_t* self) { return self->index; }  // Int32's hash is the value
bool NetworkPlayer_Equals(NetworkPlayer_t* self, VurdelObject* other)
{
    // A null pointer stands for an argument that holds no NetworkPlayer, and Equals then answers
    // false instead of raising.
    const void* value = UnboxExact(other, vurdel::ClassOf<NetworkPlayer_t>());
    return value != nullptr && static_cast<const NetworkPlayer_t*>(value)->index == self->index;
}
VurdelString* NetworkPlayer_get_ipAddress(NetworkPlayer_t* self)
{
    // The local player is answered by the local call and others by index. If the local index is 0,
    // a player with index 0 gets the local address, while index 2 is looked up natively. The local
    // index is asked for anew on each read, so the choice follows its current value. Port and GUID
    // choose in the same way.
    return self->index == NetworkPlayer_Internal_GetPlayerIndex() ? NetworkPlayer_Internal_GetLocalIP() : NetworkPlayer_Internal_GetIPAddress(self->index);
}
int32_t NetworkPlayer_get_port(NetworkPlayer_t* self)
{
    return self->index == NetworkPlayer_Internal_GetPlayerIndex() ? NetworkPlayer_Internal_GetLocalPort() : NetworkPlayer_Internal_GetPort(self->index);
}
VurdelString* NetworkPlayer_get_guid(NetworkPlayer_t* self)
{
    return self->index == NetworkPlayer_Internal_GetPlayerIndex() ? NetworkPlayer_Internal_GetLocalGUID() : NetworkPlayer_Internal_GetGUID(self->index);
}
// Boxes the index as an Int32 and uses that type's text, so player 3 prints as "3".
VurdelString* NetworkPlayer_ToString(NetworkPlayer_t* self) { return vurdel::ObjectToString(vurdel::Box(vurdel::Corlib().int32, &self->index)); }
// Minus one marks no player. Since equality compares indexes, a script can test a player against
// this value with the ordinary operator.
NetworkPlayer_t NetworkPlayer_get_unassigned() { return NetworkPlayer_t{-1}; }

namespace
{
// The player argument is ignored: the external address and port are the same whichever value they
// are read from. They take it only because the script members are instance properties.
VurdelString* NetworkPlayer_get_externalIP(NetworkPlayer_t*) { return NetworkPlayer_Internal_GetExternalIP(); }
int32_t NetworkPlayer_get_externalPort(NetworkPlayer_t*) { return NetworkPlayer_Internal_GetExternalPort(); }
}

// ---- NetworkViewID ----
namespace
{
// The static managed forms copy their values into locals and pass those.
bool NetworkViewID_Internal_IsMine(NetworkViewID_t value) { return NetworkViewID_INTERNAL_CALL_Internal_IsMine(&value); }
// The view ID arrives by value and the call gets the address of that copy, so the caller's ID
// can't be altered. The player pointer is passed straight through, because it is the output.
void NetworkViewID_Internal_GetOwner(NetworkViewID_t value, NetworkPlayer_t* player) { NetworkViewID_INTERNAL_CALL_Internal_GetOwner(&value, player); }
VurdelString* NetworkViewID_Internal_GetString(NetworkViewID_t value) { return NetworkViewID_INTERNAL_CALL_Internal_GetString(&value); }
// Both sides are copies, which lets the operators and Equals compare temporaries and dereferenced
// pointers without taking addresses themselves.
bool NetworkViewID_Internal_Compare(NetworkViewID_t lhs, NetworkViewID_t rhs) { return NetworkViewID_INTERNAL_CALL_Internal_Compare(&lhs, &rhs); }
}

NetworkViewID_t NetworkViewID_get_unassigned()
{
    // Zeroed first so that the struct is defined before its address is passed. The value that
    // stands for unassigned comes from the native side, so it should be obtained here and not
    // assumed to be all zeros.
    NetworkViewID_t value{};
    NetworkViewID_INTERNAL_get_unassigned(&value);
    return value;
}
bool NetworkViewID_op_Equality(NetworkViewID_t lhs, NetworkViewID_t rhs) { return NetworkViewID_Internal_Compare(lhs, rhs); }
// Negates the same compare that equality uses, so the two operators can't disagree.
bool NetworkViewID_op_Inequality(NetworkViewID_t lhs, NetworkViewID_t rhs) { return !NetworkViewID_Internal_Compare(lhs, rhs); }
// Mixes all three fields by exclusive or: prefix 0, ID 12 and type 1 give 0 ^ 12 ^ 1 = 13. This is
// computed from the fields, whereas equality is decided natively.
int32_t NetworkViewID_GetHashCode(NetworkViewID_t* self) { return self->m_LevelPrefix ^ self->m_ID ^ self->m_Type; }
bool NetworkViewID_Equals(NetworkViewID_t* self, VurdelObject* other)
{
    // Null here means that other is not a boxed NetworkViewID. The test has to come first, since
    // the compare dereferences the pointer.
    const void* value = UnboxExact(other, vurdel::ClassOf<NetworkViewID_t>());
    return value != nullptr && NetworkViewID_Internal_Compare(*self, *static_cast<const NetworkViewID_t*>(value));
}
bool NetworkViewID_get_isMine(NetworkViewID_t* self) { return NetworkViewID_Internal_IsMine(*self); }
NetworkPlayer_t NetworkViewID_get_owner(NetworkViewID_t* self)
{
    // Starts at index 0 and is then overwritten through the out pointer. The default is not the
    // unassigned player, so it carries no meaning of its own.
    NetworkPlayer_t player{};
    NetworkViewID_Internal_GetOwner(*self, &player);
    return player;
}
VurdelString* NetworkViewID_ToString(NetworkViewID_t* self) { return NetworkViewID_Internal_GetString(*self); }

// ---- NetworkView and NetworkMessageInfo ----
NetworkView_t* NetworkView_Find(NetworkViewID_t viewID) { return static_cast<NetworkView_t*>(NetworkView_INTERNAL_CALL_Find(&viewID)); }

namespace
{
double NetworkMessageInfo_get_timestamp(NetworkMessageInfo_t* self) { return self->m_TimeStamp; }
// Returned by value: the script gets a copy of the sender and can't change the message through it.
NetworkPlayer_t NetworkMessageInfo_get_sender(NetworkMessageInfo_t* self) { return self->m_Sender; }
}

NetworkView_t* NetworkMessageInfo_get_networkView(NetworkMessageInfo_t* self)
{
    VURDEL_METHOD_FRAME(NetworkMessageInfo_get_networkView);
    // The unassigned ID is fetched and compared natively on each call. This test must precede the
    // lookup, because it is what separates a message that never had a view from one whose view is
    // searched for.
    if (NetworkViewID_op_Equality(self->m_ViewID, NetworkViewID_get_unassigned()))
    {
        // Logs instead of raising, then returns the result of NullNetworkView, so a script that
        // reads the property on such a message continues past it.
        Debug_LogError(ClassLiteral(vurdel::ClassOf<NetworkMessageInfo_t>(), "NoViewID"));
        return static_cast<NetworkView_t*>(NetworkMessageInfo_NullNetworkView());
    }
    return NetworkView_Find(self->m_ViewID);
}

// ---- HostData ----
bool HostData_get_useNat(HostData_t* self) { return self->m_Nat != 0; }
// The flag is stored as an integer. The setter writes just 1 or 0, while the getter takes any
// nonzero value as true: a stored 2 reads as true, and setting true then makes it 1. The password
// flag works alike.
void HostData_set_useNat(HostData_t* self, bool value) { self->m_Nat = value ? 1 : 0; }
bool HostData_get_passwordProtected(HostData_t* self) { return self->m_PasswordProtected != 0; }
void HostData_set_passwordProtected(HostData_t* self, bool value) { self->m_PasswordProtected = value ? 1 : 0; }

namespace
{
// One getter body for the fields whose stored type is also the script type. The member pointer is
// a template argument, so each instantiation is a separate plain function that VURDEL_METHOD can
// bind. The auto return type yields a copy of the field and not a reference to it.
template <auto Member>
auto HostDataGet(HostData_t* self)
{
    return self->*Member;
}
// The member expression is an lvalue, so decltype gives a reference type; removing it makes the
// parameter a plain value. For m_Port, declared as an int, the setter thus takes an integer and
// not a reference to one, in keeping with the script signature.
template <auto Member>
void HostDataSet(HostData_t* self, std::remove_reference_t<decltype(std::declval<HostData_t&>().*Member)> value)
{
    self->*Member = value;
}
}

// A struct with a single integer field. The internal calls are declared as members next to the
// public properties that use them, each signature string paired with the function that carries it
// out.
VURDEL_CLASS(NetworkPlayer_t, "KestuEngine.dll", "public struct KestuEngine.NetworkPlayer")
{
    VURDEL_FIELD("internal int index", index);
    VURDEL_METHOD("private static string Internal_GetIPAddress(int index)", NetworkPlayer_Internal_GetIPAddress);
    VURDEL_METHOD("private static int Internal_GetPort(int index)", NetworkPlayer_Internal_GetPort);
    VURDEL_METHOD("private static string Internal_GetExternalIP()", NetworkPlayer_Internal_GetExternalIP);
    VURDEL_METHOD("private static int Internal_GetExternalPort()", NetworkPlayer_Internal_GetExternalPort);
    VURDEL_METHOD("private static string Internal_GetLocalIP()", NetworkPlayer_Internal_GetLocalIP);
    VURDEL_METHOD("private static int Internal_GetLocalPort()", NetworkPlayer_Internal_GetLocalPort);
    VURDEL_METHOD("internal static int Internal_GetPlayerIndex()", NetworkPlayer_Internal_GetPlayerIndex);
    VURDEL_METHOD("private static string Internal_GetGUID(int index)", NetworkPlayer_Internal_GetGUID);
    VURDEL_METHOD("private static string Internal_GetLocalGUID()", NetworkPlayer_Internal_GetLocalGUID);
    // The constructor fetches this text by the name NotFromAddress, so the name must match the
    // string given to ClassLiteral there.
    VURDEL_CONSTANT("private const string NotFromAddress = \"A NetworkPlayer cannot be made from an address and port; it only comes from the network manager.\"");
    VURDEL_METHOD("public .ctor(string ip, int port)", NetworkPlayer_ctor);
    VURDEL_METHOD("public static bool op_Equality(NetworkPlayer lhs, NetworkPlayer rhs)", NetworkPlayer_op_Equality);
    VURDEL_METHOD("public static bool op_Inequality(NetworkPlayer lhs, NetworkPlayer rhs)", NetworkPlayer_op_Inequality);
    VURDEL_METHOD("public override int GetHashCode()", NetworkPlayer_GetHashCode);
    VURDEL_METHOD("public override bool Equals(object other)", NetworkPlayer_Equals);
    VURDEL_METHOD("public string get_ipAddress()", NetworkPlayer_get_ipAddress);
    VURDEL_METHOD("public int get_port()", NetworkPlayer_get_port);
    VURDEL_METHOD("public string get_guid()", NetworkPlayer_get_guid);
    VURDEL_METHOD("public string get_externalIP()", NetworkPlayer_get_externalIP);
    VURDEL_METHOD("public int get_externalPort()", NetworkPlayer_get_externalPort);
    VURDEL_METHOD("public override string ToString()", NetworkPlayer_ToString);
    VURDEL_METHOD("public static NetworkPlayer get_unassigned()", NetworkPlayer_get_unassigned);
}

// The three fields are declared in the order prefix, ID, type. Their layout is shared with the
// engine's struct, so adding or reordering one needs the same change on both sides.
VURDEL_CLASS(NetworkViewID_t, "KestuEngine.dll", "public struct KestuEngine.NetworkViewID")
{
    VURDEL_FIELD("private int m_LevelPrefix", m_LevelPrefix);
    VURDEL_FIELD("private int m_ID", m_ID);
    VURDEL_FIELD("private int m_Type", m_Type);
    VURDEL_METHOD("private static void INTERNAL_get_unassigned(out NetworkViewID value)", NetworkViewID_INTERNAL_get_unassigned);
    VURDEL_METHOD("private static bool INTERNAL_CALL_Internal_IsMine(ref NetworkViewID value)", NetworkViewID_INTERNAL_CALL_Internal_IsMine);
    VURDEL_METHOD("private static void INTERNAL_CALL_Internal_GetOwner(ref NetworkViewID value, out NetworkPlayer player)",
                  NetworkViewID_INTERNAL_CALL_Internal_GetOwner);
    VURDEL_METHOD("private static string INTERNAL_CALL_Internal_GetString(ref NetworkViewID value)",
                  NetworkViewID_INTERNAL_CALL_Internal_GetString);
    VURDEL_METHOD("private static bool INTERNAL_CALL_Internal_Compare(ref NetworkViewID lhs, ref NetworkViewID rhs)",
                  NetworkViewID_INTERNAL_CALL_Internal_Compare);
    // The native operations appear twice: a by-reference form above, which is the internal call,
    // and this by-value form, which copies and then calls it. The public members further down use
    // the by-value forms.
    VURDEL_METHOD("internal static bool Internal_IsMine(NetworkViewID value)", NetworkViewID_Internal_IsMine);
    VURDEL_METHOD("internal static void Internal_GetOwner(NetworkViewID value, out NetworkPlayer player)", NetworkViewID_Internal_GetOwner);
    VURDEL_METHOD("internal static string Internal_GetString(NetworkViewID value)", NetworkViewID_Internal_GetString);
    VURDEL_METHOD("internal static bool Internal_Compare(NetworkViewID lhs, NetworkViewID rhs)", NetworkViewID_Internal_Compare);
    VURDEL_METHOD("public static NetworkViewID get_unassigned()", NetworkViewID_get_unassigned);
    VURDEL_METHOD("public static bool op_Equality(NetworkViewID lhs, NetworkViewID rhs)", NetworkViewID_op_Equality);
    VURDEL_METHOD("public static bool op_Inequality(NetworkViewID lhs, NetworkViewID rhs)", NetworkViewID_op_Inequality);
    VURDEL_METHOD("public override int GetHashCode()", NetworkViewID_GetHashCode);
    VURDEL_METHOD("public override bool Equals(object other)", NetworkViewID_Equals);
    VURDEL_METHOD("public bool get_isMine()", NetworkViewID_get_isMine);
    VURDEL_METHOD("public NetworkPlayer get_owner()", NetworkViewID_get_owner);
    VURDEL_METHOD("public override string ToString()", NetworkViewID_ToString);
}

// The nested player and view ID are held by value, so the size of this struct depends on both of
// theirs. The engine fills it in place, and the checks at the top tie the two layouts together.
VURDEL_CLASS(NetworkMessageInfo_t, "KestuEngine.dll", "public struct KestuEngine.NetworkMessageInfo")
{
    VURDEL_FIELD("private double m_TimeStamp", m_TimeStamp);
    VURDEL_FIELD("private NetworkPlayer m_Sender", m_Sender);
    VURDEL_FIELD("private NetworkViewID m_ViewID", m_ViewID);
    VURDEL_METHOD("private static NetworkView NullNetworkView()", NetworkMessageInfo_NullNetworkView);
    // Looked up by name in get_networkView when the message's view ID equals the unassigned one.
    VURDEL_CONSTANT("private const string NoViewID = \"The message carries no NetworkViewID, so it has no NetworkView.\"");
    VURDEL_METHOD("public double get_timestamp()", NetworkMessageInfo_get_timestamp);
    VURDEL_METHOD("public NetworkPlayer get_sender()", NetworkMessageInfo_get_sender);
    VURDEL_METHOD("public NetworkView get_networkView()", NetworkMessageInfo_get_networkView);
}

VURDEL_CLASS(NetworkView_t, "KestuEngine.dll", "public sealed class KestuEngine.NetworkView : Behaviour")
{
    VURDEL_METHOD("private static NetworkView INTERNAL_CALL_Find(ref NetworkViewID viewID)", NetworkView_INTERNAL_CALL_Find);
    // Takes the ID by value and passes its address to the declaration above, so the caller's ID
    // stays untouched by the search.
    VURDEL_METHOD("public static NetworkView Find(NetworkViewID viewID)", NetworkView_Find);
}

// A plain record of one host. The two flags are integers in storage and booleans to scripts, so
// they need accessors of their own; the other properties use the HostDataGet and HostDataSet
// templates.
VURDEL_CLASS(HostData_t, "KestuEngine.dll", "public sealed class KestuEngine.HostData")
{
    VURDEL_FIELD("private int m_Nat", m_Nat);
    VURDEL_FIELD("private string m_GameType", m_GameType);
    VURDEL_FIELD("private string m_GameName", m_GameName);
    VURDEL_FIELD("private int m_ConnectedPlayers", m_ConnectedPlayers);
    VURDEL_FIELD("private int m_PlayerLimit", m_PlayerLimit);
    VURDEL_FIELD("private string[] m_IP", m_IP);
    VURDEL_FIELD("private int m_Port", m_Port);
    VURDEL_FIELD("private int m_PasswordProtected", m_PasswordProtected);
    VURDEL_FIELD("private string m_Comment", m_Comment);
    VURDEL_FIELD("private string m_GUID", m_GUID);
    VURDEL_METHOD("public bool get_useNat()", HostData_get_useNat);
    VURDEL_METHOD("public void set_useNat(bool value)", HostData_set_useNat);
    VURDEL_METHOD("public string get_gameType()", HostDataGet<&HostData_t::m_GameType>);
    VURDEL_METHOD("public void set_gameType(string value)", HostDataSet<&HostData_t::m_GameType>);
    VURDEL_METHOD("public string get_gameName()", HostDataGet<&HostData_t::m_GameName>);
    VURDEL_METHOD("public void set_gameName(string value)", HostDataSet<&HostData_t::m_GameName>);
    VURDEL_METHOD("public int get_connectedPlayers()", HostDataGet<&HostData_t::m_ConnectedPlayers>);
    VURDEL_METHOD("public void set_connectedPlayers(int value)", HostDataSet<&HostData_t::m_ConnectedPlayers>);
    VURDEL_METHOD("public int get_playerLimit()", HostDataGet<&HostData_t::m_PlayerLimit>);
    VURDEL_METHOD("public void set_playerLimit(int value)", HostDataSet<&HostData_t::m_PlayerLimit>);
    // Hands out the stored array itself and not a copy, so a script that changes an element
    // changes this entry. The setter likewise keeps the array it is given.
    VURDEL_METHOD("public string[] get_ip()", HostDataGet<&HostData_t::m_IP>);
    VURDEL_METHOD("public void set_ip(string[] value)", HostDataSet<&HostData_t::m_IP>);
    VURDEL_METHOD("public int get_port()", HostDataGet<&HostData_t::m_Port>);
    VURDEL_METHOD("public void set_port(int value)", HostDataSet<&HostData_t::m_Port>);
    VURDEL_METHOD("public bool get_passwordProtected()", HostData_get_passwordProtected);
    VURDEL_METHOD("public void set_passwordProtected(bool value)", HostData_set_passwordProtected);
    VURDEL_METHOD("public string get_comment()", HostDataGet<&HostData_t::m_Comment>);
    VURDEL_METHOD("public void set_comment(string value)", HostDataSet<&HostData_t::m_Comment>);
    VURDEL_METHOD("public string get_guid()", HostDataGet<&HostData_t::m_GUID>);
    VURDEL_METHOD("public void set_guid(string value)", HostDataSet<&HostData_t::m_GUID>);
}

// Scripts see one overloaded Serialize, chosen by the type of the reference; the C++ names carry a
// suffix because each overload needs its own function. The private members are the native calls
// those overloads end in.
VURDEL_CLASS(BitStream_t, "KestuEngine.dll", "public sealed class KestuEngine.BitStream")
{
    // Holds the native stream. Its place as the first field is checked at the top, and none of the
    // functions here read it themselves: they pass the whole object on.
    VURDEL_FIELD("internal IntPtr m_Ptr", m_Ptr);
    VURDEL_METHOD("private void Serializeb(ref int value)", BitStream_Serializeb);
    VURDEL_METHOD("private void Serializec(ref char value)", BitStream_Serializec);
    VURDEL_METHOD("private void Serializes(ref short value)", BitStream_Serializes);
    VURDEL_METHOD("private void Serializei(ref int value)", BitStream_Serializei);
    VURDEL_METHOD("private void Serializef(ref float value, float maximumDelta)", BitStream_Serializef);
    VURDEL_METHOD("private static void INTERNAL_CALL_Serializeq(BitStream self, ref Quaternion value, float maximumDelta)",
                  BitStream_INTERNAL_CALL_Serializeq);
    VURDEL_METHOD("private static void INTERNAL_CALL_Serializev(BitStream self, ref Vector3 value, float maximumDelta)",
                  BitStream_INTERNAL_CALL_Serializev);
    VURDEL_METHOD("private static void INTERNAL_CALL_Serializen(BitStream self, ref NetworkViewID viewID)", BitStream_INTERNAL_CALL_Serializen);
    VURDEL_METHOD("public bool get_isReading()", BitStream_get_isReading);
    VURDEL_METHOD("public bool get_isWriting()", BitStream_get_isWriting);
    VURDEL_METHOD("public void Serialize(ref bool value)", BitStream_Serialize_Bool);
    VURDEL_METHOD("public void Serialize(ref char value)", BitStream_Serialize_Char);
    VURDEL_METHOD("public void Serialize(ref short value)", BitStream_Serialize_Short);
    VURDEL_METHOD("public void Serialize(ref int value)", BitStream_Serialize_Int);
    VURDEL_METHOD("public void Serialize(ref float value)", BitStream_Serialize_Float);
    VURDEL_METHOD("public void Serialize(ref float value, float maxDelta)", BitStream_Serialize_FloatDelta);
    VURDEL_METHOD("public void Serialize(ref Quaternion value)", BitStream_Serialize_Quaternion);
    VURDEL_METHOD("public void Serialize(ref Quaternion value, float maxDelta)", BitStream_Serialize_QuaternionDelta);
    VURDEL_METHOD("public void Serialize(ref Vector3 value)", BitStream_Serialize_Vector3);
    VURDEL_METHOD("public void Serialize(ref Vector3 value, float maxDelta)", BitStream_Serialize_Vector3Delta);
    VURDEL_METHOD("public void Serialize(ref NetworkPlayer value)", BitStream_Serialize_NetworkPlayer);
    VURDEL_METHOD("public void Serialize(ref NetworkViewID viewID)", BitStream_Serialize_NetworkViewID);
    // The one Serialize overload with no private counterpart in this list, as the bound function
    // makes the internal call directly.
    VURDEL_METHOD("public void Serialize(ref string value)", BitStream_Serialize_String);
}
}
