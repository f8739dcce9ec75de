/*
 * Encodes a short test movie into an mp4 file: one flat or shaded picture per entry in the colour
 * list and, if channels are asked for, a sine tone of about the same length. WriteTestClip checks
 * the format and hands it to a ClipWriter, whose Write runs in a fixed order: muxer, encoders and
 * their streams, header, video frames, audio frames, trailer. Both encoders share one frame, one
 * packet and the Flush step that moves packets into the muxer. A step that fails ends the write
 * with a short error text, and the destructor releases whatever had been set up by then.
 */
#include <cmath>
#include <functional>

#include "PlatformLayer/AVFoundation/MediaDecoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

namespace
{
class ClipWriter
{
public:
    // Runs after success and after a failure at any step, so members may still be null; the FFmpeg
    // free calls accept that. The output file is closed before its format context goes, because
    // the context holds the pointer to it. The streams belong to the format context and are not
    // freed separately.
    ~ClipWriter()
    {
        avcodec_free_context(&m_Video);
        avcodec_free_context(&m_Audio);
        av_frame_free(&m_Frame);
        av_packet_free(&m_Packet);
        sws_freeContext(m_Scaler);
        if (m_Format != nullptr)
        {
            if (m_Format->pb != nullptr)
                avio_closep(&m_Format->pb);
            avformat_free_context(m_Format);
        }
    }

