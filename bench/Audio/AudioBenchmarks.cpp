/*
 * Times three audio jobs, each against a reference: mixing 32 resampled looping voices, decoding a
 * Vorbis stream, and linear resampling of mono noise. Both sides of a pair draw their input from a
 * shared helper (VoiceSignals, VorbisStream or ResampleInput), built before the timed loop. Mixing
 * counts voice frames, while decoding and resampling count output frames. State such as play
 * positions and decoder offsets carries over from one iteration to the next, except in the
 * resampling pair, where each pass starts afresh.
 */
#include <benchmark/benchmark.h>

#include <samplerate.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "PlatformLayer/FMOD/FMOD.h"
#include "PlatformLayer/FMOD/KitCodecs.h"
#include "PlatformLayer/FMOD/KitInternal.h"
#include "PlatformLayer/FMOD/Resampler.h"
#include "Tools/SoundBankWriter/SoundBankWriter.h"

namespace
{
constexpr int kVoices = 32;
constexpr unsigned kBlock = 1024;
constexpr int kOutputRate = 48000;
constexpr int kSoundRate = 44100;

// 32 looping mono voices of one second each, at slightly different rates.
std::vector<SoundBankWriter::Signal> VoiceSignals()
{
    std::vector<SoundBankWriter::Signal> signals;
    for (int v = 0; v < kVoices; ++v)
        signals.push_back(SoundBankWriter::MakeNoise(static_cast<uint32_t>(v + 1), 1.0, kSoundRate));
    return signals;
}

// Voice 0 plays at 44100 Hz and voice 31 at 44100 * 1.031, about 45467 Hz, so the voices drift
// apart instead of stepping in unison.
float VoiceFrequency(int v) { return static_cast<float>(kSoundRate) * (1.0f + 0.001f * static_cast<float>(v)); }

void BM_Mix32Voices_Kestu(benchmark::State& state)
{
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    // The output type, mix format and block size have to be chosen before init, which fixes them
    // for the life of the system.
    system->setOutput(FMOD_OUTPUTTYPE_NOSOUND);
    system->setSoftwareFormat(kOutputRate, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 8, FMOD_DSP_RESAMPLER_LINEAR);
    system->setDSPBufferSize(kBlock, 4);
    system->init(64, FMOD_INIT_NORMAL, nullptr);
    std::vector<FMOD::Sound*> sounds;
    for (const SoundBankWriter::Signal& signal : VoiceSignals())
    {
        SoundBankWriter::BankSound sound;
        sound.codec = SoundBankWriter::Codec::PcmFloat;
        sound.signal = signal;
        // These bytes die at the end of this pass, so the sound must be opened in a mode that does
        // not go on pointing into them. By FMOD's contract that is FMOD_OPENMEMORY, not
        // FMOD_OPENMEMORY_POINT.
        const std::vector<uint8_t> bank = SoundBankWriter::WriteSoundBank({sound});
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.length = static_cast<unsigned>(bank.size());
        FMOD::Sound* container = nullptr;
        system->createSound(reinterpret_cast<const char*>(bank.data()), FMOD_OPENMEMORY | FMOD_CREATESAMPLE | FMOD_LOOP_NORMAL | FMOD_2D, &info,
                            &container);
        FMOD::Sound* voice = nullptr;
        container->getSubSound(0, &voice);
        FMOD::Channel* channel = nullptr;
        system->playSound(FMOD_CHANNEL_FREE, voice, false, &channel);
        // The container is pushed only at the end of the pass, so the size is still this voice's
        // index, 0 to 31.
        channel->setFrequency(VoiceFrequency(static_cast<int>(sounds.size())));
        // With a gain of 1/32 each, 32 voices at full scale sum to no more than 1.
        channel->setVolume(1.0f / kVoices);
        sounds.push_back(container);
    }
    // The mixer itself, on this thread: what the mixer thread runs per block.
    FMOD::Kit::SystemI& kit = *FMOD::Kit::ToI(system);
    for (auto _ : state)
    {
        FMOD::Kit::MixBlock(kit);
        benchmark::DoNotOptimize(kit.mixBuffer.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock * kVoices);
    system->release();
}

// The plain loop: per voice and frame, a double position, an interpolation and two sums.
void BM_Mix32Voices_Naive(benchmark::State& state)
{
    const std::vector<SoundBankWriter::Signal> signals = VoiceSignals();
    std::vector<double> positions(kVoices, 0.0);
    std::vector<float> out(kBlock * 2);
    for (auto _ : state)
    {
        // Voices are added into the block, so it has to start at silence or each pass would pile
        // onto the last.
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v)
        {
            const std::vector<float>& data = signals[static_cast<size_t>(v)].samples;
            // Source frames per output frame: voice 0 moves 44100 / 48000 = 0.91875 of a sample
            // each time.
            const double step = VoiceFrequency(v) / kOutputRate;
            const double length = static_cast<double>(data.size());
            double pos = positions[static_cast<size_t>(v)];
            const float gain = 1.0f / kVoices;
            for (unsigned f = 0; f < kBlock; ++f)
            {
                const size_t i = static_cast<size_t>(pos);
                // The last sample interpolates towards the first, which keeps the loop seam
                // continuous: in 44100 samples, index 44099 pairs with 0.
                const size_t next = i + 1 < data.size() ? i + 1 : 0;
                const float t = static_cast<float>(pos - static_cast<double>(i));
                const float s = data[i] + (data[next] - data[i]) * t;
                out[2 * f] += s * gain;
                out[2 * f + 1] += s * gain;
                pos += step;
                // The step is below one sample, so a single subtraction always brings the position
                // back in range. Subtracting the length, rather than setting zero, keeps the
                // fraction past the seam.
                if (pos >= length)
                    pos -= length;
            }
            positions[static_cast<size_t>(v)] = pos;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock * kVoices);
}

const std::vector<uint8_t>& VorbisStream()
{
    // Encoded once, on first use, then shared by both decoders. Both call this before their loop,
    // so encoding is never timed, and the static storage outlives any source that points into it.
    static const std::vector<uint8_t> bytes = SoundBankWriter::EncodeVorbis(SoundBankWriter::MakeTone(440.0, 2.0, kOutputRate, 2, 0.5f), 0.4f);
    return bytes;
}

void BM_VorbisDecode_Kestu(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = VorbisStream();
    std::shared_ptr<FMOD::Kit::ByteSource> source(FMOD::Kit::MakeMemorySource(bytes.data(), bytes.size(), false));
    FMOD::Kit::SoundInfo info;
    // The probe fills info from the stream, and MakeDecoder then relies on it, so this order
    // matters.
    FMOD::Kit::ProbeVorbis(source, info);
    std::unique_ptr<FMOD::Kit::Decoder> decoder = FMOD::Kit::MakeDecoder(info, source);
    std::vector<float> out(4096 * 2);
    int64_t frames = 0;
    for (auto _ : state)
    {
        // The buffer holds 4096 stereo frames. At the end of the stream the read gives 0, the
        // decoder is rewound and that pass adds no frames, so the total counts only frames really
        // decoded.
        const uint32_t got = decoder->Read(out.data(), 4096);
        if (got == 0)
            decoder->Seek(0);
        frames += got;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(frames);
}

// A read cursor over bytes it does not own. The position must stay between 0 and the size, because
// MemoryRead subtracts it from the size in unsigned arithmetic.
struct MemoryFile
{
    const std::vector<uint8_t>* bytes;
    size_t position;
};

size_t MemoryRead(void* buffer, size_t size, size_t count, void* data)
{
    MemoryFile& file = *static_cast<MemoryFile*>(data);
    const size_t want = size * count;
    const size_t left = file.bytes->size() - file.position;
    // A read near the end is cut short: with 10 bytes left and 100 wanted, it copies 10. At the
    // end it returns 0 items, as fread does, which vorbisfile takes as end of data.
    const size_t take = want < left ? want : left;
    std::memcpy(buffer, file.bytes->data() + file.position, take);
    file.position += take;
    return size == 0 ? 0 : take / size;
}

int MemorySeek(void* data, ogg_int64_t offset, int whence)
{
    MemoryFile& file = *static_cast<MemoryFile*>(data);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(file.position) : static_cast<int64_t>(file.bytes->size());
    // An out-of-range target fails and leaves the position alone. A target equal to the size is
    // allowed, since vorbisfile seeks to the end to learn the stream's length.
    if (base + offset < 0 || base + offset > static_cast<int64_t>(file.bytes->size()))
        return -1;
    file.position = static_cast<size_t>(base + offset);
    return 0;
}

long MemoryTell(void* data) { return static_cast<long>(static_cast<MemoryFile*>(data)->position); }

// vorbisfile by itself: ov_read_float on the same stream, planar output read in place.
void BM_VorbisDecode_Vorbisfile(benchmark::State& state)
{
    MemoryFile file{&VorbisStream(), 0};
    OggVorbis_File vf;
    // The seek and tell callbacks make the stream seekable, which ov_pcm_seek below needs. The
    // close callback is null because the file is a local with nothing to close.
    ov_open_callbacks(&file, &vf, nullptr, 0, ov_callbacks{MemoryRead, MemorySeek, nullptr, MemoryTell});
    int64_t frames = 0;
    for (auto _ : state)
    {
        uint32_t done = 0;
        while (done < 4096)
        {
            float** pcm = nullptr;
            int section = 0;
            // One call may return far fewer frames than asked, so the loop gathers them until it
            // has 4096. The pcm pointer leads to the decoder's own buffers, which hold only until
            // the next call.
            const long got = ov_read_float(&vf, &pcm, static_cast<int>(4096 - done), &section);
            // Zero means the end and a negative value an error. Either one rewinds and ends the
            // pass short, with the frames gathered so far still counted.
            if (got <= 0)
            {
                ov_pcm_seek(&vf, 0);
                break;
            }
            benchmark::DoNotOptimize(pcm[0][0]);
            done += static_cast<uint32_t>(got);
        }
        frames += done;
    }
    state.SetItemsProcessed(frames);
    ov_clear(&vf);
}

constexpr int kResampleFrames = 1 << 16;

std::vector<float> ResampleInput()
{
    // Asks for 16 frames beyond the 65536 being converted, as slack for reads just past them.
    return SoundBankWriter::MakeNoise(3, static_cast<double>(kResampleFrames + 16) / kSoundRate, kSoundRate).samples;
}

void BM_Resample_Kestu(benchmark::State& state)
{
    const std::vector<float> in = ResampleInput();
    const double ratio = static_cast<double>(kSoundRate) / kOutputRate;
    // The source step per output frame as a fixed-point number, 0.91875 of kFixedOne, rounded to
    // the nearest unit.
    const int64_t step = static_cast<int64_t>(std::llround(ratio * FMOD::Kit::kFixedOne));
    // Stops short of the input's end so interpolation has a next sample: 65534 / 0.91875 gives
    // 71329 frames, the last of which starts near source position 65532.6.
    const int64_t outFrames = static_cast<int64_t>((kResampleFrames - 2) / ratio);
    std::vector<float> out(static_cast<size_t>(outFrames));
    FMOD::Kit::VoiceGains gains;
    gains.sourceChannels = 1;
    gains.outputChannels = 1;
    // One channel in, one out, at unit gain, so the run is close to bare rate conversion.
    gains.gain[0][0] = 1.0f;
    for (auto _ : state)
    {
        std::fill(out.begin(), out.end(), 0.0f);
        FMOD::Kit::MixRun(in.data(), 0, step, outFrames, gains, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * outFrames);
}

void BM_Resample_Libsamplerate(benchmark::State& state)
{
    const std::vector<float> in = ResampleInput();
    // libsamplerate wants output over input, about 1.088, the inverse of the ratio in the
    // benchmark above.
    const double ratio = static_cast<double>(kOutputRate) / kSoundRate;
    // 65536 input frames make about 71331 output frames; the 16 added leave room for rounding.
    std::vector<float> out(static_cast<size_t>(kResampleFrames * ratio) + 16);
    int error = 0;
    SRC_STATE* converter = src_new(SRC_LINEAR, 1, &error);
    int64_t frames = 0;
    for (auto _ : state)
    {
        // Every pass marks its input as the end of a stream, so the converter must be reset before
        // it takes the next one.
        src_reset(converter);
        SRC_DATA data{};
        data.data_in = in.data();
        data.input_frames = kResampleFrames;
        data.data_out = out.data();
        data.output_frames = static_cast<long>(out.size());
        data.src_ratio = ratio;
        data.end_of_input = 1;
        src_process(converter, &data);
        frames += data.output_frames_gen;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(frames);
    src_delete(converter);
}
} // namespace

BENCHMARK(BM_Mix32Voices_Kestu)->Name("Audio/Mix32Voices/kestu");
BENCHMARK(BM_Mix32Voices_Naive)->Name("Audio/Mix32Voices/naive");
BENCHMARK(BM_VorbisDecode_Kestu)->Name("Audio/VorbisDecode/kestu");
BENCHMARK(BM_VorbisDecode_Vorbisfile)->Name("Audio/VorbisDecode/vorbisfile");
BENCHMARK(BM_Resample_Kestu)->Name("Audio/Resample/kestu");
BENCHMARK(BM_Resample_Libsamplerate)->Name("Audio/Resample/libsamplerate");
