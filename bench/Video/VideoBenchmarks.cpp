/*
 * Compares decoding one generated clip through the AVFoundation-style reader and through a plain
 * FFmpeg loop. Both benchmarks get the file from Clip1080p, which makes it on the first call, and
 * both report decoded frames as items, so the rates compare directly.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "PlatformLayer/AVFoundation/AVFoundation.h"

namespace
{
constexpr int kFrames = 30;

// A 1080p clip of changing solid colours, written once per run to a temporary file.
const std::string& Clip1080p()
{
    static const std::string path = [] {
        char folder[] = "/tmp/kestu-bench-video-XXXXXX";
        const char* made = mkdtemp(folder);
        std::string file = std::string(made != nullptr ? made : "/tmp") + "/decode1080p.mp4";
        TestClipFormat format;
        format.width = 1920;
        format.height = 1080;
        format.framesPerSecond = 30;
        // Red and blue rise while green falls, each within its byte: frame 10 is 80, 175, 50 and
        // the last, frame 29, is 232, 23, 145.
        for (int i = 0; i < kFrames; ++i)
            format.colours.push_back(static_cast<uint32_t>((i * 8) << 16 | (255 - i * 8) << 8 | (i * 5)));
        std::string error;
        if (!WriteTestClip(file, format, error))
            std::fprintf(stderr, "cannot write the clip: %s\n", error.c_str());
        std::atexit([] {
            std::remove(Clip1080p().c_str());
            rmdir(Clip1080p().substr(0, Clip1080p().rfind('/')).c_str());
        });
        return file;
    }();
    return path;
}

void Decode1080pKestu(benchmark::State& state)
{
    // The asset is opened and its tracks loaded once, before timing starts.
    AVURLAssetRef asset = AVURLAsset::URLAssetWithURL(FileURLStringWithPath(Clip1080p()));
    asset->loadValuesAsynchronouslyForKeys({"tracks"}, [] {});
    asset->WaitForLoading();
    const AVAssetTrackRef track = asset->tracksWithMediaType(AVMediaTypeVideo).at(0);
    int64_t frames = 0;
    for (auto _ : state)
    {
        // Each iteration reads the clip from the start with a new reader, so reader setup is part
        // of the time.
        AVAssetReaderRef reader = AVAssetReader::assetReaderWithAsset(asset, nullptr);
        AVAssetReaderTrackOutputRef output = AVAssetReaderTrackOutput::initWithTrack(track, kCVPixelFormatType_32BGRA);
        output->setAlwaysCopiesSampleData(false);
        reader->addOutput(output);
        reader->startReading();
        while (CMSampleBufferRef sample = output->copyNextSampleBuffer())
        {
            // Only the address is taken; no pixel is read here.
            benchmark::DoNotOptimize(CVPixelBufferGetBaseAddress(sample->imageBuffer));
            ++frames;
        }
    }
    state.SetItemsProcessed(frames);
}

void Decode1080pFFmpeg(benchmark::State& state)
{
    int64_t frames = 0;
    // The return value is added up as the frame count, so opening the file is timed too.
    for (auto _ : state)
        frames += DecodeAllFramesWithPlainLoop(Clip1080p());
    state.SetItemsProcessed(frames);
}

BENCHMARK(Decode1080pKestu)->Name("Video/Decode1080p/kestu")->Unit(benchmark::kMillisecond);
BENCHMARK(Decode1080pFFmpeg)->Name("Video/Decode1080p/ffmpeg")->Unit(benchmark::kMillisecond);
} // namespace
