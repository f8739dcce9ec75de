#include "Runtime/Web/WebHandlers.h"

#include <algorithm>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Time/StartupClock.h"

namespace
{
// The estimate never divides by less than a tenth of a second.
constexpr double kMinimumElapsed = 0.1;
}

DownloadHandler::DownloadHandler() : contentType(kMemWebRequest) {}

DownloadHandler::~DownloadHandler() { scriptObject.Release(); }

void DownloadHandler::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        KESTU_DELETE(this, kMemWebRequest);
}

int32_t DownloadHandler::StartTimer()
{
    startTime = GetTimeSinceStartup();
    return 0;
}

double DownloadHandler::GetSecondsRemaining()
{
    // Whole 64-bit counts: bodies beyond 2 GiB estimate as well as small ones.
    const double received = static_cast<double>(receivedBytes);
    const double total = static_cast<double>(GetContentLength());
    const double remaining = std::max(0.0, total - received);
    const double elapsed = std::max(kMinimumElapsed, GetTimeSinceStartup() - startTime);
    return remaining / (received / elapsed);
}

UploadHandler::UploadHandler() : contentType(kMemWebRequest) {}

UploadHandler::~UploadHandler() { scriptObject.Release(); }

void UploadHandler::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        KESTU_DELETE(this, kMemWebRequest);
}
