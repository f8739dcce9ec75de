#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Web/Requests/KestuWebRequest.h"
#include "Runtime/Web/Requests/KestuWebRequestManager.h"
#include "Runtime/Web/WebRequestCodes.h"
#include "Tests/Runtime/Web/Requests/WebRequestTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/Web/LoopbackHttpServer.h"

namespace
{
using namespace std::chrono_literals;
using Fields = std::vector<std::pair<std::string, std::string>>;

class WebRequestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        CreateJobSystem();
        RunRuntimeInitializeCallbacks();
        // The engine image, where redirect targets are joined.
        dynamic_array<ScriptingImagePtr> images(kMemScriptManager);
        images.push_back(vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), "KestuEngine.dll")));
        SetLoadedScriptingImages(images);
    }
    void TearDown() override
    {
        RunRuntimeCleanupCallbacks();
        DestroyJobSystem();
    }
};
const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new WebRequestEnvironment);

core::string S(const std::string& text) { return core::string(text.c_str()); }

class WebRequests : public ::testing::Test
{
protected:
    void SetUp() override { GetKestuWebRequestManager()->Initialize(); }
    void TearDown() override
    {
        for (KestuWebRequest* request : m_Requests)
            request->Release();
        for (DownloadHandler* handler : m_Downloads)
            handler->Release();
        for (UploadHandler* handler : m_Uploads)
            handler->Release();
        // The last step jobs drop their references soon after the end.
        for (int i = 0; i < 500 && GetKestuWebRequestManager()->GetLiveRequestCount() != 0; ++i)
            std::this_thread::sleep_for(1ms);
        EXPECT_EQ(GetKestuWebRequestManager()->GetLiveRequestCount(), 0u);
    }

    KestuWebRequest& Make(const std::string& url, int32_t method = kWebRequestGet)
    {
        KestuWebRequest* request = GetKestuWebRequestManager()->CreateWebRequest();
        m_Requests.push_back(request);
        request->url = S(url);
        request->method = method;
        return *request;
    }
    BufferDownload& Download(KestuWebRequest& request)
    {
        auto* handler = KESTU_NEW(BufferDownload, kMemWebRequest)();
        m_Downloads.push_back(handler);
        EXPECT_EQ(request.SetDownloadHandler(handler), kWebRequestOK);
        return *handler;
    }
    BufferUpload& Upload(KestuWebRequest& request, const std::string& body, bool failing = false)
    {
        auto* handler = KESTU_NEW(BufferUpload, kMemWebRequest)(body, failing);
        m_Uploads.push_back(handler);
        EXPECT_EQ(request.SetUploadHandler(handler), kWebRequestOK);
        return *handler;
    }
    // Begins and runs the main thread's share until the request is done.
    static bool Run(KestuWebRequest& request, std::chrono::milliseconds limit = 10s)
    {
        EXPECT_EQ(request.Begin(), kWebRequestOK);
        return WaitUntilDone(request, limit);
    }
    static bool WaitUntilDone(KestuWebRequest& request, std::chrono::milliseconds limit = 10s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!request.IsDone() && std::chrono::steady_clock::now() < end)
        {
            RunMainThreadCallbacks();
            std::this_thread::sleep_for(1ms);
        }
        RunMainThreadCallbacks();
        return request.IsDone();
    }
    static int64_t LastStatus(const KestuWebRequest& request) { return request.GetResponses().Current()->GetStatus(); }

    LoopbackHttpServer server;

private:
    std::vector<KestuWebRequest*> m_Requests;
    std::vector<DownloadHandler*> m_Downloads;
    std::vector<UploadHandler*> m_Uploads;
};

void Answer(LoopbackHttpServer::Connection& c, int status, const std::string& body, const Fields& fields = {}) { c.Respond(status, fields, body); }

