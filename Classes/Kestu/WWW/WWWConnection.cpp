#include "Classes/Kestu/WWW/WWWConnection.h"

#include <map>
#include <mutex>
#include <strings.h>

#include "Classes/Kestu/WWW/TransportiPhone.h"
#include "PlatformLayer/Foundation/NSAssertionHandler.h"
#include "PlatformLayer/Foundation/NSOperationQueue.h"
#include "PlatformLayer/Foundation/PlatformLog.h"
#include "PlatformLayer/Foundation/ProcessorCount.h"

namespace
{
constexpr const char kDefaultDelegateClass[] = "KestuWWWConnectionDelegate";
constexpr const char kDefaultProviderClass[] = "KestuWWWRequestDefaultProvider";
// Web connections allowed at once for each processor.
constexpr int kWebConnectionsPerProcessor = 5;

struct ClassRegistry
{
    std::mutex mutex;
    std::string delegateClass = kDefaultDelegateClass;
    std::string providerClass = kDefaultProviderClass;
    std::map<std::string, std::function<std::unique_ptr<KestuWWWConnectionDelegate>()>> delegates{
        {kDefaultDelegateClass, [] { return std::make_unique<KestuWWWConnectionDelegate>(); }},
        {"KestuWWWConnectionSelfSignedCertDelegate", [] { return std::make_unique<KestuWWWConnectionSelfSignedCertDelegate>(); }},
    };
    std::map<std::string, KestuWWWRequestProvider> providers{{kDefaultProviderClass, &KestuWWWRequestDefaultProvider}};
};

ClassRegistry& Registry()
{
    static ClassRegistry registry;
    return registry;
}

int ActiveProcessorCount() { return std::max(1, AvailableProcessorCount()); }

TransportiPhone& TransportOf(void* udata) { return *static_cast<TransportiPhone*>(udata); }
}

NSOperationQueue& GetWebOperationQueue()
{
    static NSOperationQueue* queue = [] {
        auto* made = new NSOperationQueue("com.kestu3d.WebOperationQueue");
        made->setMaxConcurrentOperationCount(kWebConnectionsPerProcessor * ActiveProcessorCount());
        return made;
    }();
    return *queue;
}

NSOperationQueue& GetFileOperationQueue()
{
    static NSOperationQueue* queue = [] {
        auto* made = new NSOperationQueue("com.kestu3d.FileOperationQueue");
        made->setMaxConcurrentOperationCount(ActiveProcessorCount());
        return made;
    }();
    return *queue;
}

void SetWWWDelegateClassName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(Registry().mutex);
    Registry().delegateClass = name;
}

void SetWWWRequestProviderClassName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(Registry().mutex);
    Registry().providerClass = name;
}

void RegisterWWWDelegateClass(const std::string& name, std::function<std::unique_ptr<KestuWWWConnectionDelegate>()> make)
{
    std::lock_guard<std::mutex> lock(Registry().mutex);
    Registry().delegates[name] = std::move(make);
}

void RegisterWWWRequestProvider(const std::string& name, KestuWWWRequestProvider provider)
{
    std::lock_guard<std::mutex> lock(Registry().mutex);
    Registry().providers[name] = provider;
}

NSMutableURLRequest KestuWWWRequestDefaultProvider(const std::string& method, const std::optional<NSURL>& url, const NSHTTPHeaderFields& headers)
{
    NSMutableURLRequest request;
    request.setURL(url);
    request.setHTTPMethod(method);
    request.setAllHTTPHeaderFields(headers);
    return request;
}

std::unique_ptr<KestuWWWConnectionDelegate> KestuWWWConnectionDelegate::newDelegateWithCStringURL(const char* url, void* udata)
{
    return newDelegateWithURL(NSURL::URLWithString(url != nullptr ? url : ""), udata);
}

std::unique_ptr<KestuWWWConnectionDelegate> KestuWWWConnectionDelegate::newDelegateWithURL(std::optional<NSURL> url, void* udata)
{
    std::function<std::unique_ptr<KestuWWWConnectionDelegate>()> make;
    std::string name;
    {
        std::lock_guard<std::mutex> lock(Registry().mutex);
        name = Registry().delegateClass;
        if (auto found = Registry().delegates.find(name); found != Registry().delegates.end())
            make = found->second;
    }
    if (!make)
    {
        NSAssertionHandler::handleFailure("+[KestuWWWConnectionDelegate newDelegateWithURL:udata:]", __FILE__, __LINE__,
                                          "You MUST subclass KestuWWWConnectionDelegate (" + name + ")");
        make = [] { return std::make_unique<KestuWWWConnectionDelegate>(); };
    }
    std::unique_ptr<KestuWWWConnectionDelegate> delegate = make();
    delegate->initWithURL(std::move(url), udata);
    return delegate;
}

