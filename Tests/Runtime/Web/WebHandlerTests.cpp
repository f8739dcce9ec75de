#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Time/StartupClock.h"
#include "Runtime/Web/WebHandlers.h"

namespace
{
int gDestroyed = 0;

class CountingDownload : public DownloadHandler
{
public:
    uint32_t ReceiveData(const void*, uint32_t length) override
    {
        receivedBytes += length;
        return length;
    }
    void ReceiveContentLength(uint64_t length) override { announced = length; }
    void CompleteContent() override { done = true; }
    uint64_t GetContentLength() override { return announced; }
    float GetProgress() override { return 0.0f; }

    uint64_t announced = 0;

    ~CountingDownload() override { ++gDestroyed; }
};

class EmptyUpload : public UploadHandler
{
public:
    void Rewind() override {}
    uint32_t Read(void*, uint32_t, uint32_t) override { return 0; }
    uint64_t GetBytesRemaining() override { return 0; }
    const void* GetData() override { return nullptr; }
    uint64_t GetBytesSent() override { return 0; }
    float GetProgress() override { return 0.0f; }

    ~EmptyUpload() override { ++gDestroyed; }
};

TEST(WebHandlers, TheLastReleaseDestroysAHandler)
{
    gDestroyed = 0;
    auto* download = KESTU_NEW(CountingDownload, kMemWebRequest)();
    auto* upload = KESTU_NEW(EmptyUpload, kMemWebRequest)();
    EXPECT_EQ(download->refCount.load(), 1);
    // The creator and two requests, released in any order.
    download->AddRef();
    download->AddRef();
    upload->AddRef();
    download->Release();
    upload->Release();
    download->Release();
    EXPECT_EQ(gDestroyed, 0);
    download->Release();
    upload->Release();
    EXPECT_EQ(gDestroyed, 2);
}

TEST(WebHandlers, SecondsRemainingDividesByAtLeastATenthOfASecond)
{
    auto* download = KESTU_NEW(CountingDownload, kMemWebRequest)();
    EXPECT_EQ(download->StartTimer(), 0);
    EXPECT_NEAR(download->startTime, GetTimeSinceStartup(), 0.5);
    download->announced = 1000;
    download->receivedBytes = 100;
    // 900 bytes left at 100 bytes per 0.1 s at most.
    EXPECT_NEAR(download->GetSecondsRemaining(), 0.9, 0.05);

    download->receivedBytes = 0;
    EXPECT_TRUE(std::isinf(download->GetSecondsRemaining())) << "nothing received yet";
    download->announced = 0;
    EXPECT_TRUE(std::isnan(download->GetSecondsRemaining())) << "nothing received and nothing left";

    // Lengths past 4 GiB count whole.
    download->announced = 6ull << 30;
    download->receivedBytes = 5ull << 30;
    download->startTime = GetTimeSinceStartup() - 10.0;
    EXPECT_NEAR(download->GetSecondsRemaining(), 2.0, 0.01);
    download->Release();
}
}