TEST_F(WebRequests, A200EndsDoneAndTheServerSawTheEngineVersion)
{
    server.Route("/ok", [](const auto&, auto& c) { Answer(c, 200, "fine", {{"Content-Type", "text/plain"}}); });
    KestuWebRequest& request = Make(server.URL("/ok"));
    BufferDownload& download = Download(request);
    ASSERT_TRUE(Run(request));
    EXPECT_EQ(request.GetState(), kWebRequestDone);
    EXPECT_EQ(request.GetErrorCode(), kWebRequestOK);
    EXPECT_EQ(download.body, "fine");
    EXPECT_EQ(download.completions.load(), 1);
    EXPECT_EQ(download.failures.load(), 0);
    EXPECT_STREQ(download.contentType.c_str(), "text/plain");
    EXPECT_TRUE(download.headersReceived);
    EXPECT_EQ(request.GetDownloadProgress(), 1.0f);
    EXPECT_EQ(request.GetDownloadedBytes(), 4u);
    const auto received = server.Received();
    ASSERT_EQ(received.size(), 1u);
    ASSERT_NE(received[0].Header("X-Kestu-Version"), nullptr);
    EXPECT_EQ(*received[0].Header("X-Kestu-Version"), GetEngineVersionString());
    EXPECT_EQ(LastStatus(request), 200);
    EXPECT_STREQ(request.GetResponses().Current()->headers.Find("Status")->c_str(), "HTTP/1.1 200 no error");
    EXPECT_GT(download.curlBlocksDuringTransfer, 0u) << "libcurl allocates through the memory manager";
}

// A value with a folded line is accepted, but no sender may put the fold on
// the wire: it arrives as one line, the fold one space, and starts no header.
TEST_F(WebRequests, AFoldedHeaderValueArrivesUnfolded)
{
    server.Route("/ok", [](const auto&, auto& c) { Answer(c, 200, "fine"); });
    struct Case
    {
        const char* value;
        const char* arrives;
    };
    const Case cases[] = {
        {"a\r\n Evil: 2", "a Evil: 2"},
        {"a\r\n\tb", "a b"},
        {"x \r\n y\r\n z", "x y z"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arrives);
        const size_t before = server.Received().size();
        KestuWebRequest& request = Make(server.URL("/ok"));
        ASSERT_EQ(request.SetRequestHeader(S("X-Test"), S(c.value)), kWebRequestOK);
        ASSERT_TRUE(Run(request));
        EXPECT_EQ(request.GetState(), kWebRequestDone);
        const auto received = server.Received();
        ASSERT_EQ(received.size(), before + 1);
        ASSERT_NE(received.back().Header("X-Test"), nullptr);
        EXPECT_EQ(*received.back().Header("X-Test"), c.arrives);
        for (const auto& [name, value] : received.back().headers)
        {
            EXPECT_NE(name.find("Evil"), 0u) << name;
            EXPECT_EQ(name.find_first_of(" \t\r\n"), std::string::npos) << name;
        }
    }
}

TEST_F(WebRequests, A404EndsInHTTPErrorWithItsBodyAndNoCompletion)
{
    server.Route("/missing", [](const auto&, auto& c) { Answer(c, 404, "not here"); });
    KestuWebRequest& request = Make(server.URL("/missing"));
    BufferDownload& download = Download(request);
    ASSERT_TRUE(Run(request));
    EXPECT_EQ(request.GetState(), kWebRequestHTTPErrorState);
    EXPECT_EQ(request.GetErrorCode(), kWebRequestHTTPError);
    EXPECT_EQ(download.body, "not here");
    EXPECT_EQ(download.failures.load(), 1);
    EXPECT_EQ(download.completions.load(), 0);
    EXPECT_STREQ(request.GetErrorText().c_str(), "not found");
}

