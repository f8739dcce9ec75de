#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// The legacy multiplayer values as scripts hold them, and BitStream, the
// stream a script's OnSerializeNetworkView writes its state into or reads it
// from: the same calls do either, as the stream's direction says.
namespace KestuEngine
{
struct NetworkPlayer_t
{
    int32_t index;  // -1: unassigned
};

// All three zero: the unassigned ID. Type 1: stored in a scene.
struct NetworkViewID_t
{
    int32_t m_LevelPrefix;
    int32_t m_ID;
    int32_t m_Type;
};

struct NetworkMessageInfo_t
{
    double m_TimeStamp;
    NetworkPlayer_t m_Sender;
    NetworkViewID_t m_ViewID;
};

struct NetworkView_t : Behaviour_t
{
};

// A master server's record of one hosted game. Flags are stored as 0 or 1
// and read as set when not 0.
struct HostData_t : VurdelObject
{
    int32_t m_Nat;
    vurdel::Ref<VurdelString> m_GameType;
    vurdel::Ref<VurdelString> m_GameName;
    int32_t m_ConnectedPlayers;
    int32_t m_PlayerLimit;
    vurdel::Ref<VurdelArray> m_IP;  // string[]
    int32_t m_Port;
    int32_t m_PasswordProtected;
    vurdel::Ref<VurdelString> m_Comment;
    vurdel::Ref<VurdelString> m_GUID;
};

// Made by the engine over its native stream; scripts never construct one.
struct BitStream_t : VurdelObject
{
    void* m_Ptr;
};

// ---- the legacy values' managed logic ----
// Logs an error: a player is never made from an address; index 0.
void NetworkPlayer_ctor(NetworkPlayer_t* self, VurdelString* ip, int32_t port);
bool NetworkPlayer_op_Equality(NetworkPlayer_t lhs, NetworkPlayer_t rhs);
bool NetworkPlayer_op_Inequality(NetworkPlayer_t lhs, NetworkPlayer_t rhs);
int32_t NetworkPlayer_GetHashCode(NetworkPlayer_t* self);
bool NetworkPlayer_Equals(NetworkPlayer_t* self, VurdelObject* other);
// The local player's own address, port and GUID come from the local queries.
VurdelString* NetworkPlayer_get_ipAddress(NetworkPlayer_t* self);
int32_t NetworkPlayer_get_port(NetworkPlayer_t* self);
VurdelString* NetworkPlayer_get_guid(NetworkPlayer_t* self);
VurdelString* NetworkPlayer_ToString(NetworkPlayer_t* self);
NetworkPlayer_t NetworkPlayer_get_unassigned();

NetworkViewID_t NetworkViewID_get_unassigned();
bool NetworkViewID_op_Equality(NetworkViewID_t lhs, NetworkViewID_t rhs);
bool NetworkViewID_op_Inequality(NetworkViewID_t lhs, NetworkViewID_t rhs);
// m_LevelPrefix ^ m_ID ^ m_Type.
int32_t NetworkViewID_GetHashCode(NetworkViewID_t* self);
bool NetworkViewID_Equals(NetworkViewID_t* self, VurdelObject* other);
bool NetworkViewID_get_isMine(NetworkViewID_t* self);
NetworkPlayer_t NetworkViewID_get_owner(NetworkViewID_t* self);
VurdelString* NetworkViewID_ToString(NetworkViewID_t* self);

NetworkView_t* NetworkView_Find(NetworkViewID_t viewID);
// Logs an error and answers the null view for a message without a view ID.
NetworkView_t* NetworkMessageInfo_get_networkView(NetworkMessageInfo_t* self);

bool HostData_get_useNat(HostData_t* self);
void HostData_set_useNat(HostData_t* self, bool value);
bool HostData_get_passwordProtected(HostData_t* self);
void HostData_set_passwordProtected(HostData_t* self, bool value);

// The single-precision float nearest to 1E-05: below it a float, vector or
// quaternion component counts as unchanged against the stored state.
inline constexpr float kBitStreamDefaultMaxDelta = 1E-05F;

bool BitStream_get_isReading(BitStream_t* self);
bool BitStream_get_isWriting(BitStream_t* self);
void BitStream_Serialize_Bool(BitStream_t* self, bool* value);
void BitStream_Serialize_Char(BitStream_t* self, char16_t* value);
void BitStream_Serialize_Short(BitStream_t* self, int16_t* value);
void BitStream_Serialize_Int(BitStream_t* self, int32_t* value);
void BitStream_Serialize_Float(BitStream_t* self, float* value);
void BitStream_Serialize_FloatDelta(BitStream_t* self, float* value, float maxDelta);
void BitStream_Serialize_Quaternion(BitStream_t* self, Quaternion_t* value);
void BitStream_Serialize_QuaternionDelta(BitStream_t* self, Quaternion_t* value, float maxDelta);
void BitStream_Serialize_Vector3(BitStream_t* self, Vector3_t* value);
void BitStream_Serialize_Vector3Delta(BitStream_t* self, Vector3_t* value, float maxDelta);
void BitStream_Serialize_NetworkPlayer(BitStream_t* self, NetworkPlayer_t* value);
void BitStream_Serialize_NetworkViewID(BitStream_t* self, NetworkViewID_t* value);
void BitStream_Serialize_String(BitStream_t* self, VurdelString** value);
}
