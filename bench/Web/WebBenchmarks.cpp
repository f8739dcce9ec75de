/*
 * Times a 64 MB download from a loopback server through KestuWebRequest and, as the baseline,
 * through a plain libcurl easy handle. Both fetch the same route from one shared server, count the
 * bytes without storing them, and report an error if the count is short. The first call to
 * Server() also prepares the main thread and the job system, so it comes before the request
 * manager is created.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include <curl/curl.h>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Web/Requests/KestuWebRequest.h"
#include "Runtime/Web/Requests/KestuWebRequestManager.h"
#include "Runtime/Web/WebHandlers.h"
#include "Tests/Support/Web/LoopbackHttpServer.h"

namespace
{
constexpr size_t kBodyBytes = 64u << 20;

// Counts the body as it arrives, as a handler that streams to disk would.
class CountingDownload : public DownloadHandler
{
public:
    uint32_t ReceiveData(const void*, uint32_t length) override
    {
        // This counter is inherited, and the benchmark compares it with kBodyBytes after the
        // request ends.
        receivedBytes += length;
        return length;
    }
    void ReceiveContentLength(uint64_t length) override { announced = length; }
    void CompleteContent() override { done = true; }
    uint64_t GetContentLength() override { return announced; }
    float GetProgress() override { return 0.0f; }
    uint64_t announced = 0;
};

LoopbackHttpServer& Server()
{
    // The server is allocated once and never deleted, so no destructor runs for it at exit. The
    // body is static too, which lets the route's lambda use it without a capture.
    static LoopbackHttpServer* server = [] {
        if (GetMainThreadID() == 0)
            SetMainThreadID(GetCurrentThreadID());
        InitializeMainThreadMemory();
        if (GetBackgroundJobQueue() == nullptr)
            CreateJobSystem();
        auto* made = new LoopbackHttpServer();
        static const std::string body(kBodyBytes, 'k');
        made->Route("/64mb", [](const LoopbackHttpServer::Request&, LoopbackHttpServer::Connection& c) { c.Respond(200, {}, body); });
        return made;
    }();
    return *server;
}

void WebDownloadKestu(benchmark::State& state)
{
    LoopbackHttpServer& server = Server();
    KestuWebRequestManager manager;
    manager.Initialize();
    const std::string url = server.URL("/64mb");
    for (auto _ : state)
    {
        KestuWebRequest* request = manager.CreateWebRequest();
        request->url = core::string(url.c_str());
        auto* download = KESTU_NEW(CountingDownload, kMemWebRequest)();
        request->SetDownloadHandler(download);
        request->Begin();
        // The main thread has to keep running callbacks while it waits. The sleep avoids a busy
        // loop, but a download that ends just after the check is noticed at least 200 microseconds
        // later, and that delay is part of the measured time.
        while (!request->IsDone())
        {
            RunMainThreadCallbacks();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (download->receivedBytes != kBodyBytes || request->GetState() != kWebRequestDone)
            state.SkipWithError("the download did not arrive whole");
        // Both references held here are dropped before the wait below, which keeps teardown inside
        // the timed iteration and starts the next one with no live request.
        download->Release();
        request->Release();
        // The steps' own reference goes right after the end.
        while (manager.GetLiveRequestCount() != 0)
            std::this_thread::yield();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodyBytes));
}

size_t CountBytes(char*, size_t size, size_t count, void* total)
{
    *static_cast<size_t*>(total) += size * count;
    // libcurl treats any other return value as a write error and aborts the transfer.
    return size * count;
}

void WebDownloadCurlEasy(benchmark::State& state)
{
    LoopbackHttpServer& server = Server();
    const std::string url = server.URL("/64mb");
    for (auto _ : state)
    {
        // A new handle for each iteration means that no connection is reused from the previous
        // download.
        CURL* easy = curl_easy_init();
        size_t total = 0;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CountBytes);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &total);
        if (curl_easy_perform(easy) != CURLE_OK || total != kBodyBytes)
            state.SkipWithError("the download did not arrive whole");
        curl_easy_cleanup(easy);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodyBytes));
}
}

// Wall time is used because the waiting thread mostly sleeps, so its CPU time would hide most of
// the transfer.
BENCHMARK(WebDownloadKestu)->Name("Web/LoopbackDownload64MB/kestu")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WebDownloadCurlEasy)->Name("Web/LoopbackDownload64MB/curl-easy")->Unit(benchmark::kMillisecond)->UseRealTime();
