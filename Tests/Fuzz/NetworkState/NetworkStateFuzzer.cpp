// Arbitrary bytes as a state message: byte 0 splits the rest into the
// previous state (delta source) and the stream, byte 1 picks delta or plain
// reading; every kind of field is then read in turn until the stream ends.
// Nothing may crash, hang or leak, and the delta buffer grows only by the
// sizes of what was read.
#include <cstdint>
#include <cstdlib>

#include "PlatformLayer/RakNet/BitStream.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Network/NetworkTypes.h"
#include "Runtime/Network/StatePacker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096)
        return 0;
    const size_t rest = size - 2;
    const size_t previousSize = rest == 0 ? 0 : data[0] % (rest + 1);
    const uint8_t* previous = data + 2;
    RakNet::BitStream stream(data + 2 + previousSize, rest - previousSize);
    dynamic_array<uint8_t> next;
    const bool delta = (data[1] & 1) != 0;
    StatePacker reader(stream, delta ? &next : nullptr, previousSize > 0 ? previous : nullptr, static_cast<int32_t>(previousSize), true);
    for (int round = 0; round < 64 && stream.GetNumberOfUnreadBits() > 0; ++round)
    {
        bool b = false;
        char c = 0;
        int16_t s = 0;
        int32_t i = 0;
        float f = 0;
        Vector3f v(0, 0, 0);
        Quaternionf q(0, 0, 0, 1);
        NetworkViewID id;
        core::string text;
        uint8_t bytes[5];
        reader.SerializeBool(b);
        reader.SerializeChar(c);
        reader.SerializeShort(s);
        reader.SerializeInt(i);
        reader.SerializeFloat(f, 0.1f);
        reader.SerializeVector3(v, 0.1f);
        reader.SerializeQuaternion(q, 0.1f);
        reader.SerializeViewID(id);
        reader.SerializeString(text);
        if (!delta)
            reader.SerializeBytes(bytes, sizeof bytes);
        if (delta && next.size() > static_cast<size_t>(round + 1) * (1 + 1 + 2 + 4 + 4 * 8 + 12 + 4 + 4096))
            std::abort();
    }
    return 0;
}
