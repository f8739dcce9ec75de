/*
 * Pushes script values through the BitStream internal calls into an in-memory RakNet stream, then
 * checks the bits produced and the values read back. A test builds a StatePacker over the
 * fixture's stream and hands the calls a managed object that merely points at that packer. Without
 * a stored state a value goes out whole; with one, each float is led by a bit telling whether it
 * changed. Stored values must be laid down in the order in which the test serializes them, and
 * before the packer is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Network/StatePacker.h"
#include "Scripts/Engine/Network.h"
#include "Tests/Scripts/Engine/ScriptEngineTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace
{
// A script's BitStream over a packer: without a stored state, or against the
// previous state's values as the packer keeps them (native bytes).
class BitStreamTest : public ScriptEngineTest
{
protected:
    BitStream_t* Over(StatePacker& packer)
    {
        // The managed object borrows the packer through a raw pointer, so the packer must stay
        // alive for as long as calls are made through the returned object.
        auto* managed = static_cast<BitStream_t*>(vurdel::NewObject(vurdel::ClassOf<BitStream_t>()));
        managed->m_Ptr = &packer;
        return managed;
    }

    template <typename T>
    void Store(const T& value)
    {
        // Appends the raw bytes with no padding between values, so offsets follow from the order
        // of the calls. This may reallocate the buffer, and DeltaWriter hands out stored.data(),
        // so nothing may be stored once a packer exists.
        const size_t at = stored.size();
        stored.resize(at + sizeof(T));
        std::memcpy(stored.data() + at, &value, sizeof(T));
    }

    // A packer writing against the stored state.
    StatePacker DeltaWriter() { return StatePacker(stream, &written, stored.data(), static_cast<int32_t>(stored.size()), false); }
    // A fresh stream, writing against a stored state of the one float.
    StatePacker DeltaWriterAgainst(float previous)
    {
        // All three buffers start afresh so that a loop can reuse them: the bit count then covers
        // this case alone, and the previous float sits at offset 0.
        stream = RakNet::BitStream();
        stored.clear();
        written.clear();
        Store(previous);
        return DeltaWriter();
    }

    RakNet::BitStream stream;
    std::vector<uint8_t> stored;
    dynamic_array<uint8_t> written;
};

// Reads 32 bits from any bit position, highest bit first. With offset 1 the first bit is bit 6 of
// byte 0 and the last is bit 7 of byte 4, so five bytes must be readable.
uint32_t BigEndianWord(const uint8_t* bytes, uint32_t bitOffset)
{
    uint32_t word = 0;
    for (uint32_t bit = 0; bit < 32; ++bit)
    {
        const uint32_t at = bitOffset + bit;
        word = (word << 1) | ((bytes[at / 8] >> (7 - at % 8)) & 1u);
    }
    return word;
}
// Copies the bit pattern so that a sent float can be compared exactly, without rounding.
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}
} // namespace

TEST_F(BitStreamTest, ABoolIsItsOwnBitAndAWriteLeavesItAsItWas)
{
    StatePacker writer(stream, nullptr, nullptr, 0, false);
    BitStream_t* managed = Over(writer);
    bool b = true;
    BitStream_Serialize_Bool(managed, &b);
    EXPECT_TRUE(b);
    ASSERT_EQ(stream.GetNumberOfBitsUsed(), 1u);
    // The first bit written lands in the highest bit of byte 0, hence the mask 0x80.
    EXPECT_EQ(stream.GetData()[0] & 0x80, 0x80);

    RakNet::BitStream zero;
    zero.Write0();
    StatePacker reader(zero, nullptr, nullptr, 0, true);
    // Starts as true so that the false afterwards can only come from the stream.
    bool read = true;
    BitStream_Serialize_Bool(Over(reader), &read);
    EXPECT_FALSE(read);
}

TEST_F(BitStreamTest, AFloatWithinTheDefaultDeltaOfTheStoredStateSendsOnlyTheUnchangedBit)
{
    struct Case
    {
        float previous;
        uint32_t bits;  // sent
    };
    // The first case differs from 1.0 by about 0.000005, under the delta of 0.00001, and costs one
    // bit. The second differs by about 0.00002 and costs the changed bit plus 32 bits of float, 33
    // in all.
    const Case cases[] = {{1.000005f, 1}, {1.00002f, 33}};
    for (const Case& c : cases)
    {
        StatePacker writer = DeltaWriterAgainst(c.previous);
        float f = 1.0f;
        BitStream_Serialize_Float(Over(writer), &f);
        EXPECT_EQ(f, 1.0f);
        ASSERT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << c.previous;
        if (c.bits == 1)
        {
            EXPECT_EQ(stream.GetData()[0] & 0x80, 0) << "the unchanged bit is 0";
            float kept;
            std::memcpy(&kept, written.data(), 4);
            // Keeping the old value rather than 1.0 means later writes are measured against what
            // was last sent, so slow drift adds up until it passes the delta.
            EXPECT_EQ(kept, c.previous) << "the stored state keeps its old value";
        }
        else
        {
            EXPECT_EQ(stream.GetData()[0] & 0x80, 0x80);
            EXPECT_EQ(BigEndianWord(stream.GetData(), 1), FloatBits(1.0f));
        }
    }
    EXPECT_EQ(kBitStreamDefaultMaxDelta, 1E-05F);
}

TEST_F(BitStreamTest, AZeroDeltaSendsAnyChange)
{
    // The closest float above 1.0, about 0.00000012 away. The default delta would swallow that
    // difference; a delta of zero must not.
    const float next = std::nextafter(1.0f, 2.0f);
    struct Case
    {
        float previous;
        uint32_t bits;
    };
    const Case cases[] = {{next, 33}, {1.0f, 1}};
    for (const Case& c : cases)
    {
        StatePacker writer = DeltaWriterAgainst(c.previous);
        float f = 1.0f;
        BitStream_Serialize_FloatDelta(Over(writer), &f, 0.0f);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << c.previous;
    }
}

TEST_F(BitStreamTest, VectorsAndQuaternionsGoComponentByComponentWithOneDelta)
{
    Store(Vector3_t{1.0f, 2.0f, 3.0f});
    Store(Quaternion_t{0.0f, 0.0f, 0.0f, 1.0f});
    StatePacker writer = DeltaWriter();
    BitStream_t* managed = Over(writer);
    Vector3_t v{1.000001f, 2.5f, 3.0f};
    Quaternion_t q{0.0f, 0.0f, 0.0f, 1.0f};
    BitStream_Serialize_Vector3(managed, &v);
    BitStream_Serialize_Quaternion(managed, &q);
    // x and z unchanged, y sent; the quaternion's four unchanged bits.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u + 33u + 1u + 4u);
    // Bit 0 is x's unchanged bit and bit 1 is y's changed bit, so y's float starts at bit 2.
    EXPECT_EQ(BigEndianWord(stream.GetData(), 2), FloatBits(2.5f));

    stream.ResetReadPointer();
    StatePacker reader(stream, &written, stored.data(), static_cast<int32_t>(stored.size()), true);
    // The writer filled this array with its new state. Clearing it after the reader is built is
    // fine because the reader holds the address of the array, not of its contents.
    written.clear();
    Vector3_t v2{};
    Quaternion_t q2{};
    // The reader gets another delta than the writer used, yet y still arrives as 2.5: on reading,
    // the bits in the stream decide, not the delta.
    BitStream_Serialize_Vector3Delta(Over(reader), &v2, 0.5f);
    BitStream_Serialize_QuaternionDelta(Over(reader), &q2, 0.5f);
    EXPECT_EQ(v2.x, 1.0f) << "an unchanged component takes the stored value";
    EXPECT_EQ(v2.y, 2.5f);
    EXPECT_EQ(v2.z, 3.0f);
    EXPECT_EQ(q2.w, 1.0f);
}

TEST_F(BitStreamTest, APlayerTravelsAsItsIndexAndAViewIDWhole)
{
    StatePacker writer(stream, nullptr, nullptr, 0, false);
    BitStream_t* managed = Over(writer);
    NetworkPlayer_t player{5};
    NetworkViewID_t id{2, 300, 1};
    char16_t c = u'\u0141';
    int16_t s = -2;
    VurdelString* text = vurdel::NewString("hello");
    BitStream_Serialize_NetworkPlayer(managed, &player);
    BitStream_Serialize_NetworkViewID(managed, &id);
    BitStream_Serialize_Char(managed, &c);
    BitStream_Serialize_Short(managed, &s);
    BitStream_Serialize_String(managed, &text);
    EXPECT_EQ(BigEndianWord(stream.GetData(), 0), 5u);

    StatePacker reader(stream, nullptr, nullptr, 0, true);
    managed = Over(reader);
    NetworkPlayer_t player2{-1};
    NetworkViewID_t id2{};
    // A char sends its low byte alone, so the high byte must already be here: 0x0100 joined with
    // 0x41 gives 0x0141. Starting from 0 would give 0x0041.
    char16_t c2 = u'\u0100';
    int16_t s2 = 0;
    VurdelString* text2 = nullptr;
    BitStream_Serialize_NetworkPlayer(managed, &player2);
    BitStream_Serialize_NetworkViewID(managed, &id2);
    BitStream_Serialize_Char(managed, &c2);
    BitStream_Serialize_Short(managed, &s2);
    BitStream_Serialize_String(managed, &text2);
    EXPECT_EQ(player2.index, 5);
    EXPECT_EQ(id2.m_LevelPrefix, 2);
    EXPECT_EQ(id2.m_ID, 300);
    EXPECT_EQ(id2.m_Type, 1);
    EXPECT_EQ(c2, u'\u0141') << "the low byte 0x41 joins the variable's own high byte";
    EXPECT_EQ(s2, -2);
    EXPECT_EQ(Text(text2), "hello");
}

TEST_F(BitStreamTest, DirectionAndAMissingNativeStream)
{
    for (const bool reading : {false, true})
    {
        StatePacker packer(stream, nullptr, nullptr, 0, reading);
        BitStream_t* managed = Over(packer);
        EXPECT_EQ(BitStream_get_isReading(managed), reading);
        EXPECT_EQ(BitStream_get_isWriting(managed), !reading);
    }
    // No packer is ever assigned to this object, and the call has to answer with a managed
    // exception.
    auto* unbound = static_cast<BitStream_t*>(vurdel::NewObject(vurdel::ClassOf<BitStream_t>()));
    bool b = false;
    const CaughtScriptingException caught = CatchScriptingException([&] { BitStream_Serialize_Bool(unbound, &b); });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
    EXPECT_EQ(caught.message, "CHECK_PTR");
}
