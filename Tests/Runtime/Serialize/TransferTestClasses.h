/*
 * Supplies the values that the serialization tests write, read and compare. Each structure lists
 * its fields once, in a Transfer template that takes the back end as its parameter, so writing and
 * reading follow the same order. EveryFieldKind combines the smaller structures with numbers,
 * strings, arrays and an opaque block, and pairs a filled sample with an equality test for round
 * trips. TestReference instead goes through a SerializeTraits specialization, which hands its ID
 * to the back end together with a conversion rule. SingleField builds one-field structures whose
 * field and type names are template arguments.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Serialize/LocalReference.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsStdVector.h"

// Classes whose one transfer function every test back end runs.

struct PlainPoint
{
    // Three floats sent in declaration order take 12 bytes without gaps, both in memory and in the
    // stream. Keep that match when changing the fields, since this form of the declaration is
    // meant for types that can be copied as a block.
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(PlainPoint)
    float x = 0;
    float y = 0;
    float z = 0;
    bool operator==(const PlainPoint& o) const { return x == o.x && y == o.y && z == o.z; }
};

template <class TransferFunction>
void PlainPoint::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
}

struct Labelled
{
    DECLARE_SERIALIZE(Labelled)
    int16_t id = 0;
    core::string label;
    bool operator==(const Labelled& o) const { return id == o.id && label == o.label; }
};

template <class TransferFunction>
void Labelled::Transfer(TransferFunction& transfer)
{
    // id takes 2 bytes, so the label's count starts 2 past a multiple of 4 when the record starts
    // on one. With the label "x" that is 2 + 4 + 1 = 7 bytes, then one of padding.
    transfer.Transfer(id, "id");
    transfer.Transfer(label, "label");
}

// One field of every kind the stream back ends know.
struct EveryFieldKind
{
    DECLARE_SERIALIZE(EveryFieldKind)
    bool flag = false;
    int8_t s8 = 0;
    uint8_t u8 = 0;
    char c = 0;
    int16_t s16 = 0;
    uint16_t u16 = 0;
    int32_t s32 = 0;
    uint32_t u32 = 0;
    float f = 0;
    int64_t s64 = 0;
    uint64_t u64 = 0;
    double d = 0;
    core::string text;
    core::string emptyText;
    dynamic_array<uint8_t> bytes;
    dynamic_array<int32_t> ints;
    dynamic_array<PlainPoint> points;
    dynamic_array<bool> switches;
    std::vector<core::string> names;
    std::vector<Labelled> records;
    Labelled nested;
    dynamic_array<uint8_t> blob; // an opaque block

    // A new field must be added here as well as in Transfer, or round-trip tests will not notice
    // when it is lost.
    bool operator==(const EveryFieldKind& o) const
    {
        auto same = [](const auto& a, const auto& b) {
            // Comparing sizes first keeps b[i] in range below.
            if (a.size() != b.size())
                return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (!(a[i] == b[i]))
                    return false;
            return true;
        };
        return flag == o.flag && s8 == o.s8 && u8 == o.u8 && c == o.c && s16 == o.s16 && u16 == o.u16 && s32 == o.s32 &&
               u32 == o.u32 && f == o.f && s64 == o.s64 && u64 == o.u64 && d == o.d && text == o.text && emptyText == o.emptyText &&
               same(bytes, o.bytes) && same(ints, o.ints) && same(points, o.points) && same(switches, o.switches) &&
               same(names, o.names) && same(records, o.records) && nested == o.nested && same(blob, o.blob);
    }

    // Apart from emptyText, each field gets a value unlike its default, so one that a reader skips
    // makes the comparison fail. The lengths of text (38), bytes (7) and blob (13) also fix the
    // offsets used in CountsThatCannotFitSizeNothing; change them together.
    static EveryFieldKind Sample()
    {
        EveryFieldKind v;
        v.flag = true;
        v.s8 = -5;
        v.u8 = 250;
        v.c = 'k';
        v.s16 = -12345;
        v.u16 = 54321;
        v.s32 = -123456789;
        v.u32 = 0xDEADBEEF;
        v.f = 3.25f;
        v.s64 = -0x123456789ABCLL;
        v.u64 = 0xFEDCBA9876543210ULL;
        v.d = -2.5e100;
        v.text = "a text longer than the inline capacity";
        for (int i = 0; i < 7; ++i)
            v.bytes.push_back(static_cast<uint8_t>(i * 37));
        for (int i = 0; i < 5; ++i)
            v.ints.push_back(-i * 1000003);
        v.points.push_back(PlainPoint{1, 2, 3});
        v.points.push_back(PlainPoint{-4.5f, 0.25f, 1e9f});
        v.switches.push_back(true);
        v.switches.push_back(false);
        v.switches.push_back(true);
        v.names = {core::string("one"), core::string(""), core::string("three!")};
        v.records = {Labelled{7, core::string("seven")}, Labelled{-8, core::string("minus eight, long enough for the heap")}};
        v.nested = Labelled{99, core::string("x")};
        for (int i = 0; i < 13; ++i)
            v.blob.push_back(static_cast<uint8_t>(0xA0 + i));
        return v;
    }
};

template <class TransferFunction>
void EveryFieldKind::Transfer(TransferFunction& transfer)
{
    // Padding takes flag to 4 bytes. The numbers after it are packed, so s16 starts at 7 and d
    // ends at 47, an odd offset for the text's count.
    transfer.Transfer(flag, "flag", kMetaFlagAlignBytes);
    transfer.Align();
    transfer.Transfer(s8, "s8");
    transfer.Transfer(u8, "u8");
    transfer.Transfer(c, "c");
    transfer.Transfer(s16, "s16");
    transfer.Transfer(u16, "u16");
    transfer.Transfer(s32, "s32");
    transfer.Transfer(u32, "u32");
    transfer.Transfer(f, "f");
    transfer.Transfer(s64, "s64");
    transfer.Transfer(u64, "u64");
    transfer.Transfer(d, "d");
    // Strings are padded without an Align call here: 47 + 4 + 38 = 89, then 3 bytes up to 92.
    transfer.Transfer(text, "text");
    transfer.Transfer(emptyText, "emptyText");
    // The byte array does need the call: 96 + 4 + 7 = 107, which Align takes to 108.
    transfer.Transfer(bytes, "bytes", kMetaFlagAlignBytes);
    transfer.Align();
    transfer.Transfer(ints, "ints");
    transfer.Transfer(points, "points");
    transfer.Transfer(switches, "switches", kMetaFlagAlignBytes);
    transfer.Align();
    transfer.Transfer(names, "names");
    transfer.Transfer(records, "records");
    transfer.Transfer(nested, "nested");
    // Holds the real size when writing; when reading, the next call replaces it with the stored
    // count.
    int32_t blobSize = static_cast<int32_t>(blob.size());
    transfer.TransferTypeless(blobSize, "blob");
    // Must come between the two calls: the count is known only after the first, and the second
    // fills blob.data(), which needs room for blobSize bytes. The new bytes can stay uninitialized
    // because that call writes them.
    if constexpr (TransferFunction::IsReading())
        blob.resize_uninitialized(static_cast<size_t>(blobSize));
    transfer.TransferTypelessData(blobSize, blob.data());
}

// A reference to another object as the object model holds one (an instance
// ID), converted to and from {file ID, path ID} by a fixed rule:
// instance ID = file ID * 1000000 + path ID * 2.
struct TestConversions
{
    static int32_t LocalReferenceToInstanceID(const LocalReference& reference)
    {
        // File ID 2 and path ID 21 give 2000042. The result must fit in 32 bits.
        return static_cast<int32_t>(reference.fileID * 1000000 + reference.pathID * 2);
    }
    // Undoes the rule for path IDs from 0 to 499999 and file IDs that are not negative: 2000042
    // gives {2, 21}. A path ID of 500000 would carry into the file ID and come back as {1, 0} from
    // file 0.
    static LocalReference InstanceIDToLocalReference(int32_t id) { return {id / 1000000, (id % 1000000) / 2}; }
};

struct TestReference
{
    int32_t instanceID = 0;
    bool operator==(const TestReference& other) const { return instanceID == other.instanceID; }
};

// TestReference has no Transfer of its own, so back ends reach it through this specialization.
template <>
struct SerializeTraits<TestReference>
{
    static const char* GetTypeString() { return "PPtr<Test>"; }
    static constexpr bool IsBasicType() { return false; }
    // Memory holds one 4-byte instance ID while the stream holds the converted pair of IDs, so a
    // block copy would store the wrong data.
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return true; }
    static constexpr size_t kMinimumStreamSize = 12;

    template <class TransferFunction>
    static void Transfer(TestReference& data, TransferFunction& transfer)
    {
        transfer.template TransferObjectReference<TestConversions>(data.instanceID);
    }
};

// A field or type name as a template argument.
template <size_t N>
struct FieldName
{
    // Not explicit, so a string literal can be given directly as a template argument. N counts the
    // terminating zero, which is copied too and lets text serve as a C string.
    constexpr FieldName(const char (&name)[N])
    {
        for (size_t i = 0; i < N; ++i)
            text[i] = name[i];
    }
    // Must stay public: a class type can be a template argument only if its members are.
    char text[N];
};

// A structure of one field of type T named kName, itself of type kTypeName.
template <class T, FieldName kName, FieldName kTypeName = "SingleField">
struct SingleField
{
    // The pointer stays valid for the whole run, because a template argument of class type has
    // static storage.
    static const char* GetTypeString() { return kTypeName.text; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, kName.text);
    }

    // The braces start numbers at zero, so a read that leaves the field untouched gives a known
    // value.
    T value{};
};
