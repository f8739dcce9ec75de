/*
 * Serves a byte range of a temporary file through a VideoDataFileProvider and checks what reaches
 * the platform's resource loading requests. The tests write patterned bytes, open a range of them
 * and hand requests to ServeVideoResourceRequest, then compare piece lengths, contents and the
 * finished flag with the pattern kept in memory. The fixture installs the dispatch clock, the
 * media buffer pool and the file system that this path runs on, so the provider and request tests
 * need it. The URL test at the end works on strings alone and does without it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/AVFoundation/AVAssetResourceLoader.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Video/MediaBufferPool.h"
#include "Runtime/Video/VideoDataProvider.h"
#include "Runtime/Video/VideoDispatch.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The i / 251 term shifts the pattern as it goes, because i * 7 alone repeats after 256 bytes.
// Byte 0 is 0 and byte 256 is (1792 + 1) & 0xff = 1, so data read from a wrong offset shows up as
// a mismatch.
std::string PatternBytes(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

class VideoResourceSchemeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DispatchClock::SetDefault(&m_Clock);
        CreateMediaBufferPool();
        CreateFileSystem();
        SetCurrentDirectory(m_Folder.Path().c_str());
    }
    // Takes the services down in reverse order of SetUp. Providers and requests are locals of the
    // test bodies, so they are gone before the pool they draw from. The default clock is cleared
    // after the wait, while m_Clock still exists, so no pointer to a destroyed member stays
    // behind.
    void TearDown() override
    {
        DestroyFileSystem();
        DestroyMediaBufferPool();
        m_Clock.WaitForIdle();
        DispatchClock::SetDefault(nullptr);
    }
    // Each call writes the same clip.bin and replaces m_Bytes, so m_Bytes matches the latest file
    // and not one that an earlier provider was opened on.
    std::string MakeFile(size_t size)
    {
        const std::string path = m_Folder.Join("clip.bin");
        m_Bytes = PatternBytes(size);
        TemporaryFolder::WriteFile(path, m_Bytes);
        return path;
    }
    static std::vector<size_t> Lengths(const AVAssetResourceLoadingRequest& request)
    {
        std::vector<size_t> lengths;
        for (const auto& data : request.responses())
            lengths.push_back(data->length());
        return lengths;
    }

    DispatchClock m_Clock{true};
    TemporaryFolder m_Folder;
    std::string m_Bytes;
};

TEST_F(VideoResourceSchemeTest, SizeZeroServesToTheEndOfTheFile)
{
    VideoDataFileProvider provider;
    // Offset 1000 with size 0 in a file of 5000 bytes leaves 4000, and positions count from the
    // start of that range, not of the file.
    ASSERT_TRUE(provider.Init(MakeFile(5000).c_str(), 1000, 0));
    EXPECT_EQ(provider.GetSize(), 4000u);
    EXPECT_EQ(provider.GetPosition(), 0u);
    std::string out(4100, '\0');
    // 10 bytes are left at position 3990, so a read of 100 is cut short. They are the file's bytes
    // 4990 to 4999.
    EXPECT_EQ(provider.ReadAt(3990, 100, out.data()), 10u);
    EXPECT_EQ(out.substr(0, 10), m_Bytes.substr(4990, 10));
    EXPECT_EQ(provider.ReadAt(4000, 100, out.data()), 0u);
    // The seek fixes where the sequential read starts, whatever the ReadAt calls did to the
    // position.
    ASSERT_TRUE(provider.Seek(0));
    EXPECT_EQ(provider.Read(4100, out.data()), 4000u);
    EXPECT_EQ(out.substr(0, 4000), m_Bytes.substr(1000));
    EXPECT_EQ(provider.Read(1, out.data()), 0u);
}

TEST_F(VideoResourceSchemeTest, OpensFailForAMissingFileOrAnOffsetPastTheEnd)
{
    const std::string path = MakeFile(5000);
    VideoDataFileProvider provider;
    EXPECT_FALSE(provider.Init(path.c_str(), 9000, 0));
    EXPECT_EQ(provider.GetSize(), 0u);
    EXPECT_FALSE(provider.Init(m_Folder.Join("missing.mp4").c_str(), 0, 0));
    // An offset equal to the file length is still valid and opens an empty range; 9000 lies beyond
    // it and fails. The same provider object is reused after two failed opens.
    EXPECT_TRUE(provider.Init(path.c_str(), 5000, 0));
    EXPECT_EQ(provider.GetSize(), 0u);
}

TEST_F(VideoResourceSchemeTest, RequestsBeforeAndAfterTheTracksAreReady)
{
    VideoDataFileProvider provider;
    ASSERT_TRUE(provider.Init(MakeFile(400000).c_str(), 1000, 0));
    std::atomic<bool> tracksReady{false};
    AVAssetResourceLoadingRequest before("kestuvideo:///clip.bin", AVAssetResourceLoadingDataRequest{0, 300000}, true);
    EXPECT_TRUE(ServeVideoResourceRequest(provider, tracksReady, before));
    // 300000 bytes go out in pieces of at most 131072: two full ones make 262144, and 37856
    // remain.
    EXPECT_EQ(Lengths(before), (std::vector<size_t>{131072, 131072, 37856}));
    EXPECT_TRUE(before.isFinished());
    ASSERT_NE(before.contentInformationRequest(), nullptr);
    EXPECT_EQ(before.contentInformationRequest()->contentType, "public.mpeg-4");
    // The reported length is that of the provider's range, 400000 - 1000, not of the file or of
    // the requested bytes.
    EXPECT_EQ(before.contentInformationRequest()->contentLength, 399000);
    EXPECT_TRUE(before.contentInformationRequest()->byteRangeAccessSupported);
    const auto* third = static_cast<const char*>(before.responses()[2]->bytes());
    // The third piece starts 262144 bytes into the range, which is byte 263144 of the file.
    EXPECT_EQ(std::string(third, 16), m_Bytes.substr(1000 + 262144, 16));

    tracksReady = true;
    AVAssetResourceLoadingRequest after("kestuvideo:///clip.bin", AVAssetResourceLoadingDataRequest{0, 300000}, false);
    EXPECT_TRUE(ServeVideoResourceRequest(provider, tracksReady, after));
    // Once the tracks are ready the same request gets a single piece and is finished at once,
    // although 300000 bytes were asked for.
    EXPECT_EQ(Lengths(after), (std::vector<size_t>{131072}));
    EXPECT_TRUE(after.isFinished());
}

TEST_F(VideoResourceSchemeTest, ServedPiecesGoBackToThePoolWhenThePlatformDropsThem)
{
    VideoDataFileProvider provider;
    ASSERT_TRUE(provider.Init(MakeFile(300000).c_str(), 0, 0));
    // The flag must stay false here: with the tracks ready a request would get one piece instead
    // of the three counted below.
    const std::atomic<bool> tracksReady{false};
    AVAssetResourceLoadingRequest request("kestuvideo:///clip.bin", AVAssetResourceLoadingDataRequest{0, 300000}, false);
    ASSERT_TRUE(ServeVideoResourceRequest(provider, tracksReady, request));
    request.dropResponses();
    EXPECT_EQ(GetMediaBufferPool()->Size(), 3u);
    // The second request has the same range and needs three pieces again. An unchanged allocation
    // count shows that they came out of the pool.
    const int64_t allocations = GetMediaBufferAllocations();
    AVAssetResourceLoadingRequest again("kestuvideo:///clip.bin", AVAssetResourceLoadingDataRequest{0, 300000}, false);
    ASSERT_TRUE(ServeVideoResourceRequest(provider, tracksReady, again));
    EXPECT_EQ(GetMediaBufferAllocations(), allocations);
}

TEST_F(VideoResourceSchemeTest, FailedCancelledAndForeignRequests)
{
    VideoDataFileProvider provider;
    ASSERT_TRUE(provider.Init(MakeFile(5000).c_str(), 1000, 0));
    const std::atomic<bool> tracksReady{false};
    // The range holds 4000 bytes, so 4000 is the first offset with nothing to serve. Both requests
    // are refused and left unfinished, with no response attached.
    for (int64_t offset : {int64_t{4000}, int64_t{4500}})
    {
        AVAssetResourceLoadingRequest past("kestuvideo:///clip.bin", AVAssetResourceLoadingDataRequest{offset, 10}, false);
        EXPECT_FALSE(ServeVideoResourceRequest(provider, tracksReady, past)) << offset;
        EXPECT_FALSE(past.isFinished());
        EXPECT_TRUE(past.responses().empty());
    }
    AVAssetResourceLoadingRequest foreign("https://example.invalid/clip.mp4", AVAssetResourceLoadingDataRequest{0, 10}, true);
    // Another scheme is refused before the content information is filled in, so its length is
    // still 0 although the request asked for it.
    EXPECT_FALSE(ServeVideoResourceRequest(provider, tracksReady, foreign));
    EXPECT_FALSE(foreign.isFinished());
    EXPECT_EQ(foreign.contentInformationRequest()->contentLength, 0);

    VideoDataFileProvider large;
    ASSERT_TRUE(large.Init(MakeFile(600000).c_str(), 0, 0));
    AVAssetResourceLoadingRequest cancelled("kestuvideo:///clip.bin", AVAssetResourceLoadingDataRequest{0, 500000}, false);
    cancelled.cancel();
    EXPECT_TRUE(ServeVideoResourceRequest(large, tracksReady, cancelled));
    // Uncancelled, 500000 bytes would take four pieces. The cancelled request still gets the first
    // one, then serving stops and counts as a success.
    EXPECT_EQ(Lengths(cancelled), (std::vector<size_t>{131072}));
    EXPECT_TRUE(cancelled.isFinished());

    AVAssetResourceLoadingRequest infoOnly("kestuvideo:///clip.bin", std::nullopt, true);
    EXPECT_TRUE(ServeVideoResourceRequest(provider, tracksReady, infoOnly));
    // Without a data request the call succeeds and fills in the content information but does not
    // finish the request. The length is still 4000, although clip.bin has since been rewritten
    // with 600000 bytes.
    EXPECT_FALSE(infoOnly.isFinished());
    EXPECT_EQ(infoOnly.contentInformationRequest()->contentLength, 4000);
}

TEST(VideoResourceURL, FileRangeURLsCarryTheSchemeAndEscapedPath)
{
    // The path brings its own leading slash, which gives three slashes and an empty host.
    EXPECT_EQ(std::string(kVideoResourceScheme) + "://" + AddPercentEscapes("/a/b.mp4"), "kestuvideo:///a/b.mp4");
    // Escaping works on UTF-8 bytes, so ü becomes two escapes, while the slashes between folders
    // stay as they are.
    EXPECT_EQ(AddPercentEscapes("/a b/ü.mp4"), "/a%20b/%C3%BC.mp4");
    EXPECT_EQ(URLSchemeOf("kestuvideo:///a/b.mp4"), "kestuvideo");
    EXPECT_EQ(URLSchemeOf("/no/scheme.mp4"), "");
}
} // namespace
