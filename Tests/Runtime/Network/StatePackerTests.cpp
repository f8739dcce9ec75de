/*
 * Checks how StatePacker writes values to a bit stream and reads them back, in full or as a delta
 * against a previous state. In a delta an unchanged value costs a single 0 bit and a changed one a
 * 1 bit followed by its data, while a bool is sent as its own bit. Writer and reader both record
 * the new state as they go, and that record is the previous state of the next send. Both ends must
 * therefore serialise the same values in the same order and hold byte-identical states.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "PlatformLayer/RakNet/BitStream.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Network/NetworkTypes.h"
#include "Runtime/Network/StatePacker.h"

using RakNet::BitStream;

namespace
{
// The byte count is rounded up, so one bit yields one byte and the 89 bits of the plain values
// yield 12, with zeros in the unused low bits.
std::vector<uint8_t> StreamBytes(const BitStream& s)
{
    return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed());
}

core::string Text(const char* text) { return core::string(text); }

// The previous state of one string, as a state buffer holds it.
dynamic_array<uint8_t> StringState(const char* text)
{
    dynamic_array<uint8_t> state;
    // The layout is a native int32 byte count and then the text without a terminator, so "hello"
    // takes 4 + 5 = 9 bytes.
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    state.resize_uninitialized(4 + length);
    std::memcpy(state.data(), &length, 4);
    std::memcpy(state.data() + 4, text, length);
    return state;
}
} // namespace

TEST(StatePacker, PlainValuesUseTheirStreamForms)
{
    BitStream s;
    // The arguments are the stream, the buffer for the new state, the previous state with its
    // size, and the direction. With null for both states the values go out in full.
    StatePacker writer(s, nullptr, nullptr, 0, false);
    int32_t i = 0x01020304;
    int16_t h = -2;
    float f = 2.0f;
    char c = 'A';
    bool b = true;
    writer.SerializeInt(i);
    writer.SerializeShort(h);
    writer.SerializeFloat(f, 0.1f);
    writer.SerializeChar(c);
    writer.SerializeBool(b);
    EXPECT_TRUE(writer.HasChanged());
    // Values longer than a byte are big-endian: -2 is FF FE. The bool is the last of the 89 bits,
    // so it lands in the top bit of the twelfth byte as 0x80.
    EXPECT_EQ(StreamBytes(s), (std::vector<uint8_t>{1, 2, 3, 4, 0xFF, 0xFE, 0x40, 0, 0, 0, 0x41, 0x80}));

    StatePacker reader(s, nullptr, nullptr, 0, true);
    int32_t i2 = 0;
    int16_t h2 = 0;
    float f2 = 0;
    char c2 = 0;
    bool b2 = false;
    reader.SerializeInt(i2);
    reader.SerializeShort(h2);
    reader.SerializeFloat(f2, 0.1f);
    reader.SerializeChar(c2);
    reader.SerializeBool(b2);
    EXPECT_TRUE(reader.ReadOk());
    EXPECT_EQ(i2, i);
    EXPECT_EQ(h2, h);
    EXPECT_EQ(f2, f);
    EXPECT_EQ(c2, c);
    EXPECT_TRUE(b2);
    reader.SerializeInt(i2);
    EXPECT_FALSE(reader.ReadOk());
}

TEST(StatePacker, UnchangedStringCostsOneBitAndIsRecorded)
{
    const dynamic_array<uint8_t> previous = StringState("hello");
    BitStream s;
    dynamic_array<uint8_t> next;
    StatePacker writer(s, &next, previous.data(), static_cast<int32_t>(previous.size()), false);
    core::string value = Text("hello");
    // The wire gets one 0 bit, yet the whole string is still recorded; a gap in the new state
    // would shift whatever follows it there.
    writer.SerializeString(value);
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 1u);
    EXPECT_EQ(StreamBytes(s), std::vector<uint8_t>{0x00});
    EXPECT_FALSE(writer.HasChanged());
    EXPECT_EQ(std::vector<uint8_t>(next.begin(), next.end()), std::vector<uint8_t>(previous.begin(), previous.end()));
}

TEST(StatePacker, FloatMovedByExactlyTheToleranceKeepsTheOldValue)
{
    const float old = 1.0f;
    dynamic_array<uint8_t> previous;
    previous.resize_uninitialized(4);
    std::memcpy(previous.data(), &old, 4);
    BitStream s;
    dynamic_array<uint8_t> next;
    StatePacker writer(s, &next, previous.data(), 4, false);
    // 1.5 - 1.0 is exactly 0.5 in binary floating point, so this hits the boundary: a difference
    // equal to the tolerance is not a change.
    float moved = 1.5f;
    writer.SerializeFloat(moved, 0.5f);
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 1u);
    EXPECT_FALSE(writer.HasChanged());
    float stored = 0;
    ASSERT_EQ(next.size(), 4u);
    std::memcpy(&stored, next.data(), 4);
    // The state keeps 1.0, the value the other end still holds. Recording 1.5 would let small
    // steps add up unseen: a next move to 2.0 would again look like 0.5 instead of 1.0.
    EXPECT_EQ(stored, old);
}

TEST(StatePacker, BoolAlwaysCostsOneBit)
{
    const uint8_t previous[] = {1};
    for (bool value : {true, false})
    {
        BitStream s;
        dynamic_array<uint8_t> next;
        StatePacker writer(s, &next, previous, 1, false);
        bool v = value;
        writer.SerializeBool(v);
        EXPECT_EQ(s.GetNumberOfBitsUsed(), 1u);
        // The previous state holds true, so false is the change here. No change bit precedes a
        // bool, as it would be as long as the value itself.
        EXPECT_EQ(writer.HasChanged(), !value);
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(next[0], value ? 1 : 0);
    }
}

TEST(StatePacker, StringThatFailsToDecodeLeavesReadOk)
{
    // A 1 bit, then a length of 300 characters with no text behind it.
    BitStream delta;
    delta.Write1();
    delta.WriteBigEndian(uint16_t{300});
    const dynamic_array<uint8_t> previous = StringState("old");
    dynamic_array<uint8_t> next;
    StatePacker reader(delta, &next, previous.data(), static_cast<int32_t>(previous.size()), true);
    core::string value = Text("x");
    reader.SerializeString(value);
    EXPECT_TRUE(reader.ReadOk());
    EXPECT_STREQ(value.c_str(), "old");

    BitStream plain;
    plain.WriteBigEndian(uint16_t{300});
    StatePacker plainReader(plain, nullptr, nullptr, 0, true);
    plainReader.SerializeString(value);
    EXPECT_TRUE(plainReader.ReadOk());
    // With no previous state to fall back on, the failed string comes out empty, replacing the
    // "old" left by the first half.
    EXPECT_TRUE(value.empty());
}

namespace
{
// A record of ten fields of every kind, serialised in one order.
struct Record
{
    bool flag = false;
    char letter = 0;
    int16_t small = 0;
    int32_t count = 0;
    float speed = 0;
    Vector3f position{0, 0, 0};
    Quaternionf rotation{0, 0, 0, 1};
    NetworkViewID owner;
    core::string name;
    int32_t score = 0;

    // Serves both directions, since the packer takes its values by reference and either reads or
    // fills them. The stream carries no field names, so this order is the format of the wire and
    // of the stored state.
    void Serialize(StatePacker& p)
    {
        p.SerializeBool(flag);
        p.SerializeChar(letter);
        p.SerializeShort(small);
        p.SerializeInt(count);
        p.SerializeFloat(speed, 0.01f);
        p.SerializeVector3(position, 0.01f);
        p.SerializeQuaternion(rotation, 0.001f);
        p.SerializeViewID(owner);
        p.SerializeString(name);
        p.SerializeInt(score);
    }
};

void ExpectSame(const Record& a, const Record& b)
{
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.letter, b.letter);
    EXPECT_EQ(a.small, b.small);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.position.x, b.position.x);
    EXPECT_EQ(a.position.z, b.position.z);
    EXPECT_EQ(a.rotation.w, b.rotation.w);
    EXPECT_EQ(a.owner, b.owner);
    EXPECT_STREQ(a.name.c_str(), b.name.c_str());
    EXPECT_EQ(a.score, b.score);
}
} // namespace

TEST(StatePacker, DeltaStatesOfARecordRoundTrip)
{
    // The sender and the receiver each keep the last state; a send is the
    // delta against it. Three sends: everything new, one field changed,
    // nothing changed.
    dynamic_array<uint8_t> senderState, receiverState;
    Record sent;
    sent.flag = true;
    sent.letter = 'k';
    sent.small = -300;
    sent.count = 123456;
    sent.speed = 4.5f;
    sent.position = Vector3f(1, 2, 3);
    sent.rotation = Quaternionf(0, 0.70710677f, 0, 0.70710677f);
    sent.owner = {0, 42, 0};
    // The name holds a two-byte UTF-8 character, so its seven characters take eight bytes.
    sent.name = Text("Sp\xC3\xA9lare");
    sent.score = 7;
    Record received;

    const int32_t changedScores[] = {7, 8, 8};
    for (int send = 0; send < 3; ++send)
    {
        sent.score = changedScores[send];
        BitStream wire;
        dynamic_array<uint8_t> newSenderState;
        StatePacker writer(wire, &newSenderState, senderState.data(), static_cast<int32_t>(senderState.size()), false);
        sent.Serialize(writer);
        // The scores run 7, 8, 8 and nothing else moves after the first send, so the third one has
        // no change.
        EXPECT_EQ(writer.HasChanged(), send != 2) << send;

        dynamic_array<uint8_t> newReceiverState;
        StatePacker reader(wire, &newReceiverState, receiverState.data(), static_cast<int32_t>(receiverState.size()), true);
        received.Serialize(reader);
        EXPECT_TRUE(reader.ReadOk()) << send;
        EXPECT_EQ(wire.GetNumberOfUnreadBits(), 0u) << send;
        ExpectSame(received, sent);
        // The next delta is decoded against this state, so a differing byte could give a later
        // "unchanged" bit another meaning at each end.
        EXPECT_EQ(std::vector<uint8_t>(newReceiverState.begin(), newReceiverState.end()),
                  std::vector<uint8_t>(newSenderState.begin(), newSenderState.end()));
        // The bool's bit and one 0 bit for each of the other 14 values; the
        // changed score adds its 32 bits.
        const uint32_t expectedBits[] = {0, 15 + 32, 15};
        if (send == 0)
            EXPECT_GT(wire.GetNumberOfBitsUsed(), 200u);
        else
            EXPECT_EQ(wire.GetNumberOfBitsUsed(), expectedBits[send]) << send;
        senderState = newSenderState;
        receiverState = newReceiverState;
    }
}

TEST(StatePacker, BytesAndShortPreviousStates)
{
    BitStream s;
    s.Write1(); // off the byte boundary
    uint8_t payload[3] = {9, 8, 7};
    StatePacker writer(s, nullptr, nullptr, 0, false);
    writer.SerializeBytes(payload, 3);
    s.IgnoreBits(1);
    uint8_t back[3] = {};
    StatePacker reader(s, nullptr, nullptr, 0, true);
    reader.SerializeBytes(back, 3);
    EXPECT_TRUE(reader.ReadOk());
    EXPECT_EQ(std::memcmp(back, payload, 3), 0);
    reader.SerializeBytes(back, 1);
    EXPECT_FALSE(reader.ReadOk());

    // A previous state two bytes long: an int read from it is 0.
    const uint8_t two[] = {5, 5};
    BitStream d;
    dynamic_array<uint8_t> next;
    StatePacker delta(d, &next, two, 2, false);
    int32_t zero = 0;
    // An int needs four bytes and there are two, so the stored 5s are not used, the old value
    // counts as 0 and writing 0 is no change.
    delta.SerializeInt(zero);
    EXPECT_EQ(d.GetNumberOfBitsUsed(), 1u);
}

namespace
{
void AppendBytes(dynamic_array<uint8_t>& bytes, const void* data, size_t size)
{
    const size_t at = bytes.size();
    bytes.resize_uninitialized(at + size);
    std::memcpy(bytes.data() + at, data, size);
}

// Native words, then text, then more words: a previous state as it is stored.
dynamic_array<uint8_t> Bytes(std::initializer_list<int32_t> words, const char* text = "", std::initializer_list<int32_t> after = {})
{
    dynamic_array<uint8_t> bytes;
    for (int32_t word : words)
        AppendBytes(bytes, &word, 4);
    AppendBytes(bytes, text, std::strlen(text));
    for (int32_t word : after)
        AppendBytes(bytes, &word, 4);
    return bytes;
}
} // namespace

// A previous state is what a peer's earlier messages built: its stored string
// lengths may be anything, and the values behind a bad one read as zero.
TEST(StatePacker, StoredStringLengthsAreCheckedAgainstWhatIsLeft)
{
    struct Case
    {
        const char* name;
        dynamic_array<uint8_t> previous;
        const char* text;
        int32_t after;
    };
    // A length greater than what is left uses up the rest: after 0x7fffffff the stored 7 is not
    // read and the int is 0. A negative length counts as an empty string and takes just its own
    // four bytes, so the int behind it still reads 7.
    const Case cases[] = {
        {"largest length", Bytes({0x7fffffff, 7}), "", 0},
        {"length one past the end", Bytes({4}, "abc"), "", 0},
        {"negative length", Bytes({-5, 7}), "", 7},
        {"smallest negative length", Bytes({INT32_MIN, 7}), "", 7},
        {"text that fits", Bytes({3}, "abc", {7}), "abc", 7},
        {"fewer than four bytes", Bytes({}, "abc"), "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BitStream s;
        // Two 0 bits mean "unchanged" for the string and the int, so both results come from the
        // previous state alone.
        s.Write0();
        s.Write0();
        dynamic_array<uint8_t> next;
        StatePacker reader(s, &next, c.previous.data(), static_cast<int32_t>(c.previous.size()), true);
        core::string text = Text("unread");
        int32_t after = -1;
        reader.SerializeString(text);
        reader.SerializeInt(after);
        EXPECT_TRUE(reader.ReadOk());
        EXPECT_EQ(text, Text(c.text));
        EXPECT_EQ(after, c.after);
        // The new state is rebuilt from the values used, not copied: a length of -5 is stored as
        // an empty string, giving 4 + 0 + 4 = 8 bytes, while "abc" gives 11.
        EXPECT_EQ(next.size(), 4 + std::strlen(c.text) + 4);
    }
}
