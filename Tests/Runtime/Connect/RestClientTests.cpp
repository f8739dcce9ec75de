#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Runtime/Connect/CloudFiles.h"
#include "Runtime/Connect/RestDownloader.h"
#include "Runtime/Connect/WebFileDownloader.h"
#include "Runtime/Connect/WebRequestRestClient.h"
#include "Runtime/Connect/WebRequestRestHandlers.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Web/Requests/KestuWebRequest.h"
#include "Runtime/Web/Requests/KestuWebRequestManager.h"
#include "Tests/Runtime/Connect/ConnectTestSupport.h"
#include "Tests/Support/Web/LoopbackHttpServer.h"

namespace
{
using namespace KestuEngine::CloudWebService;
using namespace std::chrono_literals;

// Counts the ends it is told of.
class CountingListener : public IRestDownloaderListener
{
public:
    void OnDownloadFinished(RestDownloader*) override { ++finished; }
    std::atomic<int> finished{0};
};

class BufferDownloader : public RestDownloader
{
public:
    using RestDownloader::RestDownloader;
    size_t Write(const void* data, size_t length) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        body.append(static_cast<const char*>(data), length);
        return length;
    }
    std::mutex mutex;
    std::string body;
};

class RestClients : public ConnectFixture
{
protected:
    void SetUp() override
    {
        ConnectFixture::SetUp();
        GetKestuWebRequestManager()->Initialize();
    }
    void TearDown() override
    {
        for (int i = 0; i < 500 && GetKestuWebRequestManager()->GetLiveRequestCount() != 0; ++i)
            std::this_thread::sleep_for(1ms);
        ConnectFixture::TearDown();
    }
};

TEST_F(RestClients, ContentTypeIsTakenOnlyFromItsExactNameAndNamesMatchWithoutCase)
{
    WebRequestRestClient client;
    client.AddHeader(core::string("content-type"), core::string("text/plain"));
    EXPECT_TRUE(client.GetContentType().empty());
    ASSERT_NE(client.GetHeader("Content-Type"), nullptr);
    EXPECT_EQ(Std(*client.GetHeader("CONTENT-TYPE")), "text/plain");
    client.AddHeader(core::string("Content-Type"), core::string("application/json"));
    EXPECT_EQ(Std(client.GetContentType()), "application/json");
    client.AddHeader(core::string("X-Seen"), core::string("1"));
    client.AddHeader(core::string("x-seen"), core::string("2"));
    ASSERT_EQ(client.RequestHeaders().Size(), 2u);
    EXPECT_EQ(Std(client.RequestHeaders().Pairs()[0].value), "application/json");
    EXPECT_EQ(Std(client.RequestHeaders().Pairs()[1].name), "X-Seen");
    EXPECT_EQ(Std(client.RequestHeaders().Pairs()[1].value), "2");
    EXPECT_EQ(client.GetResponseCode(), 0u); // no request yet
}

TEST_F(RestClients, PostWithoutABodyMakesNoUploadHandler)
{
    LoopbackHttpServer server;
    WebRequestRestClient client;
    client.SetURL(core::string(server.URL("/none").c_str()));
    EXPECT_FALSE(client.Post());
    EXPECT_EQ(client.GetUploadHandler(), nullptr);
    EXPECT_EQ(client.GetDownloadHandler(), nullptr); // no downloader either
    client.SetBody("x", 0);
    EXPECT_FALSE(client.Post());
    EXPECT_EQ(client.GetUploadHandler(), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return client.IsDone(); }));
}

TEST_F(RestClients, PostsBodyAndHeadersAndReportsTheEndToTheDownloader)
{
    LoopbackHttpServer server;
    server.Route("/up", [](const LoopbackHttpServer::Request& request, LoopbackHttpServer::Connection& connection) {
        connection.Respond(201, {{"X-Answer", "yes"}}, "got " + request.body);
    });
    CountingListener listener;
    BufferDownloader downloader(&listener);
    WebRequestRestClient client;
    client.SetURL(core::string(server.URL("/up").c_str()));
    client.SetDownloader(&downloader);
    client.AddHeader(core::string("Content-Type"), core::string("application/json"));
    client.AddHeader(core::string("event_count"), core::string("1"));
    const std::string body = "{\"a\":1}";
    client.SetBody(body.data(), body.size());
    ASSERT_FALSE(client.Post());
    ASSERT_NE(client.GetUploadHandler(), nullptr);
    EXPECT_EQ(Std(client.GetUploadHandler()->contentType), "application/json");
    ASSERT_TRUE(WaitUntil([&] { return listener.finished.load() == 1 && client.IsDone(); }));
    EXPECT_TRUE(downloader.IsDone());
    EXPECT_FALSE(downloader.HasFailed());
    EXPECT_EQ(downloader.body, "got {\"a\":1}");
    EXPECT_EQ(client.GetResponseCode(), 201u);
    ASSERT_NE(client.GetResponseHeader("x-answer"), nullptr);
    EXPECT_EQ(Std(*client.GetResponseHeader("x-answer")), "yes");

    const auto received = server.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].body, body);
    ASSERT_NE(received[0].Header("event_count"), nullptr);
    EXPECT_EQ(*received[0].Header("event_count"), "1");
    EXPECT_EQ(*received[0].Header("Content-Type"), "application/json");
}

