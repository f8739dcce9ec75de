/*
 * Drives NSURLConnection against a loopback HTTP server and local files, and checks the exact
 * sequence of delegate calls. The fixture's Start builds a request, attaches the shared queue and
 * starts the connection. The calls then arrive on queue threads, where RecordingDelegate logs
 * them, and a finish or a failure wakes the test waiting in WaitForEnd. Because of these threads,
 * results are read after the end has come, or through the locked accessors.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PlatformLayer/Foundation/NSOperationQueue.h"
#include "PlatformLayer/Foundation/NSURLConnection.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/Web/LoopbackHttpServer.h"

namespace
{
using namespace std::chrono_literals;

// Records what the connection says and lets the test wait for its end.
class RecordingDelegate : public NSURLConnectionDataDelegate
{
public:
    // Returning the proposed request follows the redirect. Returning nothing stops there, and the
    // redirect response itself is then delivered as the answer.
    std::optional<NSMutableURLRequest> willSendRequest(NSURLConnection&, const NSMutableURLRequest& proposed, const NSURLResponseRef& response) override
    {
        Log("redirect " + proposed.URL()->absoluteString());
        redirectTarget = proposed.URL()->absoluteString();
        if (followRedirects)
            return proposed;
        return std::nullopt;
    }
    void didReceiveResponse(NSURLConnection&, const NSURLResponseRef& response) override
    {
        // A response that is not HTTP, such as one for a file URL, makes the cast null and is
        // logged with status 0.
        const auto* http = dynamic_cast<const NSHTTPURLResponse*>(response.get());
        Log("response " + std::to_string(http != nullptr ? http->statusCode() : 0));
        expectedLength = response->expectedContentLength();
        if (http != nullptr)
            fields = http->allHeaderFields();
    }
    void didReceiveData(NSURLConnection&, const void* bytes, size_t length) override
    {
        // The lock is needed because BodySize may be polled by the test while data is still
        // arriving.
        std::lock_guard<std::mutex> lock(m_Mutex);
        body.append(static_cast<const char*>(bytes), length);
    }
    void didSendBodyData(NSURLConnection&, int64_t, int64_t total, int64_t) override { bodySent = total; }
    void didFailWithError(NSURLConnection&, NSURLErrorCode code, const std::string&) override
    {
        Log("fail " + std::to_string(code));
        End();
    }
    void connectionDidFinishLoading(NSURLConnection&) override
    {
        Log("finish");
        End();
    }
    void willSendRequestForAuthenticationChallenge(NSURLConnection&, NSURLAuthenticationChallenge& challenge) override
    {
        Log("challenge " + challenge.protectionSpace().realm + " " + std::to_string(challenge.previousFailureCount()));
        // Offers the credential for the first credentialsToOffer challenges and cancels the next.
        // With the default 0 the first challenge is cancelled; with 1, a second challenge would
        // be.
        if (challenges++ < credentialsToOffer)
            challenge.useCredential(NSURLCredential::credentialWithUser("kestu", "secret", NSURLCredentialPersistenceNone));
        else
            challenge.cancelAuthenticationChallenge();
    }

    bool WaitForEnd(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // The predicate covers an end that came before the wait began and ignores spurious
        // wake-ups. The result is false if the limit passes first.
        return m_Ended.wait_for(lock, limit, [this] { return m_Done; });
    }
    size_t BodySize()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return body.size();
    }
    std::vector<std::string> Events()
    {
        // Hands out a copy, so the caller can compare it without holding the lock.
        std::lock_guard<std::mutex> lock(m_Mutex);
        return events;
    }

    // The two settings must be made before Start. The unguarded results, such as fields and
    // bodySent, are meant to be read after WaitForEnd returns true, since End passes through the
    // same mutex.
    bool followRedirects = false;
    int credentialsToOffer = 0;
    int challenges = 0;
    std::string body;
    std::string redirectTarget;
    int64_t expectedLength = -2;
    int64_t bodySent = 0;
    NSHTTPHeaderFields fields;
    std::vector<std::string> events;

private:
    void Log(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        events.push_back(event);
    }
    void End()
    {
        // Log has already let go of the mutex when End takes it. Calling one with the lock held
        // would deadlock, as std::mutex is not recursive.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Done = true;
        m_Ended.notify_all();
    }
    std::mutex m_Mutex;
    std::condition_variable m_Ended;
    bool m_Done = false;
};

class URLConnection : public ::testing::Test
{
protected:
    // Up to four operations may run at once, so the expected event orders hold only if the
    // connection itself keeps its calls in sequence.
    URLConnection() { m_Queue.setMaxConcurrentOperationCount(4); }

    std::shared_ptr<NSURLConnection> Start(const std::string& url, RecordingDelegate& delegate, const std::string& method = "GET",
                                           const std::string& body = "")
    {
        NSMutableURLRequest request;
        request.setURL(NSURL::URLWithString(url));
        request.setHTTPMethod(method);
        request.setHTTPBody(std::vector<uint8_t>(body.begin(), body.end()));
        request.setAllHTTPHeaderFields({{"X-Test", "yes"}});
        std::shared_ptr<NSURLConnection> connection = NSURLConnection::initWithRequest(request, &delegate);
        // The queue is attached before start so that no call can arrive without it. The connection
        // is given the delegate's address, so tests declare the delegate first and it outlives
        // their connection pointer.
        connection->setDelegateQueue(&m_Queue);
        connection->start();
        return connection;
    }

    NSOperationQueue m_Queue{"URLTests"};
};

TEST_F(URLConnection, AGetDeliversTheHeadThenTheBodyThenTheEnd)
{
    LoopbackHttpServer server;
    server.Route("/hello", [](const LoopbackHttpServer::Request&, LoopbackHttpServer::Connection& c) {
        c.Respond(200, {{"Content-Type", "text/plain"}, {"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2"}}, "hello there");
    });
    RecordingDelegate delegate;
    auto connection = Start(server.URL("/hello?x=1"), delegate);
    ASSERT_TRUE(delegate.WaitForEnd(5s));
    EXPECT_EQ(delegate.Events(), (std::vector<std::string>{"response 200", "finish"}));
    EXPECT_EQ(delegate.body, "hello there");
    // The length of "hello there", 5 + 1 + 5 characters.
    EXPECT_EQ(delegate.expectedLength, 11);
    const auto cookie = std::find_if(delegate.fields.begin(), delegate.fields.end(), [](const auto& f) { return f.first == "Set-Cookie"; });
    ASSERT_NE(cookie, delegate.fields.end());
    // The server sends two Set-Cookie lines. Fields of one name are merged into a single entry, in
    // order, joined by a comma and a space.
    EXPECT_EQ(cookie->second, "a=1, b=2");
    const auto received = server.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].target, "/hello?x=1");
    ASSERT_NE(received[0].Header("X-Test"), nullptr);
    EXPECT_EQ(received[0].Header("Expect"), nullptr);
}

TEST_F(URLConnection, APostSendsItsBodyAndReportsTheBytesWritten)
{
    LoopbackHttpServer server;
    server.Route("/post", [](const LoopbackHttpServer::Request& r, LoopbackHttpServer::Connection& c) { c.Respond(201, {}, r.body); });
    RecordingDelegate delegate;
    const std::string body(100000, 'k');
    auto connection = Start(server.URL("/post"), delegate, "POST", body);
    ASSERT_TRUE(delegate.WaitForEnd(5s));
    EXPECT_EQ(delegate.body, body);
    // The delegate keeps only the latest running total, so after the end it must equal the whole
    // body of 100000 bytes.
    EXPECT_EQ(delegate.bodySent, 100000);
    EXPECT_EQ(server.Received().at(0).method, "POST");
}

TEST_F(URLConnection, ARedirectGoesToTheDelegateWithAnAbsoluteTarget)
{
    LoopbackHttpServer server;
    server.Route("/from", [](const LoopbackHttpServer::Request&, LoopbackHttpServer::Connection& c) {
        c.Respond(302, {{"Location", "/to?y=2"}}, "moved body");
    });
    server.Route("/to", [](const LoopbackHttpServer::Request&, LoopbackHttpServer::Connection& c) { c.Respond(200, {}, "arrived"); });

    // Not followed: the redirect response is the answer.
    RecordingDelegate stopping;
    auto first = Start(server.URL("/from"), stopping);
    ASSERT_TRUE(stopping.WaitForEnd(5s));
    // The server sent only the path "/to?y=2", so the connection has resolved it against the URL
    // of the request.
    EXPECT_EQ(stopping.redirectTarget, server.URL("/to?y=2"));
    EXPECT_EQ(stopping.Events(), (std::vector<std::string>{"redirect " + server.URL("/to?y=2"), "response 302", "finish"}));

    RecordingDelegate following;
    following.followRedirects = true;
    auto second = Start(server.URL("/from"), following, "POST", "data");
    ASSERT_TRUE(following.WaitForEnd(5s));
    EXPECT_EQ(following.body, "arrived");
    const auto received = server.Received();
    // The stopped attempt made one request. The followed one made two, the POST to /from and then
    // the request to /to at index 2.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[2].method, "GET") << "a POST answered by 302 is followed as a GET";
}

TEST_F(URLConnection, AChallengeIsAnsweredOnceAndACancelFails)
{
    LoopbackHttpServer server;
    server.Route("/secret", [](const LoopbackHttpServer::Request& r, LoopbackHttpServer::Connection& c) {
        // "kestu:secret"
        const std::string* authorization = r.Header("Authorization");
        if (authorization != nullptr && *authorization == "Basic a2VzdHU6c2VjcmV0")
            c.Respond(200, {}, "welcome");
        else
            c.Respond(401, {{"WWW-Authenticate", "Basic realm=\"vault\""}}, "who are you");
    });
    RecordingDelegate answered;
    answered.credentialsToOffer = 1;
    auto first = Start(server.URL("/secret"), answered);
    ASSERT_TRUE(answered.WaitForEnd(5s));
    // The 401 that raised the challenge is not reported as a response; the delegate sees only the
    // answer to the repeated request.
    EXPECT_EQ(answered.Events(), (std::vector<std::string>{"challenge vault 0", "response 200", "finish"}));
    EXPECT_EQ(answered.body, "welcome");

    RecordingDelegate refused;
    auto second = Start(server.URL("/secret"), refused);
    ASSERT_TRUE(refused.WaitForEnd(5s));
    // Cancelling the challenge ends the connection as a failure, with neither the 401 response nor
    // its body delivered.
    EXPECT_EQ(refused.Events(), (std::vector<std::string>{"challenge vault 0", "fail -1012"}));
}

TEST_F(URLConnection, ASelfSignedServerIsRefused)
{
    LoopbackHttpServer server(true);
    server.Route("/tls", [](const LoopbackHttpServer::Request&, LoopbackHttpServer::Connection& c) { c.Respond(200, {}, "secure"); });
    RecordingDelegate delegate;
    auto connection = Start(server.URL("/tls"), delegate);
    ASSERT_TRUE(delegate.WaitForEnd(5s));
    // The failure must be the only event: the connection gives up before any response is reported.
    ASSERT_EQ(delegate.Events().size(), 1u);
    EXPECT_EQ(delegate.Events()[0], "fail " + std::to_string(NSURLErrorServerCertificateUntrusted));
    EXPECT_TRUE(delegate.body.empty());
}

TEST_F(URLConnection, CancelReturnsAtOnceAndEndsTheCalls)
{
    LoopbackHttpServer server;
    server.Route("/slow", [](const LoopbackHttpServer::Request&, LoopbackHttpServer::Connection& c) {
        // The head promises 100 bytes but only 2 follow, and the handler then sleeps, so the
        // connection is held in the middle of its body.
        c.Send(std::string("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab"));
        std::this_thread::sleep_for(1s);
    });
    RecordingDelegate delegate;
    auto connection = Start(server.URL("/slow"), delegate);
    // Waits up to 200 x 10 ms, or 2 seconds, for the first bytes, so that the cancel strikes after
    // the response was delivered.
    for (int i = 0; i < 200 && delegate.BodySize() == 0; ++i)
        std::this_thread::sleep_for(10ms);
    const auto before = std::chrono::steady_clock::now();
    connection->cancel();
    m_Queue.waitUntilAllOperationsAreFinished();
    // The server sleeps for a full second, so a cancel that waited for it would go past 500 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
    // With the queue drained, no call can still be under way. A cancelled connection reports
    // neither a finish nor a failure.
    EXPECT_EQ(delegate.Events(), (std::vector<std::string>{"response 200"}));
}

TEST_F(URLConnection, AFileURLIsReadAndAMissingOneFails)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/data.bin";
    std::ofstream(path, std::ios::binary) << "file contents";
    RecordingDelegate delegate;
    auto connection = Start("file://" + path, delegate);
    ASSERT_TRUE(delegate.WaitForEnd(5s));
    EXPECT_EQ(delegate.Events(), (std::vector<std::string>{"response 0", "finish"}));
    EXPECT_EQ(delegate.body, "file contents");

    RecordingDelegate missing;
    auto other = Start("file://" + path + ".gone", missing);
    ASSERT_TRUE(missing.WaitForEnd(5s));
    // A missing file fails without a response event first.
    EXPECT_EQ(missing.Events(), (std::vector<std::string>{"fail " + std::to_string(NSURLErrorFileDoesNotExist)}));
}

TEST_F(URLConnection, AnUnparsedURLFailsAsABadURL)
{
    RecordingDelegate delegate;
    // Starting with a text that is no URL is allowed, and the error comes through the delegate
    // like any other failure.
    auto connection = Start("not a url", delegate);
    ASSERT_TRUE(delegate.WaitForEnd(5s));
    EXPECT_EQ(delegate.Events(), (std::vector<std::string>{"fail " + std::to_string(NSURLErrorBadURL)}));
}
}
