// The mix: each block pulls the graph from the system head; every unit is
// processed once per block. Channel heads render their voices: resampled
// (linear, 32.32 fixed-point positions, so runs repeat exactly), panned, with
// DSP-clock delays resolved to the sample.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "PlatformLayer/FMOD/KitInternal.h"
#include "PlatformLayer/FMOD/KitOutput.h"
#include "PlatformLayer/FMOD/Resampler.h"

namespace FMOD::Kit
{
namespace
{

// Source channel c to output channel o. Mono and stereo sounds pan over the
// front pair (full level in both at the centre); wider ones map channel to channel.
void ComputeGains(const SystemI& system, const ChannelI& channel, int sourceChannels, VoiceGains& gains)
{
    const int outputs = system.outputChannels;
    gains.sourceChannels = sourceChannels;
    gains.outputChannels = outputs;
    // Every pair starts at zero and only the routed ones are set below, so a mono sound on six
    // outputs is heard in the first two alone.
    std::memset(gains.gain, 0, sizeof(gains.gain));
    float level = channel.mute ? 0.0f : channel.volume;
    float pan = channel.pan;
    if ((channel.mode & FMOD_3D) != 0)
    {
        // panLevel blends the 2D and 3D values: 0 ignores the 3D ones, 1 uses them fully. With
        // attenuation3D at 0.5 and panLevel at 0.5 the level is multiplied by 0.75.
        level *= 1.0f + (channel.attenuation3D - 1.0f) * channel.panLevel;
        pan = pan * (1.0f - channel.panLevel) + channel.pan3D * channel.panLevel;
    }
    pan = pan < -1.0f ? -1.0f : pan > 1.0f ? 1.0f : pan;
    // Panning only lowers the side it moves away from: pan 0.5 gives half level on the left and
    // full level on the right.
    const float left = level * (pan > 0.0f ? 1.0f - pan : 1.0f);
    const float right = level * (pan < 0.0f ? 1.0f + pan : 1.0f);
    if (outputs == 1)
    {
        // One output has no sides, so pan is left out and the source channels are averaged: a
        // stereo sound adds each channel at half level, which keeps two full-scale channels within
        // full scale.
        const float share = sourceChannels > 1 ? 1.0f / static_cast<float>(sourceChannels) : 1.0f;
        for (int c = 0; c < sourceChannels; ++c)
            gains.gain[c][0] = level * share;
        return;
    }
    if (sourceChannels == 1)
    {
        gains.gain[0][0] = left;
        gains.gain[0][1] = right;
    }
    else if (sourceChannels == 2)
    {
        gains.gain[0][0] = left;
        gains.gain[1][1] = right;
    }
    else
        for (int c = 0; c < sourceChannels && c < outputs; ++c)
            gains.gain[c][c] = c == 0 ? left : c == 1 ? right : level;
}

// The stretch of frames a voice plays, both ends included. ShapeOf builds it anew for each render
// call, so changed loop points or modes count from the next block.
struct LoopShape
{
    bool looping;
    int64_t start; // first frame of the loop
    int64_t end;   // last frame played before wrapping (or ending)
    int64_t length() const { return end - start + 1; }
};

// Clamps the loop points to the sound's last frame; without a loop mode the stretch is the whole
// sound. RenderVoice comes here only for sounds with at least one frame, so last is never
// negative.
LoopShape ShapeOf(const ChannelI& channel, const SoundI& sound)
{
    LoopShape shape;
    const int64_t last = static_cast<int64_t>(sound.info.lengthFrames) - 1;
    shape.looping = (channel.mode & (FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI)) != 0;
    shape.start = shape.looping ? std::min<int64_t>(sound.loopStart, last) : 0;
    shape.end = shape.looping ? std::min<int64_t>(sound.loopEnd, last) : last;
    // A loop that ends before it starts becomes a loop of one frame. This keeps length() at 1 or
    // more, which Wrap needs because it divides by it.
    if (shape.end < shape.start)
        shape.end = shape.start;
    return shape;
}

// Puts an index past the loop back inside it; false when a one-shot ran off its end.
bool Wrap(int64_t& pos, const LoopShape& shape, bool forward)
{
    // The upper 32 bits are the frame index and the lower 32 the fraction. The shift rounds down,
    // so a position just below zero gives index -1 and not 0.
    const int64_t i = pos >> 32;
    // Only the edge that lies in the direction of travel is tested. A looping sound that starts
    // ahead of its loop therefore plays its lead-in first and is folded back only after passing
    // the loop's end.
    if (forward ? i <= shape.end : i >= (shape.looping ? shape.start : 0))
        return true;
    if (!shape.looping)
        return false;
    const int64_t span = shape.length() << 32;
    const int64_t origin = shape.start << 32;
    // The remainder copes with overshoots of many loop lengths and keeps the fraction. For a loop
    // over frames 10 to 19, position 20.25 becomes 10.25; going backwards, 9.5 gives -0.5, has the
    // span of 10 added, and lands on 19.5.
    int64_t rel = (pos - origin) % span;
    if (rel < 0)
        rel += span;
    pos = origin + rel;
    return true;
}

// A voice over decoded samples in memory. Returns false when it ended.
bool RenderSampleVoice(ChannelI& channel, const SoundI& sound, int64_t step, int64_t frames, const VoiceGains* gains, float* out)
{
    const float* data = sound.samples.data();
    const int sc = sound.info.channels;
    const LoopShape shape = ShapeOf(channel, sound);
    int64_t pos = channel.position;
    int64_t f = 0;
    const bool forward = step >= 0;
    if (gains == nullptr)
    {
        // Virtual: only time passes.
        pos += step * frames;
        // The whole block is skipped in one jump, and Wrap folds it back however many times the
        // loop went round, so a voice that turns real again resumes at the right place.
        const bool alive = Wrap(pos, shape, forward);
        channel.position = pos;
        return alive;
    }
    while (f < frames)
    {
        // Checked before each run or frame. When a one-shot ends inside the block, the rest of out
        // is left as it was, which is the silence ProcessUnit zeroed.
        if (!Wrap(pos, shape, forward))
        {
            channel.position = pos;
            return false;
        }
        const int64_t i = pos >> 32;
        if (i < 0 || i > shape.end)
        {
            // Backwards past a one-shot's start, or an index left outside the sound.
            if (!shape.looping)
            {
                channel.position = pos;
                return false;
            }
            pos = shape.start << 32;
            continue;
        }
        // Inside the stretch frame i + 1 exists, so a whole run can go to MixRun without a wrap
        // test per frame.
        if (forward && i < shape.end)
        {
            int64_t run = frames - f;
            if (step > 0)
            {
                // Steps until the position reaches the last frame, rounded up. With end 9,
                // position 7.5 and a step of one frame, 1.5 frames remain and room is 2: outputs
                // at 7.5 and 8.5, then 9.5 is left to the single-frame path. A zero step never
                // gets here, so there is no division by zero.
                const int64_t room = ((shape.end << 32) - pos + step - 1) / step;
                run = std::min(run, room);
            }
            MixRun(data, pos, step, run, *gains, out + f * gains->outputChannels);
            pos += step * run;
            f += run;
            continue;
        }
        // The last frame of the loop (or sound), and every backwards frame.
        const int64_t next = i + 1 <= shape.end ? i + 1 : (shape.looping ? shape.start : i);
        // At the last frame a loop interpolates towards its first frame, which keeps the seam
        // smooth, while a one-shot has nothing after it and blends the frame with itself.
        MixOne(data + i * sc, data + next * sc, static_cast<float>(pos & 0xFFFFFFFFll) * kFraction, *gains,
               out + f * gains->outputChannels);
        pos += step;
        ++f;
    }
    // Wrapping once more lets a one-shot that finishes exactly with the block report its end now
    // and not one block later.
    const bool alive = Wrap(pos, shape, forward);
    channel.position = pos;
    return alive;
}

// A voice over a decoder (streams, compressed samples): forwards only.
bool RenderDecodedVoice(SystemI& system, ChannelI& channel, SoundI& sound, Decoder& decoder, int64_t step, int64_t frames,
                        const VoiceGains* gains, float* out)
{
    const int sc = sound.info.channels;
    const LoopShape shape = ShapeOf(channel, sound);
    DecodeWindow& window = channel.window;
    if (step < 0)
        step = 0; // decoded sound does not play backwards: it holds
    int64_t pos = channel.position;
    if (gains == nullptr)
    {
        pos += step * frames;
        const bool alive = Wrap(pos, shape, true);
        channel.position = pos;
        // The decoder is not touched while the voice is virtual, so the window no longer matches
        // the position. The flag makes the next audible block drop it and seek.
        channel.needsSeek = true;
        return alive;
    }
    // Room for two blocks at normal speed plus the neighbour frame used in interpolation: 1024
    // frames ask for at least 2050. Faster playback simply refills more often within the block.
    const int64_t decodeFrames = std::max<int64_t>(kDefaultDecodeBufferFrames, frames * 2 + 2);
    window.data.SetType(FMOD_MEMORY_STREAM_DECODE);
    if (channel.needsSeek)
    {
        window.frames = 0;
        // No frame index equals -1, so the refill below is bound to seek.
        window.decoderPosition = -1;
        channel.needsSeek = false;
    }
    int64_t f = 0;
    while (f < frames)
    {
        if (!Wrap(pos, shape, true))
        {
            channel.position = pos;
            return false;
        }
        const int64_t i = pos >> 32;
        const int64_t need = i < shape.end ? i + 1 : i; // last index this frame reads
        // The window holds frames from window.start up to, but not including, window.start +
        // window.frames. Both i and its neighbour must lie inside before anything is mixed.
        if (i < window.start || need >= window.start + window.frames)
        {
            // Refill from i: keep what is already decoded past it.
            int64_t keep = 0;
            if (i >= window.start && i < window.start + window.frames)
            {
                // With a window over frames 100 to 149 and i at 148, keep is 2: frames 148 and 149
                // move to the front and reading resumes at 150.
                keep = window.start + window.frames - i;
                std::memmove(window.data.data(), window.data.data() + (i - window.start) * sc, static_cast<size_t>(keep * sc) * sizeof(float));
            }
            const int64_t resume = i + keep;
            // In steady playback the decoder already stands at resume, so the seek is skipped; it
            // is needed after a loop wrap, a jump or a virtual spell.
            if (window.decoderPosition != resume)
            {
                if (!decoder.Seek(static_cast<uint64_t>(resume)))
                {
                    channel.position = pos;
                    return false;
                }
            }
            window.start = i;
            window.frames = keep;
            // The kept frames already sit at the front by now, so this relies on Resize leaving
            // them in place.
            if (!window.data.Resize(static_cast<size_t>(decodeFrames * sc)))
                return false;
            // Never decodes past the end of the stretch. The frames after a loop's end are not
            // wanted, because Wrap sends the position back to the loop's start.
            const int64_t room = std::min<int64_t>(decodeFrames - keep, shape.end + 1 - resume);
            uint32_t got = 0;
            if (room > 0)
                got = decoder.Read(window.data.data() + keep * sc, static_cast<uint32_t>(room));
            // A short read is accepted as long as it covers need; the remainder is asked for at
            // the next refill.
            window.frames += got;
            window.decoderPosition = resume + got;
            if (need >= window.start + window.frames)
            {
                // The data ends early (damaged or cut short): the sound ends here.
                channel.position = pos;
                return false;
            }
        }
        const float* data = window.data.data();
        // MixRun indexes from the start of the data it is given, so it gets the position relative
        // to the window, while pos itself stays relative to the sound.
        const int64_t rel = pos - (window.start << 32);
        // A run stops at whichever comes first, the end of the stretch or the last decoded frame.
        // In the second case the next pass of the loop refills the window.
        const int64_t lastInside = std::min<int64_t>(shape.end, window.start + window.frames - 1);
        if (i < lastInside)
        {
            int64_t run = frames - f;
            if (step > 0)
                run = std::min(run, ((lastInside << 32) - pos + step - 1) / step);
            MixRun(data, rel, step, run, *gains, out + f * gains->outputChannels);
            pos += step * run;
            f += run;
            continue;
        }
        // Only the last frame of the stretch gets here, since any earlier one has its neighbour in
        // the window. The loop's first frame may not be decoded, so the frame is blended with
        // itself and not across the seam as in RenderSampleVoice.
        const int64_t local = i - window.start;
        MixOne(data + local * sc, data + local * sc, static_cast<float>(pos & 0xFFFFFFFFll) * kFraction, *gains, out + f * gains->outputChannels);
        pos += step;
        ++f;
    }
    const bool alive = Wrap(pos, shape, true);
    // A wrap to before the window forces a fresh seek in the next block. A short loop that lies
    // wholly inside the window keeps playing from it without touching the decoder.
    if ((pos >> 32) < window.start)
        channel.needsSeek = true;
    channel.position = pos;
    return alive;
}

// Adds src to dst, so inputs pile up in a buffer the caller has zeroed. Mono is copied to every
// channel, anything going to mono is averaged (0.5 and 0.3 add 0.4 at gain 1), and otherwise only
// the channels both sides have are mixed.
void AddInto(float* dst, int dstChannels, const float* src, int srcChannels, unsigned frames, float gain)
{
    // Only the adding is skipped: ProcessUnit has already run the input, so a connection at zero
    // still moves on in time.
    if (gain == 0.0f)
        return;
    if (dstChannels == srcChannels)
    {
        const size_t count = static_cast<size_t>(frames) * dstChannels;
        for (size_t i = 0; i < count; ++i)
            dst[i] += src[i] * gain;
        return;
    }
    for (unsigned f = 0; f < frames; ++f)
    {
        const float* s = src + static_cast<size_t>(f) * srcChannels;
        float* d = dst + static_cast<size_t>(f) * dstChannels;
        if (srcChannels == 1)
            for (int c = 0; c < dstChannels; ++c)
                d[c] += s[0] * gain;
        else if (dstChannels == 1)
        {
            float sum = 0.0f;
            for (int c = 0; c < srcChannels; ++c)
                sum += s[c];
            d[0] += sum * gain / static_cast<float>(srcChannels);
        }
        else
            for (int c = 0; c < dstChannels && c < srcChannels; ++c)
                d[c] += s[c] * gain;
    }
}

// One paused group anywhere up the parent chain holds the channel, whatever the channel's own flag
// says.
bool GroupChainPaused(const ChannelI& channel)
{
    for (const GroupI* group = channel.group; group != nullptr; group = group->parent)
        if (group->paused)
            return true;
    return false;
}

// Declared ahead because the two functions call each other: a channel head renders its voice, and
// a voice may have a unit as its source.
const float* ProcessUnit(SystemI& system, UnitI& unit, unsigned frames, uint64_t clock, int& channelsOut);

// The channel's voice for the block [clock, clock + frames) into out (null: virtual or unreachable).
void RenderVoice(SystemI& system, ChannelI& channel, unsigned frames, uint64_t clock, float* out)
{
    // Returning before anything moves keeps the position, so a paused voice resumes on the frame
    // where it stopped.
    if (!channel.inUse || channel.ended || channel.paused || GroupChainPaused(channel))
        return;
    int64_t first = 0;
    int64_t last = frames;
    const uint64_t start = channel.delays[FMOD_DELAYTYPE_DSPCLOCK_START];
    const uint64_t end = channel.delays[FMOD_DELAYTYPE_DSPCLOCK_END];
    const uint64_t pauseAt = channel.delays[FMOD_DELAYTYPE_DSPCLOCK_PAUSE];
    // With the clock at 1000, 512 frames and a start at 1100, the voice begins at frame 100. A
    // start beyond the block gives first = frames, so nothing is rendered and the position does
    // not move.
    if (start > clock)
        first = static_cast<int64_t>(std::min<uint64_t>(frames, start - clock));
    bool endsHere = false, pausesHere = false;
    if (end != 0 && end < clock + frames)
    {
        // An end at 1300 in that same block leaves frames up to 299. An end already in the past
        // gives 0, so the channel ends without another sound.
        last = end > clock ? static_cast<int64_t>(end - clock) : 0;
        endsHere = true;
    }
    if (pauseAt != 0 && pauseAt < clock + frames)
    {
        const int64_t at = pauseAt > clock ? static_cast<int64_t>(pauseAt - clock) : 0;
        // A pause that comes before the end wins and the end is put off; one at or after the end
        // has no effect, since the ended test below comes first.
        if (at < last)
        {
            last = at;
            endsHere = false;
        }
        pausesHere = true;
    }
    bool alive = true;
    if (last > first)
    {
        const int64_t count = last - first;
        const bool audible = out != nullptr && !channel.isVirtual;
        if (channel.source != nullptr)
        {
            // A played unit runs as the channel's sound, at the mix rate.
            int unitChannels = 0;
            // The unit always processes the full block, even for a virtual voice, so that its
            // state keeps pace; the delays only choose which of its frames are mixed in. Such a
            // channel is never ended by running out, only by its end delay.
            const float* produced = ProcessUnit(system, *channel.source, frames, clock, unitChannels);
            if (audible)
            {
                VoiceGains gains;
                ComputeGains(system, channel, unitChannels, gains);
                for (int64_t f = first; f < last; ++f)
                    MixOne(produced + f * unitChannels, produced + f * unitChannels, 0.0f, gains, out + f * gains.outputChannels);
            }
        }
        else if (channel.sound != nullptr && channel.sound->info.lengthFrames > 0)
        {
            SoundI& sound = *channel.sound;
            const double ratio = static_cast<double>(EffectiveFrequencyRatio(system, channel));
            // Source frames per output frame in fixed point: a ratio of 0.5 gives half of
            // kFixedOne, so each source frame spans two output frames. Rounding once here keeps
            // the steps identical through the block.
            const int64_t step = static_cast<int64_t>(std::llround(ratio * kFixedOne));
            VoiceGains gains;
            if (audible)
                ComputeGains(system, channel, sound.info.channels, gains);
            float* target = audible ? out + first * system.outputChannels : nullptr;
            // The channel's own decoder comes first, then the stream's; with neither, the voice
            // reads the samples in memory.
            Decoder* decoder = channel.decoder != nullptr ? channel.decoder.get() : sound.IsStream() ? sound.streamDecoder.get() : nullptr;
            if (decoder != nullptr)
                alive = RenderDecodedVoice(system, channel, sound, *decoder, step, count, audible ? &gains : nullptr, target);
            else
                alive = RenderSampleVoice(channel, sound, step, count, audible ? &gains : nullptr, target);
        }
        else if (channel.sound != nullptr)
            alive = false; // an empty sound ends at once
    }
    if (!alive || endsHere)
        channel.ended = true;
    else if (pausesHere)
    {
        channel.paused = true;
        // Cleared once it has fired; otherwise the passed clock value would pause the channel
        // again in the first block after it is resumed.
        channel.delays[FMOD_DELAYTYPE_DSPCLOCK_PAUSE] = 0;
    }
}

// Pulls a unit's inputs depth first, sums them and applies the unit's own work. The result is the
// unit's own buffer, overwritten when the next block processes it, and channelsOut gives its
// width.
const float* ProcessUnit(SystemI& system, UnitI& unit, unsigned frames, uint64_t clock, int& channelsOut)
{
    const int width = (unit.kind == UnitKind::Custom && unit.channels > 0) ? unit.channels : system.outputChannels;
    channelsOut = width;
    // A unit feeding several others is computed once and hands out the same buffer again, so a
    // voice below it does not advance twice.
    if (unit.processedClock == clock)
        return unit.buffer.data();
    // Stamped before the inputs are pulled, so a unit reached again through its own inputs returns
    // its buffer and does not recurse without end.
    unit.processedClock = clock;
    unit.bufferChannels = width;
    const size_t count = static_cast<size_t>(frames) * width;
    unit.buffer.Resize(count);
    unit.buffer.Zero();
    // An inactive unit yields silence and does not pull its inputs. Channels further up that
    // branch are caught by the sweep in MixBlockInto.
    if (!unit.active)
    {
        if (unit.kind == UnitKind::ChannelHead)
            RenderVoice(system, *unit.channelHeadOf, frames, clock, nullptr); // time passes for it all the same
        return unit.buffer.data();
    }
    for (size_t n = 0; n < unit.inputs.size(); ++n)
    {
        ConnectionI* c = unit.inputs[n];
        int inputChannels = 0;
        const float* in = ProcessUnit(system, *c->input, frames, clock, inputChannels);
        AddInto(unit.buffer.data(), width, in, inputChannels, frames, c->mix);
    }
    switch (unit.kind)
    {
    case UnitKind::ChannelHead:
        RenderVoice(system, *unit.channelHeadOf, frames, clock, unit.buffer.data());
        break;
    case UnitKind::GroupHead:
    {
        const GroupI& group = *unit.headOf;
        // The gain acts on the finished sum, so it scales everything routed into the group, nested
        // groups included.
        const float gain = group.mute ? 0.0f : group.volume;
        if (gain != 1.0f)
            for (size_t i = 0; i < count; ++i)
                unit.buffer[i] *= gain;
        break;
    }
    case UnitKind::Custom:
        // A bypassed unit, or one without a read callback, passes its summed inputs through
        // unchanged.
        if (!unit.bypass && unit.description.read != nullptr)
        {
            unit.scratch.Resize(count);
            // The callback writes to a separate zeroed buffer, so it can read its input
            // throughout, and one that writes nothing gives silence.
            unit.scratch.Zero();
            unit.description.read(&unit.state, unit.buffer.data(), unit.scratch.data(), frames, width, width);
            std::memcpy(unit.buffer.data(), unit.scratch.data(), count * sizeof(float));
        }
        break;
    case UnitKind::Mixer:
    case UnitKind::SystemHead:
        break;
    }
    return unit.buffer.data();
}

// The most important plays get the real voices: lower priority value first,
// then the louder, then the older.
void ChooseRealVoices(SystemI& system)
{
    std::vector<ChannelI*>& order = system.voiceOrder;
    order.clear();
    for (ChannelI& channel : system.channels)
        if (channel.inUse && !channel.ended)
            order.push_back(&channel);
    const size_t real = static_cast<size_t>(system.softwareChannels);
    // Sorting is needed only when there are more plays than real voices. With 33 plays and 32
    // voices, the one sorted last becomes virtual.
    if (order.size() > real)
        std::stable_sort(order.begin(), order.end(), [&](const ChannelI* a, const ChannelI* b) {
            if (a->priority != b->priority)
                return a->priority < b->priority;
            const float ea = ChannelAudibility(system, *a), eb = ChannelAudibility(system, *b);
            if (ea != eb)
                return ea > eb;
            return a->playOrder < b->playOrder;
        });
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->isVirtual = i >= real;
}
} // namespace

// Voices are chosen first because RenderVoice reads isVirtual, then the graph is pulled, then
// unreached channels are advanced. It takes no lock itself, and out must hold bufferLength times
// outputChannels floats.
void MixBlockInto(SystemI& system, float* out)
{
    const unsigned frames = system.bufferLength;
    const uint64_t clock = system.dspClock.load(std::memory_order_relaxed);
    ChooseRealVoices(system);
    int channels = 0;
    const float* mixed = ProcessUnit(system, *system.systemHead, frames, clock, channels);
    std::memcpy(out, mixed, static_cast<size_t>(frames) * system.outputChannels * sizeof(float));
    // Plays the graph does not reach (an inactive branch) still move on in time.
    for (ChannelI& channel : system.channels)
        if (channel.inUse && !channel.ended && channel.head->processedClock != clock)
        {
            // The stamp marks the head as done for this clock, so a later pull in the same block
            // cannot move the voice again.
            channel.head->processedClock = clock;
            RenderVoice(system, channel, frames, clock, nullptr);
        }
    // The clock moves on only after all rendering, so everything in the block sees one value. The
    // release order lets a thread that reads the new value with acquire also see what the block
    // wrote.
    system.dspClock.store(clock + frames, std::memory_order_release);
}

// The lock is held through mixing and delivery, so the graph cannot change under the mixer, and an
// output's Deliver runs with it held.
void MixBlock(SystemI& system)
{
    Lock guard(system.lock);
    if (!system.initialized)
        return;
    const size_t count = static_cast<size_t>(system.bufferLength) * system.outputChannels;
    // Without a buffer the block is dropped before MixBlockInto runs, so neither the clock nor any
    // voice advances.
    if (!system.mixBuffer.Resize(count))
        return;
    MixBlockInto(system, system.mixBuffer.data());
    system.output->Deliver(system.mixBuffer.data(), system.bufferLength, system.outputChannels);
}
} // namespace FMOD::Kit
