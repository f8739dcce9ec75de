#pragma once
#include <cstdint>

#include "PlatformLayer/RakNet/BitStream.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Files/GUID.h"
#include "Runtime/Network/NetworkTypes.h"

struct Quaternionf;
struct Vector3f;
struct RemoteCallOrigin;
class Transform;

// Network instantiate: "__RPCNetworkInstantiate" names a prefab by asset
// GUID; every receiving peer clones it at the pose and hands the message's
// view IDs to the clone's network views, depth first.

// The message's arguments: group, the GUID's four words, the component index
// (255 clones the whole game object), position, rotation, the view IDs.
RakNet::BitStream BuildInstantiateArguments(int32_t group, const GUID& asset, int componentIndex, const Vector3f& position,
                                            const Quaternionf& rotation, const dynamic_array<NetworkViewID>& viewIDs);

// Depth first over the transform's game object's views in component order,
// then the children. assign: each view takes the ID at the cursor while
// remaining is above 0; once it is not, remaining becomes -1 and the walk of
// that level stops. Otherwise remaining counts the views.
void AssignInstantiatedViewIDs(Transform& transform, const NetworkViewID*& cursor, int32_t& remaining, bool assign);

// "OnNetworkInstantiate" on every script of the subtree that declares it,
// in the same order; a script without instance is reported.
void CallOnNetworkInstantiate(Transform& transform, const RemoteCallOrigin& origin);
