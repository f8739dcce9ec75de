// The SDL2 audio device: SDL's audio thread pulls whole mixed blocks in real
// time. Drivers are SDL's playback devices; a driver's GUID is the hash of
// its name, so it stays the same across runs and hot-plugs.
#include <SDL2/SDL.h>
#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "PlatformLayer/FMOD/KitInternal.h"
#include "PlatformLayer/FMOD/KitOutput.h"

namespace FMOD::Kit
{
namespace
{
bool EnsureSdlAudio()
{
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
        return true;
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

std::vector<std::string> DeviceNames()
{
    std::vector<std::string> names;
    if (!EnsureSdlAudio())
        return names;
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i)
    {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        names.emplace_back(name != nullptr ? name : "");
    }
    return names;
}

FMOD_GUID GuidOfName(const std::string& name)
{
    const XXH128_hash_t hash = XXH3_128bits_withSeed(name.data(), name.size(), 0x4b65737475534446ull);
    FMOD_GUID guid;
    std::memcpy(&guid, &hash.low64, 8);
    std::memcpy(reinterpret_cast<uint8_t*>(&guid) + 8, &hash.high64, 8);
    return guid;
}

class SdlOutput final : public Output
{
public:
    explicit SdlOutput(int driver) : m_Driver(driver) {}
    ~SdlOutput() override { Stop(); }
    bool IsRealTime() const override { return true; }
    FMOD_RESULT Start(SystemI& system) override
    {
        if (!EnsureSdlAudio())
            return FMOD_ERR_OUTPUT_INIT;
        m_System = &system;
        m_Names = DeviceNames();
        SDL_AudioSpec want{};
        want.freq = system.sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = static_cast<Uint8>(system.outputChannels);
        want.samples = static_cast<Uint16>(system.bufferLength);
        want.callback = &SdlOutput::Pull;
        want.userdata = this;
        SDL_AudioSpec have{};
        const char* name = (m_Driver >= 0 && m_Driver < static_cast<int>(m_Names.size())) ? m_Names[m_Driver].c_str() : nullptr;
        // The mixer's format is kept: SDL converts when the device differs.
        m_Device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
        // A named device that went away, or none named: SDL's own default.
        if (m_Device == 0 && name != nullptr)
            m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (m_Device == 0)
            return FMOD_ERR_OUTPUT_INIT;
        m_Block.resize(static_cast<size_t>(system.bufferLength) * system.outputChannels);
        m_Left = 0;
        SDL_PauseAudioDevice(m_Device, 0);
        return FMOD_OK;
    }
    void Stop() override
    {
        if (m_Device != 0)
        {
            SDL_CloseAudioDevice(m_Device);
            m_Device = 0;
        }
    }
    bool PollDeviceListChanged() override
    {
        // Cheap enough once per update; SDL refreshes its list itself.
        std::vector<std::string> names = DeviceNames();
        if (names == m_Names)
            return false;
        m_Names = std::move(names);
        return true;
    }

private:
    static void Pull(void* userdata, Uint8* stream, int len)
    {
        SdlOutput& self = *static_cast<SdlOutput*>(userdata);
        float* out = reinterpret_cast<float*>(stream);
        size_t wanted = static_cast<size_t>(len) / sizeof(float);
        while (wanted > 0)
        {
            if (self.m_Left == 0)
            {
                // SDL holds its device lock around this callback, and the
                // system opens, pauses and closes the device under its own
                // lock: waiting here could deadlock both (closing waits for
                // this thread). A busy system gives one block of silence.
                if (self.m_System->lock.try_lock())
                {
                    // Traced like a call, so that a run can show the device pulling.
                    EnterCall("Output::pull", "%llu", static_cast<unsigned long long>(self.m_System->dspClock.load(std::memory_order_relaxed)));
                    MixBlockInto(*self.m_System, self.m_Block.data());
                    self.m_System->lock.unlock();
                }
                else
                    std::fill(self.m_Block.begin(), self.m_Block.end(), 0.0f);
                self.m_Left = self.m_Block.size();
            }
            const size_t take = wanted < self.m_Left ? wanted : self.m_Left;
            std::memcpy(out, self.m_Block.data() + (self.m_Block.size() - self.m_Left), take * sizeof(float));
            out += take;
            wanted -= take;
            self.m_Left -= take;
        }
    }

    int m_Driver;
    SystemI* m_System = nullptr;
    SDL_AudioDeviceID m_Device = 0;
    std::vector<std::string> m_Names;
    std::vector<float> m_Block;
    size_t m_Left = 0;
};
} // namespace

std::unique_ptr<Output> MakeSdlOutput(int driver) { return std::make_unique<SdlOutput>(driver); }

// With SDL's audio up but no device listed, SDL's default device is the one
// driver: SDL opens it when no name is given.
int SdlDriverCount()
{
    const size_t listed = DeviceNames().size();
    return listed > 0 ? static_cast<int>(listed) : (EnsureSdlAudio() ? 1 : 0);
}

bool SdlDriverInfo(int id, std::string& name, FMOD_GUID& guid)
{
    std::vector<std::string> names = DeviceNames();
    if (names.empty() && id == 0 && EnsureSdlAudio())
    {
        const char* driver = SDL_GetCurrentAudioDriver();
        names.emplace_back(driver != nullptr ? driver : "");
    }
    if (id < 0 || id >= static_cast<int>(names.size()))
        return false;
    name = names[static_cast<size_t>(id)];
    guid = GuidOfName(name);
    return true;
}
} // namespace FMOD::Kit
