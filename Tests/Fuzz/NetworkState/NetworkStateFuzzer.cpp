// Arbitrary bytes as a state message: byte 0 splits the rest into the
// previous state (delta source) and the stream, byte 1 picks delta or plain
// reading; every kind of field is then read in turn until the stream ends.
// Nothing may crash, hang or leak, and the delta buffer grows only by the
// sizes of what was read. KESTU_FUZZ_SEED_DIR names a folder it first fills
// with states the packer wrote, plain and as deltas against the state before.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Network/NetworkTypes.h"
#include "Runtime/Network/StatePacker.h"
#include "Tests/Fuzz/SeedFile.h"

namespace
{
// One round of the fields, in the order the seeds write and the fuzzer reads them.
struct Fields
{
    bool b = false;
    char c = 0;
    int16_t s = 0;
    int32_t i = 0;
    float f = 0;
    Vector3f v{0, 0, 0};
    Quaternionf q{0, 0, 0, 1};
    NetworkViewID id;
    core::string text;
    uint8_t bytes[5] = {};

    void Serialize(StatePacker& packer, bool delta)
    {
        packer.SerializeBool(b);
        packer.SerializeChar(c);
        packer.SerializeShort(s);
        packer.SerializeInt(i);
        packer.SerializeFloat(f, 0.1f);
        packer.SerializeVector3(v, 0.1f);
        packer.SerializeQuaternion(q, 0.1f);
        packer.SerializeViewID(id);
        packer.SerializeString(text);
        if (!delta)
            packer.SerializeBytes(bytes, sizeof bytes);
    }
};

Fields Numbered(int n)
{
    Fields f;
    f.b = (n & 1) != 0;
    f.c = static_cast<char>('a' + n);
    f.s = static_cast<int16_t>(-300 * n);
    f.i = 70000 * n;
    f.f = 1.5f * static_cast<float>(n);
    f.v = Vector3f(static_cast<float>(n), 2, -3);
    f.q = Quaternionf(0, 0.7071f, 0, 0.7071f);
    f.id.id = static_cast<uint32_t>(n == 2 ? 20000 : 5 + n);
    f.id.levelPrefix = static_cast<uint32_t>(n == 1 ? 40 : 0);
    f.id.isScene = n & 1;
    f.text = core::string(n == 0 ? "" : n == 1 ? "player one" : "a longer name for the third state");
    for (int k = 0; k < 5; ++k)
        f.bytes[k] = static_cast<uint8_t>(n * 16 + k);
    return f;
}

// The input the reader splits back: byte 0 the previous state's size, byte 1
// the delta bit, the previous state, the stream.
std::vector<uint8_t> Input(const dynamic_array<uint8_t>& previous, bool delta, const RakNet::BitStream& stream)
{
    std::vector<uint8_t> input{static_cast<uint8_t>(previous.size()), static_cast<uint8_t>(delta ? 1 : 0)};
    input.insert(input.end(), previous.begin(), previous.end());
    input.insert(input.end(), stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    return input;
}

void WriteSeeds(const std::string& folder)
{
    const dynamic_array<uint8_t> none;
    for (int rounds = 1; rounds <= 3; ++rounds)
    {
        RakNet::BitStream plain;
        StatePacker plainWriter(plain, nullptr, nullptr, 0, false);
        for (int n = 0; n < rounds; ++n)
            Numbered(n).Serialize(plainWriter, false);
        WriteSeedFile(folder, "plain" + std::to_string(rounds), Input(none, false, plain));
    }
    // A first delta state against nothing, then one against it that changes
    // some fields and keeps the rest.
    RakNet::BitStream first;
    dynamic_array<uint8_t> firstState;
    StatePacker firstWriter(first, &firstState, nullptr, 0, false);
    Fields one = Numbered(1);
    one.Serialize(firstWriter, true);
    WriteSeedFile(folder, "delta-first", Input(none, true, first));
    RakNet::BitStream second;
    dynamic_array<uint8_t> secondState;
    StatePacker secondWriter(second, &secondState, firstState.data(), static_cast<int32_t>(firstState.size()), false);
    Fields two = Numbered(1);
    two.i = 12345;
    two.v.y = 9;
    two.text = core::string("renamed");
    two.Serialize(secondWriter, true);
    if (firstState.size() < 256)
        WriteSeedFile(folder, "delta-second", Input(firstState, true, second));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* seeds = std::getenv("KESTU_FUZZ_SEED_DIR"))
        WriteSeeds(seeds);
    return 0;
}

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
        Fields fields;
        fields.Serialize(reader, delta);
        if (delta && next.size() > static_cast<size_t>(round + 1) * (1 + 1 + 2 + 4 + 4 * 8 + 12 + 4 + 4096))
            std::abort();
    }
    return 0;
}
