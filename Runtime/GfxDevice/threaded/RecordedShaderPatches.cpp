#include "Runtime/GfxDevice/threaded/RecordedShaderPatches.h"

#include <cstring>

#include "Runtime/GfxDevice/Programs/ParameterValueStream.h"

namespace PVS = ParameterValueStream;

namespace
{
// The built-in block a tagged name reads from: 1 vectors, 2 matrices, 3 texture slots; 0 none.
uint32_t BuiltinTag(int32_t name) { return name == -1 ? 0 : static_cast<uint32_t>(name) >> 30; }

DisplayListPatchKind KindOfElement(int32_t elementBytes)
{
    return elementBytes == PVS::kScalarBytes ? kPatchFloat : elementBytes == PVS::kVectorBytes ? kPatchVector : kPatchMatrix;
}

// A play copies reservedCount whole elements, back to back, from where the
// location points; the writer took each element from its source with the
// source's own stride and left what the source lacked as zeros. The two agree
// only where nothing was cut, padded or spaced differently.
bool PlayReproducesValue(const PVS::ValuePatch& patch)
{
    const uint32_t tag = BuiltinTag(patch.name);
    if (patch.source == PVS::kSourceDefault)
    {
        // An untagged name is looked up again; a tagged one the writer could not read
        // is out of its block's range (zeros again), unless it names a texture slot.
        return tag != 3;
    }
    if (patch.source != PVS::kSourceBuiltin)
        return true;
    const int32_t stride = tag == 1 ? PVS::kVectorBytes : tag == 2 ? PVS::kMatrixBytes : 0;
    if (patch.reservedCount <= 1)
        return patch.elementBytes <= stride;
    return patch.elementBytes == stride && patch.reservedCount <= patch.availableCount;
}

bool PlaceFits(const PVS::ValuePatch& patch, uint32_t bytes, uint32_t blockSize) { return uint64_t(patch.offset) + bytes <= blockSize; }
}

bool AddRecordedStagePatches(const PVS::ValuePatchLists& lists, const uint8_t* block, uint32_t blockSize, uint64_t blockOffset,
                             DisplayListPatchTables& tables)
{
    bool replayable = true;
    for (const PVS::ValuePatch& patch : lists.values)
    {
        if (!PlaceFits(patch, uint32_t(patch.reservedCount) * uint32_t(patch.elementBytes), blockSize) || !PlayReproducesValue(patch))
        {
            replayable = false;
            continue;
        }
        // A global value keeps its place in the sheet it came from; anything else not
        // held by the material is looked up by name in the sheet of each call.
        const int32_t sheetOffset = patch.source == PVS::kSourceGlobal ? patch.sourceOffset : -1;
        tables.Add(KindOfElement(patch.elementBytes),
                   DisplayListValuePatch{blockOffset + patch.offset, MakePatchLocation(patch.name, sheetOffset), patch.availableCount, patch.reservedCount});
    }
    for (const PVS::ValuePatch& patch : lists.textures)
    {
        PVS::TextureEntry entry{};
        if (PlaceFits(patch, PVS::kTextureEntryBytes, blockSize))
            std::memcpy(&entry, block + patch.offset, sizeof(entry));
        // The patch keeps the sampler binding in 16 bits.
        if (!PlaceFits(patch, PVS::kTextureEntryBytes, blockSize) || entry.samplerIndex != static_cast<int16_t>(entry.samplerIndex))
        {
            replayable = false;
            continue;
        }
        const int32_t sheetOffset = patch.source == PVS::kSourceGlobal ? patch.sourceOffset : -1;
        tables.textures.push_back(DisplayListTexturePatch{blockOffset + patch.offset, MakePatchLocation(patch.name, sheetOffset), entry.textureIndex,
                                                          static_cast<int16_t>(entry.samplerIndex)});
    }
    for (const PVS::ValuePatch& patch : lists.buffers)
    {
        if (!PlaceFits(patch, PVS::kWordBytes, blockSize))
        {
            replayable = false;
            continue;
        }
        tables.buffers.push_back(DisplayListBufferPatch{blockOffset + patch.offset, patch.name, -1});
    }
    return replayable;
}
