/*
 * Generates audio signals, encodes them and packs them into a sound bank in memory. MakeTone and
 * MakeNoise fill a Signal, ApplyEnvelope scales one in place, and WriteSoundBank encodes each
 * sound with its codec and puts the results behind a table of fixed-size entries.
 * AppendToResourceFile then adds finished bytes to a file and reports where they landed. The
 * functions keep no state between calls, and an encoding failure travels up as an empty vector.
 */
#include "Tools/SoundBankWriter/SoundBankWriter.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "PlatformLayer/FMOD/SoundBankFormat.h"

namespace SoundBankWriter
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// Overwrites four bytes that already exist, low byte first. It does not grow the vector, so at + 4
// must not pass out.size(); WriteSoundBank therefore sizes the header and table beforehand.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    out[at] = v & 0xFF;
    out[at + 1] = (v >> 8) & 0xFF;
    out[at + 2] = (v >> 16) & 0xFF;
    out[at + 3] = v >> 24;
}

// Writes two bytes per sample, low byte first, and keeps the interleaving. The scale is 32767 on
// both sides, so -1 becomes -32767 and -32768 does not occur.
std::vector<uint8_t> EncodePcm16(const Signal& signal)
{
    std::vector<uint8_t> out(signal.samples.size() * 2);
    for (size_t i = 0; i < signal.samples.size(); ++i)
    {
        float v = signal.samples[i];
        // Clamped before scaling, because 1.2 would become 39320, which an int16_t cannot hold.
        v = v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v;
        const int16_t s = static_cast<int16_t>(std::lrint(v * 32767.0f));
        out[2 * i] = static_cast<uint8_t>(s & 0xFF);
        out[2 * i + 1] = static_cast<uint8_t>((s >> 8) & 0xFF);
    }
    return out;
}

// Copies the samples' memory as it stands, so the bytes are in the host's order and values outside
// -1..1 are kept, unlike in EncodePcm16.
std::vector<uint8_t> EncodeFloat(const Signal& signal)
{
    std::vector<uint8_t> out(signal.samples.size() * 4);
    std::memcpy(out.data(), signal.samples.data(), out.size());
    return out;
}

// The page only points into buffers owned by the ogg stream, so its bytes have to be copied before
// the stream is used again.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
} // namespace

// Each frame's value comes from its own index rather than from a running phase, so rounding errors
// do not add up over a long tone. All channels of a frame get the same value.
Signal MakeTone(double hertz, double seconds, int frequency, int channels, float amplitude)
{
    Signal signal;
    signal.channels = channels;
    signal.frequency = frequency;
    const size_t frames = static_cast<size_t>(std::llround(seconds * frequency));
    signal.samples.resize(frames * channels);
    for (size_t f = 0; f < frames; ++f)
    {
        const float v = amplitude * static_cast<float>(std::sin(2.0 * kPi * hertz * static_cast<double>(f) / frequency));
        for (int c = 0; c < channels; ++c)
            signal.samples[f * channels + c] = v;
    }
    return signal;
}

Signal MakeNoise(uint32_t seed, double seconds, int frequency, int channels, float amplitude)
{
    Signal signal;
    signal.channels = channels;
    signal.frequency = frequency;
    const size_t frames = static_cast<size_t>(std::llround(seconds * frequency));
    signal.samples.resize(frames * channels);
    // Xorshift never leaves zero, so a seed of 0 would give a constant -amplitude. It is replaced
    // by a fixed non-zero value and stays repeatable.
    uint32_t state = seed != 0 ? seed : 0x9E3779B9u;
    for (float& v : signal.samples)
    {
        // xorshift32: the same numbers on every machine.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits fit a float exactly. Dividing 0..16777215 by 2^23 and subtracting 1
        // gives -1 up to just below 1. Each sample draws its own number, so the channels differ.
        v = amplitude * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
    }
    return signal;
}

void ApplyEnvelope(Signal& signal, const Envelope& envelope)
{
    const uint32_t frames = signal.frames();
    const double rate = signal.frequency;
    const double total = frames / rate;
    for (uint32_t f = 0; f < frames; ++f)
    {
        const double t = f / rate;
        double level = envelope.sustain;
        if (envelope.attack > 0 && t < envelope.attack)
            level = t / envelope.attack;
        else if (envelope.decay > 0 && t < envelope.attack + envelope.decay)
            level = 1.0 + (envelope.sustain - 1.0) * (t - envelope.attack) / envelope.decay;
        // Release multiplies the level instead of replacing it, so a sound short enough for the
        // stages to overlap fades from whatever level it has reached.
        if (envelope.release > 0 && t > total - envelope.release)
            level *= (total - t) / envelope.release;
        for (int c = 0; c < signal.channels; ++c)
            signal.samples[static_cast<size_t>(f) * signal.channels + c] *= static_cast<float>(level);
    }
}

