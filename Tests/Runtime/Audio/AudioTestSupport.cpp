/*
 * Brings an audio manager up and down for tests and gives them clips, game objects, the FMOD trace
 * and the mixed samples. The fixture's methods mostly forward to free functions, so suites on
 * another fixture can use the same steps. Objects made through the fixture are remembered by
 * instance ID and destroyed before the manager, and teardown then resets the global trace, fault
 * and output settings so that nothing leaks into the next case.
 */
#include "Tests/Runtime/Audio/AudioTestSupport.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tools/SoundBankWriter/SoundBankWriter.h"

void AudioTest::SetUp()
{
    DataFolderTest::SetUp();
    // The thread that runs the case becomes the main thread before any object is made.
    SetMainThreadID(GetCurrentThreadID());
}

void AudioTest::DestroyMadeObjects()
{
    // Goes backwards so that later objects go before the ones they may depend on. An ID whose
    // object a test has already destroyed finds no pointer and is skipped.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (Object* object = Object::IDToPointer(*it))
            DestroyObjectChecked(object);
    made.clear();
}

void AudioTest::TearDown()
{
    DestroyMadeObjects();
    // Does nothing when the case never started a manager or has stopped it itself, since the
    // pointer is then null.
    StopManager();
    FMOD::Kestu_SetTraceEnabled(false);
    FMOD::Kestu_ClearTrace();
    FMOD::Kestu_ClearFaults();
    SetAudioOutputOptions(AudioOutputOptions());
    DataFolderTest::TearDown();
}

AudioManager& AudioTest::StartManager(const std::function<void(AudioManager&)>& settings, FMOD_OUTPUTTYPE output)
{
    manager = &StartTestAudioManager(settings, output);
    return *manager;
}

void AudioTest::StopManager() { StopTestAudioManager(manager); }

AudioManager& StartTestAudioManager(const std::function<void(AudioManager&)>& settings, FMOD_OUTPUTTYPE output)
{
    AudioOutputOptions options;
    options.output = output;
    SetAudioOutputOptions(options);
    AudioManager* manager = NewTestObject<AudioManager>();
    manager->Reset();
    manager->m_SampleRate = kTestSampleRate;
    manager->m_DSPBufferSize = static_cast<int32_t>(kTestBlockLength);
    // Runs after the test defaults, so a case can override the sample rate or block length, and
    // before the manager wakes. An empty function is skipped.
    if (settings)
        settings(*manager);
    // The manager must be in its slot before it wakes, so that code looking it up there finds it.
    SetGameManager(kManagerSlotAudioManager, manager);
    manager->AwakeAfterLoad(0);
    return *manager;
}

void StopTestAudioManager(AudioManager*& manager)
{
    if (manager == nullptr)
        return;
    Object::DestroyObjectImmediately(manager);
    SetGameManager(kManagerSlotAudioManager, nullptr);
    // The pointer is passed by reference, so the caller's copy becomes null and a second stop
    // returns at once.
    manager = nullptr;
}

void AudioTest::StartTrace()
{
    FMOD::Kestu_SetTraceEnabled(true);
    // Lines left from an earlier trace are dropped, so indices count from this call.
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
    // Each call works on a fresh copy of the trace. To check an order, pass the index of one hit
    // plus one as the start of the next search; a start past the end gives -1.
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<size_t>(i)].rfind(prefix, 0) == 0)
            return i;
    return -1;
}

GameObject& AudioTest::MakeGameObject(const char* name)
{
    GameObject* gameObject = CreateGameObject(name, true, 0, {"Transform"});
    made.push_back(gameObject->GetInstanceID());
    return *gameObject;
}

AudioClip& AudioTest::MakeClip(const std::vector<float>& samples, int frequency)
{
    // Clips of one case are appended to the same file and told apart by their offset and size.
    AudioClip& clip = MakeTestClip(FullPath("clips.resS"), "clips.resS", samples, frequency);
    made.push_back(clip.GetInstanceID());
    return clip;
}

AudioClip& MakeTestClip(const std::string& path, const char* resourceName, const std::vector<float>& samples, int frequency)
{
    SoundBankWriter::BankSound sound;
    sound.signal.frequency = frequency;
    sound.signal.samples = samples;
    StreamedResource resource;
    // A failed write is recorded but does not stop the function: ASSERT_TRUE would need a void
    // return type.
    EXPECT_TRUE(SoundBankWriter::AppendToResourceFile(path, SoundBankWriter::WriteSoundBank({sound}), resource.m_Offset, resource.m_Size));
    resource.m_Source = resourceName;
    AudioClip* clip = NewTestObject<AudioClip>();
    clip->Reset();
    clip->m_Frequency = frequency;
    clip->m_Channels = 1;
    clip->m_BitsPerSample = 16;
    // Length in seconds: 24000 samples at 24000 Hz give 1.0.
    clip->m_Length = static_cast<float>(samples.size()) / static_cast<float>(frequency);
    clip->m_Resource = resource;
    return *clip;
}

std::vector<float> AudioTest::MixedLeft() const { return Mixed(0); }

std::vector<float> AudioTest::Mixed(int channel) const { return MixedChannel(manager, channel); }

std::vector<float> MixedChannel(AudioManager* manager, int channel)
{
    const float* samples = nullptr;
    unsigned frames = 0;
    int channels = 0;
    std::vector<float> out;
    // Without a manager, without a memory target or for a channel the output lacks, the result is
    // empty rather than an error.
    if (manager == nullptr || FMOD::Kestu_GetWavMemory(manager->GetFMODSystem(), &samples, &frames, &channels) != FMOD_OK || channel >= channels)
        return out;
    out.resize(frames);
    for (unsigned i = 0; i < frames; ++i)
        out[i] = samples[static_cast<size_t>(i) * channels + channel];
    return out;
}

FMOD::ChannelGroup* ParentGroupOf(FMOD::ChannelGroup* group)
{
    FMOD::ChannelGroup* parent = nullptr;
    if (group != nullptr)
        group->getParentGroup(&parent);
    return parent;
}

double PeakOf(const std::vector<float>& samples, size_t from, size_t to)
{
    double peak = 0.0;
    // The end is cut to the samples there, so the default end means all of them. An empty range
    // gives 0.0, the same as silence, so a check for silence should know that samples exist.
    for (size_t i = from; i < to && i < samples.size(); ++i)
        peak = std::max(peak, std::fabs(static_cast<double>(samples[i])));
    return peak;
}
