/*
 * Checks how a saved set of textures, floats and colours is written, read back under several
 * layouts, and exchanged with a live property sheet. Stream tests compare against bytes assembled
 * by hand, while layout tests fill a stand-alone record, read it into a real set and compare the
 * values. The later tests move values between sets and sheets and watch which names are taken,
 * skipped or converted. Several depend on the order in which property names are first registered,
 * so they use names of their own and assert the resulting indices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Runtime/Shaders/KestuPropertySheetTransfer.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"
#include "Tests/Runtime/Shaders/Materials/MaterialTestSupport.h"

namespace
{
// A stored record of another layout: the maps named, each of the pairs given.
template <template <class> class Pair, int kStoredVersion, bool kWithColors>
struct StoredSavedProperties
{
    // The same type name that the saved set's own type tree is built under, so the record passes
    // for an older or differing form of it.
    static const char* GetTypeString() { return "KestuPropertySheet"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is declared ahead of the fields. The maps then follow in the saved set's own
        // order: textures, floats, colours.
        transfer.SetVersion(kStoredVersion);
        transfer.Transfer(texEnvs, "m_TexEnvs");
        transfer.Transfer(floats, "m_Floats");
        // Without colours the field is missing from the stored layout altogether, which is a
        // different case from a map stored with no pairs.
        if constexpr (kWithColors)
            transfer.Transfer(colors, "m_Colors");
    }

    ShaderStoredMap<Pair<KestuTexEnv>> texEnvs;
    ShaderStoredMap<Pair<float>> floats;
    ShaderStoredMap<Pair<ColorRGBAf>> colors;
};

// Puts one pair in each map, with values that ExpectFilledValues checks; change the two together.
// The colour pair is filled even for a record that does not transfer its colours.
template <class Stored>
void FillStored(Stored& stored)
{
    auto& env = stored.texEnvs.pairs.emplace_back();
    env.first = Named("_MainTex");
    env.second.m_Scale = Vector2f(2, 3);
    env.second.m_Offset = Vector2f(0.5f, 0.25f);
    env.second.m_Texture.SetInstanceID(77);
    auto& cutoff = stored.floats.pairs.emplace_back();
    cutoff.first = Named("_Cutoff");
    cutoff.second = 0.5f;
    auto& color = stored.colors.pairs.emplace_back();
    color.first = Named("_Color");
    color.second = ColorRGBAf(1, 0.5f, 0.25f, 1);
}

std::vector<std::string> NamesOf(const dynamic_array<KestuFloatRecord>& records)
{
    std::vector<std::string> names;
    for (const KestuFloatRecord& record : records)
        names.push_back(record.name.GetName());
    return names;
}

// Returns the raw stored vector, without any colour conversion. A missing name records a failure
// and gives zeros.
Vector4f StoredVector(const ShaderPropertySheet& sheet, const char* name)
{
    const int32_t index = sheet.FindPropertyIndex(Named(name), PropertyKind::Vector);
    // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
    // form; the test on index below keeps the copy from running on a missing property.
    EXPECT_GE(index, 0) << name;
    Vector4f value(0, 0, 0, 0);
    if (index >= 0)
        std::memcpy(&value, sheet.GetValueData(index), sizeof(value));
    return value;
}

// Owns one sheet for the length of a test, so that it is released even when an ASSERT leaves the
// test early. Do not copy a holder: both would release the same sheet.
struct SheetHolder
{
    SheetHolder() : sheet(KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader)) {}
    ~SheetHolder() { sheet->Release(); }
    ShaderPropertySheet* sheet;
};
}

// The stream bytes of a saved set, laid out by hand: each map's count, then
// its pairs in name order, names padded to 4, texture reference first.
TEST(KestuPropertySheet, StreamedWriteMatchesBytesLaidOutByHand)
{
    // Registered in an order that differs from their text order, so a writer that followed the
    // name indices would produce other bytes. The two asserts fail if these names were already
    // registered the other way round earlier in the run.
    const FastPropertyName later = Named("_WriteOrderZ");
    const FastPropertyName earlier = Named("_WriteOrderA");
    const FastPropertyName lower = Named("_writeOrderB");
    const FastPropertyName upper = Named("_WriteOrderB");
    ASSERT_LT(later.index, earlier.index);
    ASSERT_LT(lower.index, upper.index);

    KestuPropertySheet saved;
    KestuTexEnv& env = saved.GetOrAddTexEnv(Named("_MainTex"));
    env.m_Scale = Vector2f(2, 3);
    env.m_Offset = Vector2f(0.5f, 0.25f);
    env.m_Texture.SetInstanceID(1234);
    // Each float has its own value, so a pair written in the wrong place shows up by value as well
    // as by name.
    saved.GetOrAddFloat(later) = 1.0f;
    saved.GetOrAddFloat(earlier) = 2.0f;
    saved.GetOrAddFloat(lower) = 3.0f;
    saved.GetOrAddFloat(upper) = 4.0f;
    saved.GetOrAddColor(Named("_Color")) = ColorRGBAf(1, 0.5f, 0.25f, 0.125f);

    std::vector<uint8_t> expected;
    Put(expected, int32_t(1));
    PutString(expected, "_MainTex");
    PutReference(expected, 1234);
    // Scale x and y, then offset x and y, directly behind the texture reference.
    for (float f : {2.0f, 3.0f, 0.5f, 0.25f})
        Put(expected, f);
    Put(expected, int32_t(4));
    // Byte order puts upper case before lower case, so _WriteOrderZ comes before _writeOrderB.
    PutString(expected, "_WriteOrderA"), Put(expected, 2.0f);
    PutString(expected, "_WriteOrderB"), Put(expected, 4.0f);
    PutString(expected, "_WriteOrderZ"), Put(expected, 1.0f);
    PutString(expected, "_writeOrderB"), Put(expected, 3.0f);
    Put(expected, int32_t(1));
    PutString(expected, "_Color");
    for (float f : {1.0f, 0.5f, 0.25f, 0.125f})
        Put(expected, f);

    EXPECT_EQ(Write(saved), expected);
}

TEST(KestuPropertySheet, OneFloatNamedCutoffTakesSixteenBytesAfterTheCount)
{
    KestuPropertySheet saved;
    saved.GetOrAddFloat(Named("_Cutoff")) = 0.5f;
    const std::vector<uint8_t> bytes = Write(saved);
    // Two empty maps' counts around the float map: 4 + (4 + 16) + 4.
    ASSERT_EQ(bytes.size(), 28u);
    std::vector<uint8_t> entry;
    // Four bytes of length, seven characters, one byte of padding and a four-byte float make 16.
    PutString(entry, "_Cutoff");
    Put(entry, 0.5f);
    EXPECT_EQ(entry.size(), 16u);
    // The pair starts at byte 8, behind the texture count and the float count, and ends at 24,
    // where the colour count begins.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 24), entry);
}

TEST(KestuPropertySheet, StreamedReadKeepsTheFirstOfARepeatedNameAndReplacesEachMap)
{
    std::vector<uint8_t> bytes;
    // No textures, two floats of one name, no colours.
    Put(bytes, int32_t(0));
    Put(bytes, int32_t(2));
    PutString(bytes, "_Cutoff"), Put(bytes, 0.25f);
    PutString(bytes, "_Cutoff"), Put(bytes, 0.75f);
    Put(bytes, int32_t(0));

    KestuPropertySheet saved;
    // These entries exist before the read, so the zero counts in the stream have something to
    // empty.
    saved.GetOrAddTexEnv(Named("_OldTex"));
    saved.GetOrAddColor(Named("_OldColor"));
    // The byte count shows that the dropped second pair was still consumed; otherwise the colour
    // count would be read from the wrong place.
    EXPECT_EQ(ReadWith<StreamReadTransfer>(bytes, saved), bytes.size());
    EXPECT_TRUE(saved.m_TexEnvs.empty());
    EXPECT_TRUE(saved.m_Colors.empty());
    ASSERT_EQ(saved.m_Floats.size(), 1u);
    EXPECT_EQ(saved.m_Floats.find(Named("_Cutoff"))->second, 0.25f);
}

namespace
{
// Counterpart of FillStored. Each size is asserted before the lookup, as an empty map would give
// an end iterator to dereference. A failed ASSERT leaves only this helper, not the calling test.
void ExpectFilledValues(const KestuPropertySheet& saved)
{
    ASSERT_EQ(saved.m_TexEnvs.size(), 1u);
    const KestuTexEnv& env = saved.m_TexEnvs.find(Named("_MainTex"))->second;
    EXPECT_EQ(env.m_Scale, Vector2f(2, 3));
    EXPECT_EQ(env.m_Offset, Vector2f(0.5f, 0.25f));
    EXPECT_EQ(env.m_Texture.GetInstanceID(), 77);
    ASSERT_EQ(saved.m_Floats.size(), 1u);
    EXPECT_EQ(saved.m_Floats.find(Named("_Cutoff"))->second, 0.5f);
    ASSERT_EQ(saved.m_Colors.size(), 1u);
    EXPECT_EQ(saved.m_Colors.find(Named("_Color"))->second, ColorRGBAf(1, 0.5f, 0.25f, 1));
}
}

TEST(KestuPropertySheet, SwappedReadReversesEveryNumber)
{
    // The record and the saved set share the version 3 layout here, so byte order is the only
    // difference the reader has to deal with.
    StoredSavedProperties<KestuSavedPair, 3, true> stored;
    FillStored(stored);
    const std::vector<uint8_t> bytes = WriteSwapped(stored);
    KestuPropertySheet saved;
    EXPECT_EQ(ReadWith<SwappedStreamReadTransfer>(bytes, saved), bytes.size());
    ExpectFilledValues(saved);
}

// The older key layout: each pair's "first" is a "FastPropertyName" record
// holding the name; version 3 data of the same values reads the same maps.
TEST(KestuPropertySheet, VersionTwoKeysReadTheSameMapsAsVersionThree)
{
    StoredSavedProperties<KestuLegacySavedPair, 2, true> legacy;
    FillStored(legacy);
    KestuPropertySheet fromLegacy;
    // The read goes by the layout of the stored record, not the one the saved set would write
    // today.
    ReadUnderStoredLayout(legacy, fromLegacy);
    ExpectFilledValues(fromLegacy);

    // Running the current layout through the same helper with the same values ties both versions
    // to one expected result.
    StoredSavedProperties<KestuSavedPair, 3, true> current;
    FillStored(current);
    KestuPropertySheet fromCurrent;
    ReadUnderStoredLayout(current, fromCurrent);
    ExpectFilledValues(fromCurrent);
}

TEST(KestuPropertySheet, TypeTreeReadKeepsAnAbsentMapAndEmptiesAStoredEmptyOne)
{
    StoredSavedProperties<KestuSavedPair, 3, false> withoutColors;
    FillStored(withoutColors);
    KestuPropertySheet kept;
    // This colour is not in the stored data, so finding it afterwards proves that the read left
    // the map alone.
    kept.GetOrAddColor(Named("_Tint")) = ColorRGBAf(1, 1, 1, 1);
    ReadUnderStoredLayout(withoutColors, kept);
    ASSERT_EQ(kept.m_Colors.size(), 1u);
    EXPECT_EQ(kept.m_Colors.begin()->first, Named("_Tint"));
    EXPECT_EQ(kept.m_Floats.size(), 1u);

    StoredSavedProperties<KestuSavedPair, 3, true> emptyColors;
    FillStored(emptyColors);
    // Still transferred, but with a count of zero: the field is present, so the map must be
    // emptied.
    emptyColors.colors.pairs.clear();
    KestuPropertySheet emptied;
    emptied.GetOrAddColor(Named("_Tint"));
    ReadUnderStoredLayout(emptyColors, emptied);
    EXPECT_TRUE(emptied.m_Colors.empty());
    EXPECT_EQ(emptied.m_TexEnvs.size(), 1u);
}

// Node by node against the record's field tables: the name strings' "Array"
// hidden (1, passed to its children) and aligned after (0x4000), the
// enclosing nodes marked for an aligned descendant (0x8000), the vectors and
// the colour marked as small float vectors (0x200000).
TEST(KestuPropertySheet, TypeTreeDeclaresVersionThreeWithNameStrings)
{
    // An empty set is enough, because the tree describes the element type of each map whether or
    // not it holds pairs.
    KestuPropertySheet saved;
    TypeTree tree;
    BuildTypeTree(tree, saved, "KestuPropertySheet");
    const std::vector<NodeDescription> nodes = Describe(tree);
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes[0].version, 3);
    std::vector<std::string> lines;
    // One line per node: as many leading spaces as its depth, then type, name, byte size and
    // flags. A change in nesting therefore shows up as changed text.
    for (const NodeDescription& n : nodes)
        lines.push_back(std::string(n.depth, ' ') + n.type + " " + n.name + " " + std::to_string(n.byteSize) + " " +
                        std::to_string(n.metaFlags));
    // A size of -1 marks nodes of variable length. Fixed sizes add up from the children: the
    // texture reference is 4 + 8 = 12 and the whole texture entry 12 + 8 + 8 = 28. The flags are
    // decimal here: 16385 is 0x4000 + 1, 32768 is 0x8000 and 2097152 is 0x200000.
    const std::vector<std::string> expected = {
        "KestuPropertySheet Base -1 32768",
        " map m_TexEnvs -1 32768",
        "  Array Array -1 32768",
        "   int size 4 0",
        "   pair data -1 32768",
        "    string first -1 32768",
        "     Array Array -1 16385",
        "      int size 4 1",
        "      char data 1 1",
        "    KestuTexEnv second 28 0",
        "     PPtr<Texture> m_Texture 12 0",
        "      int m_FileID 4 1",
        "      SInt64 m_PathID 8 1",
        "     Vector2f m_Scale 8 2097152",
        "      float x 4 0",
        "      float y 4 0",
        "     Vector2f m_Offset 8 2097152",
        "      float x 4 0",
        "      float y 4 0",
        " map m_Floats -1 32768",
        "  Array Array -1 32768",
        "   int size 4 0",
        "   pair data -1 32768",
        "    string first -1 32768",
        "     Array Array -1 16385",
        "      int size 4 1",
        "      char data 1 1",
        "    float second 4 0",
        " map m_Colors -1 32768",
        "  Array Array -1 32768",
        "   int size 4 0",
        "   pair data -1 32768",
        "    string first -1 32768",
        "     Array Array -1 16385",
        "      int size 4 1",
        "      char data 1 1",
        "    ColorRGBA second 16 2097152",
        "     float r 4 1",
        "     float g 4 1",
        "     float b 4 1",
        "     float a 4 1",
    };
    EXPECT_EQ(lines, expected);
}

TEST(KestuPropertySheet, RemapVisitsEachSavedTextureInKeyOrder)
{
    KestuPropertySheet saved;
    const FastPropertyName a = Named("_RemapFirst"), b = Named("_RemapSecond");
    // The second name is added first, so visits in insertion order would report 20 before 10.
    saved.GetOrAddTexEnv(b).m_Texture.SetInstanceID(20);
    saved.GetOrAddTexEnv(a).m_Texture.SetInstanceID(10);
    // A float holds no reference, so it must not add a third visit.
    saved.GetOrAddFloat(Named("_RemapFloat")) = 1;
    RecordingFunctor functor;
    functor.answer = 99;
    ReferenceRemapTransfer remap(kTransferNoFlags, true);
    remap.SetGenerateIDFunctor(&functor);
    saved.Transfer(remap);
    ASSERT_EQ(functor.visits.size(), 2u);
    EXPECT_EQ(functor.visits[0].first, 10);
    EXPECT_EQ(functor.visits[1].first, 20);
    // The functor's answer has to be written back into the entry, not just asked for.
    EXPECT_EQ(saved.m_TexEnvs.find(a)->second.m_Texture.GetInstanceID(), 99);
}

// ---- set operations between the saved set and a sheet

TEST(KestuPropertySheet, SortedRecordsFollowTheNameTextsByteByByte)
{
    KestuPropertySheet saved;
    const FastPropertyName cutoff = Named("_SortCutoff");
    const FastPropertyName color = Named("_SortColor");
    const FastPropertyName mainTexST = Named("_SortMainTex_ST");
    const FastPropertyName mainTex = Named("_SortMainTex");
    // Both pairs are registered against their text order, so sorting by index would fail the final
    // comparison.
    ASSERT_LT(cutoff.index, color.index);
    ASSERT_LT(mainTexST.index, mainTex.index);
    for (FastPropertyName name : {cutoff, color, mainTexST, mainTex})
        saved.GetOrAddFloat(name) = 1;
    dynamic_array<KestuFloatRecord> records;
    saved.GetSortedFloats(records);
    // 'l' sorts before 'u', which puts _SortColor ahead of _SortCutoff, and a name that is a
    // prefix of another comes first.
    EXPECT_EQ(NamesOf(records), (std::vector<std::string>{"_SortColor", "_SortCutoff", "_SortMainTex", "_SortMainTex_ST"}));
}

TEST(KestuPropertySheet, ApplyToSheetSetsOnlyNamesOfTheSameKind)
{
    SheetHolder holder;
    ShaderPropertySheet& sheet = *holder.sheet;
    sheet.SetVector(Named("_OnlyVector"), Vector4f(1, 2, 3, 4), 0);
    sheet.SetFloat(Named("_Glossiness"), 0, 0.1f);
    KestuPropertySheet saved;
    // Saved as a float while the sheet holds a vector of that name: the value must neither
    // overwrite the vector nor add a float beside it.
    saved.GetOrAddFloat(Named("_OnlyVector")) = 9.0f;
    saved.GetOrAddFloat(Named("_Glossiness")) = 0.8f;
    saved.GetOrAddFloat(Named("_NotInShader")) = 5.0f;
    saved.ApplyToSheet(sheet);
    EXPECT_EQ(StoredVector(sheet, "_OnlyVector"), Vector4f(1, 2, 3, 4));
    EXPECT_EQ(sheet.FindPropertyIndex(Named("_OnlyVector"), PropertyKind::Float), -1);
    EXPECT_EQ(sheet.GetFloat(sheet.FindPropertyIndex(Named("_Glossiness"), PropertyKind::Float)), 0.8f);
    EXPECT_FALSE(sheet.HasProperty(Named("_NotInShader")));
    // Names that found no match stay in the saved set; applying it discards nothing.
    EXPECT_EQ(saved.m_Floats.size(), 3u);
}

TEST(KestuPropertySheet, AddMissingFromSheetTakesScaleAndOffsetFromTheCompanionOnce)
{
    SheetHolder holder;
    ShaderPropertySheet& sheet = *holder.sheet;
    // Only the scale and offset are set for this name, with no texture, yet it must still yield a
    // texture entry with a null reference.
    sheet.SetTextureScaleOffset(TexturePropertyKey(Named("_DetailTex")), Vector2f(2, 3), Vector2f(0.5f, 0.25f));
    // This one has a texture but no scale and offset, so its entry takes the defaults of scale 1
    // and offset 0.
    sheet.SetTextureFromID(Named("_PlainTex"), 0, 2, 0);
    sheet.SetFloat(Named("_Metallic"), 0, 0.25f);
    KestuPropertySheet saved;
    saved.GetOrAddFloat(Named("_Metallic")) = 0.75f;
    EXPECT_TRUE(saved.AddMissingFromSheet(sheet));

    const KestuTexEnv& detail = saved.m_TexEnvs.find(Named("_DetailTex"))->second;
    EXPECT_EQ(detail.m_Scale, Vector2f(2, 3));
    EXPECT_EQ(detail.m_Offset, Vector2f(0.5f, 0.25f));
    EXPECT_TRUE(detail.m_Texture.IsNull());
    const KestuTexEnv& plain = saved.m_TexEnvs.find(Named("_PlainTex"))->second;
    EXPECT_EQ(plain.m_Scale, Vector2f(1, 1));
    EXPECT_EQ(plain.m_Offset, Vector2f(0, 0));
    // The companion vector is never saved; an existing entry keeps its value.
    EXPECT_TRUE(saved.m_Colors.empty());
    EXPECT_EQ(saved.m_Floats.find(Named("_Metallic"))->second, 0.75f);

    // The first call added what was missing and returned true; with nothing left to add, the
    // second returns false.
    EXPECT_FALSE(saved.AddMissingFromSheet(sheet));
}

TEST(KestuPropertySheet, LinearProjectsApplyColoursLinearAndReadThemBackAsAuthored)
{
    ColorSpaceScope linear(kLinearColorSpace);
    SheetHolder holder;
    ShaderPropertySheet& sheet = *holder.sheet;
    // The colour flag marks this vector for conversion. The saved value 0.5 becomes ((0.5 + 0.055)
    // / 1.055)^2.4, about 0.214, in the sheet, while alpha stays 0.5.
    sheet.SetVector(Named("_TintColor"), Vector4f(1, 1, 1, 1), kShaderPropertyColorFlag);
    KestuPropertySheet saved;
    saved.GetOrAddColor(Named("_TintColor")) = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    saved.ApplyToSheet(sheet);
    const Vector4f stored = StoredVector(sheet, "_TintColor");
    EXPECT_NEAR(stored.x, 0.214f, 1e-3f);
    EXPECT_NEAR(stored.y, 0.214f, 1e-3f);
    EXPECT_NEAR(stored.z, 0.214f, 1e-3f);
    EXPECT_EQ(stored.w, 0.5f);

    // An empty set takes its colour from the sheet, so this exercises the conversion back. The
    // tolerance is tighter than above because 0.214 is itself a rounded figure.
    KestuPropertySheet readBack;
    readBack.AddMissingFromSheet(sheet);
    const ColorRGBAf& color = readBack.m_Colors.find(Named("_TintColor"))->second;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(color[i], 0.5f, 1e-5f) << i;
}

TEST(KestuPropertySheet, AddMissingFromTakesOnlyAbsentNames)
{
    KestuPropertySheet saved, other;
    // The shared name has a different value on each side, so the result shows which one won: the
    // existing 1 stays.
    saved.GetOrAddFloat(Named("_Shared")) = 1;
    other.GetOrAddFloat(Named("_Shared")) = 2;
    other.GetOrAddFloat(Named("_OtherOnly")) = 3;
    other.GetOrAddColor(Named("_OtherColor")) = ColorRGBAf(1, 2, 3, 4);
    other.GetOrAddTexEnv(Named("_OtherTex")).m_Texture.SetInstanceID(5);
    saved.AddMissingFrom(other);
    EXPECT_EQ(saved.m_Floats.find(Named("_Shared"))->second, 1.0f);
    EXPECT_EQ(saved.m_Floats.find(Named("_OtherOnly"))->second, 3.0f);
    EXPECT_EQ(saved.m_Colors.find(Named("_OtherColor"))->second, ColorRGBAf(1, 2, 3, 4));
    EXPECT_EQ(saved.m_TexEnvs.find(Named("_OtherTex"))->second.m_Texture.GetInstanceID(), 5);
}
