/*
 * Feeds hand-made patch notes to AddRecordedStagePatches, together with the block bytes they point
 * into, and checks both its result and the tables it fills. The first test takes one value note at
 * a time through accepted and refused cases; the second covers textures and buffers, whose notes
 * go in lists of their own. Offsets in the notes count from the start of the block, while the
 * tables hold them with kBlockAt added. A refused note must leave nothing behind as well as return
 * false, so each attempt starts from fresh tables.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/GfxDevice/Programs/ParameterValueStream.h"
#include "Runtime/GfxDevice/threaded/RecordedShaderPatches.h"
#include "Tests/Runtime/GfxDevice/threaded/GfxStreamTestSupport.h"

// The writer's patch notes of one constant block turned into a recording's
// patch tables: where each value is looked up again at play, and which values
// a play could not give back as the writer wrote them.

namespace PVS = ParameterValueStream;

namespace
{
// Not zero, so that a table offset written without the block's position would show: a note at 8
// has to come out as 1008.
constexpr uint64_t kBlockAt = 1000;
constexpr uint32_t kBlockSize = 256;
constexpr int32_t kName = 7;
// The tag tells the type of built-in and the number or'ed in tells which one, so the name alone is
// enough to find it again.
const int32_t kVectorBuiltin = static_cast<int32_t>(FastPropertyName::kBuiltinVectorTag | 3);
const int32_t kMatrixBuiltin = static_cast<int32_t>(FastPropertyName::kBuiltinMatrixTag | 2);
const int32_t kTexEnvBuiltin = static_cast<int32_t>(FastPropertyName::kBuiltinTexEnvTag | 1);
}

TEST(RecordedShaderPatches, ValuesAreLookedUpAgainWhereAPlayGivesBackWhatTheWriterWrote)
{
    struct Case
    {
        const char* what;
        PVS::ValuePatch patch;
        bool replayable;
        DisplayListPatchKind kind;
        uint64_t location;
    };
    // A note holds offset, name, source, place in that source, values available, values reserved
    // and the bytes of one value. Only the global's place (48) goes into the location; a
    // built-in's 2 or 3 becomes -1, since its name already carries the index. One built-in vector
    // cannot fill three reserved ones, yet a sheet value with 0 available and 2 reserved is
    // accepted. The last case ends at 248 + 16 = 264, past the block's 256.
    const Case cases[] = {
        {"a vector in no sheet, by name", {8, kName, PVS::kSourceDefault, -1, 0, 2, 16}, true, kPatchVector, MakePatchLocation(kName, -1)},
        {"a global float, at its sheet offset", {12, kName, PVS::kSourceGlobal, 48, 1, 1, 4}, true, kPatchFloat, MakePatchLocation(kName, 48)},
        {"a built-in matrix", {16, kMatrixBuiltin, PVS::kSourceBuiltin, 2, 1, 1, 64}, true, kPatchMatrix, MakePatchLocation(kMatrixBuiltin, -1)},
        {"built-in vectors the built-in holds", {16, kVectorBuiltin, PVS::kSourceBuiltin, 3, 2, 2, 16}, true, kPatchVector,
         MakePatchLocation(kVectorBuiltin, -1)},
        {"one float from a built-in vector", {16, kVectorBuiltin, PVS::kSourceBuiltin, 3, 1, 1, 4}, true, kPatchFloat, MakePatchLocation(kVectorBuiltin, -1)},
        {"a tagged vector the writer found nowhere", {16, kVectorBuiltin, PVS::kSourceDefault, -1, 0, 1, 16}, true, kPatchVector,
         MakePatchLocation(kVectorBuiltin, -1)},
        {"floats spread over built-in vectors", {16, kVectorBuiltin, PVS::kSourceBuiltin, 3, 2, 2, 4}, false, kPatchFloat, 0},
        {"a matrix from a built-in vector", {16, kVectorBuiltin, PVS::kSourceBuiltin, 3, 1, 1, 64}, false, kPatchMatrix, 0},
        {"more vectors than the built-in holds", {16, kVectorBuiltin, PVS::kSourceBuiltin, 3, 1, 3, 16}, false, kPatchVector, 0},
        {"a value named as a texture slot", {16, kTexEnvBuiltin, PVS::kSourceDefault, -1, 0, 1, 16}, false, kPatchVector, 0},
        {"a value past the end of its block", {kBlockSize - 8, kName, PVS::kSourceDefault, -1, 0, 1, 16}, false, kPatchVector, 0},
    };
    const std::vector<uint8_t> block(kBlockSize, 0);
    for (const Case& c : cases)
    {
        PVS::ValuePatchLists lists;
        lists.values.push_back(c.patch);
        DisplayListPatchTables tables;
        EXPECT_EQ(AddRecordedStagePatches(lists, block.data(), kBlockSize, kBlockAt, tables), c.replayable) << c.what;
        const auto& table = tables.values[c.kind];
        if (!c.replayable)
        {
            // The byte count takes no kind, so a patch filed under another kind than the case's
            // would be noticed too.
            EXPECT_EQ(tables.ValueBytes(), 0u) << c.what;
            continue;
        }
        ASSERT_EQ(table.size(), 1u) << c.what;
        EXPECT_EQ(table[0].offset, kBlockAt + c.patch.offset) << c.what;
        EXPECT_EQ(table[0].location, c.location) << c.what;
        // Both counts are kept apart: the vector found in no sheet has 0 available and 2 reserved,
        // and it is the reserved 2 that goes into the total.
        EXPECT_EQ(table[0].sheetArraySize, c.patch.availableCount) << c.what;
        EXPECT_EQ(table[0].arraySize, c.patch.reservedCount) << c.what;
        EXPECT_EQ(tables.totals[c.kind], c.patch.reservedCount) << c.what;
    }
}

TEST(RecordedShaderPatches, TexturesTakeTheirBindingFromTheBlockAndBuffersAreLookedUpByName)
{
    // Block bytes: a value header and one float, then a texture entry (unit 2,
    // no sampler, texture 99) and a buffer entry (position 0, handle 0).
    std::vector<uint8_t> block = Words({0x00010000, FloatBits(1), 2, 0xFFFFFFFFu, 99, 0, 0});
    PVS::ValuePatchLists lists;
    // Both notes point at the entry at byte 8, behind the header and the float. Unit and sampler
    // are read from the block itself, where the word 0xFFFFFFFF comes back as -1.
    lists.textures.push_back(PVS::ValuePatch{8, kTexEnvBuiltin, PVS::kSourceBuiltin, 1, 1, 1, 12});
    lists.textures.push_back(PVS::ValuePatch{8, kName, PVS::kSourceGlobal, 64, 1, 1, 12});
    // Byte 24 is the handle, behind the position at 20. Its 4 bytes end at 28, exactly the block's
    // size, which still fits.
    lists.buffers.push_back(PVS::ValuePatch{24, kName, PVS::kSourceDefault, -1, 0, 1, 4});
    DisplayListPatchTables tables;
    ASSERT_TRUE(AddRecordedStagePatches(lists, block.data(), static_cast<uint32_t>(block.size()), kBlockAt, tables));
    ASSERT_EQ(tables.textures.size(), 2u);
    EXPECT_EQ(tables.textures[0].offset, kBlockAt + 8);
    EXPECT_EQ(tables.textures[0].location, MakePatchLocation(kTexEnvBuiltin, -1));
    EXPECT_EQ(tables.textures[0].textureArgument, 2);
    EXPECT_EQ(tables.textures[0].samplerArgument, -1);
    EXPECT_EQ(tables.textures[1].location, MakePatchLocation(kName, 64));
    ASSERT_EQ(tables.buffers.size(), 1u);
    EXPECT_EQ(tables.buffers[0].offset, kBlockAt + 24);
    EXPECT_EQ(tables.buffers[0].name, kName);
    EXPECT_EQ(tables.buffers[0].sheetOffset, -1);
    EXPECT_EQ(tables.ValueBytes(), 2u * 12 + 4);

    // An entry that does not fit its block, or a sampler that does not fit the patch's 16 bits.
    for (uint32_t sampler : {0u, 0x10000u})
    {
        block = Words({0, 0, 2, sampler, 99});
        PVS::ValuePatchLists bad;
        // Each pass breaks one rule only. With sampler 0 the entry starts at 12 and would end at
        // 24 in a block of 20 bytes; with 0x10000 it starts at 8 and ends at 20, so just the
        // sampler is at fault.
        bad.textures.push_back(PVS::ValuePatch{sampler == 0 ? 12u : 8u, kTexEnvBuiltin, PVS::kSourceBuiltin, 1, 1, 1, 12});
        DisplayListPatchTables none;
        EXPECT_FALSE(AddRecordedStagePatches(bad, block.data(), static_cast<uint32_t>(block.size()), kBlockAt, none)) << sampler;
        EXPECT_TRUE(none.textures.empty()) << sampler;
    }
}
