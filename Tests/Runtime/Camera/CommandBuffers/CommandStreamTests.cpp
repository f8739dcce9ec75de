/*
 * Tests the binary command stream from both ends. The encoder's output is compared with bytes
 * written out by hand, which fixes command ids, field order and alignment, and the reader is then
 * given whole, shortened and inconsistent streams. The reader has to refuse bad input without
 * moving past the end, and once it has failed it must keep failing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Camera/CommandBuffers/CommandBufferRecords.h"
#include "Tests/Runtime/Camera/CommandBuffers/CommandBufferEncoder.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// Takes a plain function pointer, so the lambdas in the table below cannot capture anything.
Bytes Encode(void (*add)(CommandBufferEncoder&))
{
    CommandBufferEncoder encoder;
    add(encoder);
    return encoder.bytes;
}

// Layouts laid out by hand: ids and 32-bit fields on 4, int16 on 2, 64-bit
// values on the next 8-byte boundary of the stream.
struct LayoutCase
{
    const char* name;
    void (*add)(CommandBufferEncoder&);
    Bytes expected;
};

// Numbers appear low byte first: 1.0f is 0x3F800000 and reads 00 00 80 3F. In IssuePluginEvent the
// id ends at offset 4, four zeros lead up to offset 8 for the 64-bit callback, and the event ID
// follows at 16.
const LayoutCase kLayouts[] = {
    {"SetGlobalFloat", [](CommandBufferEncoder& e) { e.Add(CommandSetGlobalFloat{.name = 7, .value = 1.0f}); },
     {19, 0, 0, 0, 7, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F}},
    {"DrawMeshInstanced", [](CommandBufferEncoder& e) { e.Add(CommandDrawMeshInstanced{.mesh = 2, .material = 3, .subMesh = -1, .pass = 5, .sheet = -1}); },
     {4, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0xFF, 0xFF, 5, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"IssuePluginEvent", [](CommandBufferEncoder& e) { e.Add(CommandIssuePluginEvent{.callback = 0x1122334455667788ull, .eventID = 9}); },
     {31, 0, 0, 0, 0, 0, 0, 0, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 9, 0, 0, 0}},
    {"IssuePluginEventAndData", [](CommandBufferEncoder& e) { e.Add(CommandIssuePluginEventAndData{.callback = 1, .eventID = 2, .data = 3}); },
     {34, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0}},
    // A byte field leaves the next record to start on the next 4-byte boundary.
    {"SetShaderKeyword then SetGlobalBuffer",
     [](CommandBufferEncoder& e) {
         // The enable byte ends the first record at 9 bytes. The three zeros after it are written
         // only when the next id aligns itself to 12, so a stream ending in such a record has no
         // trailing padding.
         e.Add(CommandSetShaderKeyword{.keyword = 3, .enable = 1});
         e.Add(CommandSetGlobalBuffer{.name = 5, .buffer = 6});
     },
     {27, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 23, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0}},
    {"Blit", [](CommandBufferEncoder& e) {
         // The 16-bit pass and reserved fields share the four bytes from offset 32, which puts
         // scaleX at 36.
         e.Add(CommandBlit{.source = {1, 2, 3}, .destination = {4, 5, 6}, .material = 7, .pass = -1, .reserved = 0, .scaleX = 1.0f, .scaleY = 1.0f,
                           .offsetX = 0.0f, .offsetY = 0.0f});
     },
     {15, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 0xFF, 0xFF, 0, 0,
      0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0}},
    // The custom blit stores its targets as (type, name ID, instance ID).
    {"IssuePluginCustomBlit", [](CommandBufferEncoder& e) {
         // Each target has three different numbers, so a swapped order would show. The source is
         // given as instance 4, type 2, name 3 and stored as 2, 3, 4.
         e.Add(CommandIssuePluginCustomBlit{.callback = 0, .command = 1, .source = {.instanceID = 4, .type = 2, .nameID = 3},
                                            .destination = {.instanceID = 7, .type = 5, .nameID = 6}, .parameter = 8, .flags = 9});
     },
     {35, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0,
      8, 0, 0, 0, 9, 0, 0, 0}},
};

TEST(CommandStreamLayout, RecordsMatchHandLaidBytes)
{
    for (const LayoutCase& layout : kLayouts)
        EXPECT_EQ(Encode(layout.add), layout.expected) << layout.name;
}

// The count is in elements, not in floats or bytes. Id, name and count take 12 bytes, and two
// vectors of four floats add 32.
TEST(CommandStreamLayout, VariableRecordsCarryTheirCountOfElements)
{
    const float values[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    CommandBufferEncoder encoder;
    encoder.Add(CommandSetGlobalVectorArray{.name = 9, .count = 2, .values = &values[0][0]});
    ASSERT_EQ(encoder.bytes.size(), 12u + 32u);
    EXPECT_EQ(std::memcmp(encoder.bytes.data() + 12, values, 32), 0);

    const uint8_t data[3] = {0xA, 0xB, 0xC};
    CommandBufferEncoder bytes;
    bytes.Add(CommandSetComputeParam{.shader = 1, .name = 2, .byteCount = 3, .data = data});
    bytes.Add(CommandReleaseTemporaryRT{.name = 4});
    // The three data bytes end at offset 19, so one zero brings the next id to 20.
    EXPECT_EQ(bytes.bytes, (Bytes{6, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0xA, 0xB, 0xC, 0, 18, 0, 0, 0, 4, 0, 0, 0}));
}

TEST(CommandStreamLayout, NamesFollowTheTable)
{
    // Checks the first and last ids and one between them, then the first id past the table, which
    // gives an empty string and not null.
    EXPECT_STREQ(GetCommandBufferCommandName(0), "DrawRenderer");
    EXPECT_STREQ(GetCommandBufferCommandName(19), "SetGlobalFloat");
    EXPECT_STREQ(GetCommandBufferCommandName(35), "IssuePluginCustomBlit");
    EXPECT_STREQ(GetCommandBufferCommandName(36), "");
    EXPECT_EQ(kCommandCount, 36u);
}

// Reads the record after its id from an exact-sized copy of the bytes, so
// that a read past the end would touch memory outside the allocation.
template <typename Record>
bool ReadBack(const Bytes& bytes, size_t length, Record& record, size_t& position)
{
    // The length must not exceed the size of the bytes passed in.
    std::vector<uint8_t> exact(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    CommandStreamReader reader(exact.data(), exact.size());
    uint32_t id = 0;
    const bool ok = reader.Read(id) && ReadCommand(reader, record);
    // Taken on failure as well, so that callers can check where a refused read stopped.
    position = reader.GetPosition();
    return ok;
}

TEST(CommandStreamReader, EveryShortenedRecordFailsWithinTheStream)
{
    CommandBufferEncoder encoder;
    encoder.Add(CommandDrawMesh{.mesh = 1, .material = 2, .subMesh = 3, .pass = -1, .sheet = -1});
    const Bytes full = encoder.bytes;
    // Tries each prefix from the empty stream to one byte short, so the cut falls inside every
    // field as well as between fields.
    for (size_t length = 0; length < full.size(); ++length)
    {
        CommandDrawMesh record;
        size_t position = 0;
        EXPECT_FALSE(ReadBack(full, length, record, position)) << length;
        EXPECT_LE(position, length);
    }
    CommandDrawMesh record;
    size_t position = 0;
    ASSERT_TRUE(ReadBack(full, full.size(), record, position));
    EXPECT_EQ(position, full.size());
    EXPECT_EQ(record.mesh, 1);
    EXPECT_EQ(record.subMesh, 3);
    EXPECT_EQ(record.pass, -1);
}

TEST(CommandStreamReader, CountsPastTheEndOrBelowZeroFail)
{
    struct Case
    {
        int32_t count;
        size_t floatsPresent;
        bool fits;
    };
    // A count of 3 with two floats present is one too many, and -1 must not turn into a huge
    // unsigned size. 0x7FFFFFFF times four bytes does not fit in 32 bits, so a size worked out in
    // that width would wrap. Zero elements are valid.
    const Case cases[] = {{2, 2, true}, {3, 2, false}, {-1, 2, false}, {0x7FFFFFFF, 2, false}, {0, 0, true}};
    for (const Case& c : cases)
    {
        CommandBufferEncoder encoder;
        // Built with the raw writers because Add copies as many elements as the count claims,
        // which would read past the real array.
        encoder.Id(kCommandSetGlobalFloatArray);
        encoder.Put(int32_t(5), 4);
        encoder.Put(c.count, 4);
        for (size_t i = 0; i < c.floatsPresent; ++i)
            encoder.Put(float(i), 4);
        CommandSetGlobalFloatArray record;
        size_t position = 0;
        EXPECT_EQ(ReadBack(encoder.bytes, encoder.bytes.size(), record, position), c.fits) << c.count;
        EXPECT_LE(position, encoder.bytes.size());
    }
}

TEST(CommandStreamReader, AFailedReaderStaysFailed)
{
    // The first read takes four bytes and the second finds only two left. The 16-bit read after
    // that would fit in those two bytes, yet it must fail because the reader has already failed,
    // and its output stays 0.
    const uint8_t bytes[6] = {1, 0, 0, 0, 2, 0};
    CommandStreamReader reader(bytes, sizeof(bytes));
    uint32_t value = 0;
    EXPECT_TRUE(reader.Read(value));
    EXPECT_FALSE(reader.Read(value));
    int16_t small = 0;
    EXPECT_FALSE(reader.Read(small));
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(small, 0);
}
} // namespace
