#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

struct NetworkViewID;
struct Vector3f;
struct Quaternionf;
namespace RakNet
{
class BitStream;
}

// Writes synchronised state, remote-call arguments and instantiate messages
// into a kit bit stream, or reads them back. With a delta buffer, each value
// is compared with the previous state's (deltaReadData): an unchanged value
// costs one 0 bit, and the buffer receives the new state in native form
// (little-endian; a string as an int32 length and its bytes) for the next
// comparison. Reading with a delta buffer mirrors the sender's buffer.
// Each operation takes the value by reference: reading overwrites it.
class StatePacker
{
public:
    // deltaWrite null = no delta compression. deltaReadData may be null (no
    // previous state: every previous value is zero).
    StatePacker(RakNet::BitStream& stream, dynamic_array<uint8_t>* deltaWrite, const uint8_t* deltaReadData, int32_t deltaReadSize,
                bool reading);

    bool IsReading() const { return reading; }
    bool IsWriting() const { return !reading; }
    bool HasChanged() const { return changed; }
    bool ReadOk() const { return readOk; }

    void SerializeBool(bool& value);
    void SerializeChar(char& value);
    void SerializeShort(int16_t& value);
    void SerializeInt(int32_t& value);
    void SerializeFloat(float& value, float tolerance);
    void SerializeVector3(Vector3f& value, float tolerance);
    void SerializeQuaternion(Quaternionf& value, float tolerance);
    void SerializeViewID(NetworkViewID& value);
    void SerializeString(core::string& value);
    // The bytes as they are, no length; never compared with a previous state.
    void SerializeBytes(uint8_t* buffer, int32_t length);

    RakNet::BitStream& GetStream() { return stream; }

private:
    template <typename T, typename Equal, typename WriteValue, typename ReadValue>
    void SerializeDelta(T& value, Equal equal, WriteValue write, ReadValue read);
    template <typename T>
    T TakePrevious();
    core::string TakePreviousString();
    void AdvancePrevious(int32_t size);
    void Append(const void* bytes, int32_t size);

    RakNet::BitStream& stream;
    int32_t deltaReadPos = 0;
    const uint8_t* deltaReadData;
    int32_t deltaReadSize;
    dynamic_array<uint8_t>* deltaWrite;
    int32_t deltaWritePos = 0;
    bool changed = false;
    bool reading;
    bool readOk = true;
};
