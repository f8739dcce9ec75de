#pragma once
#include <vector>

#include "PlatformLayer/Vurdel/Metadata/Declarations.h"
#include "PlatformLayer/Vurdel/Metadata/MetadataLoader.h"

namespace vurdel::metadata
{
// The names the metadata writer gives each class and its members, in the
// classes' order: what the loader holds a file's declared types to. A class
// whose text does not parse is not known (the writer refuses it anyway).
std::vector<DeclaredNames> CollectDeclaredNames(const DeclarationSet& declarations);
}