TEST_F(WebRequests, BodiesOfUnannouncedLengthArriveWholeWithoutAnAnnouncement)
{
    server.Route("/chunked", [](const auto&, auto& c) {
        c.Send(std::string("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"));
    });
    server.Route("/until-close", [](const auto&, auto& c) {
        c.Send(std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nhello world"));
        c.Close();
    });
    for (const char* path : {"/chunked", "/until-close"})
    {
        KestuWebRequest& request = Make(server.URL(path));
        BufferDownload& download = Download(request);
        ASSERT_TRUE(Run(request)) << path;
        EXPECT_EQ(request.GetState(), kWebRequestDone) << path;
        EXPECT_EQ(download.body, "hello world") << path;
        EXPECT_EQ(download.announced.load(), 0u) << path;
    }
}

TEST_F(WebRequests, WithoutADownloadHandlerTheBodyIsDropped)
{
    server.Route("/ok", [](const auto&, auto& c) { Answer(c, 200, "dropped"); });
    KestuWebRequest& request = Make(server.URL("/ok"));
    EXPECT_EQ(request.GetDownloadProgress(), 0.0f);
    ASSERT_TRUE(Run(request));
    EXPECT_EQ(request.GetState(), kWebRequestDone);
    EXPECT_EQ(request.GetDownloadedBytes(), 0u);
    EXPECT_EQ(request.GetDownloadProgress(), 1.0f);
}

// Every request of the chain is answered by a redirect to the next one.
void RouteEndlessRedirects(LoopbackHttpServer& server)
{
    server.Route("/loop", [](const LoopbackHttpServer::Request& r, LoopbackHttpServer::Connection& c) {
        const size_t at = r.target.find("n=");
        const int n = at == std::string::npos ? 0 : std::stoi(r.target.substr(at + 2));
        Answer(c, 302, "", {{"Location", "/loop?n=" + std::to_string(n + 1)}});
    });
}

TEST_F(WebRequests, The33rdRedirectResponseEndsFailedWithTooManyRedirects)
{
    RouteEndlessRedirects(server);
    KestuWebRequest& request = Make(server.URL("/loop?n=0"));
    Download(request);
    ASSERT_TRUE(Run(request));
    EXPECT_EQ(request.GetState(), kWebRequestFailed);
    EXPECT_EQ(request.GetErrorCode(), kWebRequestRedirectLimitExceeded);
    EXPECT_EQ(server.Received().size(), 33u) << "the first transfer and 32 redirected ones";
    EXPECT_EQ(request.GetResponses().All().size(), 33u);
    EXPECT_EQ(server.Received().back().target, "/loop?n=32");
}

TEST_F(WebRequests, ALimitOfOneAfterTwoRedirectsIsRefused)
{
    KestuWebRequest& request = Make(server.URL("/"));
    request.redirects.OnRedirect(302);
    request.redirects.OnRedirect(302);
    EXPECT_EQ(request.redirects.SetLimit(1), kWebRequestRedirectLimitInvalid);
    EXPECT_EQ(request.redirects.SetLimit(129), kWebRequestRedirectLimitInvalid);
    EXPECT_EQ(request.redirects.SetLimit(128), kWebRequestOK);
    EXPECT_EQ(request.redirects.SetLimit(-5), kWebRequestOK);
    EXPECT_EQ(request.redirects.limit, -1);
}

TEST_F(WebRequests, RedirectsKeepOrDropTheMethodAndBodyByStatus)
{
    for (int status : {301, 302, 303, 307, 308})
        server.Route("/r" + std::to_string(status), [status](const auto&, auto& c) { Answer(c, status, "", {{"Location", "/echo"}}); });
    server.Route("/echo", [](const LoopbackHttpServer::Request& r, LoopbackHttpServer::Connection& c) { Answer(c, 200, r.method + ":" + r.body); });
    struct Case
    {
        int status;
        const char* answer;
    };
    // 307 and 308 keep the method and the body; 301 keeps the method only;
    // 302 and 303 become a GET.
    const Case cases[] = {{307, "POST:payload"}, {308, "POST:payload"}, {301, "POST:"}, {302, "GET:"}, {303, "GET:"}};
    for (const Case& c : cases)
    {
        KestuWebRequest& request = Make(server.URL("/r" + std::to_string(c.status)), kWebRequestPost);
        Upload(request, "payload");
        BufferDownload& download = Download(request);
        ASSERT_TRUE(Run(request)) << c.status;
        EXPECT_EQ(request.GetState(), kWebRequestDone) << c.status;
        EXPECT_EQ(download.body, c.answer) << c.status;
        ASSERT_EQ(request.GetResponses().All().size(), 2u);
        EXPECT_EQ(request.GetResponses().All()[0].GetStatus(), c.status);
    }
}

TEST_F(WebRequests, A302WithoutADownloadHandlerWarnsWithTheNewURL)
{
    server.Route("/moved", [](const auto&, auto& c) { Answer(c, 302, "", {{"Location", "/there"}}); });
    server.Route("/there", [](const auto&, auto& c) { Answer(c, 200, ""); });
    KestuWebRequest& request = Make(server.URL("/moved"), kWebRequestPost);
    CapturedLog log;
    ASSERT_TRUE(Run(request));
    EXPECT_EQ(request.GetState(), kWebRequestDone);
    EXPECT_EQ(log.CountContaining("Redirect to " + server.URL("/there") + " expects a GET, but DownloadHandler is not set"), 1u);
    EXPECT_EQ(server.Received().at(1).method, "GET");
}

TEST_F(WebRequests, NotModifiedAndUnusedAreFinalAndDeliverTheirBodies)
{
    for (int status : {304, 306})
    {
        server.Route("/s" + std::to_string(status), [status](const auto&, auto& c) {
            if (status == 304)
                c.Send(std::string("HTTP/1.1 304 Not Modified\r\nLocation: /elsewhere\r\n\r\n"));
            else
                Answer(c, status, "body of 306", {{"Location", "/elsewhere"}});
        });
        KestuWebRequest& request = Make(server.URL("/s" + std::to_string(status)));
        BufferDownload& download = Download(request);
        ASSERT_TRUE(Run(request)) << status;
        EXPECT_EQ(request.GetState(), kWebRequestDone) << status;
        EXPECT_EQ(request.GetResponses().All().size(), 1u) << status;
        EXPECT_EQ(LastStatus(request), status);
        if (status == 306)
            EXPECT_EQ(download.body, "body of 306");
    }
}

TEST_F(WebRequests, ARedirectWithoutLocationEndsFailedAndKeepsItsRecordLast)
{
    server.Route("/nowhere", [](const auto&, auto& c) { Answer(c, 301, "lost"); });
    KestuWebRequest& request = Make(server.URL("/nowhere"));
    BufferDownload& download = Download(request);
    ASSERT_TRUE(Run(request));
    EXPECT_EQ(request.GetState(), kWebRequestFailed);
    EXPECT_EQ(request.GetErrorCode(), kWebRequestNoLocation);
    ASSERT_EQ(request.GetResponses().All().size(), 1u);
    EXPECT_EQ(LastStatus(request), 301);
    EXPECT_TRUE(download.body.empty()) << "a redirect's body is not the answer's";
    EXPECT_EQ(download.failures.load(), 1);
}

// A server the game talks to answers with a redirect of its choosing: only
// the web's own schemes are followed, so it cannot have the request read the
// player's files or anything else.
TEST_F(WebRequests, RedirectsGoOnlyToTheWebsSchemes)
{
    TemporaryFolder folder;
    std::ofstream(folder.Join("secret.txt"), std::ios::binary) << "the player's secret";
    server.Route("/final", [](const auto&, auto& c) { Answer(c, 200, "final body"); });
    struct Case
    {
        const char* name;
        std::string location;
        bool followed;
    };
    const Case cases[] = {
        {"to a local file", "file://" + folder.Join("secret.txt"), false},
        {"to a local file, upper case", "FILE://" + folder.Join("secret.txt"), false},
        {"to ftp", "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/final", false},
        {"to data", "data:text/plain,stolen", false},
        {"to http, absolute", server.URL("/final"), true},
        {"to http, relative", "/final", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        server.Route("/jump", [&c](const auto&, auto& conn) { Answer(conn, 302, "redirect body", {{"Location", c.location}}); });
        KestuWebRequest& request = Make(server.URL("/jump"));
        BufferDownload& download = Download(request);
        ASSERT_TRUE(Run(request));
        if (c.followed)
        {
            EXPECT_EQ(request.GetState(), kWebRequestDone);
            EXPECT_EQ(request.GetErrorCode(), kWebRequestOK);
            EXPECT_EQ(download.body, "final body");
            EXPECT_EQ(request.GetResponses().All().size(), 2u);
            EXPECT_EQ(request.url, S(server.URL("/final")));
            continue;
        }
        EXPECT_EQ(request.GetState(), kWebRequestFailed);
        EXPECT_EQ(request.GetErrorCode(), kWebRequestNoLocation);
        EXPECT_TRUE(download.body.empty()) << download.body;
        ASSERT_EQ(request.GetResponses().All().size(), 1u) << "no transfer to the refused target";
        EXPECT_EQ(LastStatus(request), 302);
        EXPECT_EQ(request.url, S(server.URL("/jump")));
    }
}

// Sends the head, then a byte every 40 ms until the release or 60 bytes.
void RouteDrip(LoopbackHttpServer& server, std::atomic<bool>& release, int bytes)
{
    server.Route("/drip", [&release, bytes](const auto&, auto& c) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes) + "\r\n\r\n");
        for (int i = 0; i < bytes && !release; ++i)
        {
            std::this_thread::sleep_for(40ms);
            if (!c.Send("x"))
                return;
        }
    });
}

