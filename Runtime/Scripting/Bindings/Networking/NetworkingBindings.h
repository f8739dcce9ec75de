#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

struct NetworkViewID;
struct Vector3f;
struct Quaternionf;

// The native bodies of the legacy multiplayer classes. Main thread.
// View IDs come by reference in their script layout, which is the engine's
// (level prefix, ID, type). Without a network manager the queries answer as
// for a player or view the manager does not know.

namespace NetworkPlayerBindings
{
// The player's address without port, its port and its GUID text.
ScriptingStringPtr Internal_GetIPAddress(int32_t index);
int32_t Internal_GetPort(int32_t index);
ScriptingStringPtr Internal_GetGUID(int32_t index);
// This peer as seen from outside.
ScriptingStringPtr Internal_GetExternalIP();
int32_t Internal_GetExternalPort();
ScriptingStringPtr Internal_GetLocalIP();
int32_t Internal_GetLocalPort();
int32_t Internal_GetPlayerIndex();
ScriptingStringPtr Internal_GetLocalGUID();
}

namespace NetworkViewIDBindings
{
// All three values zero.
void INTERNAL_get_unassigned(NetworkViewID* value);
bool INTERNAL_CALL_Internal_IsMine(const NetworkViewID* value);
void INTERNAL_CALL_Internal_GetOwner(const NetworkViewID* value, int32_t* player);
ScriptingStringPtr INTERNAL_CALL_Internal_GetString(const NetworkViewID* value);
// Equal in all three values.
bool INTERNAL_CALL_Internal_Compare(const NetworkViewID* lhs, const NetworkViewID* rhs);
}

namespace NetworkViewBindings
{
// The wrapper of the view registered under the ID; null for none.
ScriptingObjectPtr INTERNAL_CALL_Find(const NetworkViewID* viewID);
}

// A managed BitStream's native pointer is the state packer it was made over;
// every body raises System.NullReferenceException "CHECK_PTR" without one.
// The packer writes the referenced value on a writing stream and reads into
// it on a reading one.
namespace BitStreamBindings
{
// A boolean carried in an int32: any non-zero value is true, and the
// variable ends as 0 or 1.
void Serializeb(ScriptingObjectPtr self, int32_t* value);
// Eight bits: the low byte goes, and a read replaces only the low byte.
void Serializec(ScriptingObjectPtr self, uint16_t* value);
void Serializes(ScriptingObjectPtr self, int16_t* value);
void Serializei(ScriptingObjectPtr self, int32_t* value);
void Serializef(ScriptingObjectPtr self, float* value, float maxDelta);
void INTERNAL_CALL_Serializeq(ScriptingObjectPtr self, Quaternionf* value, float maxDelta);
void INTERNAL_CALL_Serializev(ScriptingObjectPtr self, Vector3f* value, float maxDelta);
void INTERNAL_CALL_Serializen(ScriptingObjectPtr self, NetworkViewID* value);
bool get_isReading(ScriptingObjectPtr self);
bool get_isWriting(ScriptingObjectPtr self);
// A read stores a new managed string through the reference.
void Serialize(ScriptingObjectPtr self, ScriptingStringPtr* value);
}

namespace NetworkMessageInfoBindings
{
ScriptingObjectPtr NullNetworkView();
}

#define ICALL_FAMILY NetworkingInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/Networking/NetworkingBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"
