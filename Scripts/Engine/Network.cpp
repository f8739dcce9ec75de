#include "PlatformLayer/Vurdel/VurdelDeclare.h"

// The value "OnDisconnectedFromServer" and "OnDisconnectedFromMasterServer"
// hand to scripts: why the connection ended.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.NetworkDisconnection { Disconnected = 19, ConnectionLost = 20 }") {}
