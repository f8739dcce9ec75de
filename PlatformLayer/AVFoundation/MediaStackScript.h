#pragma once
// The scripted media stack of the logic tests: while one is installed,
// assets take their facts from it instead of FFmpeg, key loads and seeks
// complete only when the test says so, and players and items write what
// they are asked to do into its log. Main thread (the test's).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PlatformLayer/AVFoundation/AVFoundation.h"

class MediaStackScript
{
public:
    struct AssetFacts
    {
        std::vector<AVAssetTrackRef> tracks;
        CMTime duration = kCMTimeZero;
        bool playable = true;
    };
    // The asset's facts by URL; none: every key of it fails to load.
    std::function<std::optional<AssetFacts>(const std::string& url)> facts;
    // The coming loads of "tracks" that fail.
    int32_t failTracksLoads = 0;

    // Runs the completion handlers of the key loads started so far.
    void CompleteLoads();
    size_t PendingLoads() const { return m_Loads.size(); }
    // Completes the seeks asked for so far (finished or not).
    void CompleteSeeks(bool finished = true);
    size_t PendingSeeks() const { return m_Seeks.size(); }

    // "seek V/T before B/T after A/T", "rate R", "replace item", "step N", "load K1,K2".
    std::vector<std::string> log;
    int32_t assetsMade = 0;
    int32_t loadsStarted = 0;

    // The stack's side.
    void AddLoad(std::function<void()> handler) { m_Loads.push_back(std::move(handler)); }
    void AddSeek(AVSeekCompletion completion) { m_Seeks.push_back(std::move(completion)); }
    void Record(std::string line) { log.push_back(std::move(line)); }
    bool Logged(const std::string& line) const;

private:
    std::vector<std::function<void()>> m_Loads;
    std::vector<AVSeekCompletion> m_Seeks;
};

MediaStackScript* GetMediaStackScript();
// Null: assets are probed and decoded for real again.
void SetMediaStackScript(MediaStackScript* script);

// A track record for scripts.
AVAssetTrackRef MakeScriptedTrack(int32_t trackID, const char* mediaType, CGSize size = {}, uint32_t channels = 0, double sampleRate = 0.0);

std::string DescribeTime(const CMTime& time);
