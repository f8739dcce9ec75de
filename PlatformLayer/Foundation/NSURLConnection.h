#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "PlatformLayer/Foundation/NSURLAuthentication.h"
#include "PlatformLayer/Foundation/NSURLErrors.h"
#include "PlatformLayer/Foundation/NSURLRequest.h"
#include "PlatformLayer/Foundation/NSURLResponse.h"

class NSOperationQueue;
class NSURLConnection;

// What a connection tells its delegate, on a thread of its delegate queue,
// one call at a time. After the connection is cancelled no call begins.
class NSURLConnectionDataDelegate
{
public:
    virtual ~NSURLConnectionDataDelegate() = default;

    // A redirect: the request to follow (the proposed one, by default), or
    // none to take the redirect response as the answer.
    virtual std::optional<NSMutableURLRequest> willSendRequest(NSURLConnection& connection, const NSMutableURLRequest& proposed,
                                                               const NSURLResponseRef& redirectResponse)
    {
        return proposed;
    }
    virtual void didReceiveResponse(NSURLConnection& connection, const NSURLResponseRef& response) {}
    // The bytes are the connection's and valid only during the call.
    virtual void didReceiveData(NSURLConnection& connection, const void* bytes, size_t length) {}
    virtual void didSendBodyData(NSURLConnection& connection, int64_t bytesWritten, int64_t totalBytesWritten, int64_t totalBytesExpected) {}
    virtual void didFailWithError(NSURLConnection& connection, NSURLErrorCode code, const std::string& description) {}
    virtual void connectionDidFinishLoading(NSURLConnection& connection) {}
    // Answered through the challenge; unanswered is the default handling.
    virtual void willSendRequestForAuthenticationChallenge(NSURLConnection& connection, NSURLAuthenticationChallenge& challenge)
    {
        challenge.performDefaultHandlingForAuthenticationChallenge();
    }
};

// One load of a request over libcurl, run on its delegate queue once
// started: redirects go to the delegate before they are followed, HTTP
// authentication challenges before any credential is sent, and servers'
// certificates are always verified. Cancel may come from any thread and
// returns at once, without waiting for the server.
class NSURLConnection : public std::enable_shared_from_this<NSURLConnection>
{
public:
    // Not started; the delegate must outlive the load or cancel it.
    static std::shared_ptr<NSURLConnection> initWithRequest(const NSMutableURLRequest& request, NSURLConnectionDataDelegate* delegate);
    ~NSURLConnection();
    NSURLConnection(const NSURLConnection&) = delete;
    NSURLConnection& operator=(const NSURLConnection&) = delete;

    void setDelegateQueue(NSOperationQueue* queue) { m_Queue = queue; }
    void start();
    // No delegate call begins afterwards; one under way on another thread
    // is waited for, one on this thread goes on.
    void cancel();
    bool isCancelled() const { return m_Cancelled.load(std::memory_order_acquire); }
    const NSMutableURLRequest& originalRequest() const { return m_Request; }

    struct Transfer;

private:
    NSURLConnection(const NSMutableURLRequest& request, NSURLConnectionDataDelegate* delegate);
    void Run();

    NSMutableURLRequest m_Request;
    NSURLConnectionDataDelegate* m_Delegate;
    NSOperationQueue* m_Queue = nullptr;
    std::atomic<bool> m_Cancelled{false};
    std::atomic<bool> m_Started{false};
    std::recursive_mutex m_CallbackMutex;
    std::mutex m_WakeMutex;
    void* m_Multi = nullptr;  // the running transfer's multi handle, for cancel's wake-up
    friend struct Transfer;
};

// The allocator libcurl uses, set once before the first connection starts
// (the engine routes it to its memory manager); by default the C library's.
struct URLLoadingAllocator
{
    void* (*malloc)(size_t size);
    void (*free)(void* pointer);
    void* (*realloc)(void* pointer, size_t size);
    char* (*strdup)(const char* text);
    void* (*calloc)(size_t count, size_t size);
};
// False once libcurl was set up: too late to change its allocator.
bool SetURLLoadingAllocator(const URLLoadingAllocator& allocator);
