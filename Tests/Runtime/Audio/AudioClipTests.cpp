/*
 * Exercises audio clips from their stored bytes to a playing channel: the open mode picked from a
 * clip's settings, the serialized layout, progressive downloads, and sound banks opened either
 * while the clip is read or at its first play. The fixture writes one short tone bank into a
 * resource file and hands out clips that point at it. Load tests follow the engine's order:
 * AwakeAfterLoadThreaded checks or preloads the resource, AwakeAfterLoad takes over what was
 * preloaded, and CreateChannel opens whatever is still closed. Captured log lines and the global
 * count of loaded-data errors show at which stage damage was noticed. Tests that need no sound
 * system do not start the manager.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "PlatformLayer/FMOD/SoundBankFormat.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioKitFiles.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"
#include "Tools/SoundBankWriter/SoundBankWriter.h"

namespace
{
using LoadState = SoundHandle::LoadState;

// Owns everything a test opens: the resource file's location, and the clips made through NewClip
// or ToneClip. A test keeps only references and must not destroy a clip itself, because TearDown
// destroys each registered one.
class AudioClipTest : public AudioTest
{
protected:
    // Writes the tone bank and records where it landed. A failed ASSERT leaves SetUp early, so
    // m_Source is filled in only once the offset and size are known to be good.
    void SetUp() override
    {
        AudioTest::SetUp();
        SoundBankWriter::BankSound tone;
        // Half a second at 48000 Hz gives 24000 samples, the length the preload test later reads
        // back from the opened sound.
        tone.signal = SoundBankWriter::MakeTone(440.0, 0.5, 48000);
        ASSERT_TRUE(SoundBankWriter::AppendToResourceFile(FullPath("clips.resS"), SoundBankWriter::WriteSoundBank({tone}), resource.m_Offset,
                                                          resource.m_Size));
        // The clip stores the bare file name although the file was written under FullPath:
        // resource names are relative to the data folder.
        resource.m_Source = "clips.resS";
    }
    // The clips go before the base fixture is torn down, so that any sound they still hold is let
    // go first.
    void TearDown() override
    {
        for (AudioClip* clip : clips)
            Object::DestroyObjectImmediately(clip);
        AudioTest::TearDown();
    }
    // Reset puts the clip at its defaults, so a test sets only the fields it is about. The clip is
    // registered before it is handed out, and is therefore destroyed even when a later ASSERT ends
    // the test.
    AudioClip& NewClip()
    {
        AudioClip* clip = NewTestObject<AudioClip>();
        clip->Reset();
        clips.push_back(clip);
        return *clip;
    }
    // A clip whose settings agree with the bank: mono, 48000 Hz, 0.5 s. Nothing is opened here;
    // the sound comes from the awake calls or the first CreateChannel, so a test can still change
    // any field beforehand.
    AudioClip& ToneClip()
    {
        AudioClip& clip = NewClip();
        clip.m_Frequency = 48000;
        clip.m_Channels = 1;
        clip.m_Length = 0.5f;
        clip.m_Resource = resource;
        return clip;
    }

    // Offset and size are filled in by the append in SetUp. Tests copy this and alter the copy,
    // leaving the good location for other clips.
    StreamedResource resource;
    std::vector<AudioClip*> clips;
};

TEST_F(AudioClipTest, TheOpenModeFollowsLoadTypeChannelsLengthAndFormat)
{
    // One combination of settings with the exact mode and flags it must give; errors is the number
    // of tracker messages expected in the log.
    struct Case
    {
        const char* label;
        int32_t channels;
        float length;
        int32_t loadType;
        int32_t compression;
        bool tracker;
        bool background;
        FMOD_MODE mode;
        uint32_t flags;
        size_t errors;
    };
    // Neighbouring rows isolate one deciding setting. With load type 2 and two channels, 0.3 s
    // gives a compressed sample but 3.0 s a stream. With load type 1 and six channels, compression
    // 1 gives a stream but 0 a compressed sample. The exclusive flag is expected for the two
    // streams and for the tracker kept compressed, not for the tracker decoded at load.
    const Case cases[] = {
        {"a short stereo stream stays compressed in memory", 2, 0.3f, 2, 0, false, false, 0x52 | FMOD_CREATECOMPRESSEDSAMPLE, 0, 0},
        {"a long stereo stream streams", 2, 3.0f, 2, 0, false, false, 0x52 | FMOD_CREATESTREAM, kSoundFlagExclusive, 0},
        {"six compressed channels stream", 6, 1.0f, 1, 1, false, false, 0x52 | FMOD_CREATESTREAM, kSoundFlagExclusive, 0},
        {"six PCM channels stay in memory", 6, 1.0f, 1, 0, false, false, 0x52 | FMOD_CREATECOMPRESSEDSAMPLE, 0, 0},
        {"decoded at load", 1, 1.0f, 0, 0, false, false, 0x52 | FMOD_CREATESAMPLE, 0, 0},
        {"background loading does not block", 1, 1.0f, 0, 0, false, true, 0x52 | FMOD_NONBLOCKING | FMOD_CREATESAMPLE, 0, 0},
        {"a background tracker logs and blocks", 2, 1.0f, 0, 0, true, true, 0x52 | FMOD_ACCURATETIME | FMOD_CREATESAMPLE, 0, 1},
        {"a compressed tracker is exclusive", 2, 1.0f, 1, 0, true, false, 0x52 | FMOD_ACCURATETIME | FMOD_CREATECOMPRESSEDSAMPLE, kSoundFlagExclusive, 0},
        {"formats 4, 5 and 8 use the hardware bit", 1, 1.0f, 0, 5, false, false, 0x32 | FMOD_CREATESAMPLE, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        AudioClip& clip = NewClip();
        clip.m_Channels = c.channels;
        clip.m_Length = c.length;
        clip.m_LoadType = c.loadType;
        clip.m_CompressionFormat = c.compression;
        clip.m_IsTrackerFormat = c.tracker;
        clip.m_LoadInBackground = c.background;
        // A new capture for each row keeps one row's message out of the next row's count.
        // GetSoundMode has to run before the count, since choosing the mode is what logs.
        CapturedLog log;
        EXPECT_EQ(clip.GetSoundMode(), c.mode);
        EXPECT_EQ(log.CountContaining("At present background loading of tracked music files is not supported"), c.errors);
        if (c.errors > 0)
        {
            // The message must carry the clip's own ID as its context. The entry is looked at only
            // in rows that expect one, because the log is otherwise empty.
            EXPECT_EQ(log.Entries()[0].instanceID, clip.GetInstanceID());
        }
        EXPECT_EQ(clip.GetSoundFlags(), c.flags);
    }
}

TEST_F(AudioClipTest, ExtensionsMapToAudioTypesInAnyCase)
{
    struct Case
    {
        const char* name;
        int type;
        bool download;
    };
    // Being recognised and being downloadable are separate answers: "song.MP3" and "a.mp2" both
    // map to 13 yet are refused as downloads. Type 0 stands for an extension that maps to nothing,
    // as with "clip.flac". In "dir.ogg/noext" the dot belongs to the folder, so it must not be
    // taken for an Ogg file.
    const Case cases[] = {{"http://host/song.MP3", 13, false}, {"a.mp2", 13, false}, {"clip.flac", 0, false}, {"x.ogg", 14, true},
                          {"x.wav", 20, true},                 {"m.it", 10, true},   {"m.XM", 21, true},       {"m.s3m", 17, true},
                          {"m.mod", 12, true},                 {"dir.ogg/noext", 0, false}, {"", 0, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(AudioTypeFromExtension(c.name), c.type) << c.name;
        EXPECT_EQ(IsDownloadTypeSupported(c.name), c.download) << c.name;
    }
}

// Appends a string as it is stored: a 4-byte length, the characters without a terminator, then
// zeros up to a multiple of 4. "Jump" takes 4 + 4 = 8 bytes and needs no padding; the 25-character
// resource name takes 29 and gets 3 zeros. The padding is counted from the start of the vector, so
// the vector must begin where the record begins.
void PutString(std::vector<uint8_t>& bytes, const char* text)
{
    Put<int32_t>(bytes, static_cast<int32_t>(std::strlen(text)));
    bytes.insert(bytes.end(), text, text + std::strlen(text));
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

// Pins the stored layout of a clip with 92 bytes put together by hand, so a field that is moved,
// resized or aligned differently fails here even if reading and writing still agree with each
// other. The plain, byte-swapped and type-tree readers must then all give the same values.
TEST_F(AudioClipTest, TheStoredFormatIsReadFromBytesLaidOutByHandAndRoundTripsThroughEveryBackEnd)
{
    std::vector<uint8_t> bytes;
    PutString(bytes, "Jump");
    Put<int32_t>(bytes, 1);      // m_LoadType
    Put<int32_t>(bytes, 2);      // m_Channels
    Put<int32_t>(bytes, 22050);  // m_Frequency
    Put<int32_t>(bytes, 16);     // m_BitsPerSample
    Put<float>(bytes, 1.25f);    // m_Length
    Put<uint8_t>(bytes, 1);      // m_IsTrackerFormat
    Put<uint8_t>(bytes, 0);      // m_Ambisonic
    // The two flags end at byte 30; two zeros bring the next integer to byte 32.
    bytes.resize(bytes.size() + 2);
    Put<int32_t>(bytes, 3);      // m_SubsoundIndex
    Put<uint8_t>(bytes, 0);      // m_PreloadAudioData
    Put<uint8_t>(bytes, 1);      // m_LoadInBackground
    Put<uint8_t>(bytes, 1);      // m_Legacy3D
    // Three flags fill bytes 36 to 38, and one zero aligns the string that follows to byte 40.
    bytes.resize(bytes.size() + 1);
    PutString(bytes, "sharedassets0.assets.resS");
    // The resource's offset, then its size, both 64 bits wide. The padded name ends at byte 72, so
    // neither needs padding of its own.
    Put<uint64_t>(bytes, 4096);
    Put<uint64_t>(bytes, 777);
    Put<int32_t>(bytes, 1);      // m_CompressionFormat

    // One set of expectations serves all three readers, so none of them can be held to a looser
    // standard than the others.
    auto expectRead = [](const AudioClip& clip) {
        EXPECT_STREQ(clip.GetName(), "Jump");
        EXPECT_EQ(clip.m_LoadType, 1);
        EXPECT_EQ(clip.m_Channels, 2);
        EXPECT_EQ(clip.m_Frequency, 22050);
        EXPECT_EQ(clip.m_BitsPerSample, 16);
        EXPECT_EQ(clip.m_Length, 1.25f);
        EXPECT_TRUE(clip.m_IsTrackerFormat);
        EXPECT_FALSE(clip.m_Ambisonic);
        EXPECT_EQ(clip.m_SubsoundIndex, 3);
        EXPECT_FALSE(clip.m_PreloadAudioData);
        EXPECT_TRUE(clip.m_LoadInBackground);
        EXPECT_TRUE(clip.m_Legacy3D);
        EXPECT_EQ(clip.m_Resource.m_Source, "sharedassets0.assets.resS");
        EXPECT_EQ(clip.m_Resource.m_Offset, 4096u);
        EXPECT_EQ(clip.m_Resource.m_Size, 777u);
        EXPECT_EQ(clip.m_CompressionFormat, 1);
    };
    AudioClip& read = NewClip();
    // The returned count must equal the whole buffer: a reader that stopped early or ran over
    // would show here even if the fields happened to match.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(read, bytes), bytes.size());
    expectRead(read);
    // Writing must give back the same bytes, padding included.
    EXPECT_EQ(WriteObject(read), bytes);

    // The swapped bytes are produced from the clip just read, then read into a new clip, so values
    // left from the first read cannot satisfy the checks.
    const std::vector<uint8_t> swapped = WriteSwappedThrough([&](SwappingWriteTransfer& writer) { read.Transfer(writer); });
    AudioClip& fromSwapped = NewClip();
    EXPECT_EQ(ReadObject<SwappedStreamReadTransfer>(fromSwapped, swapped), swapped.size());
    expectRead(fromSwapped);

    TypeTree tree;
    // The tree describes the layout of the clip, and the original bytes are then read by following
    // that description.
    BuildObjectTree(tree, read);
    AudioClip& fromTree = NewClip();
    EXPECT_EQ(ReadObjectByTree(fromTree, tree, bytes), bytes.size());
    expectRead(fromTree);
    EXPECT_TRUE(RemapObject(read).empty()) << "a clip refers to no object";
}

// A download that hands out the bytes it has received so far.
class TestDownload : public AudioDownloadSource
{
public:
    // Only counts. The download is a local of the test, so a count of 0 deletes nothing, and a
    // test can compare the number directly.
    void AddReference() override { ++references; }
    void ReleaseReference() override { --references; }
    bool IsComplete() override { return received == bytes.size(); }
    // A counter in place of a real lock: it never blocks, and any value but 0 after the calls
    // means that Lock and Unlock did not pair up.
    void Lock() override { ++locks; }
    void Unlock() override { --locks; }
    // The full length, even while only part of it has arrived.
    uint32_t GetTotalSize() override { return static_cast<uint32_t>(bytes.size()); }
    // Points at all the bytes, including those not yet counted as received, so a reader must keep
    // to GetReceivedSize by itself.
    const uint8_t* GetBytes() override { return bytes.data(); }
    uint32_t GetReceivedSize() override { return received; }

    std::vector<uint8_t> bytes;
    // Tests raise this to let data arrive and lower it to imitate a restart.
    uint32_t received = 0;
    int references = 0;
    int locks = 0;
};

TEST_F(AudioClipTest, DownloadCallbacksAnswerNotReadyAndEndOfFileAsTheBytesArrive)
{
    TestDownload download;
    download.bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The open callback gets the download's address in place of a file name. The cast to the base
    // class comes first because only an address is passed on, and it must be that of the
    // AudioDownloadSource part.
    const char* name = reinterpret_cast<const char*>(static_cast<AudioDownloadSource*>(&download));
    unsigned size = 0;
    void* handle = nullptr;
    void* record = nullptr;
    EXPECT_EQ(DownloadFileOpen(nullptr, 0, &size, &handle, &record), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(DownloadFileOpen(name, 0, &size, &handle, &record), FMOD_ERR_NOTREADY) << "nothing received yet";
    download.received = 4;
    ASSERT_EQ(DownloadFileOpen(name, 0, &size, &handle, &record), FMOD_OK);
    // The size reported is the final 10 bytes, not the 4 that have arrived.
    EXPECT_EQ(size, 10u);
    uint8_t buffer[8] = {};
    unsigned got = 0;
    EXPECT_EQ(DownloadFileRead(handle, buffer, 3, &got, record), FMOD_OK);
    EXPECT_EQ(got, 3u);
    // The first read moved the position to 3, leaving one of the 4 received bytes. This read asks
    // for 3, still delivers that byte, and reports the end of file alongside it, so a caller must
    // look at the count even when the result is not FMOD_OK.
    EXPECT_EQ(DownloadFileRead(handle, buffer, 3, &got, record), FMOD_ERR_FILE_EOF) << "only one byte more has arrived";
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(DownloadFileSeek(handle, 6, record), FMOD_ERR_FILE_COULDNOTSEEK) << "past what was received";
    download.received = 10;
    // The same seek that failed with 4 bytes succeeds with 10. Reading 4 from position 6 then
    // gives the values 7 to 10.
    EXPECT_EQ(DownloadFileSeek(handle, 6, record), FMOD_OK);
    EXPECT_EQ(DownloadFileRead(handle, buffer, 4, &got, record), FMOD_OK);
    EXPECT_EQ(buffer[3], 10);
    // One past the total length, so it fails although the download is complete.
    EXPECT_EQ(DownloadFileSeek(handle, 11, record), FMOD_ERR_FILE_COULDNOTSEEK);
    // A position past the received bytes (the download restarted) is not ready.
    download.received = 2;
    EXPECT_EQ(DownloadFileRead(handle, buffer, 1, &got, record), FMOD_ERR_NOTREADY);
    EXPECT_EQ(DownloadFileRead(nullptr, buffer, 1, &got, record), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(DownloadFileClose(nullptr, record), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(DownloadFileClose(handle, record), FMOD_OK);
    // Refused opens, short reads and failed seeks ran above, so this covers the early returns as
    // well as the successful calls.
    EXPECT_EQ(download.locks, 0) << "every lock was given back";
}

TEST_F(AudioClipTest, ADownloadClipNeedsAKnownTypeAndRefusesStreamedTrackers)
{
    StartManager();
    TestDownload download;
    AudioClip& clip = NewClip();
    CapturedLog log;
    // The type has to come from the extension here, and this address has none.
    EXPECT_FALSE(clip.CreateFromDownload(&download, "http://host/noise", false, false, 0));
    EXPECT_EQ(log.CountContaining("Unable to determine the audio type from the URL (http://host/noise) . Please specify the type."), 1u);
    // The extension is known this time; it is the request to stream, the third argument, that
    // rules a tracker out.
    EXPECT_FALSE(clip.CreateFromDownload(&download, "song.xm", true, false, 0));
    EXPECT_EQ(log.CountContaining("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime"), 1u);
    // Both refusals happen without keeping a reference to the download.
    EXPECT_EQ(download.references, 0);
    // An incomplete download that does not stream opens later.
    download.bytes.resize(100);
    // None of the 100 bytes has been received, so the call succeeds and takes a reference, but
    // there is no sound yet.
    EXPECT_TRUE(clip.CreateFromDownload(&download, "clip.wav", false, false, 0));
    EXPECT_EQ(download.references, 1);
    EXPECT_EQ(clip.GetLegacyData()->audioType, 20);
    EXPECT_FALSE(clip.m_Sound.IsValid());
    // The clip is destroyed in TearDown, after the local download is gone, so its reference has to
    // be given back here.
    clip.MainThreadCleanup();
    EXPECT_EQ(download.references, 0);
}

// Without a sound system the answers must come from the stored fields. The length and rate are set
// away from the bank's, so 2.0 s at 1000 Hz must give 2000 samples and not the 24000 of the tone.
TEST_F(AudioClipTest, WithAudioDisabledAClipAnswersFromItsSettingsAndMakesNoChannel)
{
    StartManager([](AudioManager& m) { m.m_DisableAudio = true; });
    AudioClip& clip = ToneClip();
    clip.m_Length = 2.0f;
    clip.m_Frequency = 1000;
    clip.AwakeAfterLoad(0);
    EXPECT_EQ(clip.GetLoadState(), LoadState::None);
    EXPECT_EQ(clip.GetLengthSeconds(), 2.0f);
    EXPECT_EQ(clip.GetSampleCount(), 2000u);
    EXPECT_FALSE(clip.CreateChannel(false).IsValid());
    EXPECT_FALSE(clip.ReopenSound());
}

TEST_F(AudioClipTest, PlayingAClosedClipOpensItAndAStartTimeBecomesADelay)
{
    StartManager();
    AudioClip& clip = ToneClip();
    clip.m_PreloadAudioData = false;
    clip.AwakeAfterLoad(0);
    EXPECT_FALSE(clip.m_Sound.IsValid()) << "no preload: opened on first play";
    // The start time is a 64-bit count of the DSP clock. Its upper half, 1, and its lower half, 2,
    // must come back as the two words of the channel's delay.
    SoundChannel channel = clip.CreateChannel(true, 0x0000000100000002ull);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_EQ(clip.GetLoadState(), LoadState::Ready);
    unsigned hi = 0, lo = 0;
    channel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(hi, 1u);
    EXPECT_EQ(lo, 2u);
    // A start time of 0 means now and leaves the delay at zero. The clip is already open, so this
    // channel uses the same sound.
    SoundChannel immediate = clip.CreateChannel(true, 0);
    ASSERT_TRUE(immediate.IsValid());
    immediate->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(hi, 0u);
    EXPECT_EQ(lo, 0u);
}

TEST_F(AudioClipTest, APreloadedClipsSoundIsMadeOnTheReadingThreadAndIntegratedAtAwake)
{
    StartManager();
    AudioClip& clip = ToneClip();
    // A real second thread makes the sound; joining at once keeps the checks that follow free of
    // races.
    std::thread reader([&clip] { clip.AwakeAfterLoadThreaded(); });
    reader.join();
    // The finished sound waits on the clip, apart from m_Sound, until the main thread collects it.
    ASSERT_NE(clip.GetPreloadedInstance(), nullptr);
    EXPECT_TRUE(GetSoundManager()->m_LoadingSounds.empty()) << "the reading thread touches no list";
    EXPECT_FALSE(clip.m_Sound.IsValid());
    // AwakeAfterLoad moves the waiting sound into m_Sound, which empties the preloaded slot.
    clip.AwakeAfterLoad(3);
    EXPECT_EQ(clip.GetPreloadedInstance(), nullptr);
    ASSERT_TRUE(clip.m_Sound.IsValid());
    GetSoundManager()->Update();
    EXPECT_EQ(clip.GetLoadState(), LoadState::Ready);
    EXPECT_EQ(clip.m_Sound->GetLengthPCM(), 24000u);

    // Streams and clips without preload are left for their first play.
    AudioClip& stream = ToneClip();
    // Preloading is still on here, so it is the load type alone that keeps the reading thread from
    // making a sound.
    stream.m_LoadType = 2;
    stream.AwakeAfterLoadThreaded();
    EXPECT_EQ(stream.GetPreloadedInstance(), nullptr);
}

TEST_F(AudioClipTest, AResourceOutsideTheDataFolderOrPastItsFileFailsWithTheCreationError)
{
    StartManager();
    struct Case
    {
        const char* label;
        std::string source;
        uint64_t offset;
        uint64_t size;
        FMOD_RESULT error;
    };
    // A path outside the data folder gives the same error as a file that does not exist, while a
    // range that does not fit its file gives FMOD_ERR_FILE_BAD. The size of one byte too many
    // works because the bank is the last thing in the file. The offset 0x100000000 has 32 zero low
    // bits: cut to 32 bits it would become 0, and the 16 bytes there would wrongly be accepted.
    const Case cases[] = {
        {"a path above the data folder", "../clips.resS", resource.m_Offset, resource.m_Size, FMOD_ERR_FILE_NOTFOUND},
        {"an absolute path elsewhere", "/etc/passwd", 0, 16, FMOD_ERR_FILE_NOTFOUND},
        {"a size reaching past the file", resource.m_Source.c_str(), resource.m_Offset, resource.m_Size + 1, FMOD_ERR_FILE_BAD},
        {"an offset beyond 32 bits", resource.m_Source.c_str(), 0x100000000ull, 16, FMOD_ERR_FILE_BAD},
        {"a missing file", "missing.resS", 0, 16, FMOD_ERR_FILE_NOTFOUND},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        AudioClip& clip = ToneClip();
        clip.m_Resource.m_Source = c.source.c_str();
        clip.m_Resource.m_Offset = c.offset;
        clip.m_Resource.m_Size = c.size;
        CapturedLog log;
        clip.AwakeAfterLoadThreaded();
        EXPECT_EQ(clip.GetPreloadedInstance(), nullptr);
        EXPECT_FALSE(clip.CreateChannel(false).IsValid());
        EXPECT_FALSE(clip.m_Sound.IsValid());
        // Two messages, because the threaded awake and CreateChannel each try the resource and
        // each report the failure.
        EXPECT_EQ(log.CountContaining("Error: Cannot create FMOD::Sound instance for resource " + c.source + ", (" + FMOD_ErrorString(c.error) + ")"),
                  2u);
    }
    // The kit's own file callback refuses such paths too.
    unsigned size = 0;
    void* handle = nullptr;
    EXPECT_EQ(KitFileOpen("/etc/passwd", 0, &size, &handle, nullptr), FMOD_ERR_FILE_NOTFOUND);
    ASSERT_EQ(KitFileOpen("clips.resS", 0, &size, &handle, nullptr), FMOD_OK);
    // The file as a whole is opened, so its size is where the bank starts plus the bank's length.
    EXPECT_EQ(size, resource.m_Offset + resource.m_Size);
    EXPECT_EQ(KitFileClose(handle, nullptr), FMOD_OK);
}

// A clip left for its first play (a stream, a clip without preload) has its
// resource checked as it is read too, so that damage to the reference counts
// with the load's errors; a sound resource checks without an error.
TEST_F(AudioClipTest, EveryLoadedClipsResourceIsCheckedAsItIsRead)
{
    StartManager();
    struct Case
    {
        const char* label;
        bool preload;
        int32_t loadType;
        const char* source;
        uint32_t errors;
    };
    // The missing file must count once whichever way the clip would be opened. The last row shows
    // that the check alone adds nothing for a stream whose resource exists.
    const Case cases[] = {
        {"a preloaded clip", true, 0, "missing.resS", 1},
        {"a clip without preload", false, 0, "missing.resS", 1},
        {"a stream", true, 2, "missing.resS", 1},
        {"a sound stream", true, 2, "clips.resS", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        AudioClip& clip = ToneClip();
        clip.m_PreloadAudioData = c.preload;
        clip.m_LoadType = c.loadType;
        clip.m_Resource.m_Source = c.source;
        CapturedLog log;
        // The error count is global, so each row starts it from 0.
        ResetLoadedDataErrorCount();
        {
            // Covers the threaded awake alone and closes before the count is read.
            LoadedDataErrorScope reading;
            clip.AwakeAfterLoadThreaded();
        }
        EXPECT_EQ(GetLoadedDataErrorCount(), c.errors);
        EXPECT_EQ(log.CountContaining("Error: Cannot create FMOD::Sound instance for resource"), c.errors);
        // Holds for the intact stream too: its resource is checked, but no sound is made.
        EXPECT_EQ(clip.GetPreloadedInstance(), nullptr);
    }
    ResetLoadedDataErrorCount();
}

// A clip left for its first play opens its bank then, long after the file
// was read: a bank the kit cannot make a sound of is still damage in the
// data, and the run counts it (its status is 1) without any scope of the
// caller's.
TEST_F(AudioClipTest, ADamagedBankOpenedAtTheFirstPlayCountsAsDamagedData)
{
    StartManager();
    SoundBankWriter::BankSound tone;
    tone.signal = SoundBankWriter::MakeTone(440.0, 0.5, 48000);
    std::vector<uint8_t> bank = SoundBankWriter::WriteSoundBank({tone});
    // The channel count of the bank's first entry: past the header, then at the field's place
    // within that entry.
    const size_t channels = FMOD::SoundBank::kHeaderSize + FMOD::SoundBank::kEntryChannels;
    // A count of 0 channels leaves the file's length and the resource's range valid, so only
    // opening the bank can find the damage.
    std::memset(bank.data() + channels, 0, 4);
    StreamedResource damaged;
    // The damaged bank has a file of its own, which keeps the tone in clips.resS whole for the
    // clip at the end.
    ASSERT_TRUE(SoundBankWriter::AppendToResourceFile(FullPath("damaged.resS"), bank, damaged.m_Offset, damaged.m_Size));
    damaged.m_Source = "damaged.resS";
    struct Case
    {
        const char* label;
        bool preload;
        int32_t loadType;
    };
    const Case cases[] = {
        {"a clip without preload", false, 0},
        {"a stream", true, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        AudioClip& clip = ToneClip();
        clip.m_PreloadAudioData = c.preload;
        clip.m_LoadType = c.loadType;
        clip.m_Resource = damaged;
        clip.AwakeAfterLoadThreaded();
        clip.AwakeAfterLoad(3);
        CapturedLog log;
        // Reset after both awake calls, so what is counted comes from the first play alone.
        ResetLoadedDataErrorCount();
        EXPECT_FALSE(clip.CreateChannel(false).IsValid());
        EXPECT_EQ(log.CountContaining("Error: Cannot create FMOD::Sound instance for resource damaged.resS"), 1u);
        EXPECT_EQ(GetLoadedDataErrorCount(), 1u);
    }
    // A sound the bank can make counts nothing.
    AudioClip& intact = ToneClip();
    intact.m_PreloadAudioData = false;
    intact.AwakeAfterLoad(3);
    ResetLoadedDataErrorCount();
    EXPECT_TRUE(intact.CreateChannel(false).IsValid());
    EXPECT_EQ(GetLoadedDataErrorCount(), 0u);
}

// A clip opened at its first play learns only then how many sub-sounds its
// container holds: an index past them is refused there (the first is used),
// and counts as damaged data, whether the open completes at once or in the
// background.
TEST_F(AudioClipTest, ASubsoundIndexPastTheContainerMetAtTheFirstPlayIsRefusedAndCounted)
{
    StartManager();
    struct Case
    {
        const char* label;
        bool preload;
        int32_t loadType;
        bool inBackground;
    };
    const Case cases[] = {
        {"a clip without preload", false, 0, false},
        {"a stream", true, 2, false},
        {"a clip opened in the background", false, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        AudioClip& clip = ToneClip();
        clip.m_PreloadAudioData = c.preload;
        clip.m_LoadType = c.loadType;
        clip.m_LoadInBackground = c.inBackground;
        // 0x01000000 is 16777216, the number expected in the message below, against a container
        // that holds one sub-sound.
        clip.m_SubsoundIndex = 0x01000000;
        clip.AwakeAfterLoadThreaded();
        clip.AwakeAfterLoad(3);
        EXPECT_EQ(clip.m_SubsoundIndex, 0x01000000) << "not refused as it was read: no container was open";
        CapturedLog log;
        ResetLoadedDataErrorCount();
        // This opens the container, so the index can be compared with the number of sub-sounds for
        // the first time.
        SoundChannel channel = clip.CreateChannel(false);
        // A background open finishes over several updates. The wait ends as soon as the clip is
        // ready and gives up after 200 rounds of 5 ms, about a second.
        for (int i = 0; i < 200 && clip.GetLoadState() != LoadState::Ready; ++i)
        {
            GetSoundManager()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(clip.GetLoadState(), LoadState::Ready);
        EXPECT_EQ(log.CountContaining("AudioClip: sub-sound index 16777216 is not one of the 1 sub-sounds of clips.resS; the first is used"), 1u);
        EXPECT_EQ(log.CountContaining("Sound could not be played"), 0u);
        EXPECT_EQ(GetLoadedDataErrorCount(), 1u);
        // The channel was asked for before a background open had finished, and it must still be
        // usable once the clip is ready.
        EXPECT_TRUE(channel.IsValid());
    }
    ResetLoadedDataErrorCount();
}

// A sub-sound index below 0, or (for a container opened as the clip is
// read) one past its sub-sounds, is damage: the first sub-sound is used.
TEST_F(AudioClipTest, ASubsoundIndexTheContainerDoesNotHoldIsRefusedAsItIsRead)
{
    StartManager();
    struct Case
    {
        const char* label;
        bool preload;
        int32_t index;
        const char* error;
    };
    // A negative index can be refused without any container, so it is caught even without preload.
    // One that is too large needs the open container and appears here only with preload. A null
    // error marks the row where nothing may be logged or counted.
    const Case cases[] = {
        {"a negative index, clip without preload", false, -1, "sub-sound index -1 is negative"},
        {"a negative index, preloaded", true, -16777216, "sub-sound index -16777216 is negative"},
        {"an index past the container's one sub-sound", true, 0x7FFFFFF0, "sub-sound index 2147483632 is not one of the 1 sub-sounds"},
        {"the container's one sub-sound", true, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        AudioClip& clip = ToneClip();
        clip.m_PreloadAudioData = c.preload;
        clip.m_SubsoundIndex = c.index;
        CapturedLog log;
        ResetLoadedDataErrorCount();
        {
            LoadedDataErrorScope reading;
            clip.AwakeAfterLoadThreaded();
        }
        // The refused index is replaced in the clip itself, so the later steps see 0 and do not
        // report it again.
        EXPECT_EQ(clip.m_SubsoundIndex, 0);
        EXPECT_EQ(GetLoadedDataErrorCount(), c.error != nullptr ? 1u : 0u);
        if (c.error != nullptr)
        {
            EXPECT_EQ(log.CountContaining(c.error), 1u);
        }
        // Refusing an index does not give up the sound: a preloading clip still gets one.
        EXPECT_EQ(clip.GetPreloadedInstance() != nullptr, c.preload);
        clip.AwakeAfterLoad(3);
        // Without preload nothing is open after the awake calls, so only the preloaded rows go on
        // to play.
        if (c.preload)
        {
            ASSERT_TRUE(clip.m_Sound.IsValid());
            GetSoundManager()->Update();
            EXPECT_EQ(clip.GetLoadState(), LoadState::Ready);
            EXPECT_TRUE(clip.CreateChannel(false).IsValid());
        }
    }
    ResetLoadedDataErrorCount();
}
} // namespace