NSMutableURLRequest KestuWWWConnectionDelegate::newRequestForHTTPMethod(const std::string& method, const std::optional<NSURL>& url,
                                                                        const NSHTTPHeaderFields& headers)
{
    KestuWWWRequestProvider provider = nullptr;
    std::string name;
    {
        std::lock_guard<std::mutex> lock(Registry().mutex);
        name = Registry().providerClass;
        if (auto found = Registry().providers.find(name); found != Registry().providers.end())
            provider = found->second;
    }
    if (provider == nullptr)
    {
        NSAssertionHandler::handleFailure("+[KestuWWWConnectionDelegate newRequestForHTTPMethod:url:headers:]", __FILE__, __LINE__,
                                          "You MUST implement KestuWWWRequestProvider protocol (" + name + ")");
        provider = &KestuWWWRequestDefaultProvider;
    }
    return provider(method, url, headers);
}

KestuWWWConnectionDelegate::~KestuWWWConnectionDelegate() { cleanup(); }

void KestuWWWConnectionDelegate::initWithURL(std::optional<NSURL> target, void* transport)
{
    m_RetryCount = 0;
    if (target && target->hasUser())
        url = extractUserPassFromUrl(*target);
    else
        url = std::move(target);
    udata = transport;
    if (url && strcasecmp(url->scheme().c_str(), "http") == 0)
        PlatformLog("You are using download over http. Currently Kestu adds NSAllowsArbitraryLoads to Info.plist to simplify transition, "
                    "but it will be removed soon. Please consider updating to https.");
}

NSURL KestuWWWConnectionDelegate::extractUserPassFromUrl(const NSURL& from)
{
    user = from.user();
    password = from.password();
    // Everything but the credentials goes on, the query included.
    std::string text = from.scheme() + "://" + from.host();
    if (from.port())
        text += ":" + std::to_string(*from.port());
    text += from.path();
    if (from.query())
        text += "?" + *from.query();
    if (from.fragment())
        text += "#" + *from.fragment();
    std::optional<NSURL> rebuilt = NSURL::URLWithString(text);
    return rebuilt ? *rebuilt : from;
}

void KestuWWWConnectionDelegate::SignalEnd()
{
    std::shared_ptr<NSCondition> ending;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ending = condition;
    }
    if (!ending)
        return;
    ending->lock();
    m_Ended = true;
    ending->broadcast();
    ending->unlock();
    std::lock_guard<std::mutex> lock(m_Mutex);
    request.reset();
    condition.reset();
}

void KestuWWWConnectionDelegate::WaitForEnd()
{
    std::shared_ptr<NSCondition> waiting;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        waiting = condition;
    }
    if (!waiting)
        return;
    waiting->lock();
    while (!m_Ended)
        waiting->wait();
    waiting->unlock();
}

void KestuWWWConnectionDelegate::CancelConnection()
{
    std::shared_ptr<NSURLConnection> running;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        running = connection;
    }
    if (running)
        running->cancel();
}

bool KestuWWWConnectionDelegate::StartConnection(NSOperationQueue& queue)
{
    std::shared_ptr<NSURLConnection> starting;
    {
        // The transport marks an abort before it cancels through this lock, so
        // a connection made here is either refused or seen by the cancel.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!request || !condition || TransportOf(udata).IsAborted())
            return false;
        starting = NSURLConnection::initWithRequest(*request, this);
        starting->setDelegateQueue(&queue);
        connection = starting;
    }
    // Started after a cancel, a connection makes no delegate call.
    starting->start();
    return true;
}

void KestuWWWConnectionDelegate::abort()
{
    // Cancelled first: a delegate call under way on the connection's thread
    // ends before the waiting transfer goes on.
    CancelConnection();
    SignalEnd();
}

