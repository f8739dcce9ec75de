#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "PlatformLayer/Foundation/NSCondition.h"
#include "PlatformLayer/Foundation/NSURLConnection.h"

class NSOperationQueue;

// The platform half of one web transfer: builds the platform request, owns
// the connection and turns its delegate calls into the transport's entry
// points (the udata). Lives for one transfer; the transport owns it.
class KestuWWWConnectionDelegate : public NSURLConnectionDataDelegate
{
public:
    // The configured delegate class made for the URL text (an unparsable
    // text leaves the URL empty; the connection then fails).
    static std::unique_ptr<KestuWWWConnectionDelegate> newDelegateWithCStringURL(const char* url, void* udata);
    static std::unique_ptr<KestuWWWConnectionDelegate> newDelegateWithURL(std::optional<NSURL> url, void* udata);
    // The configured provider's platform request.
    static NSMutableURLRequest newRequestForHTTPMethod(const std::string& method, const std::optional<NSURL>& url, const NSHTTPHeaderFields& headers);

    KestuWWWConnectionDelegate() = default;
    ~KestuWWWConnectionDelegate() override;
    // Takes the credentials out of the URL; warns about plain http.
    void initWithURL(std::optional<NSURL> url, void* udata);
    // The URL rebuilt without user and password; they are kept here.
    NSURL extractUserPassFromUrl(const NSURL& url);

    // Cancels the connection and ends the transfer.
    void abort();
    // Cancels the connection and lets it and the platform request go.
    void cleanup();
    void handleResponse(const NSURLResponseRef& response);
    // For subclasses: true when they answered the challenge themselves.
    virtual bool handleAuthenticationChallenge(NSURLConnection& connection, NSURLAuthenticationChallenge& challenge) { return false; }

    // The end of the transfer: signalled once, waited for any number of times.
    void SignalEnd();
    void WaitForEnd();
    void CancelConnection();
    // Makes and starts the connection for the request on the queue; false,
    // with nothing started, once the transfer was aborted or has ended.
    bool StartConnection(NSOperationQueue& queue);

    std::optional<NSMutableURLRequest> willSendRequest(NSURLConnection& connection, const NSMutableURLRequest& proposed,
                                                       const NSURLResponseRef& redirectResponse) override;
    void didReceiveResponse(NSURLConnection& connection, const NSURLResponseRef& response) override;
    void didReceiveData(NSURLConnection& connection, const void* bytes, size_t length) override;
    void didSendBodyData(NSURLConnection& connection, int64_t bytesWritten, int64_t totalBytesWritten, int64_t totalBytesExpected) override;
    void didFailWithError(NSURLConnection& connection, NSURLErrorCode code, const std::string& description) override;
    void connectionDidFinishLoading(NSURLConnection& connection) override;
    void willSendRequestForAuthenticationChallenge(NSURLConnection& connection, NSURLAuthenticationChallenge& challenge) override;

    void* udata = nullptr;
    std::optional<NSMutableURLRequest> request;
    std::shared_ptr<NSURLConnection> connection;
    std::optional<NSURL> url;
    std::string user;
    std::string password;
    std::shared_ptr<NSCondition> condition;
    bool manuallyHandleRedirect = false;

private:
    std::string m_ResponseHeader;
    int64_t m_Status = 0;
    uint64_t m_EstimatedLength = 0;
    int32_t m_RetryCount = 0;
    bool m_Ended = false;  // guarded by the condition's lock
    std::mutex m_Mutex;    // the condition, connection and request pointers
};

// The delegate for servers with a certificate of their own signing: only
// its challenge hook differs, and server-trust challenges never reach it.
class KestuWWWConnectionSelfSignedCertDelegate : public KestuWWWConnectionDelegate
{
public:
    bool handleAuthenticationChallenge(NSURLConnection& connection, NSURLAuthenticationChallenge& challenge) override { return false; }
};

// The platform request a provider builds: URL, verb and header fields.
using KestuWWWRequestProvider = NSMutableURLRequest (*)(const std::string& method, const std::optional<NSURL>& url, const NSHTTPHeaderFields& headers);
NSMutableURLRequest KestuWWWRequestDefaultProvider(const std::string& method, const std::optional<NSURL>& url, const NSHTTPHeaderFields& headers);

// The classes transfers are made with, looked up by name at every transfer
// ("KestuWWWConnectionDelegate" and "KestuWWWRequestDefaultProvider"). A
// name that is no delegate class or provider is reported to the assertion
// handler and the default is used.
void SetWWWDelegateClassName(const std::string& name);
void SetWWWRequestProviderClassName(const std::string& name);
void RegisterWWWDelegateClass(const std::string& name, std::function<std::unique_ptr<KestuWWWConnectionDelegate>()> make);
void RegisterWWWRequestProvider(const std::string& name, KestuWWWRequestProvider provider);

// "com.kestu3d.WebOperationQueue", five connections a processor, and
// "com.kestu3d.FileOperationQueue", one a processor; made on first use.
NSOperationQueue& GetWebOperationQueue();
NSOperationQueue& GetFileOperationQueue();
