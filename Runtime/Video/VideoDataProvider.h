#pragma once
// The byte source of a video stored as a range of a larger file, read
// through the engine's file layer. Used by one resource-loader queue at a
// time; each ReadAt names its own position.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Strings/String.h"

class File;

class VideoDataProvider
{
public:
    virtual ~VideoDataProvider() = default;
    // Size 0: to the end of the file. False when the file cannot be opened or
    // the range does not lie inside it.
    virtual bool Init(const char* path, uint64_t offset, uint64_t size) = 0;
    virtual uint64_t Read(uint64_t count, void* buffer) = 0;
    virtual uint64_t ReadAt(uint64_t offset, uint64_t count, void* buffer) = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t GetSize() const = 0;
    virtual uint64_t GetPosition() const = 0;
};

class VideoDataFileProvider : public VideoDataProvider
{
public:
    VideoDataFileProvider() = default;
    ~VideoDataFileProvider() override;
    VideoDataFileProvider(const VideoDataFileProvider&) = delete;
    VideoDataFileProvider& operator=(const VideoDataFileProvider&) = delete;

    bool Init(const char* path, uint64_t offset, uint64_t size) override;
    uint64_t Read(uint64_t count, void* buffer) override;
    uint64_t ReadAt(uint64_t offset, uint64_t count, void* buffer) override;
    bool Seek(uint64_t position) override;
    uint64_t GetSize() const override { return m_Size; }
    uint64_t GetPosition() const override;
    const core::string& GetPath() const { return m_Path; }

private:
    void CloseFile();

    File* m_File = nullptr;
    core::string m_Path;
    uint64_t m_Size = 0;
    uint64_t m_Offset = 0;
};

class AVAssetResourceLoadingRequest;

// The custom scheme of videos served from byte ranges.
constexpr const char* kVideoResourceScheme = "kestuvideo";

// One resource-loader request for the provider's range: until the tracks are
// known up to 8 MiB in 128 KiB pooled pieces per call, afterwards one piece.
// False when the request is not ours or a read came back empty (then it is
// left unfinished). Runs on the resource loader's queue.
bool ServeVideoResourceRequest(VideoDataProvider& provider, const std::atomic<bool>& tracksReady, AVAssetResourceLoadingRequest& request);
