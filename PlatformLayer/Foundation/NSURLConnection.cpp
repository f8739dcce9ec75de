/*
 * Loads a request with libcurl on an operation queue and reports to a delegate from the queue's
 * thread. start() queues Run(), which makes one Transfer per attempt and loops while an attempt
 * ends in a credential to send or a redirect to follow. Inside an attempt libcurl's callbacks
 * collect the head, and EndOfHead() decides whether it is a challenge, a redirect or the response.
 * Delegate calls go through Dispatch(), which shares a lock and the cancelled flag with cancel(),
 * so that a cancelled load falls silent.
 */
#include "PlatformLayer/Foundation/NSURLConnection.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include <curl/curl.h>

#include "PlatformLayer/Foundation/HeaderValueUnfolding.h"
#include "PlatformLayer/Foundation/NSOperationQueue.h"

namespace
{
// Without a timeout of its own a request gives up after a minute of silence.
constexpr double kDefaultTimeoutSeconds = 60.0;

// Guards the flag and the allocator together: the allocator can change only until the first
// start() has initialized libcurl.
std::mutex gGlobalInitMutex;
bool gGlobalInitDone = false;
std::optional<URLLoadingAllocator> gAllocator;

void EnsureCurlGlobalInit()
{
    // Held during the initialization itself, so a second thread starting a load waits until
    // libcurl is ready.
    std::lock_guard<std::mutex> lock(gGlobalInitMutex);
    if (gGlobalInitDone)
        return;
    if (gAllocator)
        curl_global_init_mem(CURL_GLOBAL_DEFAULT, gAllocator->malloc, gAllocator->free, gAllocator->realloc, gAllocator->strdup, gAllocator->calloc);
    else
        curl_global_init(CURL_GLOBAL_DEFAULT);
    gGlobalInitDone = true;
}

bool EqualsIgnoringCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

std::string Trimmed(const char* begin, const char* end)
{
    // Also strips the line ending of a header line, which is how HeaderLine() recognizes the blank
    // line that closes a head.
    while (begin != end && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    while (end != begin && std::isspace(static_cast<unsigned char>(end[-1])))
        --end;
    return std::string(begin, end);
}

// A header field added to what arrived: a repeated name keeps one entry.
void AddField(NSHTTPHeaderFields& fields, std::string name, std::string value)
{
    // "Vary: a" followed by "vary: b" becomes one entry "Vary" with the value "a, b"; the first
    // spelling of the name stays.
    for (auto& [existing, values] : fields)
        if (EqualsIgnoringCase(existing, name.c_str()))
        {
            values += ", ";
            values += value;
            return;
        }
    fields.emplace_back(std::move(name), std::move(value));
}

// The pointer leads into the list and holds only until the list changes.
const std::string* FindField(const NSHTTPHeaderFields& fields, const char* name)
{
    for (const auto& [existing, value] : fields)
        if (EqualsIgnoringCase(existing, name))
            return &value;
    return nullptr;
}

// The realm="..." of a challenge's header, when it names one.
std::string RealmOf(const std::string& challenge)
{
    const size_t at = challenge.find("realm=\"");
    if (at == std::string::npos)
        return {};
    // The searched text is 7 characters long. Basic realm="Staff" gives Staff, and a value without
    // its closing quote runs to the end of the field.
    const size_t begin = at + 7;
    const size_t end = challenge.find('"', begin);
    return challenge.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The scheme a WWW-Authenticate or Proxy-Authenticate field asks for.
long SchemeOf(const std::string& challenge)
{
    // Only the start of the field is compared, so when AddField() has joined several challenges
    // the first one decides. An unknown scheme leaves the choice to libcurl.
    if (strncasecmp(challenge.c_str(), "Basic", 5) == 0)
        return CURLAUTH_BASIC;
    if (strncasecmp(challenge.c_str(), "Digest", 6) == 0)
        return CURLAUTH_DIGEST;
    if (strncasecmp(challenge.c_str(), "NTLM", 4) == 0)
        return CURLAUTH_NTLM;
    if (strncasecmp(challenge.c_str(), "Negotiate", 9) == 0)
        return CURLAUTH_NEGOTIATE;
    return CURLAUTH_ANY;
}

// The location joined with the URL it answered, as the platform follows it.
std::optional<std::string> ResolveLocation(const std::string& base, const std::string& location)
{
    CURLU* url = curl_url();
    std::optional<std::string> resolved;
    // Setting a location on a handle that already holds a URL resolves it against that URL: base
    // path /a/b with location "c" gives /a/c. The flag lets a scheme libcurl cannot load through,
    // so the delegate still gets to see such a redirect.
    if (curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
    {
        char* text = nullptr;
        if (curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK)
            resolved = text;
        curl_free(text);
    }
    curl_url_cleanup(url);
    return resolved;
}
}

// One attempt of the load: a single easy handle on its own multi handle.
// It ends finished, failed, cancelled, or asking for another attempt (a
// credential to send, a redirect to follow).
struct NSURLConnection::Transfer
{
    // Running also means that no callback decided anything; Run() then goes by libcurl's result
    // instead.
    enum class Outcome
    {
        Running,
        RetryWithCredential,
        Follow,
        Failed,
    };

    // Run() fills these first five members by position, so their order must match its braces. They
    // refer to objects of Run() that have to outlive the attempt.
    NSURLConnection& connection;
    const NSMutableURLRequest& request;
    const NSURLCredential* credential;
    long authScheme;  // the libcurl scheme the credential answers
    int previousAuthFailures;

    CURL* easy = nullptr;
    // The address of this attempt, kept as the base for a relative Location.
    std::string url;
    bool isFile = false;
    bool isHead = false;
    // The head being read.
    int64_t status = 0;
    NSHTTPHeaderFields fields;
    bool responseDelivered = false;
    // Set once libcurl's own first challenge has been passed over; a later one in the same attempt
    // means the credential was refused and goes to the delegate.
    bool probeAnswered = false;
    bool skippingBody = false;
    // -1 until the first upload progress is reported.
    int64_t lastBodyBytes = -1;
    Outcome outcome = Outcome::Running;
    NSURLCredential nextCredential;
    long nextAuthScheme = CURLAUTH_ANY;
    NSMutableURLRequest nextRequest;
    NSURLErrorCode failure = NSURLErrorUnknown;

    // Runs the call unless the load was cancelled; false when it is over.
    template <class Call>
    bool Dispatch(Call call)
    {
        // cancel() takes the same mutex, so the flag cannot be missed between this check and the
        // call. The mutex is recursive because the delegate may cancel from inside its callback;
        // the second check then ends the transfer.
        std::lock_guard<std::recursive_mutex> lock(connection.m_CallbackMutex);
        if (connection.isCancelled())
            return false;
        call(*connection.m_Delegate);
        return !connection.isCancelled();
    }

    int64_t AnnouncedLength() const
    {
        // Stays -1 when the length is not known.
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        return length;
    }

    bool DeliverFileResponse()
    {
        // Set before the call, so that the response goes out once even though both Data() and
        // Run() may ask for it.
        responseDelivered = true;
        auto response = std::make_shared<const NSURLResponse>(request.URL(), AnnouncedLength());
        return Dispatch([&](NSURLConnectionDataDelegate& d) { d.didReceiveResponse(connection, response); });
    }

    // The whole head is in: a challenge, a redirect or the response.
    bool EndOfHead()
    {
        // A false result from here makes libcurl abort the transfer. The outcome is set before
        // returning, which is how Run() tells a planned stop from a network failure.
        const bool proxy = status == 407;
        if (status == 401 || status == 407)
        {
            if (const std::string* asked = FindField(fields, proxy ? "Proxy-Authenticate" : "WWW-Authenticate"))
            {
                // With a credential for a scheme that needs the server's
                // nonce, libcurl reads the first challenge itself and asks
                // again: that answer and its body are not the delegate's.
                if (credential != nullptr && !probeAnswered && authScheme != CURLAUTH_BASIC)
                {
                    // Example with Digest: the first 401 is swallowed here with its body, and
                    // libcurl repeats the request with the computed answer. A 200 then reaches the
                    // delegate as the response, a second 401 as a new challenge.
                    probeAnswered = true;
                    skippingBody = true;
                    return true;
                }
                NSURLProtectionSpace space;
                if (const auto& target = request.URL())
                {
                    space.host = target->host();
                    space.port = target->port().value_or(0);
                }
                space.realm = RealmOf(*asked);
                // The challenge lives on this stack frame and its answer is read right after the
                // call, so the delegate has to answer before it returns.
                NSURLAuthenticationChallenge challenge(space, previousAuthFailures);
                if (!Dispatch([&](NSURLConnectionDataDelegate& d) { d.willSendRequestForAuthenticationChallenge(connection, challenge); }))
                    return false;
                if (challenge.answer() == NSURLAuthenticationChallenge::Answer::Credential)
                {
                    // Copied into the transfer, since the challenge is gone when Run() starts the
                    // next attempt.
                    nextCredential = challenge.credential();
                    nextAuthScheme = SchemeOf(*asked);
                    outcome = Outcome::RetryWithCredential;
                    return false;
                }
                if (challenge.answer() == NSURLAuthenticationChallenge::Answer::Cancel)
                {
                    failure = NSURLErrorUserCancelledAuthentication;
                    outcome = Outcome::Failed;
                    return false;
                }
                // The default handling without a stored credential: the
                // challenge response itself is the answer.
            }
        }
        // Built ahead of the redirect test because the delegate receives it either way: beside the
        // proposed request, or as the final response.
        auto response = std::make_shared<const NSHTTPURLResponse>(request.URL(), status, fields, AnnouncedLength());
        const std::string* location = FindField(fields, "Location");
        // 304 is an answer and 306 is unused: neither is followed.
        if (status >= 300 && status <= 308 && status != 304 && status != 306 && location != nullptr)
        {
            if (std::optional<std::string> target = ResolveLocation(url, *location))
            {
                // Starting from a copy keeps what is not replaced below: a POST answered by 307 or
                // 308 is proposed again with its method and body.
                NSMutableURLRequest proposed = request;
                proposed.setURL(NSURL::URLWithString(*target));
                // A POST answered by 301, 302 or 303 is followed as a GET without its body.
                if (status == 303 || ((status == 301 || status == 302) && EqualsIgnoringCase(request.HTTPMethod(), "POST")))
                {
                    // A 303 does this whatever the method was; a PUT answered by 301 or 302 stays
                    // a PUT with its body.
                    proposed.setHTTPMethod("GET");
                    proposed.setHTTPBody({});
                }
                std::optional<NSMutableURLRequest> follow;
                // The delegate may return the proposal, a changed request or nothing. With
                // nothing, the redirect itself is delivered as the response and its body follows.
                if (!Dispatch([&](NSURLConnectionDataDelegate& d) { follow = d.willSendRequest(connection, proposed, response); }))
                    return false;
                if (follow)
                {
                    nextRequest = std::move(*follow);
                    outcome = Outcome::Follow;
                    return false;
                }
            }
        }
        responseDelivered = true;
        return Dispatch([&](NSURLConnectionDataDelegate& d) { d.didReceiveResponse(connection, response); });
    }

    bool HeaderLine(const char* line, size_t length)
    {
        // A file has no HTTP head; its response is made by DeliverFileResponse().
        if (isFile)
            return true;
        if (length >= 5 && std::memcmp(line, "HTTP/", 5) == 0)
        {
            // One attempt can read several heads. The next status line ends the skipped body of a
            // passed-over challenge.
            skippingBody = false;
            // A new head: an interim 1xx one is read and dropped.
            status = 0;
            fields.clear();
            const char* space = static_cast<const char*>(std::memchr(line, ' ', length));
            // In "HTTP/1.1 404 Not Found" the number is read after the first space and stops at
            // the second, giving 404. Without a space the status stays 0.
            if (space != nullptr)
                status = std::strtoll(space + 1, nullptr, 10);
            return true;
        }
        const std::string text = Trimmed(line, line + length);
        if (text.empty())
        {
            // The blank line of an interim head delivers nothing; the final head follows and
            // starts over.
            if (status >= 100 && status < 200)
                return true;
            return EndOfHead();
        }
        // The first colon splits, so a value may hold colons of its own. A line without one is
        // passed over.
        const size_t colon = text.find(':');
        if (colon != std::string::npos)
            AddField(fields, Trimmed(text.data(), text.data() + colon), Trimmed(text.data() + colon + 1, text.data() + text.size()));
        return true;
    }

    bool Data(const char* bytes, size_t length)
    {
        // Reported as taken, since refusing the bytes would abort the transfer that is about to
        // repeat the request.
        if (skippingBody)
            return true;
        // For a file the response goes out just before the first bytes.
        if (!responseDelivered && !DeliverFileResponse())
            return false;
        return Dispatch([&](NSURLConnectionDataDelegate& d) { d.didReceiveData(connection, bytes, length); });
    }

    bool Progress(curl_off_t uploadTotal, curl_off_t uploadNow)
    {
        // libcurl calls this during quiet periods too, so a cancel is noticed even when no data
        // arrives.
        if (connection.isCancelled())
            return false;
        if (uploadNow > 0 && uploadNow != lastBodyBytes)
        {
            // libcurl gives running totals, the delegate wants steps: totals of 100 and then 250
            // are reported as 100 and 150. A repeated total is not reported.
            const int64_t written = lastBodyBytes < 0 ? uploadNow : uploadNow - lastBodyBytes;
            lastBodyBytes = uploadNow;
            return Dispatch([&](NSURLConnectionDataDelegate& d) { d.didSendBodyData(connection, written, uploadNow, uploadTotal); });
        }
        return true;
    }

    static size_t OnHeader(char* line, size_t size, size_t count, void* self)
    {
        // Any count other than the one offered makes libcurl abort, so 0 is the way to stop.
        return static_cast<Transfer*>(self)->HeaderLine(line, size * count) ? size * count : 0;
    }
    static size_t OnWrite(char* bytes, size_t size, size_t count, void* self)
    {
        return static_cast<Transfer*>(self)->Data(bytes, size * count) ? size * count : 0;
    }
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploadNow)
    {
        // Here the sense is reversed: a value other than 0 aborts.
        return static_cast<Transfer*>(self)->Progress(uploadTotal, uploadNow) ? 0 : 1;
    }

    struct curl_slist* MakeHeaderList() const
    {
        struct curl_slist* list = nullptr;
        for (const auto& [name, value] : request.allHTTPHeaderFields())
        {
            // "Name;" is libcurl's way to send a field with an empty value.
            const std::string line = value.empty() ? name + ";" : name + ": " + UnfoldHeaderValue(value);
            // libcurl copies the line, so the temporary may go. Perform() frees the list.
            list = curl_slist_append(list, line.c_str());
        }
        // No 100-continue round trip: the platform sends bodies at once.
        list = curl_slist_append(list, "Expect:");
        return list;
    }

    // Runs the attempt to its end; the result is libcurl's.
    CURLcode Perform()
    {
        const std::optional<NSURL>& target = request.URL();
        // Ends before a handle exists; the outcome stays Running, so Run() reports this result as
        // the failure.
        if (!target)
            return CURLE_URL_MALFORMAT;
        url = target->absoluteString();
        isFile = target->isFileURL();
        isHead = EqualsIgnoringCase(request.HTTPMethod(), "HEAD");
        easy = curl_easy_init();
        if (easy == nullptr)
            return CURLE_OUT_OF_MEMORY;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        // Any other scheme, including one reached by a redirect, fails the attempt.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
        // Loads run on queue threads, where libcurl must not use signals for its timeouts.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // Redirects stay with EndOfHead(), which asks the delegate about each one it can resolve.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        // Without this libcurl never calls OnProgress.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        // The interval is one of silence: no connection, or no byte moved.
        const double interval = request.timeoutInterval() > 0.0 ? request.timeoutInterval() : kDefaultTimeoutSeconds;
        // Whole seconds, cut down: 0.2 becomes 1 and 2.9 becomes 2. The lower bound matters
        // because 0 would select libcurl's default connect timeout and turn the low-speed check
        // off; the upper one keeps the cast within a 32-bit long.
        const long seconds = static_cast<long>(std::clamp(interval, 1.0, 1.0e9));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, seconds);
        // Less than one byte a second over the whole interval ends the transfer as timed out. A
        // slow but moving load may take as long as it needs.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, seconds);

        const std::vector<uint8_t>& body = request.HTTPBody();
        const std::string& method = request.HTTPMethod();
        if (isHead)
        {
            // Tells libcurl to expect no body; sending the word HEAD alone would leave it waiting
            // for the announced one.
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        }
        else if (!body.empty() || EqualsIgnoringCase(method, "POST"))
        {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.empty() ? "" : reinterpret_cast<const char*>(body.data()));
            // libcurl does not copy the body, which stays in the request until the attempt ends.
            // The explicit size lets it hold zero bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            // Post fields imply POST, so a PUT with a body replaces just the method word.
            if (!EqualsIgnoringCase(method, "POST"))
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
        else if (!EqualsIgnoringCase(method, "GET"))
        {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
        struct curl_slist* headers = MakeHeaderList();
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        if (credential != nullptr)
        {
            // Basic goes with the first request; the others after their challenge.
            curl_easy_setopt(easy, CURLOPT_HTTPAUTH, authScheme);
            curl_easy_setopt(easy, CURLOPT_USERNAME, credential->user.c_str());
            curl_easy_setopt(easy, CURLOPT_PASSWORD, credential->password.c_str());
        }

        // The multi handle exists so that cancel() can wake a waiting transfer. It is published
        // under the wake mutex, the only way another thread reaches it.
        CURLM* multi = curl_multi_init();
        {
            std::lock_guard<std::mutex> lock(connection.m_WakeMutex);
            connection.m_Multi = multi;
        }
        curl_multi_add_handle(multi, easy);
        CURLcode result = CURLE_OK;
        int running = 1;
        while (running != 0 && !connection.isCancelled())
        {
            if (curl_multi_perform(multi, &running) != CURLM_OK)
            {
                result = CURLE_OUT_OF_MEMORY;
                break;
            }
            // Sleeps until there is traffic, a wakeup from cancel() or a second has passed. A
            // wakeup sent before the poll makes it return at once, so it is not lost.
            if (running != 0)
                curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        int left = 0;
        // A cancelled loop leaves no finished message and the result stays CURLE_OK, which is why
        // Run() has to test for cancellation before it reads the result.
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE)
                result = message->data.result;
        {
            // Withdrawn before the cleanup, so cancel() cannot wake a freed handle.
            std::lock_guard<std::mutex> lock(connection.m_WakeMutex);
            connection.m_Multi = nullptr;
        }
        // The easy handle leaves the multi handle before either is freed, and the header list goes
        // only after the transfer no longer uses it.
        curl_multi_remove_handle(multi, easy);
        curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
        curl_easy_cleanup(easy);
        easy = nullptr;
        return result;
    }
};

std::shared_ptr<NSURLConnection> NSURLConnection::initWithRequest(const NSMutableURLRequest& request, NSURLConnectionDataDelegate* delegate)
{
    // Shared ownership is required: start() calls shared_from_this().
    return std::shared_ptr<NSURLConnection>(new NSURLConnection(request, delegate));
}

NSURLConnection::NSURLConnection(const NSMutableURLRequest& request, NSURLConnectionDataDelegate* delegate)
    : m_Request(request), m_Delegate(delegate)
{
}

NSURLConnection::~NSURLConnection() = default;

void NSURLConnection::start()
{
    // The exchange lets only the first call through, even when two threads start at once.
    if (m_Started.exchange(true) || m_Queue == nullptr)
        return;
    EnsureCurlGlobalInit();
    // The queued block holds a reference, so the connection lives until Run() returns even if its
    // owner lets go.
    std::shared_ptr<NSURLConnection> self = shared_from_this();
    m_Queue->addOperation([self] { self->Run(); });
}

void NSURLConnection::cancel()
{
    // Set before the wakeup, so the woken loop already sees it.
    m_Cancelled.store(true, std::memory_order_release);
    {
        std::lock_guard<std::mutex> lock(m_WakeMutex);
        if (m_Multi != nullptr)
            curl_multi_wakeup(static_cast<CURLM*>(m_Multi));
    }
    // A delegate call under way on another thread ends before cancel does.
    std::lock_guard<std::recursive_mutex> lock(m_CallbackMutex);
}

void NSURLConnection::Run()
{
    // A copy, as each followed redirect replaces it while m_Request stays as given.
    NSMutableURLRequest request = m_Request;
    std::optional<NSURLCredential> credential;
    long authScheme = CURLAUTH_ANY;
    int authFailures = 0;
    for (;;)
    {
        // A new Transfer each round resets the head, the flags and the probe state. The credential
        // pointer leads into the local optional, which changes only after Perform() has returned.
        Transfer transfer{*this, request, credential ? &*credential : nullptr, authScheme, authFailures};
        const CURLcode result = transfer.Perform();
        // A cancelled load reports neither a failure nor an end.
        if (isCancelled())
            return;
        // Looked at before the result: when a callback stops the transfer on purpose, libcurl
        // reports an error as well.
        switch (transfer.outcome)
        {
            case Transfer::Outcome::RetryWithCredential:
                // A credential already sent and refused counts as a failure.
                authFailures += credential ? 1 : 0;
                credential = transfer.nextCredential;
                authScheme = transfer.nextAuthScheme;
                continue;
            case Transfer::Outcome::Follow:
                request = transfer.nextRequest;
                // The next attempt goes without a credential, and the new address has to ask for
                // one itself.
                credential.reset();
                continue;
            case Transfer::Outcome::Failed:
                transfer.Dispatch([&](NSURLConnectionDataDelegate& d) { d.didFailWithError(*this, transfer.failure, NSURLErrorDescription(transfer.failure)); });
                return;
            case Transfer::Outcome::Running:
                break;
        }
        if (result != CURLE_OK)
        {
            const NSURLErrorCode code = NSURLErrorFromCurlCode(result);
            transfer.Dispatch([&](NSURLConnectionDataDelegate& d) { d.didFailWithError(*this, code, NSURLErrorDescription(code)); });
            return;
        }
        // An empty file delivers no data, so its response is still due before the load is reported
        // as finished.
        if (!transfer.responseDelivered && !transfer.DeliverFileResponse())
            return;
        transfer.Dispatch([&](NSURLConnectionDataDelegate& d) { d.connectionDidFinishLoading(*this); });
        return;
    }
}

bool SetURLLoadingAllocator(const URLLoadingAllocator& allocator)
{
    std::lock_guard<std::mutex> lock(gGlobalInitMutex);
    // Refused after the initialization: libcurl may hold memory from the earlier functions, which
    // the new ones must not free.
    if (gGlobalInitDone)
        return false;
    gAllocator = allocator;
    return true;
}
