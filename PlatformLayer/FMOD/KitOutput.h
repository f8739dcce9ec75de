#pragma once
// The outputs. The no-sound and WAV outputs take each block the clock lets
// the mixer make; SDL2 pulls blocks from its own thread in real time.
#include <memory>
#include <string>

#include "PlatformLayer/FMOD/FMOD.h"

namespace FMOD::Kit
{
struct SystemI;

class Output
{
public:
    virtual ~Output() = default;
    virtual bool IsRealTime() const = 0;
    // After the graph exists; the real-time output starts pulling here.
    virtual FMOD_RESULT Start(SystemI& system) = 0;
    // Before the graph goes; the real-time output stops pulling here.
    virtual void Stop() = 0;
    // Non-real-time outputs: one mixed block (frames × channels floats), on the mixer thread.
    virtual void Deliver(const float* block, unsigned frames, int channels) {}
    // Called from update on the main thread; true when the driver list changed.
    virtual bool PollDeviceListChanged() { return false; }
    // The memory target's frames (WAV only).
    virtual bool GetMemory(const float** samples, unsigned* frames, int* channels) { return false; }
};

int OutputDriverCount(FMOD_OUTPUTTYPE type);
bool OutputDriverInfo(FMOD_OUTPUTTYPE type, int id, std::string& name, FMOD_GUID& guid);

std::unique_ptr<Output> MakeNoSoundOutput();
// path empty: memory.
std::unique_ptr<Output> MakeWavOutput(const std::string& path, int sampleRate);
std::unique_ptr<Output> MakeSdlOutput(int driver);
int SdlDriverCount();
bool SdlDriverInfo(int id, std::string& name, FMOD_GUID& guid);
} // namespace FMOD::Kit