TEST_F(RestClients, AnHttpErrorReachesTheDownloaderAsAFailureWithItsCode)
{
    LoopbackHttpServer server; // unrouted: 404
    CountingListener listener;
    BufferDownloader downloader(&listener);
    WebRequestRestClient client;
    client.SetURL(core::string(server.URL("/missing").c_str()));
    client.SetDownloader(&downloader);
    ASSERT_FALSE(client.Get());
    ASSERT_TRUE(WaitUntil([&] { return listener.finished.load() == 1 && client.IsDone(); }));
    EXPECT_TRUE(downloader.HasFailed());
    EXPECT_EQ(client.GetResponseCode(), 404u);
    EXPECT_EQ(server.Received().at(0).method, "GET");
}

TEST_F(RestClients, UploadHandlerCopiesWhatRemainsThenEnds)
{
    std::string bytes = "abcdefghij";
    auto* handler = KESTU_NEW(WebRequestUploadHandler, kMemWebRequest)(bytes.data(), 10, core::string());
    // The handler reads its own copy: the client may let its body go while a
    // transfer still reads.
    bytes.assign(10, 'x');
    char out[16];
    EXPECT_EQ(handler->GetBytesRemaining(), 10u);
    EXPECT_EQ(handler->Read(out, 4, 2), 8u);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.8f);
    EXPECT_EQ(handler->Read(out, 4, 2), 2u);
    EXPECT_EQ(std::string(out, 2), "ij");
    EXPECT_EQ(handler->Read(out, 4, 2), 0u);
    EXPECT_EQ(handler->GetBytesRemaining(), 0u);
    handler->Rewind();
    EXPECT_EQ(handler->GetBytesSent(), 0u);
    handler->Release();

    auto* empty = KESTU_NEW(WebRequestUploadHandler, kMemWebRequest)(nullptr, 0, core::string());
    EXPECT_EQ(empty->Read(out, 1, 1), UploadHandler::kReadFailed);
    EXPECT_FLOAT_EQ(empty->GetProgress(), 1.0f);
    empty->Release();
}

TEST_F(RestClients, DownloadProgressIsOneHalfUntilALengthIsKnownAndADetachedHandlerForwardsNothing)
{
    BufferDownloader downloader;
    auto* handler = KESTU_NEW(WebRequestDownloadHandler, kMemWebRequest)(&downloader);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.5f);
    handler->ReceiveData("abcd", 4);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.5f);
    handler->ReceiveContentLength(16);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.25f);
    EXPECT_EQ(handler->GetContentLength(), 4u);
    handler->CompleteContent();
    EXPECT_FLOAT_EQ(handler->GetProgress(), 1.0f);
    EXPECT_TRUE(downloader.IsDone());
    downloader.ResetState();
    handler->Detach();
    EXPECT_EQ(handler->ReceiveData("efgh", 4), 0u);
    handler->OnFailed();
    EXPECT_FALSE(downloader.IsDone());
    EXPECT_EQ(downloader.body, "abcd");
    handler->Release();
}

TEST_F(RestClients, FileDownloaderWritesTheTargetAndAFailedOpenWritesNothingEverAfter)
{
    const uint64_t marks = GetBackupExclusionMarkCount();
    RestFileDownloader file;
    const std::string path = m_Folder.Join("deep/er/config");
    ASSERT_TRUE(file.SetTarget(core::string(path.c_str())));
    EXPECT_TRUE(FileExists(path.c_str()));
    EXPECT_EQ(file.Write("hello ", 6), 6u);
    EXPECT_EQ(file.Write("world", 5), 5u);
    file.OnComplete();
    EXPECT_EQ(TemporaryFolder::ReadFile(path), "hello world");
    EXPECT_EQ(file.written, 11u);
    EXPECT_EQ(GetBackupExclusionMarkCount() - marks, 1u);

    TemporaryFolder::WriteFile(m_Folder.Join("plainfile"), "x");
    RestFileDownloader blocked;
    EXPECT_FALSE(blocked.SetTarget(core::string(m_Folder.Join("plainfile/child").c_str())));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(blocked.Write("abc", 3), 0u);
    EXPECT_TRUE(blocked.openFailed);
}

TEST_F(RestClients, WebFileDownloaderFetchesIntoItsFileThroughItsOwnClient)
{
    LoopbackHttpServer server;
    server.Route("/config", [](const LoopbackHttpServer::Request&, LoopbackHttpServer::Connection& connection) {
        connection.Respond(200, {}, "{\"config\":true}");
    });
    CountingListener listener;
    WebFileDownloader<WebRequestRestClient, WebRequestRestHeaderMap> download(&listener);
    const std::string path = m_Folder.Join("svc/config");
    ASSERT_TRUE(download.SetTarget(core::string(path.c_str())));
    EXPECT_EQ(Std(download.recordedPath), path);
    download.client.SetURL(core::string(server.URL("/config").c_str()));
    download.client.SetDownloader(&download);
    ASSERT_FALSE(download.client.Get());
    ASSERT_TRUE(WaitUntil([&] { return listener.finished.load() == 1; }));
    EXPECT_EQ(TemporaryFolder::ReadFile(path), "{\"config\":true}");
}
} // namespace
