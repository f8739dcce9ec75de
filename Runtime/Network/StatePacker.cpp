/*
 * Moves values between variables and a bit stream, with the same Serialize calls for writing and
 * reading. With a delta buffer, each call except the one for raw bytes takes the matching value
 * from the previous state, sends or reads the value, and appends the result to the new state. One
 * cursor runs through each state, so both ends must make the same calls in the same order. Reading
 * clears readOk when a value cannot be read, except for strings.
 */
#include "Runtime/Network/StatePacker.h"

#include <cmath>
#include <cstring>
#include <string>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/StringCompressor.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Network/NetworkTypes.h"
#include "Runtime/Network/NetworkViewIDPacking.h"

namespace
{
constexpr uint32_t kMaxStringCharacters = 4096;

void WriteCompressedString(RakNet::BitStream& stream, const core::string& value)
{
    RakNet::StringCompressor::Instance().EncodeString(value.data(), value.size(), kMaxStringCharacters, stream);
}

bool ReadCompressedString(RakNet::BitStream& stream, core::string& value)
{
    std::string text;
    if (!RakNet::StringCompressor::Instance().DecodeString(text, kMaxStringCharacters, stream))
        return false;
    value = std::string_view(text);
    return true;
}
} // namespace

StatePacker::StatePacker(RakNet::BitStream& stream_, dynamic_array<uint8_t>* deltaWrite_, const uint8_t* deltaReadData_,
                         int32_t deltaReadSize_, bool reading_)
    : stream(stream_), deltaReadData(deltaReadData_), deltaReadSize(deltaReadData_ && deltaReadSize_ > 0 ? deltaReadSize_ : 0),
      deltaWrite(deltaWrite_),
      reading(reading_)
{
    // New values go behind whatever the buffer already holds: with 12 bytes in it, the first int32
    // lands at bytes 12 to 15.
    if (deltaWrite != nullptr)
        deltaWritePos = static_cast<int32_t>(deltaWrite->size());
}

// A position past the end of the previous state reads the same as one at
// its end (every later value is zero), so it is held there: a stored length
// a peer wrote can then never carry the position into overflow.
void StatePacker::AdvancePrevious(int32_t size)
{
    // With 8 bytes stored and the cursor at 6, taking 4 finds 2 left and stops at 8 rather than
    // moving to 10.
    const int32_t left = deltaReadSize - deltaReadPos;
    deltaReadPos = size >= left ? deltaReadSize : deltaReadPos + size;
}

template <typename T>
T StatePacker::TakePrevious()
{
    T previous{};
    // A value only partly there is not read: with 2 bytes left an int32 stays 0 and the cursor
    // goes to the end.
    if (deltaReadData != nullptr && deltaReadSize - deltaReadPos >= static_cast<int32_t>(sizeof(T)))
        std::memcpy(&previous, deltaReadData + deltaReadPos, sizeof(T));
    AdvancePrevious(static_cast<int32_t>(sizeof(T)));
    return previous;
}

core::string StatePacker::TakePreviousString()
{
    if (deltaReadData == nullptr || deltaReadSize - deltaReadPos < 4)
        return core::string();
    int32_t length = 0;
    std::memcpy(&length, deltaReadData + deltaReadPos, 4);
    AdvancePrevious(4);
    // The length is compared with what is left before it moves anything.
    const int32_t textStart = deltaReadPos;
    if (length <= 0)
        return core::string();
    // A length of 100 with 10 bytes left gives an empty string and puts the cursor at the end, so
    // the values after it read as zero too.
    if (length > deltaReadSize - textStart)
    {
        AdvancePrevious(length);
        return core::string();
    }
    AdvancePrevious(length);
    return core::string(reinterpret_cast<const char*>(deltaReadData + textStart), static_cast<size_t>(length));
}

void StatePacker::Append(const void* bytes, int32_t size)
{
    deltaWrite->resize_uninitialized(static_cast<size_t>(deltaWritePos + size));
    std::memcpy(deltaWrite->data() + deltaWritePos, bytes, static_cast<size_t>(size));
    deltaWritePos += size;
}

// The common path for fixed-size values. They enter and leave the delta buffers as the raw bytes
// of T, so T must be trivially copyable; the form in the stream is up to write and read alone.
template <typename T, typename Equal, typename WriteValue, typename ReadValue>
void StatePacker::SerializeDelta(T& value, Equal equal, WriteValue write, ReadValue read)
{
    if (deltaWrite == nullptr)
    {
        if (reading)
            readOk &= read(value);
        else
        {
            write(value);
            changed = true;
        }
        return;
    }
    // Taken in both directions and before the outcome is known, because the cursor must pass this
    // value whether or not it was sent.
    const T previous = TakePrevious<T>();
    if (reading)
    {
        bool sent = false;
        if (!stream.ReadBit(sent))
        {
            readOk = false;
            value = previous;
        }
        else if (sent)
            readOk &= read(value);
        else
            value = previous;
        // Appended whatever the stream held, so the next comparison finds the values after it at
        // their expected offsets.
        Append(&value, sizeof(T));
        return;
    }
    if (equal(value, previous))
    {
        stream.Write0();
        // The previous value, not the new one: drifts within the tolerance
        // add up until they show.
        Append(&previous, sizeof(T));
        return;
    }
    stream.Write1();
    write(value);
    Append(&value, sizeof(T));
    changed = true;
}

