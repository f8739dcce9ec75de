/*
 * Builds and copies a material's shared form and keeps its override tags in an array sorted by tag
 * id. Lookup and insertion start from the same binary search, which works only while each
 * insertion lands at the position that search returned.
 */
#include "Runtime/Shaders/SharedMaterialData.h"

#include <algorithm>

SharedMaterialData::SharedMaterialData(MemoryLabel label)
    : ThreadSharedObject(label), shader(nullptr), properties(label), programParameterHash(0), stateHash(0), flags(0), owner(0),
      disabledPasses(label), overrideTags(label)
{
}

SharedMaterialData::SharedMaterialData(const SharedMaterialData& other)
    : ThreadSharedObject(other.GetMemoryLabel()), shader(other.shader), properties(other.properties, other.properties.GetMemoryLabel()),
      keywords(other.keywords), programParameterHash(other.programParameterHash), stateHash(other.stateHash), flags(other.flags),
      owner(other.owner), disabledPasses(other.disabledPasses), overrideTags(other.overrideTags)
{
}

// The members go in reverse order: override tags, disabled passes, then the sheet.
SharedMaterialData::~SharedMaterialData() = default;

namespace
{
MaterialOverrideTag* LowerBoundOverrideTag(dynamic_array<MaterialOverrideTag>& tags, int32_t tag)
{
    return std::lower_bound(tags.begin(), tags.end(), tag, [](const MaterialOverrideTag& pair, int32_t id) { return pair.tag < id; });
}
}

MaterialOverrideTag* SharedMaterialData::FindOverrideTag(int32_t tag)
{
    // The search stops at the first tag not below the one sought: among tags 3 and 7, seeking 5
    // stops at 7, so equality must still be tested.
    MaterialOverrideTag* position = LowerBoundOverrideTag(overrideTags, tag);
    return position != overrideTags.end() && position->tag == tag ? position : overrideTags.end();
}

void SharedMaterialData::EraseOverrideTag(MaterialOverrideTag* position)
{
    // The position must be a real element, so a result of FindOverrideTag is first compared with
    // OverrideTagsEnd.
    overrideTags.erase(position);
}

int32_t& SharedMaterialData::GetOrAddOverrideTag(int32_t tag)
{
    MaterialOverrideTag* position = LowerBoundOverrideTag(overrideTags, tag);
    if (position == overrideTags.end() || position->tag != tag)
        position = overrideTags.insert(position, MaterialOverrideTag{tag, 0});
    // The reference points into the array; a later insertion or erasure can leave it stale.
    return position->value;
}