TEST_F(WebRequests, ADripPastTheTimeoutEndsTimedOutAndATimeoutOfZeroNever)
{
    std::atomic<bool> release{false};
    RouteDrip(server, release, 10);
    KestuWebRequest& timed = Make(server.URL("/drip"));
    timed.timeoutMs = 150;
    BufferDownload& cut = Download(timed);
    ASSERT_TRUE(Run(timed));
    EXPECT_EQ(timed.GetState(), kWebRequestFailed);
    EXPECT_EQ(timed.GetErrorCode(), kWebRequestTimeout);
    EXPECT_STREQ(timed.GetErrorText().c_str(), "The connection timed out.");
    EXPECT_LT(cut.body.size(), 10u);

    KestuWebRequest& patient = Make(server.URL("/drip"));
    patient.timeoutMs = 0;
    BufferDownload& whole = Download(patient);
    ASSERT_TRUE(Run(patient));
    EXPECT_EQ(patient.GetState(), kWebRequestDone);
    EXPECT_EQ(whole.body, std::string(10, 'x'));
}

TEST_F(WebRequests, AbortWhileTheTransferWaitsEndsItAtOnce)
{
    std::atomic<bool> release{false};
    RouteDrip(server, release, 60);
    KestuWebRequest& request = Make(server.URL("/drip"));
    BufferDownload& download = Download(request);
    ASSERT_EQ(request.Begin(), kWebRequestOK);
    for (int i = 0; i < 1000 && download.receivedBytes == 0; ++i)
        std::this_thread::sleep_for(1ms);
    const auto before = std::chrono::steady_clock::now();
    request.Abort();
    ASSERT_TRUE(WaitUntilDone(request));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 100ms);
    EXPECT_EQ(request.GetState(), kWebRequestFailed);
    EXPECT_EQ(request.GetErrorCode(), kWebRequestAborted);
    release = true;
}