namespace
{
template <typename T>
bool Same(const T& a, const T& b)
{
    return a == b;
}
} // namespace

// The value bit itself goes out even when nothing changed, since a bit saying so would cost as
// much; the comparison only decides changed.
void StatePacker::SerializeBool(bool& value)
{
    if (reading)
    {
        bool bit = false;
        if (!stream.ReadBit(bit))
            readOk = false;
        value = bit;
        if (deltaWrite != nullptr)
        {
            // The result is dropped; the call moves the cursor over the stored byte so that the
            // next value lines up.
            TakePrevious<uint8_t>();
            const uint8_t stored = value ? 1 : 0;
            Append(&stored, 1);
        }
        return;
    }
    stream.WriteBit(value);
    if (deltaWrite == nullptr)
    {
        changed = true;
        return;
    }
    const bool previous = TakePrevious<uint8_t>() != 0;
    const uint8_t stored = value ? 1 : 0;
    Append(&stored, 1);
    if (value != previous)
        changed = true;
}

void StatePacker::SerializeChar(char& value)
{
    SerializeDelta(
        value, Same<char>, [this](char v) { stream.WriteBits(reinterpret_cast<const uint8_t*>(&v), 8); },
        [this](char& v) { return stream.ReadBits(reinterpret_cast<uint8_t*>(&v), 8); });
}

void StatePacker::SerializeShort(int16_t& value)
{
    SerializeDelta(
        value, Same<int16_t>, [this](int16_t v) { stream.WriteBigEndian(v); }, [this](int16_t& v) { return stream.ReadBigEndian(v); });
}

void StatePacker::SerializeInt(int32_t& value)
{
    SerializeDelta(
        value, Same<int32_t>, [this](int32_t v) { stream.WriteBigEndian(v); }, [this](int32_t& v) { return stream.ReadBigEndian(v); });
}

void StatePacker::SerializeFloat(float& value, float tolerance)
{
    // With tolerance 0.5 and 1.0 stored, 1.4 counts as unchanged and 1.0 stays stored, so a later
    // 1.6 differs by 0.6 and is sent. A NaN never compares as equal and is sent each time.
    SerializeDelta(
        value, [tolerance](float a, float b) { return std::fabs(a - b) <= tolerance; }, [this](float v) { stream.WriteBigEndian(v); },
        [this](float& v) { return stream.ReadBigEndian(v); });
}

void StatePacker::SerializeVector3(Vector3f& value, float tolerance)
{
    SerializeFloat(value.x, tolerance);
    SerializeFloat(value.y, tolerance);
    SerializeFloat(value.z, tolerance);
}

void StatePacker::SerializeQuaternion(Quaternionf& value, float tolerance)
{
    SerializeFloat(value.x, tolerance);
    SerializeFloat(value.y, tolerance);
    SerializeFloat(value.z, tolerance);
    SerializeFloat(value.w, tolerance);
}

void StatePacker::SerializeViewID(NetworkViewID& value)
{
    SerializeDelta(
        value, Same<NetworkViewID>, [this](const NetworkViewID& v) { PackViewID(v, stream); },
        [this](NetworkViewID& v) { return UnpackViewID(v, stream); });
}

void StatePacker::SerializeString(core::string& value)
{
    if (deltaWrite == nullptr)
    {
        if (reading)
        {
            // A text that fails to decode reads as empty; readOk stays.
            if (!ReadCompressedString(stream, value))
                value.clear();
        }
        else
        {
            WriteCompressedString(stream, value);
            changed = true;
        }
        return;
    }
    const core::string previous = TakePreviousString();
    if (reading)
    {
        bool sent = false;
        core::string decoded;
        // A missing bit, a clear bit and a text that fails to decode all fall back to the previous
        // string, without touching readOk.
        if (stream.ReadBit(sent) && sent && ReadCompressedString(stream, decoded))
            value = decoded;
        else
            value = previous;
    }
    else if (value.size() == previous.size() && std::memcmp(value.data(), previous.data(), value.size()) == 0)
        stream.Write0();
    else
    {
        stream.Write1();
        WriteCompressedString(stream, value);
        changed = true;
    }
    // Stored in the form TakePreviousString expects: "abc" takes 7 bytes, the length 3 and then
    // its letters.
    const int32_t length = static_cast<int32_t>(value.size());
    Append(&length, 4);
    Append(value.data(), length);
}

// Neither cursor moves and nothing is appended, so both ends must already agree on the length;
// zero or less does nothing at all.
void StatePacker::SerializeBytes(uint8_t* buffer, int32_t length)
{
    if (length <= 0)
        return;
    if (reading)
    {
        if (!stream.Read(reinterpret_cast<char*>(buffer), static_cast<size_t>(length)))
            readOk = false;
        return;
    }
    stream.Write(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
    changed = true;
}