void KestuWWWConnectionDelegate::cleanup()
{
    CancelConnection();
    std::lock_guard<std::mutex> lock(m_Mutex);
    condition.reset();
    connection.reset();
    request.reset();
}

void KestuWWWConnectionDelegate::handleResponse(const NSURLResponseRef& response)
{
    m_Status = 200;
    std::string header;
    bool haveHeader = false;
    if (const auto* http = dynamic_cast<const NSHTTPURLResponse*>(response.get()))
    {
        m_Status = http->statusCode();
        header.reserve(1024);
        header += "Status: HTTP/1.1 " + std::to_string(m_Status) + " " + NSHTTPURLResponse::localizedStringForStatusCode(m_Status) + "\n";
        for (const auto& [name, value] : http->allHeaderFields())
            header += name + ": " + value + "\n";
        haveHeader = true;
        const int64_t expected = http->expectedContentLength();
        m_EstimatedLength = expected >= 1 && (m_Status < 300 || m_Status >= 400) ? static_cast<uint64_t>(expected) : 0;
        if (m_Status >= 400)
            TransportOf(udata).OnHttpError(m_Status, NSHTTPURLResponse::localizedStringForStatusCode(m_Status).c_str());
    }
    TransportOf(udata).OnResponse(haveHeader ? header.c_str() : nullptr, m_Status, m_EstimatedLength);
}

std::optional<NSMutableURLRequest> KestuWWWConnectionDelegate::willSendRequest(NSURLConnection& from, const NSMutableURLRequest& proposed,
                                                                               const NSURLResponseRef& redirectResponse)
{
    if (!redirectResponse || !manuallyHandleRedirect)
        return proposed;
    if (const auto* http = dynamic_cast<const NSHTTPURLResponse*>(redirectResponse.get()))
    {
        // The platform's absolute target stands in "Location".
        NSHTTPHeaderFields fields = http->allHeaderFields();
        bool replaced = false;
        for (auto& [name, value] : fields)
            if (strcasecmp(name.c_str(), "Location") == 0)
            {
                value = proposed.URL() ? proposed.URL()->absoluteString() : std::string();
                replaced = true;
            }
        if (!replaced)
            fields.emplace_back("Location", proposed.URL() ? proposed.URL()->absoluteString() : std::string());
        handleResponse(std::make_shared<const NSHTTPURLResponse>(http->URL(), http->statusCode(), std::move(fields), -1));
    }
    else
    {
        handleResponse(redirectResponse);
    }
    from.cancel();
    SignalEnd();
    return std::nullopt;
}

void KestuWWWConnectionDelegate::didReceiveResponse(NSURLConnection&, const NSURLResponseRef& response) { handleResponse(response); }

void KestuWWWConnectionDelegate::didReceiveData(NSURLConnection&, const void* bytes, size_t length)
{
    TransportOf(udata).OnData(bytes, length, m_EstimatedLength);
}

void KestuWWWConnectionDelegate::didSendBodyData(NSURLConnection&, int64_t, int64_t totalBytesWritten, int64_t)
{
    TransportOf(udata).OnBodySent(static_cast<uint64_t>(totalBytesWritten));
}

void KestuWWWConnectionDelegate::didFailWithError(NSURLConnection&, NSURLErrorCode code, const std::string& description)
{
    TransportOf(udata).OnFailure(code, description.c_str());
    TransportOf(udata).OnFinished();
    SignalEnd();
}

void KestuWWWConnectionDelegate::connectionDidFinishLoading(NSURLConnection&)
{
    TransportOf(udata).OnFinished();
    SignalEnd();
}

void KestuWWWConnectionDelegate::willSendRequestForAuthenticationChallenge(NSURLConnection& from, NSURLAuthenticationChallenge& challenge)
{
    if (challenge.protectionSpace().authenticationMethod == NSURLAuthenticationMethodServerTrust)
    {
        challenge.performDefaultHandlingForAuthenticationChallenge();
        return;
    }
    if (handleAuthenticationChallenge(from, challenge))
        return;
    // The URL's credentials are offered once a transfer.
    ++m_RetryCount;
    if (m_RetryCount <= 1 && !user.empty() && !password.empty())
        challenge.useCredential(NSURLCredential::credentialWithUser(user, password, NSURLCredentialPersistenceNone));
    else
        challenge.cancelAuthenticationChallenge();
}
