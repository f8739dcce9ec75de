#pragma once

struct NetworkViewID;
namespace RakNet
{
class BitStream;
}

// The packed wire form of a view ID: 16 bits when the numbers are small,
// 32 otherwise. A view ID that no form can hold (a scene id above 16383 or
// prefix above 32767, an allocated id of 2^29 or more) goes out as the
// unassigned ID, so the stream stays readable, and the call answers false.
bool PackViewID(const NetworkViewID& viewID, RakNet::BitStream& stream);
// Clears the ID first; answers false on a stream too short for the form its
// leading bits announce, leaving the unassigned ID.
bool UnpackViewID(NetworkViewID& viewID, RakNet::BitStream& stream);
