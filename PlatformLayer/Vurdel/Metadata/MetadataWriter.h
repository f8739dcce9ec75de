#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Metadata/Declarations.h"

namespace vurdel::metadata
{
// Writes the metadata of the declarations in the format of MetadataFormat.h,
// tied to buildHash. Every signature is parsed and every name resolved here,
// so a declaration that names an unknown type or does not parse fails the
// write with a message naming the class. With allowLoadedClasses, names no
// declaration defines are looked up among the images already loaded (images
// built at run time refer to the class library that way). Main thread.
bool WriteMetadata(const DeclarationSet& declarations, uint64_t buildHash, bool allowLoadedClasses, std::vector<uint8_t>& out,
                   std::string& error);
}
