/*
 * Takes sounds through their life: opening from a file, from memory or through file callbacks,
 * then playing, ending and release. Most tests use a small bank from ToneBank, whose bytes are
 * loaded intact, damaged on purpose or appended to a resource file. Non-blocking opens return at
 * once and report their outcome later through the open state, so those tests call update before
 * judging the result. End callbacks also wait for update, and CountEnd records in globals how many
 * came and on which thread.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "PlatformLayer/FMOD/SoundBankFormat.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Tests/Support/AudioKitMemorySystem.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/SoundBankWriter/SoundBankWriter.h"

namespace
{
using SoundBankWriter::BankSound;
using SoundBankWriter::Codec;

// Subsound 0 is the 440 Hz PCM tone and subsound 1 the 880 Hz Vorbis tone; the playback test picks
// its expected pitch by this order. Each lasts 0.25 s at 48 kHz, which is 12000 frames.
std::vector<uint8_t> ToneBank()
{
    BankSound pcm;
    pcm.name = "a440";
    pcm.codec = Codec::Pcm16;
    pcm.signal = SoundBankWriter::MakeTone(440.0, 0.25, 48000, 1, 0.5f);
    BankSound vorbis;
    vorbis.name = "a880";
    vorbis.codec = Codec::Vorbis;
    vorbis.signal = SoundBankWriter::MakeTone(880.0, 0.25, 48000, 1, 0.5f);
    return SoundBankWriter::WriteSoundBank({pcm, vorbis});
}

// Returns the result instead of checking it, because the tests also use this for data that must be
// refused.
FMOD_RESULT OpenFromMemory(FMOD::System* system, const std::vector<uint8_t>& bytes, FMOD_MODE mode, FMOD::Sound** sound,
                           FMOD_SOUND_TYPE suggested = FMOD_SOUND_TYPE_UNKNOWN)
{
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = static_cast<unsigned>(bytes.size());
    info.suggestedsoundtype = suggested;
    return system->createSound(reinterpret_cast<const char*>(bytes.data()), mode | FMOD_OPENMEMORY, &info, sound);
}

// Overwrites four bytes in place, low byte first; the caller must make sure that at + 3 lies
// inside the vector.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    bytes[at] = v & 0xFF;
    bytes[at + 1] = (v >> 8) & 0xFF;
    bytes[at + 2] = (v >> 16) & 0xFF;
    bytes[at + 3] = v >> 24;
}

int g_EndCalls = 0;
bool g_EndOnMainThread = false;
FMOD_RESULT CountEnd(FMOD_CHANNEL*, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*)
{
    // Other callback types are let through uncounted, so the count stands for ended plays alone.
    if (type == FMOD_CHANNEL_CALLBACKTYPE_END)
    {
        ++g_EndCalls;
        g_EndOnMainThread = CurrentThreadIsMainThread();
    }
    return FMOD_OK;
}
} // namespace

TEST(AudioKitSound, BankOpensWithoutBlockingAndPlaysBothCodecsAfterAStartDelay)
{
    // Names this thread as the main one before any callback runs, since CountEnd compares against
    // it.
    SetMainThreadID(GetCurrentThreadID());
    TemporaryFolder folder;
    const std::string path = folder.Join("sounds.resS");
    uint64_t offset = 0, size = 0;
    // Something before the bank, so the offset matters.
    ASSERT_TRUE(SoundBankWriter::AppendToResourceFile(path, {1, 2, 3}, offset, size));
    ASSERT_TRUE(SoundBankWriter::AppendToResourceFile(path, ToneBank(), offset, size));
    // The first three bytes occupy 0 to 2, and the bank goes to the next multiple of 16.
    EXPECT_EQ(offset, 16u);

    for (int subsound = 0; subsound < 2; ++subsound)
    {
        MemorySystem kit;
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.fileoffset = static_cast<unsigned>(offset);
        info.length = static_cast<unsigned>(size);
        FMOD::Sound* bank = nullptr;
        ASSERT_EQ(kit.system->createSound(path.c_str(), FMOD_LOOP_OFF | FMOD_2D | FMOD_CREATECOMPRESSEDSAMPLE | FMOD_NONBLOCKING, &info, &bank),
                  FMOD_OK);
        FMOD_OPENSTATE state = FMOD_OPENSTATE_LOADING;
        // Bounded, so a load that never finishes fails the test instead of hanging it. The loop
        // also stops on an error state, which the assertion after it then reports.
        for (int i = 0; i < 500 && state == FMOD_OPENSTATE_LOADING; ++i)
        {
            kit.system->update();
            bank->getOpenState(&state, nullptr, nullptr);
        }
        ASSERT_EQ(state, FMOD_OPENSTATE_READY);
        int count = 0;
        bank->getNumSubSounds(&count);
        ASSERT_EQ(count, 2);
        FMOD::Sound* sound = nullptr;
        ASSERT_EQ(bank->getSubSound(subsound, &sound), FMOD_OK);
        unsigned length = 0;
        sound->getLength(&length, FMOD_TIMEUNIT_PCM);
        EXPECT_EQ(length, 12000u);

        g_EndCalls = 0;
        FMOD::Channel* channel = nullptr;
        ASSERT_EQ(kit.system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_OK);
        // Callback and delay are set while the channel is paused, so they are in place before the
        // first frame is mixed.
        channel->setCallback(CountEnd);
        unsigned hi = 0, lo = 0;
        kit.system->getDSPClock(&hi, &lo);
        // The delay is an absolute clock value, hence the current clock plus four blocks of 1024
        // frames.
        channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, hi, lo + 4096);
        channel->setPaused(false);
        // 20480 frames cover the delay and the whole sound, which ends at 4096 + 12000 = 16096.
        FMOD::Kestu_MixBlocks(kit.system, 20);
        const std::vector<float> left = kit.Left();
        EXPECT_EQ(Peak(left, 0, 4096), 0.0f) << "silent until the delay";
        // Ten frames are enough: a 440 Hz sine of amplitude 0.5 is already near 0.029 at its
        // second sample.
        EXPECT_GT(Peak(left, 4096, 4106), 0.02f) << "the tone starts at once after it";
        if (subsound == 0)
        {
            EXPECT_EQ(left[4096], 0.0f) << "the PCM sine's first sample";
        }
        const double hertz = subsound == 0 ? 440.0 : 880.0;
        // The window spans exactly the sound's 12000 frames, a whole number of periods for both
        // tones: 110 and 220.
        EXPECT_GT(Goertzel(left, hertz, 48000.0, 4096, 12000), 0.05);
        EXPECT_LT(Goertzel(left, hertz * 2, 48000.0, 4096, 12000), 0.001);
        // The sound ended inside the mix; its callback comes with the next update, once.
        EXPECT_EQ(g_EndCalls, 0);
        kit.system->update();
        // The second update would expose a callback that is delivered twice.
        kit.system->update();
        EXPECT_EQ(g_EndCalls, 1);
        EXPECT_TRUE(g_EndOnMainThread);
        bool playing = true;
        // Once the end has been delivered, the handle no longer refers to a play.
        EXPECT_EQ(channel->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
        bank->release();
    }
}

TEST(AudioKitSound, DamagedAndForeignDataAnswerFormat)
{
    MemorySystem kit;
    const std::vector<uint8_t> good = ToneBank();
    using namespace FMOD::SoundBank;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        FMOD_SOUND_TYPE suggested;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated bank", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), FMOD_SOUND_TYPE_FSB});
    std::vector<uint8_t> pastEnd = good;
    // Skips the header and one whole entry to reach the data offset of the second sound, then
    // points it 16 bytes past the end of the bank.
    Put32(pastEnd, kHeaderSize + kEntrySize + kEntryDataOffset, static_cast<uint32_t>(good.size()) + 16);
    cases.push_back({"offset past the end", pastEnd, FMOD_SOUND_TYPE_FSB});
    std::vector<uint8_t> hugeCount = good;
    // The sound count sits at byte 8; the table in this small bank cannot hold that many entries.
    Put32(hugeCount, 8, 0x7FFFFFFF);
    cases.push_back({"count past the table", hugeCount, FMOD_SOUND_TYPE_FSB});
    std::vector<uint8_t> badCodec = good;
    Put32(badCodec, kHeaderSize + kEntryCodec, 99);
    cases.push_back({"unknown codec", badCodec, FMOD_SOUND_TYPE_FSB});
    std::vector<uint8_t> loopPastEnd = good;
    // The first sound has only 12000 frames, so a loop end of 1000000 cannot be right.
    Put32(loopPastEnd, kHeaderSize + kEntryLoopEnd, 1000000);
    cases.push_back({"loop past the end", loopPastEnd, FMOD_SOUND_TYPE_FSB});
    // Here the bytes are intact and only the suggested type is wrong: a suggestion is binding, not
    // a hint to be overruled.
    cases.push_back({"bank suggested as WAV", good, FMOD_SOUND_TYPE_WAV});
    cases.push_back({"a tracker type", good, FMOD_SOUND_TYPE_IT});
    cases.push_back({"text", std::vector<uint8_t>(64, 'x'), FMOD_SOUND_TYPE_UNKNOWN});
    for (const Case& c : cases)
    {
        FMOD::Sound* sound = nullptr;
        EXPECT_EQ(OpenFromMemory(kit.system, c.bytes, FMOD_CREATESAMPLE, &sound, c.suggested), FMOD_ERR_FORMAT) << c.what;
        // A failed create must not leave a sound behind for the caller to release.
        EXPECT_EQ(sound, nullptr) << c.what;
    }
    // The retry the engine makes: without a suggestion the bank opens.
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(OpenFromMemory(kit.system, good, FMOD_CREATESAMPLE, &sound), FMOD_OK);
    sound->release();
}

TEST(AudioKitSound, WavFileLaidOutByHandDecodes)
{
    // 16-bit stereo at 8000 Hz, four frames, with an extra chunk before the data.
    const uint8_t wav[] = {
        'R', 'I', 'F', 'F', 60, 0, 0, 0, 'W', 'A', 'V', 'E',
        'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0, 0x40, 0x1F, 0, 0, 0x00, 0x7D, 0, 0, 4, 0, 16, 0,
        'L', 'I', 'S', 'T', 0, 0, 0, 0,
        'd', 'a', 't', 'a', 16, 0, 0, 0,
        0x00, 0x40, 0x00, 0xC0, 0x00, 0x20, 0x00, 0xE0, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x7F, 0x01, 0x80,
    };
    MemorySystem kit;
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(OpenFromMemory(kit.system, std::vector<uint8_t>(wav, wav + sizeof(wav)), FMOD_CREATESAMPLE | FMOD_2D, &sound), FMOD_OK);
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    int channels = 0;
    sound->getFormat(&type, nullptr, &channels, nullptr);
    EXPECT_EQ(type, FMOD_SOUND_TYPE_WAV);
    EXPECT_EQ(channels, 2);
    unsigned length = 0;
    sound->getLength(&length, FMOD_TIMEUNIT_PCM);
    // 16 data bytes at 4 bytes per frame, two channels of 16 bits, make four frames. Reaching them
    // requires skipping the empty LIST chunk.
    EXPECT_EQ(length, 4u);
    float frequency = 0;
    sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
    // Taken from the header bytes 0x40 0x1F, which read low byte first are 0x1F40, or 8000.
    EXPECT_EQ(frequency, 8000.0f);
    sound->release();

    // Cut inside its header: damaged.
    EXPECT_EQ(OpenFromMemory(kit.system, std::vector<uint8_t>(wav, wav + 30), FMOD_CREATESAMPLE, &sound), FMOD_ERR_FORMAT);
}

namespace
{
int g_OpenAttempts = 0;
// Counts its calls, so the test can tell that the file was really asked for here, and just once.
FMOD_RESULT FailingOpen(const char*, int, unsigned int*, void**, void**)
{
    ++g_OpenAttempts;
    return FMOD_ERR_FILE_BAD;
}
FMOD_RESULT NoClose(void*, void*) { return FMOD_OK; }
FMOD_RESULT NoRead(void*, void*, unsigned int, unsigned int*, void*) { return FMOD_ERR_FILE_BAD; }
FMOD_RESULT NoSeek(void*, unsigned int, void*) { return FMOD_ERR_FILE_BAD; }
} // namespace

TEST(AudioKitSound, FilesGoThroughTheFileCallbacksAndAFailingOpenEndsInError)
{
    MemorySystem kit;
    ASSERT_EQ(kit.system->setFileSystem(FailingOpen, NoClose, NoRead, NoSeek, nullptr, nullptr, -1), FMOD_OK);
    g_OpenAttempts = 0;
    FMOD::Sound* sound = nullptr;
    // The call itself succeeds although the file cannot be opened; a non-blocking create reports
    // that failure through the open state.
    ASSERT_EQ(kit.system->createSound("archive:/missing", FMOD_NONBLOCKING | FMOD_CREATESAMPLE, nullptr, &sound), FMOD_OK);
    kit.system->update();
    FMOD_OPENSTATE state = FMOD_OPENSTATE_LOADING;
    EXPECT_EQ(sound->getOpenState(&state, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(state, FMOD_OPENSTATE_ERROR);
    EXPECT_EQ(g_OpenAttempts, 1);
    FMOD::Channel* channel = nullptr;
    EXPECT_EQ(kit.system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_ERR_NOTREADY);
    // A sound whose open failed is still a live object and has to be released by the caller.
    EXPECT_EQ(sound->release(), FMOD_OK);

    // Without the non-blocking flag there is no later state to ask, so the callback's own error
    // comes straight back.
    EXPECT_EQ(kit.system->createSound("archive:/missing", FMOD_CREATESAMPLE, nullptr, &sound), FMOD_ERR_FILE_BAD);
}

TEST(AudioKitSound, StreamPlaysFromTheFileAndLoops)
{
    TemporaryFolder folder;
    const std::string path = folder.Join("loop.resS");
    BankSound sound;
    sound.codec = Codec::Vorbis;
    // 0.05 s at 48 kHz is 2400 frames, exactly 50 periods of 1000 Hz, so the tone runs on smoothly
    // where the loop joins.
    sound.signal = SoundBankWriter::MakeTone(1000.0, 0.05, 48000, 2, 0.5f);
    uint64_t offset = 0, size = 0;
    ASSERT_TRUE(SoundBankWriter::AppendToResourceFile(path, SoundBankWriter::WriteSoundBank({sound}), offset, size));

    MemorySystem kit;
    FMOD::Sound* bank = nullptr;
    // The bank is the first thing in its file, so no info with an offset is needed.
    ASSERT_EQ(kit.system->createSound(path.c_str(), FMOD_LOOP_NORMAL | FMOD_2D | FMOD_CREATESTREAM, nullptr, &bank), FMOD_OK);
    FMOD::Sound* stream = nullptr;
    ASSERT_EQ(bank->getSubSound(0, &stream), FMOD_OK);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(kit.system->playSound(FMOD_CHANNEL_FREE, stream, false, &channel), FMOD_OK);
    FMOD::Kestu_MixBlocks(kit.system, 10); // 10240 frames: the 2400-frame sound loops four times
    const std::vector<float> left = kit.Left();
    // Frames 7000 to 9399 take in the loop point at 7200, so the tone has to carry on across it.
    EXPECT_GT(Goertzel(left, 1000.0, 48000.0, 7000, 2400), 0.04);
    bool playing = false;
    channel->isPlaying(&playing);
    EXPECT_TRUE(playing);
    bank->release();
}

TEST(AudioKitSound, SoundsAreCreatedFromAnotherThreadWhileTheKitMixes)
{
    MemorySystem kit;
    const std::vector<uint8_t> bank = ToneBank();
    // Sized before the thread starts, so the loader only writes to existing elements and the
    // vector never moves its storage.
    std::vector<FMOD::Sound*> made(16, nullptr);
    std::thread loader([&] {
        for (size_t i = 0; i < made.size(); ++i)
        {
            // Even indices open without blocking and odd ones block, so both ways run alongside
            // the mix.
            const FMOD_MODE mode = FMOD_CREATESAMPLE | FMOD_2D | (i % 2 == 0 ? FMOD_NONBLOCKING : 0);
            OpenFromMemory(kit.system, bank, mode, &made[i]);
        }
    });
    FMOD::Sound* playing = nullptr;
    ASSERT_EQ(OpenFromMemory(kit.system, bank, FMOD_CREATESAMPLE | FMOD_LOOP_NORMAL | FMOD_2D, &playing), FMOD_OK);
    FMOD::Sound* tone = nullptr;
    playing->getSubSound(0, &tone);
    FMOD::Channel* channel = nullptr;
    kit.system->playSound(FMOD_CHANNEL_FREE, tone, false, &channel);
    // Twenty steps of 1/60 s are 16000 frames, or 15 whole blocks, mixed while the loader may
    // still be creating sounds.
    for (int frame = 0; frame < 20; ++frame)
    {
        FMOD::Kestu_AdvanceClock(kit.system, 1.0 / 60.0);
        kit.system->update();
    }
    // The vector is read only after the join, which makes the loader's writes visible here.
    loader.join();
    // Gives opens that the loader started late a further update before their state is checked.
    kit.system->update();
    for (FMOD::Sound* sound : made)
    {
        ASSERT_NE(sound, nullptr);
        FMOD_OPENSTATE state = FMOD_OPENSTATE_LOADING;
        sound->getOpenState(&state, nullptr, nullptr);
        EXPECT_EQ(state, FMOD_OPENSTATE_READY);
        sound->release();
    }
    // The looping tone has amplitude 0.5, so a peak above 0.4 shows that it was heard during the
    // loading.
    EXPECT_GT(Peak(kit.Left()), 0.4f);
}
