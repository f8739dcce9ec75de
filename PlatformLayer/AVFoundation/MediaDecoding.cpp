/*
 * Opens containers through FFmpeg, lists their audio and video tracks, and decodes one track into
 * BGRA sample buffers or planar floats. Container owns the demuxer and, for a source with readAt,
 * the byte callbacks. StreamDecoder sits on it and feeds packets to the codec until a frame comes
 * out; the video and audio decoders convert that frame before asking for the next. Open has to
 * succeed before frames or samples are read, which the static factories ensure by returning null
 * on failure. The plain loop at the end shares none of these classes and calls FFmpeg directly.
 */
#include "PlatformLayer/AVFoundation/MediaDecoding.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace
{
constexpr int kIOBufferSize = 65536;

std::string AVErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// A container opened from a path or through a positioned read.
class Container
{
public:
    ~Container()
    {
        // The demuxer goes first because it still points at the I/O context. With custom I/O
        // avformat_close_input leaves that context alone, so it is freed separately below.
        if (m_Format != nullptr)
            avformat_close_input(&m_Format);
        if (m_IO != nullptr)
        {
            // Freed through the context, since FFmpeg may have replaced the buffer that Open
            // allocated.
            av_freep(&m_IO->buffer);
            avio_context_free(&m_IO);
        }
    }

    bool Open(const MediaByteSource& source, std::string& error)
    {
        m_Source = source;
        m_Format = avformat_alloc_context();
        if (m_Source.readAt)
        {
            auto* buffer = static_cast<uint8_t*>(av_malloc(kIOBufferSize));
            // The I/O context keeps this pointer for its callbacks, so the container must stay at
            // the same address while it is open. The 0 makes the context read-only.
            m_IO = avio_alloc_context(buffer, kIOBufferSize, 0, this, &Container::Read, nullptr, &Container::Seek);
            m_Format->pb = m_IO;
            m_Format->flags |= AVFMT_FLAG_CUSTOM_IO;
        }
        const char* url = m_IO != nullptr ? nullptr : m_Source.path.c_str();
        int result = avformat_open_input(&m_Format, url, nullptr, nullptr);
        if (result < 0)
        {
            error = "cannot open the container: " + AVErrorText(result);
            // avformat_open_input frees the context it was given when it fails, so the destructor
            // must find null here. m_IO is not freed by that call and is left to the destructor.
            m_Format = nullptr;
            return false;
        }
        result = avformat_find_stream_info(m_Format, nullptr);
        if (result < 0)
        {
            error = "cannot read the streams: " + AVErrorText(result);
            return false;
        }
        return true;
    }

    AVFormatContext* Format() const { return m_Format; }

private:
    static int Read(void* opaque, uint8_t* buffer, int size)
    {
        auto* self = static_cast<Container*>(opaque);
        const size_t read = self->m_Source.readAt(self->m_Position, buffer, static_cast<size_t>(size));
        // FFmpeg wants AVERROR_EOF, not 0, at the end of the data. readAt also returns 0 on
        // failure, so a failed read ends the stream in the same way.
        if (read == 0)
            return AVERROR_EOF;
        self->m_Position += read;
        return static_cast<int>(read);
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        auto* self = static_cast<Container*>(opaque);
        // AVSEEK_FORCE is only a hint that may be or-ed into whence; left in, it would keep the
        // cases from matching.
        switch (whence & ~AVSEEK_FORCE)
        {
        // A query for the total size, which must not move the position.
        case AVSEEK_SIZE: return static_cast<int64_t>(self->m_Source.size);
        case SEEK_SET: self->m_Position = static_cast<uint64_t>(offset); break;
        case SEEK_CUR: self->m_Position += static_cast<uint64_t>(offset); break;
        // A negative offset wraps around as unsigned and the sum wraps back: size 1000 and offset
        // -10 give position 990.
        case SEEK_END: self->m_Position = self->m_Source.size + static_cast<uint64_t>(offset); break;
        default: return -1;
        }
        return static_cast<int64_t>(self->m_Position);
    }

    MediaByteSource m_Source;
    AVFormatContext* m_Format = nullptr;
    AVIOContext* m_IO = nullptr;
    // Offset of the next Read; only Read and Seek move it.
    uint64_t m_Position = 0;
};

CMTime StreamDuration(const AVFormatContext* format, const AVStream* stream)
{
    // The stream's own duration is counted in time_base units: 30720 units of 1/15360 s become
    // 30720/15360, exactly 2 s. Without one, the container's duration in microseconds stands in,
    // and zero if that is unknown too.
    if (stream->duration != AV_NOPTS_VALUE && stream->time_base.num > 0)
    {
        return CMTimeMake(stream->duration * stream->time_base.num, stream->time_base.den);
    }
    if (format->duration != AV_NOPTS_VALUE)
        return CMTimeMake(format->duration, AV_TIME_BASE);
    return kCMTimeZero;
}

// One stream of a container and its decoder: frames come out in order, the
// packets of the other streams are discarded.
class StreamDecoder
{
public:
    ~StreamDecoder()
    {
        // These free functions accept null, so an Open that stopped halfway is cleaned up here as
        // well. The container is a member and closes after this body, once the codec is gone.
        av_frame_free(&m_Frame);
        av_packet_free(&m_Packet);
        avcodec_free_context(&m_Codec);
    }

    bool Open(const MediaByteSource& source, int32_t streamIndex, AVMediaType type, std::string& error)
    {
        if (!m_Container.Open(source, error))
            return false;
        AVFormatContext* format = m_Container.Format();
        // The range is checked before the index is used, and the type keeps a video decoder from
        // opening an audio stream or the reverse.
        if (streamIndex < 0 || static_cast<unsigned>(streamIndex) >= format->nb_streams || format->streams[streamIndex]->codecpar->codec_type != type)
        {
            error = "no such stream";
            return false;
        }
        m_Stream = format->streams[streamIndex];
        const AVCodec* codec = avcodec_find_decoder(m_Stream->codecpar->codec_id);
        m_Codec = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
        if (m_Codec == nullptr || avcodec_parameters_to_context(m_Codec, m_Stream->codecpar) < 0)
        {
            error = "no decoder for the stream";
            return false;
        }
        // avcodec_open2 reads the thread count, so it has to be set before that call.
        m_Codec->thread_count = 1;
        const int result = avcodec_open2(m_Codec, codec, nullptr);
        if (result < 0)
        {
            error = "cannot open the decoder: " + AVErrorText(result);
            return false;
        }
        // Lets the demuxer drop the packets of the other streams instead of handing them to
        // ReceiveFrame.
        for (unsigned i = 0; i < format->nb_streams; ++i)
            format->streams[i]->discard = static_cast<int>(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        m_Frame = av_frame_alloc();
        m_Packet = av_packet_alloc();
        return true;
    }

    // The next decoded frame in Frame(); false at the end of the stream.
    bool ReceiveFrame()
    {
        for (;;)
        {
            // Frames already finished are taken before another packet is read, since one packet
            // may give no frame or several. Any other result leads to feeding the decoder more
            // input, until it has been drained.
            const int received = avcodec_receive_frame(m_Codec, m_Frame);
            if (received == 0)
                return true;
            if (received == AVERROR_EOF || m_Drained)
                return false;
            if (av_read_frame(m_Container.Format(), m_Packet) < 0)
            {
                // The null packet switches the decoder to draining, so frames it held back for
                // reordering still come out on the next rounds. A read error is handled like the
                // end of the file.
                avcodec_send_packet(m_Codec, nullptr);
                m_Drained = true;
                continue;
            }
            if (m_Packet->stream_index == m_Stream->index)
                avcodec_send_packet(m_Codec, m_Packet);
            // av_read_frame hands over a reference each time, so the packet is released whether or
            // not it was sent.
            av_packet_unref(m_Packet);
        }
    }

    AVFrame* Frame() const { return m_Frame; }
    AVStream* Stream() const { return m_Stream; }
    AVCodecContext* Codec() const { return m_Codec; }

private:
    Container m_Container;
    AVStream* m_Stream = nullptr;
    AVCodecContext* m_Codec = nullptr;
    AVFrame* m_Frame = nullptr;
    AVPacket* m_Packet = nullptr;
    bool m_Drained = false;
};

// Turns each decoded frame into a sample buffer holding its own BGRA image, timed from the start
// of the stream.
class FFmpegVideoFrameDecoder final : public VideoFrameDecoder
{
public:
    ~FFmpegVideoFrameDecoder() override { sws_freeContext(m_Scaler); }

    bool Open(const MediaByteSource& source, int32_t streamIndex, std::string& error) { return m_Decoder.Open(source, streamIndex, AVMEDIA_TYPE_VIDEO, error); }

    CMSampleBufferRef NextFrame() override { return m_Decoder.ReceiveFrame() ? Convert(m_Decoder.Frame()) : nullptr; }

    int64_t FramesDecoded() const override { return m_Decoded; }

private:
    CMSampleBufferRef Convert(AVFrame* frame)
    {
        ++m_Decoded;
        const int width = frame->width, height = frame->height;
        // Returns the same context while size and format stay the same and builds a new one when
        // they change mid-stream. Source and target sizes are equal, so the picture is converted
        // but not resized.
        m_Scaler = sws_getCachedContext(m_Scaler, width, height, static_cast<AVPixelFormat>(frame->format), width, height, AV_PIX_FMT_BGRA,
                                        SWS_POINT, nullptr, nullptr, nullptr);
        auto sample = std::make_shared<CMSampleBuffer>();
        sample->imageBuffer = PooledBuffer(width, height);
        // BGRA is a single packed plane, so only the first pointer and stride are used. The stride
        // is bytesPerRow, which can be larger than width x 4.
        uint8_t* planes[4] = {sample->imageBuffer->bytes.data(), nullptr, nullptr, nullptr};
        int strides[4] = {sample->imageBuffer->bytesPerRow, 0, 0, 0};
        sws_scale(m_Scaler, frame->data, frame->linesize, 0, height, planes, strides);
        const AVStream* stream = m_Decoder.Stream();
        const int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : 0;
        const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        // Times count from the stream's start: pts 2304 with start 1024 and a time base of 1/12800
        // gives 1280/12800, or 0.1 s.
        sample->presentationTime = CMTimeMake((pts - start) * stream->time_base.num, stream->time_base.den);
        av_frame_unref(frame);
        return sample;
    }

    // A buffer nobody else holds any more is reused, as the platform's pixel
    // buffer pools do: a fresh 1080p image per frame costs its page faults.
    CVPixelBufferRef PooledBuffer(int width, int height)
    {
        // A count of 1 means that only the pool holds the buffer. A caller must therefore keep its
        // reference for as long as it reads the pixels, or a later frame overwrites them.
        for (CVPixelBufferRef& buffer : m_Pool)
            if (buffer.use_count() == 1 && buffer->width == width && buffer->height == height)
                return buffer;
        CVPixelBufferRef buffer = CVPixelBufferCreate(width, height);
        // Once the pool is full, further buffers are handed out unpooled and die with their last
        // holder. A caller keeping four frames gets its fifth this way.
        if (m_Pool.size() < kPooledBuffers)
            m_Pool.push_back(buffer);
        return buffer;
    }

    static constexpr size_t kPooledBuffers = 4;
    std::vector<CVPixelBufferRef> m_Pool;
    StreamDecoder m_Decoder;
    SwsContext* m_Scaler = nullptr;
    int64_t m_Decoded = 0;
};

// Converts decoded audio to planar floats and queues it per channel, so that Read can hand out any
// number of frames regardless of the codec's frame size.
class FFmpegAudioSampleDecoder final : public AudioSampleDecoder
{
public:
    ~FFmpegAudioSampleDecoder() override { swr_free(&m_Resampler); }

    bool Open(const MediaByteSource& source, int32_t streamIndex, std::string& error)
    {
        if (!m_Decoder.Open(source, streamIndex, AVMEDIA_TYPE_AUDIO, error))
            return false;
        AVCodecContext* codec = m_Decoder.Codec();
        // Layout and rate are the same on both sides; only the sample format changes, to one float
        // plane per channel.
        if (swr_alloc_set_opts2(&m_Resampler, &codec->ch_layout, AV_SAMPLE_FMT_FLTP, codec->sample_rate, &codec->ch_layout, codec->sample_fmt,
                                codec->sample_rate, 0, nullptr) < 0 ||
            swr_init(m_Resampler) < 0)
        {
            error = "cannot convert the audio";
            return false;
        }
        m_Pending.resize(Channels());
        return true;
    }

    // Reads the codec context, so it needs a successful Open.
    uint32_t Channels() const override { return static_cast<uint32_t>(m_Decoder.Codec()->ch_layout.nb_channels); }
    double SampleRate() const override { return m_Decoder.Codec()->sample_rate; }

    size_t Read(std::vector<std::vector<float>>& planes, size_t frames) override
    {
        // Decodes only until the request is covered and keeps the rest. With 1024-frame packets, a
        // Read of 1500 decodes two, returns 1500 and leaves 548; the next decodes one more and
        // leaves 72.
        while (m_Pending[0].size() < frames && m_Decoder.ReceiveFrame())
            Convert(m_Decoder.Frame());
        // Less than asked for only when the stream has run out. Channel 0 speaks for all, because
        // Convert appends the same count to each.
        const size_t n = std::min(frames, m_Pending[0].size());
        planes.resize(Channels());
        for (uint32_t c = 0; c < Channels(); ++c)
        {
            planes[c].assign(m_Pending[c].begin(), m_Pending[c].begin() + static_cast<std::ptrdiff_t>(n));
            m_Pending[c].erase(m_Pending[c].begin(), m_Pending[c].begin() + static_cast<std::ptrdiff_t>(n));
        }
        return n;
    }

private:
    void Convert(AVFrame* frame)
    {
        // An upper bound on the output, not the exact count; it can be a negative error, which the
        // next line turns into empty planes.
        const int capacity = swr_get_out_samples(m_Resampler, frame->nb_samples);
        std::vector<std::vector<float>> out(Channels(), std::vector<float>(static_cast<size_t>(std::max(capacity, 0))));
        std::vector<uint8_t*> planes;
        for (auto& plane : out)
            planes.push_back(reinterpret_cast<uint8_t*>(plane.data()));
        // extended_data reaches every plane of planar audio, while data has room for eight
        // pointers only.
        const int converted = swr_convert(m_Resampler, planes.data(), capacity, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        // Appends the samples actually written, not the whole capacity; an error or an empty
        // result adds nothing.
        for (uint32_t c = 0; c < Channels() && converted > 0; ++c)
            m_Pending[c].insert(m_Pending[c].end(), out[c].begin(), out[c].begin() + converted);
        av_frame_unref(frame);
    }

    StreamDecoder m_Decoder;
    SwrContext* m_Resampler = nullptr;
    std::vector<std::vector<float>> m_Pending;
};
} // namespace

std::unique_ptr<AudioSampleDecoder> AudioSampleDecoder::Open(const MediaByteSource& source, int32_t streamIndex, std::string& error)
{
    auto decoder = std::make_unique<FFmpegAudioSampleDecoder>();
    // This calls the derived class's member Open, which hides the static factory of the same
    // signature.
    if (!decoder->Open(source, streamIndex, error))
        return nullptr;
    return decoder;
}

CVPixelBufferRef CVPixelBufferCreate(int32_t width, int32_t height)
{
    auto buffer = std::make_shared<CVPixelBuffer>();
    buffer->width = width;
    buffer->height = height;
    // Rounds up to the next multiple of 64: width 66 needs 264 bytes and gets (264 + 63) / 64 * 64
    // = 320, while width 64 needs 256 and stays at 256.
    buffer->bytesPerRow = (width * 4 + kCVPixelBufferRowAlignment - 1) / kCVPixelBufferRowAlignment * kCVPixelBufferRowAlignment;
    buffer->bytes.resize(static_cast<size_t>(buffer->bytesPerRow) * static_cast<size_t>(height));
    return buffer;
}

bool ProbeMedia(const MediaByteSource& source, MediaProbe& probe, std::string& error)
{
    Container container;
    if (!container.Open(source, error))
        return false;
    AVFormatContext* format = container.Format();
    // Cleared only once the container is open, so a failed probe leaves the caller's value as it
    // was.
    probe = MediaProbe();
    probe.duration = format->duration != AV_NOPTS_VALUE ? CMTimeMake(format->duration, AV_TIME_BASE) : kCMTimeZero;
    for (unsigned i = 0; i < format->nb_streams; ++i)
    {
        const AVStream* stream = format->streams[i];
        const AVCodecParameters* codec = stream->codecpar;
        MediaTrackFacts facts;
        // Counts every stream, including those skipped below: with a data stream first, the video
        // after it gets trackID 2 and streamIndex 1. The streamIndex is what the decoders' Open
        // takes.
        facts.trackID = static_cast<int32_t>(i) + 1;
        facts.streamIndex = static_cast<int32_t>(i);
        facts.isVideo = codec->codec_type == AVMEDIA_TYPE_VIDEO;
        facts.isAudio = codec->codec_type == AVMEDIA_TYPE_AUDIO;
        if (!facts.isVideo && !facts.isAudio)
            continue;
        facts.naturalTimeScale = stream->time_base.den;
        facts.duration = StreamDuration(format, stream);
        facts.codecTag = codec->codec_tag;
        // "und" is the ISO 639 code for an undetermined language and is reported like a missing
        // tag, as an empty string.
        if (const AVDictionaryEntry* language = av_dict_get(stream->metadata, "language", nullptr, 0))
            facts.languageCode = std::strcmp(language->value, "und") == 0 ? "" : language->value;
        if (facts.isVideo)
        {
            facts.width = codec->width;
            facts.height = codec->height;
            // Falls back to r_frame_rate when no average is known. A rate of 30000/1001 is
            // reported as about 29.97, and a zero denominator as 0.
            const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
            facts.nominalFrameRate = rate.den > 0 ? static_cast<float>(av_q2d(rate)) : 0.0f;
        }
        else
        {
            facts.channels = static_cast<uint32_t>(codec->ch_layout.nb_channels);
            facts.sampleRate = codec->sample_rate;
        }
        probe.tracks.push_back(facts);
    }
    return true;
}

std::unique_ptr<VideoFrameDecoder> VideoFrameDecoder::Open(const MediaByteSource& source, int32_t streamIndex, std::string& error)
{
    auto decoder = std::make_unique<FFmpegVideoFrameDecoder>();
    if (!decoder->Open(source, streamIndex, error))
        return nullptr;
    return decoder;
}

int64_t DecodeAllFramesWithPlainLoop(const std::string& path, const PlainDecodedFrame& deliver)
{
    // FFmpeg's own decode and sws_scale into one reused BGRA frame of FFmpeg's own row alignment.
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return -1;
    avformat_find_stream_info(format, nullptr);
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = stream >= 0 ? avcodec_find_decoder(format->streams[stream]->codecpar->codec_id) : nullptr;
    AVCodecContext* context = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    // Stays -1 unless a video stream is found and its decoder opens, so 0 means a file that opened
    // but gave no frames.
    int64_t frames = -1;
    // The assignment inside the condition yields 1 and so always passes; it sits there to run
    // after the parameters are copied and before the codec opens.
    if (context != nullptr && avcodec_parameters_to_context(context, format->streams[stream]->codecpar) >= 0 && (context->thread_count = 1) &&
        avcodec_open2(context, codec, nullptr) >= 0)
    {
        frames = 0;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        AVFrame* bgra = av_frame_alloc();
        SwsContext* scaler = nullptr;
        // Takes every frame the decoder has ready and stops when it wants more input or has ended.
        // It runs after each packet and once more after the flush.
        auto drain = [&] {
            while (avcodec_receive_frame(context, frame) == 0)
            {
                scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width, frame->height,
                                              AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
                // True for the first frame, as an empty AVFrame has size 0 x 0, and again whenever
                // the size changes.
                if (bgra->width != frame->width || bgra->height != frame->height)
                {
                    // Unreferencing also resets the fields, so format and size are set again
                    // before av_frame_get_buffer, which reads them.
                    av_frame_unref(bgra);
                    bgra->format = AV_PIX_FMT_BGRA;
                    bgra->width = frame->width;
                    bgra->height = frame->height;
                    av_frame_get_buffer(bgra, 0);
                }
                sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, bgra->data, bgra->linesize);
                // The same image is overwritten by the next frame, so the receiver must copy
                // whatever it wants to keep.
                if (deliver)
                    deliver(bgra->data[0], bgra->linesize[0], bgra->width, bgra->height);
                ++frames;
            }
        };
        while (av_read_frame(format, packet) >= 0)
        {
            if (packet->stream_index == stream)
                avcodec_send_packet(context, packet);
            av_packet_unref(packet);
            drain();
        }
        // Flushes the frames the decoder still holds; without it the last ones could be missing
        // from the count.
        avcodec_send_packet(context, nullptr);
        drain();
        sws_freeContext(scaler);
        av_frame_free(&bgra);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return frames;
}
