/*
 * Runs small structs through the JSON writer and reader and compares the results with literal text
 * and values. Each struct has one Transfer template, so the same list of fields drives both
 * writing and reading. WriteJSON turns an object into text, while ReadField parses a text afresh
 * and reads one named field over a starting value. That starting value matters throughout: a field
 * the reader leaves alone keeps it, so a case can tell "converted to zero" from "not touched".
 * Some tests also hold a captured log open to show which inputs are reported and which pass
 * silently.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Serialize/JSON/JSONReadTransfer.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
struct ProtocolHeader
{
    DECLARE_SERIALIZE(ProtocolHeader)
    int32_t protocolVersion = 4;
    bool enabled = true;
};

template <class TransferFunction>
void ProtocolHeader::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(protocolVersion, "protocol_version");
    transfer.Transfer(enabled, "enabled");
}

// Its type name is the one the suite's rename table lists "m_OldSpeed" for.
struct RenamedSpeed
{
    // Must stay equal to the type name that the test environment's SetUp passes to
    // RegisterFieldRename, or reading "m_OldSpeed" finds no rename.
    static const char* GetTypeString() { return "Test"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Speed, "m_Speed");
    }
    // The texts read in these tests never hold -1, so seeing it afterwards means the member was
    // not read.
    int32_t m_Speed = -1;
};

struct Tagged
{
    DECLARE_SERIALIZE(Tagged)
    uint32_t tag = 0;
};

template <class TransferFunction>
void Tagged::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(tag, "tag");
}

// Mixes text, integers, arrays, a nested class and a bool, so that one write shows the form of
// each. The defaults matter too: the round-trip test reads over them.
struct SessionRecord
{
    DECLARE_SERIALIZE(SessionRecord)
    core::string name{"session"};
    // Decimal 81985529216486895, which is above 2^53, so passing it through a double would lose
    // its last digits.
    uint64_t id = 0x0123456789abcdefull;
    uint64_t hash = 1;
    // On platforms where uint64_t is unsigned long, this is a distinct type to overload
    // resolution, so it is covered separately from the two uint64_t fields.
    unsigned long long count = 9;
    dynamic_array<int32_t> groups{3, -4};
    dynamic_array<Tagged> tagged;
    RenamedSpeed nested;
    bool secret = true;
};

template <class TransferFunction>
void SessionRecord::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(id, "id");
    transfer.Transfer(hash, "hash", kMetaFlagUInt64AsHex);
    transfer.Transfer(count, "count");
    transfer.Transfer(groups, "groups");
    transfer.Transfer(tagged, "tagged");
    transfer.Transfer(nested, "nested");
    transfer.Transfer(secret, "secret", kMetaFlagOmittable);
}

// Takes the object by non-const reference because Transfer is a non-const member that serves
// reading as well.
template <class T>
std::string WriteJSON(T& object, int32_t transferFlags = kTransferNoFlags, bool pretty = false)
{
    JSONWriteTransfer writer(transferFlags);
    object.Transfer(writer);
    // Starts non-empty so that OutputToString has to replace the text; if it appended, the
    // comparisons with whole texts would begin with "left over" and fail.
    core::string text("left over");
    writer.OutputToString(text, pretty);
    return std::string(text.c_str(), text.size());
}

// Returns the initial value unchanged when the reader does not assign the field. Choose an initial
// value that differs from the expected one, unless the case is meant to show that the value is
// kept.
template <class T>
T ReadField(const char* json, const char* name, T initial, TransferMetaFlags metaFlags = kMetaFlagNone)
{
    JSONReadTransfer reader(json);
    T value = initial;
    reader.Transfer(value, name, metaFlags);
    return value;
}

// Copies by length rather than up to the first zero, so a stray zero inside the text would make a
// comparison fail instead of being hidden.
std::string Text(const core::string& text)
{
    return std::string(text.c_str(), text.size());
}

// Converts to a standard vector, which the test library can both compare and print on failure.
std::vector<int32_t> Elements(const dynamic_array<int32_t>& array)
{
    return std::vector<int32_t>(array.begin(), array.end());
}

TEST(JSONWriteTransferTests, MembersFollowTransferOrderInCompactAndPrettyText)
{
    ProtocolHeader header;
    EXPECT_EQ(WriteJSON(header), R"({"protocol_version":4,"enabled":true})");
    EXPECT_EQ(WriteJSON(header, kTransferNoFlags, true), "{\n    \"protocol_version\": 4,\n    \"enabled\": true\n}");
}

TEST(JSONWriteTransferTests, EveryFieldKindHasItsJSONForm)
{
    SessionRecord record;
    // The length of 3 puts a zero in the middle of the name. The expected JSON has just "a", since
    // the written text ends at that zero.
    record.name.assign("a\0b", 3);
    record.tagged.push_back(Tagged{7});
    record.tagged.push_back(Tagged{8});
    record.nested.m_Speed = 12;
    // The two 64-bit fields differ by their flag: id is a decimal number, while hash is a string
    // of hex digits with the lowest byte first, so 1 becomes "0100000000000000".
    EXPECT_EQ(WriteJSON(record),
              R"({"name":"a","id":81985529216486895,"hash":"0100000000000000","count":9,"groups":[3,-4],)"
              R"("tagged":[{"tag":7},{"tag":8}],"nested":{"m_Speed":12},"secret":true})");
}

TEST(JSONWriteTransferTests, MarkedFieldsAreOmittedOnlyUnderTheOmitFlag)
{
    SessionRecord record;
    EXPECT_NE(WriteJSON(record).find("\"secret\""), std::string::npos);
    EXPECT_EQ(WriteJSON(record, kTransferOmitMarkedFields).find("\"secret\""), std::string::npos);
}

TEST(JSONReadTransferTests, BoolAcceptsBooleansCaseInsensitiveTrueAndNonZeroNumbers)
{
    struct Case
    {
        const char* json;
        bool initial;
        bool expected;
    };
    // The initial value is the opposite of the expected one in each row, so a read that left the
    // field alone would fail. Other strings, null and arrays therefore have to store false, not
    // merely be ignored.
    const Case cases[] = {
        {R"({"enabled":true})", false, true},      {R"({"enabled":false})", true, false},
        {R"({"enabled":"TRUE"})", false, true},    {R"({"enabled":"yes"})", true, false},
        {R"({"enabled":1.5})", false, true},       {R"({"enabled":0})", true, false},
        {R"({"enabled":null})", true, false},      {R"({"enabled":[true]})", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadField(c.json, "enabled", c.initial), c.expected) << c.json;
}

TEST(JSONReadTransferTests, IntegersTakeExactNumbersClampOthersAndParseStrings)
{
    struct Case
    {
        const char* json;
        uint32_t expected;
    };
    // No row expects the starting 99, so each one proves a store. Fractions are cut (2.9 gives 2),
    // negatives become 0 and 5e10 stops at 4294967295. Strings may have leading space and a plus
    // sign, and parsing ends at the first other character, so " +7z" gives 7. An object gives 0.
    const Case unsignedCases[] = {
        {R"({"n":25})", 25},   {R"({"n":"25"})", 25},        {R"({"n":2.9})", 2},
        {R"({"n":-3.5})", 0},  {R"({"n":-1})", 0},           {R"({"n":5e10})", 4294967295u},
        {R"({"n":" +7z"})", 7}, {R"({"n":4294967295})", 4294967295u}, {R"({"n":{}})", 0},
    };
    for (const Case& c : unsignedCases)
        EXPECT_EQ(ReadField(c.json, "n", 99u), c.expected) << c.json;

    struct SignedCase
    {
        const char* json;
        int32_t expected;
    };
    // An integer above the signed range keeps its low 32 bits instead of stopping at 2147483647:
    // 3000000000 becomes 3000000000 - 4294967296 = -1294967296. Null and text without digits store
    // 0.
    const SignedCase signedCases[] = {
        {R"({"n":-12})", -12}, {R"({"n":" -12x"})", -12}, {R"({"n":3000000000})", static_cast<int32_t>(3000000000u)},
        {R"({"n":-2.5})", 0},  {R"({"n":null})", 0},      {R"({"n":"abc"})", 0},
    };
    for (const SignedCase& c : signedCases)
        EXPECT_EQ(ReadField(c.json, "n", 99), c.expected) << c.json;
}

TEST(JSONReadTransferTests, StringsTakeTextBooleansAndNumbers)
{
    struct Case
    {
        const char* json;
        const char* expected;
    };
    // The long numbers cross type limits: 3000000000 needs more than a signed 32-bit integer, and
    // 10000000000000000000 is above the signed 64-bit maximum but fits unsigned. Fractions are
    // printed with six decimals. An object clears the string rather than keeping "old", and an
    // escaped zero ends the text.
    const Case cases[] = {
        {R"({"config_etag":"abc"})", "abc"},
        {R"({"config_etag":12})", "12"},
        {R"({"config_etag":-12})", "-12"},
        {R"({"config_etag":3000000000})", "3000000000"},
        {R"({"config_etag":-5000000000})", "-5000000000"},
        {R"({"config_etag":10000000000000000000})", "10000000000000000000"},
        {R"({"config_etag":0.5})", "0.500000"},
        {R"({"config_etag":true})", "true"},
        {R"({"config_etag":false})", "false"},
        {R"({"config_etag":{}})", ""},
        {R"({"config_etag":"a\u0000b"})", "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(ReadField(c.json, "config_etag", core::string("old"))), c.expected) << c.json;
}

TEST(JSONReadTransferTests, IntVectorsTakeNullAndArraysAndReportOtherKinds)
{
    // Two nines make the outcomes distinct: null has to empty the vector, an array has to replace
    // it, and an object has to leave it as it was.
    const dynamic_array<int32_t> old{9, 9};
    {
        // The block ends this capture before the next one starts, so the error expected below is
        // counted on its own.
        CapturedLog log;
        EXPECT_TRUE(ReadField(R"({"v":null})", "v", old).empty());
        // Elements follow the rules for single integers: "2" is parsed, 3.7 is cut to 3 and null
        // becomes 0 while still taking up a place.
        EXPECT_EQ(Elements(ReadField(R"({"v":[1,"2",3.7,null]})", "v", old)), (std::vector<int32_t>{1, 2, 3, 0}));
        EXPECT_TRUE(log.Entries().empty());
    }
    CapturedLog log;
    EXPECT_EQ(Elements(ReadField(R"({"v":{}})", "v", old)), (std::vector<int32_t>{9, 9}));
    // Asserted, not just expected, because the next two checks index the first entry.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Unexpected node type.");
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
}

TEST(JSONReadTransferTests, AVectorWithoutStorageAdoptsTheReadersLabel)
{
    // The reader and the vector get different labels, so the final check can tell whose label the
    // vector ends up with.
    JSONReadTransfer reader(R"({"v":[1,2]})", kTransferNoFlags, kMemString);
    dynamic_array<int32_t> values(kMemDynamicArray);
    reader.Transfer(values, "v");
    EXPECT_EQ(values.size(), 2u);
    EXPECT_EQ(values.get_memory_label(), kMemString);
}

TEST(JSONReadTransferTests, UInt64TakesIntegersOrHexDigitsUnderTheFlag)
{
    EXPECT_EQ(ReadField(R"({"id":12345678901234})", "id", uint64_t(7)), 12345678901234u);
    // Without the hex flag a 64-bit field is stricter than the 32-bit ones: a fraction or a string
    // is not converted and the old 7 stays.
    EXPECT_EQ(ReadField(R"({"id":1.5})", "id", uint64_t(7)), 7u);
    EXPECT_EQ(ReadField(R"({"id":"12"})", "id", uint64_t(7)), 7u);

    struct Case
    {
        const char* json;
        uint64_t expected;
    };
    // Digits are read in pairs, lowest byte first, in either letter case: in "FF000000000000a0"
    // the FF is the lowest byte and a0 the highest. Digits after the sixteenth are ignored. Too
    // few digits, a non-hex digit or a plain number leave the old 7.
    const Case hexCases[] = {
        {R"({"id":"0100000000000000"})", 1},
        {R"({"id":"FF000000000000a0"})", 0xa0000000000000ffull},
        {R"({"id":"0100000000000000ff"})", 1},
        {R"({"id":"01000000"})", 7},
        {R"({"id":"01000000000000zz"})", 7},
        {R"({"id":12})", 7},
    };
    for (const Case& c : hexCases)
        EXPECT_EQ(ReadField(c.json, "id", uint64_t(7), kMetaFlagUInt64AsHex), c.expected) << c.json;
}

TEST(JSONReadTransferTests, AbsentMembersAndInvalidTextKeepValuesSilently)
{
    CapturedLog log;
    EXPECT_EQ(ReadField(R"({"other":5})", "n", 42), 42);
    EXPECT_EQ(ReadField(R"({"n":5)", "n", 42), 42);
    EXPECT_EQ(ReadField("", "n", 42), 42);
    // The member is complete before the extra text, yet it is not read: the text has to be valid
    // as a whole.
    EXPECT_EQ(ReadField(R"({"n":5} trailing)", "n", 42), 42);
    EXPECT_EQ(ReadField(R"([5])", "n", 42), 42);
    EXPECT_TRUE(log.Entries().empty());
}

// Network text nested a million deep: a recursive parser runs off the stack
// (under AddressSanitizer a tenth of that suffices).
std::string DeeplyNested(size_t depth, bool closed)
{
    // With a depth of 2 the closed form is {"n":[[]],"after":7} and the open form ends after
    // {"n":[[.
    std::string text = R"({"n":)";
    text.append(depth, '[');
    if (closed)
        text.append(depth, ']').append(R"(,"after":7})");
    return text;
}

TEST(JSONReadTransferTests, DeeplyNestedTextParsesWithoutRecursion)
{
    constexpr size_t kDepth = 1000000;
    CapturedLog log;
    for (const bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace ? "in place" : "copied");
        const struct
        {
            bool closed;
            int32_t expected;
        } cases[] = {{true, 7}, {false, 42}};
        for (const auto& c : cases)
        {
            // Built anew for each case because in-place parsing is given this writable buffer.
            // Declared before the reader, it is also destroyed after it.
            std::string text = DeeplyNested(kDepth, c.closed);
            JSONReadTransfer reader(text.data(), kTransferNoFlags, kMemTempAlloc, inPlace);
            int32_t after = 42;
            // "after" stands behind the whole nest, so reading 7 proves the parser came back out
            // of it. The unterminated text is invalid and leaves 42.
            reader.Transfer(after, "after");
            EXPECT_EQ(after, c.expected) << (c.closed ? "closed" : "unterminated");
        }
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST(JSONReadTransferTests, AClassReadsFromAnObjectAndFindsEarlierNames)
{
    // Inside a class the rename table is asked; the current name wins when both are there.
    EXPECT_EQ(ReadField(R"({"nested":{"m_OldSpeed":5}})", "nested", RenamedSpeed{}).m_Speed, 5);
    EXPECT_EQ(ReadField(R"({"nested":{"m_OldSpeed":5,"m_Speed":6}})", "nested", RenamedSpeed{}).m_Speed, 6);
    // An array where a class is expected is not entered, so the member keeps its default.
    EXPECT_EQ(ReadField(R"({"nested":[1]})", "nested", RenamedSpeed{}).m_Speed, -1);
    // At the top level there is no enclosing type name to look renames up with.
    EXPECT_EQ(ReadField(R"({"m_OldSpeed":5})", "m_Speed", 1), 1);
}

TEST(JSONReadTransferTests, MarkedFieldsAreSkippedOnlyUnderTheOmitFlag)
{
    const char* json = R"({"secret":false})";
    {
        JSONReadTransfer reader(json, kTransferOmitMarkedFields);
        bool secret = true;
        reader.Transfer(secret, "secret", kMetaFlagOmittable);
        EXPECT_TRUE(secret);
    }
    JSONReadTransfer reader(json);
    bool secret = true;
    reader.Transfer(secret, "secret", kMetaFlagOmittable);
    EXPECT_FALSE(secret);
}

TEST(JSONReadTransferTests, GetChildFindsMembersAndWalksArrays)
{
    JSONReadTransfer reader(R"({"a":1,"a":2})");
    EXPECT_NE(reader.GetChild("a"), nullptr);
    EXPECT_EQ(reader.GetChild("b"), nullptr);
    // With a repeated name the first member is the one read.
    EXPECT_EQ(ReadField(R"({"a":1,"a":2})", "a", 0), 1);

    JSONReadTransfer arrayReader(R"([10,20])");
    int32_t first = 0, second = 0, third = 5;
    // A null name takes the next element of the array, so the order of these calls decides which
    // value goes where. The third call runs past the end and leaves its 5.
    arrayReader.Transfer(first, nullptr);
    arrayReader.Transfer(second, nullptr);
    arrayReader.Transfer(third, nullptr);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(second, 20);
    EXPECT_EQ(third, 5);
    // Named visits on an array node read nothing.
    JSONReadTransfer named(R"([10])");
    int32_t value = 5;
    named.Transfer(value, "data");
    EXPECT_EQ(value, 5);
}

TEST(JSONTransferTests, AWrittenRecordReadsBackIntoDefaults)
{
    // The values are chosen to show mistakes: id has its top bit set, so a signed path would turn
    // it negative, and the bytes of hash all differ, so a wrong byte order would show. The single
    // group has to replace the two default ones.
    SessionRecord written;
    written.name.assign("player one");
    written.id = 0xfedcba9876543210ull;
    written.hash = 0x1122334455667788ull;
    written.count = 3;
    written.groups.clear();
    written.groups.push_back(-7);
    written.nested.m_Speed = 33;
    written.secret = false;
    const std::string text = WriteJSON(written);

    SessionRecord read;
    // The written list is empty, so this entry would not survive if the reader took the array
    // over.
    read.tagged.push_back(Tagged{1});
    JSONReadTransfer reader(text.c_str());
    read.Transfer(reader);
    EXPECT_EQ(Text(read.name), "player one");
    EXPECT_EQ(read.id, written.id);
    EXPECT_EQ(read.hash, written.hash);
    EXPECT_EQ(read.count, 3u);
    EXPECT_EQ(Elements(read.groups), (std::vector<int32_t>{-7}));
    EXPECT_EQ(read.nested.m_Speed, 33);
    EXPECT_FALSE(read.secret);
    // Arrays of classes are written but not read.
    ASSERT_EQ(read.tagged.size(), 1u);
    EXPECT_EQ(read.tagged[0].tag, 1u);
}

TEST(JSONReadTransferTests, InPlaceParsingReadsTheSame)
{
    // A writable array, because a string literal may not be modified. The escaped quotes make the
    // decoded text shorter than its source, 10 characters against 12.
    char text[] = R"({"config_etag":"in \"place\""})";
    JSONReadTransfer reader(text, kTransferNoFlags, kMemTempAlloc, true);
    core::string value;
    reader.Transfer(value, "config_etag");
    EXPECT_EQ(Text(value), "in \"place\"");
}
} // namespace