TEST_F(WebRequests, AbortBeforeBeginMakesNoTransfer)
{
    server.Route("/ok", [](const auto&, auto& c) { Answer(c, 200, "fine"); });
    KestuWebRequest& request = Make(server.URL("/ok"));
    BufferDownload& download = Download(request);
    request.Abort();
    ASSERT_TRUE(Run(request));
    EXPECT_EQ(request.GetState(), kWebRequestFailed);
    EXPECT_EQ(request.GetErrorCode(), kWebRequestAborted);
    EXPECT_TRUE(server.Received().empty());
    EXPECT_EQ(download.failures.load(), 1);
}

TEST_F(WebRequests, TheURLsCredentialsAnswerTheFirstChallengeOnly)
{
    // "kestu:secret"
    server.Route("/vault", [](const LoopbackHttpServer::Request& r, LoopbackHttpServer::Connection& c) {
        const std::string* authorization = r.Header("Authorization");
        if (authorization != nullptr && *authorization == "Basic a2VzdHU6c2VjcmV0")
            Answer(c, 200, "opened " + r.target);
        else
            Answer(c, 401, "locked", {{"WWW-Authenticate", "Basic realm=\"vault\""}});
    });
    server.Route("/wrong", [](const auto&, auto& c) { Answer(c, 401, "locked", {{"WWW-Authenticate", "Basic realm=\"never\""}}); });

    // The query reaches the server with the credentials taken out.
    KestuWebRequest& opened = Make("http://kestu:secret@127.0.0.1:" + std::to_string(server.Port()) + "/vault?key=1");
    BufferDownload& answer = Download(opened);
    ASSERT_TRUE(Run(opened));
    EXPECT_EQ(opened.GetState(), kWebRequestDone);
    EXPECT_EQ(answer.body, "opened /vault?key=1");

    // Refused once: the second challenge is cancelled.
    KestuWebRequest& refused = Make("http://kestu:secret@127.0.0.1:" + std::to_string(server.Port()) + "/wrong");
    Download(refused);
    ASSERT_TRUE(Run(refused));
    EXPECT_EQ(refused.GetState(), kWebRequestFailed);
    EXPECT_EQ(refused.GetErrorCode(), kWebRequestGenericFailure);
    const auto received = server.Received();
    EXPECT_EQ(std::count_if(received.begin(), received.end(), [](const auto& r) { return r.target == "/wrong"; }), 2);

    // No password: no credential at all.
    KestuWebRequest& noPassword = Make("http://kestu@127.0.0.1:" + std::to_string(server.Port()) + "/vault");
    Download(noPassword);
    ASSERT_TRUE(Run(noPassword));
    EXPECT_EQ(noPassword.GetState(), kWebRequestFailed);
}

