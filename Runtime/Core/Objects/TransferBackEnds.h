#pragma once
// The transfer back ends for sources that instantiate transfer functions.
// The serialization layer provides them; until it does, the stand-in below.
#include "Runtime/Core/Objects/StandIns/TransferBackEnds.h"
