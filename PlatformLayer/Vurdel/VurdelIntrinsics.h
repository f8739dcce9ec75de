#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelMetadata.h"

// The bodies the runtime gives the members a declaration cannot write
// itself: a delegate class's constructor and Invoke (MetadataFormat.h codes).
namespace vurdel
{
VurdelMethodPointer IntrinsicBody(uint32_t code);
VurdelInvoker IntrinsicInvoker(uint32_t code);
}