std::vector<uint8_t> EncodeVorbis(const Signal& signal, float quality)
{
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    // The encoder refuses channel counts, rates or qualities it has no mode for. Only info has
    // been set up by then, so only info is cleared, and the caller sees an empty result.
    if (vorbis_encode_init_vbr(&info, signal.channels, signal.frequency, quality) != 0)
    {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x4B455354); // fixed serial: the same bytes every run
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the headers out even though their page is not full, because Vorbis audio has
    // to start on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    const uint32_t frames = signal.frames();
    uint32_t done = 0;
    bool finished = false;
    while (!finished)
    {
        const uint32_t chunk = frames - done < 1024 ? frames - done : 1024;
        // Writing 0 samples tells the encoder that the signal has ended, so it releases its last
        // blocks and marks the final packet. 2500 frames go in as 1024, 1024, 452 and then 0.
        if (chunk == 0)
            vorbis_analysis_wrote(&dsp, 0);
        else
        {
            // The encoder takes one array per channel, so the interleaved frames are split up
            // here.
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            for (uint32_t f = 0; f < chunk; ++f)
                for (int c = 0; c < signal.channels; ++c)
                    buffer[c][f] = signal.samples[static_cast<size_t>(done + f) * signal.channels + c];
            vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
            done += chunk;
        }
        // A chunk may complete no block or several, so blocks, packets and pages are each drained
        // before more samples go in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page))
                        finished = true;
                }
            }
        }
        // Ends the loop after the closing write even when no page with the end mark came out; the
        // flush below collects what is left.
        if (chunk == 0)
            finished = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);
    // Torn down in reverse order of setup. The block and the encoder state refer to info, so info
    // must be cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<uint8_t> WriteSoundBank(const std::vector<BankSound>& sounds)
{
    using namespace FMOD::SoundBank;
    std::vector<std::vector<uint8_t>> payloads;
    for (const BankSound& sound : sounds)
    {
        std::vector<uint8_t> data = sound.codec == Codec::Pcm16 ? EncodePcm16(sound.signal)
                                  : sound.codec == Codec::PcmFloat ? EncodeFloat(sound.signal)
                                                                   : EncodeVorbis(sound.signal, sound.vorbisQuality);
        // No bytes for a signal that has frames means the encoder failed, and the whole bank is
        // given up. A PCM sound without frames also yields no bytes, but passes with a data size
        // of 0.
        if (data.empty() && sound.signal.frames() != 0)
            return {};
        payloads.push_back(std::move(data));
    }
    const uint32_t dataStart = kHeaderSize + static_cast<uint32_t>(sounds.size()) * kEntrySize;
    // Zero-filled up front, so Put32 has room to write and the unused tail of each name stays 0.
    std::vector<uint8_t> out(dataStart, 0);
    std::memcpy(out.data(), kMagic, 4);
    Put32(out, 4, kVersion);
    Put32(out, 8, static_cast<uint32_t>(sounds.size()));
    Put32(out, 12, dataStart);
    for (size_t i = 0; i < sounds.size(); ++i)
    {
        const BankSound& sound = sounds[i];
        // Each sound's bytes start 16-byte aligned.
        while (out.size() % 16 != 0)
            out.push_back(0);
        const size_t entry = kHeaderSize + i * kEntrySize;
        const uint32_t codec = sound.codec == Codec::Pcm16 ? kCodecPcm16 : sound.codec == Codec::PcmFloat ? kCodecPcmFloat : kCodecVorbis;
        Put32(out, entry + kEntryCodec, codec);
        Put32(out, entry + kEntryChannels, static_cast<uint32_t>(sound.signal.channels));
        Put32(out, entry + kEntryFrequency, static_cast<uint32_t>(sound.signal.frequency));
        Put32(out, entry + kEntryLengthFrames, sound.signal.frames());
        // out.size() is this sound's start only because its payload is appended at the end of the
        // pass. The offset counts from the start of the bank.
        Put32(out, entry + kEntryDataOffset, static_cast<uint32_t>(out.size()));
        Put32(out, entry + kEntryDataSize, static_cast<uint32_t>(payloads[i].size()));
        Put32(out, entry + kEntryLoopStart, sound.loopStart);
        Put32(out, entry + kEntryLoopEnd, sound.loopEnd);
        // One byte of the name field is held back, so even a shortened name is followed by a zero.
        const size_t nameLength = sound.name.size() < kNameSize - 1 ? sound.name.size() : kNameSize - 1;
        std::memcpy(out.data() + entry + kEntryName, sound.name.data(), nameLength);
        out.insert(out.end(), payloads[i].begin(), payloads[i].end());
    }
    return out;
}

bool AppendToResourceFile(const std::string& path, const std::vector<uint8_t>& bytes, uint64_t& offset, uint64_t& size)
{
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr)
        return false;
    // The position of a file just opened for appending need not be its end, so it is moved there
    // before being read.
    std::fseek(file, 0, SEEK_END);
    long end = std::ftell(file);
    bool ok = end >= 0;
    static const uint8_t kZeros[16] = {};
    // The outer modulo turns 16 back into 0 for a file already aligned: an end of 40 gives 8 bytes
    // of padding, an end of 48 gives none.
    const long pad = ok ? (16 - end % 16) % 16 : 0;
    ok = ok && std::fwrite(kZeros, 1, static_cast<size_t>(pad), file) == static_cast<size_t>(pad);
    ok = ok && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a failed write. Its result counts
    // too, since buffered bytes may be written only now.
    ok = std::fclose(file) == 0 && ok;
    offset = static_cast<uint64_t>(end + pad);
    size = bytes.size();
    return ok;
}
} // namespace SoundBankWriter