TEST_F(WebRequests, ASelfSignedServerIsRefused)
{
    LoopbackHttpServer secure(true);
    secure.Route("/tls", [](const auto&, auto& c) { Answer(c, 200, "secure"); });
    KestuWebRequest& request = Make(secure.URL("/tls"));
    BufferDownload& download = Download(request);
    ASSERT_TRUE(Run(request));
    EXPECT_EQ(request.GetState(), kWebRequestFailed);
    EXPECT_EQ(request.GetErrorCode(), 23) << "certificate refused";
    EXPECT_TRUE(download.body.empty());
}

TEST_F(WebRequests, AFileURLRunsOnTheFileQueue)
{
    TemporaryFolder folder;
    std::ofstream(folder.Join("local.txt"), std::ios::binary) << "local bytes";
    KestuWebRequest& request = Make("file://" + folder.Join("local.txt"));
    BufferDownload& download = Download(request);
    ASSERT_TRUE(Run(request));
    EXPECT_EQ(request.GetState(), kWebRequestDone);
    EXPECT_EQ(download.body, "local bytes");
    EXPECT_EQ(download.dataThread, "com.kestu3d.Fil");
}

TEST_F(WebRequests, AnAnnouncedLengthPastFourGigabytesIsReportedWhole)
{
    server.Route("/huge", [](const auto&, auto& c) {
        c.Send(std::string("HTTP/1.1 200 OK\r\nContent-Length: 5368709120\r\n\r\nstart"));
        c.Close();
    });
    KestuWebRequest& request = Make(server.URL("/huge"));
    BufferDownload& download = Download(request);
    ASSERT_TRUE(Run(request));
    EXPECT_EQ(download.announced.load(), 5368709120ull);
    EXPECT_EQ(download.body, "start");
    EXPECT_EQ(request.GetState(), kWebRequestFailed) << "the server closed early";
}

TEST_F(WebRequests, AnUploadWithoutContentTypeIsSentAsOctetStreamAndAnOwnersTypeStays)
{
    server.Route("/up", [](const LoopbackHttpServer::Request& r, LoopbackHttpServer::Connection& c) { Answer(c, 200, r.body); });
    KestuWebRequest& plain = Make(server.URL("/up"), kWebRequestPut);
    BufferUpload& body = Upload(plain, "abc");
    ASSERT_TRUE(Run(plain));
    EXPECT_EQ(plain.GetUploadProgress(), 1.0f);
    EXPECT_GE(body.rewinds.load(), 2) << "prepared and rewound before the transfer";

    KestuWebRequest& typed = Make(server.URL("/up"), kWebRequestPost);
    Upload(typed, "{}");
    EXPECT_EQ(typed.SetRequestHeader(S("content-type"), S("application/json")), kWebRequestOK);
    EXPECT_EQ(typed.SetRequestHeader(S("Host"), S("elsewhere")), kWebRequestHeaderNameReserved);
    ASSERT_TRUE(Run(typed));

    const auto received = server.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].method, "PUT");
    EXPECT_EQ(received[0].body, "abc");
    EXPECT_EQ(*received[0].Header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(*received[1].Header("Content-Type"), "application/json");
    EXPECT_EQ(*received[1].Header("Host"), "127.0.0.1:" + std::to_string(server.Port()));
}

