#pragma once
#include <cstdint>
#include <string>
#include <vector>

// True when the file is a whole WAV file: the RIFF chunk's size and the
// data chunk's size (at byte 40 of the canonical 44-byte header the audio
// writer makes) both match the file's length. A run whose audio writer
// failed, or stopped before closing, leaves a file for which this is false.
bool IsCompleteWavFile(const std::string& path);

// The files a run wrote: captured frames and the last frame in the folder,
// and the audio file (empty: none).
struct HeadlessRunFiles
{
    std::string folder;
    int64_t captures = 0;
    bool lastFrame = false;
    std::string audio;
};

// The median time between consecutive frame ends (seconds, in order); -1
// for fewer than two frames.
double MedianFrameSeconds(const std::vector<double>& frameEnds);

// The line a run ends with, e.g. "kestu-player: 300 frames in 4.21 s
// (71.3 frames/s, median frame 14.0 ms); wrote run/last-frame.png and
// run/audio.wav". A negative median is left out.
std::string HeadlessRunSummary(int64_t frames, double seconds, double medianFrameSeconds, const HeadlessRunFiles& files);
