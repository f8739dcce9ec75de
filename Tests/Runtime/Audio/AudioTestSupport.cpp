#include "Tests/Runtime/Audio/AudioTestSupport.h"

#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

void AudioTest::SetUp()
{
    DataFolderTest::SetUp();
    SetMainThreadID(GetCurrentThreadID());
}

void AudioTest::TearDown()
{
    StopManager();
    FMOD::Kestu_SetTraceEnabled(false);
    FMOD::Kestu_ClearTrace();
    FMOD::Kestu_ClearFaults();
    SetAudioOutputOptions(AudioOutputOptions());
    DataFolderTest::TearDown();
}

AudioManager& AudioTest::StartManager(const std::function<void(AudioManager&)>& settings, FMOD_OUTPUTTYPE output)
{
    AudioOutputOptions options;
    options.output = output;
    SetAudioOutputOptions(options);
    manager = NewTestObject<AudioManager>();
    manager->Reset();
    manager->m_SampleRate = kTestSampleRate;
    manager->m_DSPBufferSize = static_cast<int32_t>(kTestBlockLength);
    if (settings)
        settings(*manager);
    SetGameManager(kManagerSlotAudioManager, manager);
    manager->AwakeAfterLoad(0);
    return *manager;
}

void AudioTest::StopManager()
{
    if (manager == nullptr)
        return;
    Object::DestroyObjectImmediately(manager);
    SetGameManager(kManagerSlotAudioManager, nullptr);
    manager = nullptr;
}

void AudioTest::StartTrace()
{
    FMOD::Kestu_SetTraceEnabled(true);
    FMOD::Kestu_ClearTrace();
}

std::vector<std::string> AudioTest::Trace()
{
    std::vector<std::string> lines;
    for (int i = 0; i < FMOD::Kestu_GetTraceCount(); ++i)
        lines.emplace_back(FMOD::Kestu_GetTraceEntry(i));
    return lines;
}

bool AudioTest::Traced(const std::string& line)
{
    for (const std::string& entry : Trace())
        if (entry == line)
            return true;
    return false;
}

int AudioTest::TraceIndex(const std::string& prefix, int from)
{
    const std::vector<std::string> lines = Trace();
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<size_t>(i)].rfind(prefix, 0) == 0)
            return i;
    return -1;
}

std::vector<float> AudioTest::MixedLeft() const
{
    const float* samples = nullptr;
    unsigned frames = 0;
    int channels = 0;
    std::vector<float> left;
    if (manager == nullptr || FMOD::Kestu_GetWavMemory(manager->GetFMODSystem(), &samples, &frames, &channels) != FMOD_OK)
        return left;
    left.resize(frames);
    for (unsigned i = 0; i < frames; ++i)
        left[i] = samples[static_cast<size_t>(i) * channels];
    return left;
}