TEST_F(WebRequests, AFailingBodyEndsTheRequestAbortedBeforeAnyConnection)
{
    KestuWebRequest& request = Make(server.URL("/up"), kWebRequestPost);
    Upload(request, "never", true);
    ASSERT_TRUE(Run(request));
    EXPECT_EQ(request.GetState(), kWebRequestFailed);
    EXPECT_EQ(request.GetErrorCode(), kWebRequestAborted);
    EXPECT_TRUE(server.Received().empty());
}

TEST_F(WebRequests, CreationBeforeInitialisationIsRefusedEachTime)
{
    KestuWebRequestManager manager;
    CapturedLog log;
    EXPECT_EQ(manager.CreateWebRequest(), nullptr);
    EXPECT_EQ(manager.CreateWebRequest(), nullptr);
    EXPECT_EQ(log.CountContaining("Cannot create web request without initializing the system"), 2u);
}

TEST_F(WebRequests, AnEndedRequestCanNeitherBeginAgainNorChangeHandlers)
{
    server.Route("/ok", [](const auto&, auto& c) { Answer(c, 200, "fine"); });
    KestuWebRequest& request = Make(server.URL("/ok"));
    BufferDownload& download = Download(request);
    EXPECT_EQ(request.SetDownloadHandler(&download), kWebRequestOK);
    EXPECT_EQ(download.refCount.load(), 2) << "the same handler again keeps one reference";
    ASSERT_TRUE(Run(request));
    EXPECT_EQ(request.Begin(), kWebRequestAlreadySent);
    EXPECT_EQ(request.SetDownloadHandler(nullptr), kWebRequestCannotModify);
    EXPECT_EQ(request.SetRequestHeader(S("X-Late"), S("1")), kWebRequestCannotModify);
}

TEST_F(WebRequests, ABusyHandlerDelaysCompletionAndAMainThreadOneCompletesThere)
{
    server.Route("/ok", [](const auto&, auto& c) { Answer(c, 200, "fine"); });
    KestuWebRequest& busy = Make(server.URL("/ok"));
    BufferDownload& waiting = Download(busy);
    waiting.busyAnswers = 5;
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(Run(busy));
    EXPECT_GE(std::chrono::steady_clock::now() - before, 50ms) << "five polls of 10 ms";
    EXPECT_EQ(waiting.completions.load(), 1);

    KestuWebRequest& onMain = Make(server.URL("/ok"));
    BufferDownload& mainCompletion = Download(onMain);
    mainCompletion.onMainThread = true;
    ASSERT_TRUE(Run(onMain));
    EXPECT_EQ(mainCompletion.completeThread, std::this_thread::get_id());
    EXPECT_EQ(onMain.GetState(), kWebRequestDone);
}

TEST_F(WebRequests, AStartCodeOfOneCompletesWithoutATransfer)
{
    server.Route("/ok", [](const auto&, auto& c) { Answer(c, 200, "fine"); });
    KestuWebRequest& one = Make(server.URL("/ok"));
    BufferDownload& done = Download(one);
    done.startCode = 1;
    ASSERT_TRUE(Run(one));
    EXPECT_EQ(one.GetState(), kWebRequestDone);
    EXPECT_EQ(done.completions.load(), 1);

    KestuWebRequest& two = Make(server.URL("/ok"));
    BufferDownload& failed = Download(two);
    failed.startCode = 27;
    ASSERT_TRUE(Run(two));
    EXPECT_EQ(two.GetState(), kWebRequestFailed);
    EXPECT_EQ(two.GetErrorCode(), 27);
    EXPECT_TRUE(server.Received().empty());
}

TEST_F(WebRequests, ReleasingTheOwnersReferenceDuringTheTransferLetsItFinish)
{
    std::atomic<bool> release{false};
    RouteDrip(server, release, 3);
    KestuWebRequest* request = GetKestuWebRequestManager()->CreateWebRequest();
    request->url = S(server.URL("/drip"));
    ASSERT_EQ(request->Begin(), kWebRequestOK);
    request->Release();
    for (int i = 0; i < 3000 && GetKestuWebRequestManager()->GetLiveRequestCount() != 0; ++i)
    {
        RunMainThreadCallbacks();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(GetKestuWebRequestManager()->GetLiveRequestCount(), 0u);
    EXPECT_EQ(server.Received().size(), 1u);
}
}