    // Call it once per object: each step allocates straight into the members without releasing
    // earlier values.
    bool Write(const std::string& path, const TestClipFormat& format, std::string& error)
    {
        if (avformat_alloc_output_context2(&m_Format, nullptr, "mp4", path.c_str()) < 0)
            return Fail(error, "no mp4 muxer");
        if (!AddVideo(format) || (format.audioChannels > 0 && !AddAudio(format)))
            return Fail(error, "cannot open the encoders");
        // The streams must exist with their codec parameters by now, since the header describes
        // them. Writing the header may also replace the time bases the streams asked for.
        if (avio_open(&m_Format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(m_Format, nullptr) < 0)
            return Fail(error, "cannot write the header");
        m_Frame = av_frame_alloc();
        m_Packet = av_packet_alloc();
        if (!WriteVideoFrames(format) || (m_Audio != nullptr && !WriteAudioFrames(format)))
            return Fail(error, "cannot encode");
        if (av_write_trailer(m_Format) < 0)
            return Fail(error, "cannot write the trailer");
        return true;
    }

private:
    static bool Fail(std::string& error, const char* text)
    {
        error = text;
        return false;
    }

    // Returns an open encoder owned by the caller, or null. The stream is added to m_Format and
    // stays there even if opening fails. The configure callback must run before avcodec_open2,
    // which reads the size, format and rates it sets.
    AVCodecContext* OpenEncoder(AVCodecID id, AVStream*& stream, const std::function<void(AVCodecContext*)>& configure)
    {
        const AVCodec* codec = avcodec_find_encoder(id);
        if (codec == nullptr)
            return nullptr;
        stream = avformat_new_stream(m_Format, nullptr);
        AVCodecContext* context = avcodec_alloc_context3(codec);
        configure(context);
        // Formats such as mp4 keep codec setup data in the file header instead of in the packets.
        // The flag has to be set before the encoder opens, so that the data is ready to be copied
        // into the stream's parameters.
        if (m_Format->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(context, codec, nullptr) < 0)
        {
            avcodec_free_context(&context);
            return nullptr;
        }
        avcodec_parameters_from_context(stream->codecpar, context);
        stream->time_base = context->time_base;
        return context;
    }

    bool AddVideo(const TestClipFormat& format)
    {
        m_Video = OpenEncoder(format.h264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_MPEG4, m_VideoStream, [&](AVCodecContext* c) {
            c->width = format.width;
            c->height = format.height;
            c->pix_fmt = AV_PIX_FMT_YUV420P;
            // One tick is one frame, so a frame's pts is simply its index in the colour list.
            c->time_base = AVRational{1, format.framesPerSecond};
            c->framerate = AVRational{format.framesPerSecond, 1};
            // Key frames come at most five frames apart, so a clip longer than that also has
            // pictures that depend on earlier ones. Without B-frames, packets leave the encoder in
            // display order.
            c->gop_size = 5;
            c->max_b_frames = 0;
            c->bit_rate = 2000000;
        });
        if (m_Video != nullptr)
            m_VideoStream->avg_frame_rate = AVRational{format.framesPerSecond, 1};
        return m_Video != nullptr;
    }

    bool AddAudio(const TestClipFormat& format)
    {
        m_Audio = OpenEncoder(AV_CODEC_ID_AAC, m_AudioStream, [&](AVCodecContext* c) {
            c->sample_fmt = AV_SAMPLE_FMT_FLTP;
            c->sample_rate = format.audioSampleRate;
            av_channel_layout_default(&c->ch_layout, format.audioChannels);
            // One tick is one sample, which lets WriteAudioFrames use the sample position as pts.
            c->time_base = AVRational{1, format.audioSampleRate};
            c->bit_rate = 64000 * format.audioChannels;
        });
        return m_Audio != nullptr;
    }

    // Sends one frame and writes out the packets the encoder has ready, which may be none while it
    // buffers. A null frame tells the encoder that the input has ended and brings out what it
    // still holds; after that it takes no more frames.
    bool Flush(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
    {
        if (avcodec_send_frame(codec, frame) < 0)
            return false;
        while (avcodec_receive_packet(codec, m_Packet) == 0)
        {
            // The encoder counts in its own time base and the file in the stream's. With 1/30 and
            // 1/15360, for example, pts 1 becomes 512. Without the conversion the clip would play
            // at the wrong speed.
            av_packet_rescale_ts(m_Packet, codec->time_base, stream->time_base);
            m_Packet->stream_index = stream->index;
            if (av_interleaved_write_frame(m_Format, m_Packet) < 0)
                return false;
        }
        return true;
    }

    bool WriteVideoFrames(const TestClipFormat& format)
    {
        const int w = format.width, h = format.height;
        std::vector<uint8_t> bgra(static_cast<size_t>(w) * h * 4);
        // Source and target sizes are equal, so the scaler only converts BGRA to planar YUV.
        m_Scaler = sws_getContext(w, h, AV_PIX_FMT_BGRA, w, h, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
        for (size_t i = 0; i < format.colours.size(); ++i)
        {
            const uint32_t colour = format.colours[i];
            for (size_t p = 0; p < bgra.size(); p += 4)
            {
                const size_t x = p / 4 % static_cast<size_t>(w), y = p / 4 / static_cast<size_t>(w);
                // Shading gives neighbouring pixels different values, and each channel its own
                // step. At x 1, y 2 the shade is 37 + 22 = 59; colour 0x102030 then gives blue 48
                // + 59 = 107, green 32 + 177 = 209 and red 16 + 295 = 311, which wraps to 55.
                const uint32_t shade = format.shaded ? static_cast<uint32_t>(x * 37 + y * 11) : 0;
                bgra[p] = (colour + shade) & 0xff;
                bgra[p + 1] = ((colour >> 8) + shade * 3) & 0xff;
                bgra[p + 2] = ((colour >> 16) + shade * 5) & 0xff;
                bgra[p + 3] = 0xff;
            }
            // The encoder may still hold a reference to the previous picture, so each frame gets a
            // new buffer instead of overwriting the old one. Unref also resets the fields, which
            // is why format and size are set again every time.
            av_frame_unref(m_Frame);
            m_Frame->format = AV_PIX_FMT_YUV420P;
            m_Frame->width = w;
            m_Frame->height = h;
            if (av_frame_get_buffer(m_Frame, 0) < 0)
                return false;
            const uint8_t* source[1] = {bgra.data()};
            const int strides[1] = {w * 4};
            sws_scale(m_Scaler, source, strides, 0, h, m_Frame->data, m_Frame->linesize);
            m_Frame->pts = static_cast<int64_t>(i);
            if (!Flush(m_Video, m_VideoStream, m_Frame))
                return false;
        }
        return Flush(m_Video, m_VideoStream, nullptr);
    }

    bool WriteAudioFrames(const TestClipFormat& format)
    {
        // Samples needed to cover the pictures: 10 colours at 30 frames per second and 44100 Hz
        // give 14700. The loop sends whole frames, so with 1024 samples each it sends 15 frames,
        // 15360 samples, and the sound runs slightly past the last picture.
        const int64_t total = static_cast<int64_t>(format.colours.size()) * format.audioSampleRate / format.framesPerSecond;
        // An encoder that accepts any frame length reports 0 here.
        const int frameSize = m_Audio->frame_size > 0 ? m_Audio->frame_size : 1024;
        for (int64_t start = 0; start < total; start += frameSize)
        {
            av_frame_unref(m_Frame);
            m_Frame->format = AV_SAMPLE_FMT_FLTP;
            m_Frame->nb_samples = frameSize;
            m_Frame->sample_rate = format.audioSampleRate;
            av_channel_layout_copy(&m_Frame->ch_layout, &m_Audio->ch_layout);
            if (av_frame_get_buffer(m_Frame, 0) < 0)
                return false;
            for (int c = 0; c < format.audioChannels; ++c)
            {
                auto* samples = reinterpret_cast<float*>(m_Frame->data[c]);
                // Samples are planar, one buffer per channel. Channel c plays c + 1 times the base
                // pitch, so 440 Hz gives 440 on the first and 880 on the second, which tells the
                // channels apart. Using start + k keeps the wave continuous across frames.
                for (int k = 0; k < frameSize; ++k)
                    samples[k] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * format.sineHertz * (c + 1) * static_cast<double>(start + k) / format.audioSampleRate));
            }
            m_Frame->pts = start;
            if (!Flush(m_Audio, m_AudioStream, m_Frame))
                return false;
        }
        return Flush(m_Audio, m_AudioStream, nullptr);
    }

    AVFormatContext* m_Format = nullptr;
    AVCodecContext* m_Video = nullptr;
    AVCodecContext* m_Audio = nullptr;
    AVStream* m_VideoStream = nullptr;
    AVStream* m_AudioStream = nullptr;
    AVFrame* m_Frame = nullptr;
    AVPacket* m_Packet = nullptr;
    SwsContext* m_Scaler = nullptr;
};
} // namespace

bool WriteTestClip(const std::string& path, const TestClipFormat& format, std::string& error)
{
    // The frame rate must be positive because it becomes a time base and a divisor.
    if (format.colours.empty() || format.width <= 0 || format.height <= 0 || format.framesPerSecond <= 0)
    {
        error = "empty clip";
        return false;
    }
    // The encoders' statistics lines are noise in test output.
    av_log_set_level(AV_LOG_ERROR);
    ClipWriter writer;
    return writer.Write(path, format, error);
}
