#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

// Where a recorded command stream holds a parameter value that a display
// list re-reads each time it is played. The location's low half is the
// property name, whose top two bits (for a name other than -1) mark a
// built-in value: 1 vector, 2 matrix, 3 texture slot, the rest its index;
// the high half is the value's offset in a property sheet's values, or
// negative when the name must be looked up.
struct DisplayListValuePatch
{
    uint64_t offset;         // of the value in the recorded bytes
    uint64_t location;
    uint16_t sheetArraySize; // elements the sheet held at recording
    uint16_t arraySize;      // elements the recorded value has room for
};

struct DisplayListTexturePatch
{
    uint64_t offset; // of the 12-byte value: two texture arguments, then the texture id
    uint64_t location;
    int32_t textureArgument;
    int16_t samplerArgument;
};

struct DisplayListBufferPatch
{
    uint64_t offset; // of the 4-byte value
    int32_t name;
    int32_t sheetOffset; // negative: looked up by name
};

constexpr uint64_t MakePatchLocation(int32_t name, int32_t sheetOffset)
{
    return uint64_t(uint32_t(name)) | (uint64_t(uint32_t(sheetOffset)) << 32);
}

enum DisplayListPatchKind
{
    kPatchFloat,
    kPatchVector,
    kPatchMatrix,
    kPatchKindValueCount,
};

// The patch tables of one recording, with the element totals of the three value tables.
struct DisplayListPatchTables
{
    dynamic_array<DisplayListValuePatch> values[kPatchKindValueCount] = {dynamic_array<DisplayListValuePatch>(kMemDynamicArray),
                                                                         dynamic_array<DisplayListValuePatch>(kMemDynamicArray),
                                                                         dynamic_array<DisplayListValuePatch>(kMemDynamicArray)};
    dynamic_array<DisplayListTexturePatch> textures{kMemDynamicArray};
    dynamic_array<DisplayListBufferPatch> buffers{kMemDynamicArray};
    // Float, vector and matrix elements over all patches, then two totals copied as they are.
    uint64_t totals[5] = {};

    void Add(DisplayListPatchKind kind, const DisplayListValuePatch& patch)
    {
        values[kind].push_back(patch);
        totals[kind] += patch.arraySize;
    }
    // The bytes a play hands over: every value of every patch, group by group.
    uint64_t ValueBytes() const { return 4 * totals[0] + 16 * totals[1] + 64 * totals[2] + 12 * textures.size() + 4 * buffers.size(); }
    void Clear()
    {
        for (auto& table : values)
            table.clear();
        textures.clear();
        buffers.clear();
        for (uint64_t& total : totals)
            total = 0;
    }
};
