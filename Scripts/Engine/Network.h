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

// Made by the engine over its native stream; scripts never construct one.
struct BitStream_t : VurdelObject
{
    void* m_Ptr;
};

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
