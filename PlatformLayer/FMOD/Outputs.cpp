/*
 * Provides the outputs that run without a sound device, one that makes no sound and one that
 * records the mix, and answers questions about output drivers. The recorder is started, fed one
 * block at a time through Deliver, then stopped. With a path the samples go to a file whose header
 * is written twice; without one they gather in memory for GetMemory. Driver queries for SDL are
 * passed on to its own functions.
 */
#include <cstdio>
#include <cstring>
#include <vector>

#include "PlatformLayer/FMOD/KitInternal.h"
#include "PlatformLayer/FMOD/KitOutput.h"

namespace FMOD::Kit
{
namespace
{
class NoSoundOutput final : public Output
{
public:
    bool IsRealTime() const override { return false; }
    FMOD_RESULT Start(SystemI&) override { return FMOD_OK; }
    void Stop() override {}
};

// 32-bit float WAV: what the mixer makes, exactly.
class WavOutput final : public Output
{
public:
    WavOutput(const std::string& path, int rate) : m_Path(path), m_Rate(rate) {}
    ~WavOutput() override { Stop(); }
    bool IsRealTime() const override { return false; }
    FMOD_RESULT Start(SystemI& system) override
    {
        // Taken from the system here because both the header and GetMemory's frame count depend on
        // it.
        m_Channels = system.outputChannels;
        if (m_Path.empty())
            return FMOD_OK;
        m_File = std::fopen(m_Path.c_str(), "wb");
        if (m_File == nullptr)
            return FMOD_ERR_OUTPUT_INIT;
        // Holds the place of the 44 header bytes so that samples can follow at once; the length is
        // filled in by Stop.
        WriteHeader(0);
        return FMOD_OK;
    }
    void Stop() override
    {
        // Makes a second call harmless, which matters because the destructor calls Stop too.
        if (m_File == nullptr)
            return;
        // The header learns the length only at the end.
        std::fseek(m_File, 0, SEEK_SET);
        WriteHeader(m_Frames);
        std::fclose(m_File);
        m_File = nullptr;
    }
    void Deliver(const float* block, unsigned frames, int channels) override
    {
        m_Frames += frames;
        if (m_File != nullptr)
            std::fwrite(block, sizeof(float), static_cast<size_t>(frames) * channels, m_File);
        else
            m_Memory.insert(m_Memory.end(), block, block + static_cast<size_t>(frames) * channels);
    }
    // Works only for an output without a path. The pointer leads into the growing vector, so a
    // later Deliver may invalidate it.
    bool GetMemory(const float** samples, unsigned* frames, int* channels) override
    {
        if (!m_Path.empty())
            return false;
        *samples = m_Memory.data();
        *frames = static_cast<unsigned>(m_Memory.size() / (m_Channels > 0 ? m_Channels : 1));
        *channels = m_Channels;
        return true;
    }

private:
    // Bytes are placed one by one, lowest first, as WAV requires, whatever the machine's own byte
    // order.
    void Put32(uint8_t* p, uint32_t v) { p[0] = v & 0xFF; p[1] = (v >> 8) & 0xFF; p[2] = (v >> 16) & 0xFF; p[3] = v >> 24; }
    void Put16(uint8_t* p, uint16_t v) { p[0] = v & 0xFF; p[1] = v >> 8; }
    void WriteHeader(uint64_t frames)
    {
        uint8_t h[44];
        const uint64_t dataBytes64 = frames * m_Channels * 4;
        const uint32_t dataBytes = dataBytes64 > 0xFFFFFFF0ull ? 0xFFFFFFF0u : static_cast<uint32_t>(dataBytes64);
        std::memcpy(h, "RIFF", 4);
        Put32(h + 4, 36 + dataBytes);
        std::memcpy(h + 8, "WAVEfmt ", 8);
        Put32(h + 16, 16);
        Put16(h + 20, 3); // IEEE float
        Put16(h + 22, static_cast<uint16_t>(m_Channels));
        Put32(h + 24, static_cast<uint32_t>(m_Rate));
        // Bytes per second: 48000 Hz in stereo gives 48000 * 2 * 4 = 384000.
        Put32(h + 28, static_cast<uint32_t>(m_Rate * m_Channels * 4));
        Put16(h + 32, static_cast<uint16_t>(m_Channels * 4));
        Put16(h + 34, 32);
        std::memcpy(h + 36, "data", 4);
        Put32(h + 40, dataBytes);
        std::fwrite(h, 1, sizeof(h), m_File);
    }

    std::string m_Path;
    int m_Rate;
    int m_Channels = 2;
    uint64_t m_Frames = 0;
    std::FILE* m_File = nullptr;
    std::vector<float> m_Memory;
};

// The WAV writer's one driver has a fixed identity.
constexpr FMOD_GUID kWavDriverGuid = {0x4b657374, 0x5741, 0x5600, {'w', 'a', 'v', 'w', 'r', 'i', 't', 'e'}};
} // namespace

std::unique_ptr<Output> MakeNoSoundOutput() { return std::make_unique<NoSoundOutput>(); }
std::unique_ptr<Output> MakeWavOutput(const std::string& path, int sampleRate) { return std::make_unique<WavOutput>(path, sampleRate); }

// Types not listed here, the silent output among them, report no drivers.
int OutputDriverCount(FMOD_OUTPUTTYPE type)
{
    switch (type)
    {
    case FMOD_OUTPUTTYPE_WAVWRITER: return 1;
    case FMOD_OUTPUTTYPE_SDL2: return SdlDriverCount();
    default: return 0;
    }
}

// The WAV writer has the single id 0; for any other id, name and guid are left untouched.
bool OutputDriverInfo(FMOD_OUTPUTTYPE type, int id, std::string& name, FMOD_GUID& guid)
{
    if (type == FMOD_OUTPUTTYPE_WAVWRITER && id == 0)
    {
        name = "WAV writer";
        guid = kWavDriverGuid;
        return true;
    }
    if (type == FMOD_OUTPUTTYPE_SDL2)
        return SdlDriverInfo(id, name, guid);
    return false;
}
} // namespace FMOD::Kit
