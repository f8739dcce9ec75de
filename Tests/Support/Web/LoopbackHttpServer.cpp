/*
 * Answers HTTP requests on a loopback socket, plain or through OpenSSL. An acceptor thread starts
 * one thread per client, and that thread reads requests in a loop, logs them and calls the handler
 * routed for the path, or sends a 404. The TLS connection replaces only the transfer calls, so
 * parsing and answering are shared. One mutex guards the routes, the log, the client threads and
 * the open sockets. Destruction shuts sockets down to wake blocked threads, then joins them.
 */
#include "Tests/Support/Web/LoopbackHttpServer.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace
{
// A self-signed certificate for 127.0.0.1, valid for a day.
bool MakeSelfSigned(SSL_CTX* context)
{
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* certificate = X509_new();
    if (key == nullptr || certificate == nullptr)
        return false;
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // The issuer is the subject itself and the signing key is the certificate's own. The name is
    // copied here, so its entry has to be added first.
    X509_set_issuer_name(certificate, name);
    const bool signedOk = X509_sign(certificate, key, EVP_sha256()) > 0;
    const bool used = signedOk && SSL_CTX_use_certificate(context, certificate) == 1 && SSL_CTX_use_PrivateKey(context, key) == 1;
    // The context holds its own references to what it accepted, so the local ones are dropped on
    // success and failure alike.
    X509_free(certificate);
    EVP_PKEY_free(key);
    return used;
}

class PlainConnection : public LoopbackHttpServer::Connection
{
public:
    explicit PlainConnection(int socket) : m_Socket(socket) {}
    bool Send(const void* bytes, size_t length) override
    {
        const char* at = static_cast<const char*>(bytes);
        // send may take fewer bytes than asked: if 6 of 10 go out, the next round starts 6 bytes
        // further with 4 left. MSG_NOSIGNAL makes a closed peer an error return instead of a
        // SIGPIPE that would end the process.
        while (length > 0)
        {
            const ssize_t sent = ::send(m_Socket, at, length, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            at += sent;
            length -= static_cast<size_t>(sent);
        }
        return true;
    }
    virtual ssize_t Receive(char* into, size_t capacity) { return ::recv(m_Socket, into, capacity, 0); }

protected:
    int m_Socket;
};

class TlsConnection : public PlainConnection
{
public:
    TlsConnection(int socket, SSL* ssl) : PlainConnection(socket), m_Ssl(ssl) {}
    // Frees the SSL object but leaves the socket open; Serve closes it afterwards.
    ~TlsConnection() override { SSL_free(m_Ssl); }
    bool Send(const void* bytes, size_t length) override
    {
        // Respond sends an empty body with length 0, which SSL_write is not meant to be called
        // with, so that case succeeds without a call.
        return length == 0 || SSL_write(m_Ssl, bytes, static_cast<int>(length)) == static_cast<int>(length);
    }
    ssize_t Receive(char* into, size_t capacity) override { return SSL_read(m_Ssl, into, static_cast<int>(capacity)); }

private:
    SSL* m_Ssl;
};

// Reads one request; false when the client closed or sent nonsense.
bool ReadRequest(PlainConnection& connection, std::string& buffer, LoopbackHttpServer::Request& request)
{
    size_t headEnd;
    // The buffer belongs to the caller and outlives this call: bytes received beyond one request
    // stay in it, so the next head may be found here without receiving anything.
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos)
    {
        char chunk[16384];
        const ssize_t got = connection.Receive(chunk, sizeof(chunk));
        if (got <= 0)
            return false;
        buffer.append(chunk, static_cast<size_t>(got));
    }
    const std::string head = buffer.substr(0, headEnd);
    buffer.erase(0, headEnd + 4);
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t firstSpace = requestLine.find(' ');
    // In "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the method is the first 3 characters
    // and the target the 10 - 3 - 1 = 6 from position 4.
    const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos)
        return false;
    request.method = requestLine.substr(0, firstSpace);
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    // A head with no fields has no line break, so lineEnd is npos and the loop is skipped.
    while (lineEnd != std::string::npos)
    {
        const size_t begin = lineEnd + 2;
        lineEnd = head.find("\r\n", begin);
        const std::string line = head.substr(begin, lineEnd == std::string::npos ? std::string::npos : lineEnd - begin);
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        size_t value = colon + 1;
        while (value < line.size() && line[value] == ' ')
            ++value;
        request.headers.emplace_back(line.substr(0, colon), line.substr(value));
    }
    // Without a Content-Length the length stays 0 and the body is empty.
    size_t length = 0;
    if (const std::string* announced = request.Header("Content-Length"))
        length = std::stoull(*announced);
    while (buffer.size() < length)
    {
        char chunk[16384];
        const ssize_t got = connection.Receive(chunk, sizeof(chunk));
        if (got <= 0)
            return false;
        buffer.append(chunk, static_cast<size_t>(got));
    }
    request.body = buffer.substr(0, length);
    buffer.erase(0, length);
    return true;
}
}

struct LoopbackHttpServer::TlsContext
{
    SSL_CTX* context = nullptr;
    ~TlsContext() { SSL_CTX_free(context); }
};

// Names compare without regard to case and the first match wins. The pointer leads into this
// request's own list, so it lasts no longer than that list stays unchanged.
const std::string* LoopbackHttpServer::Request::Header(const char* name) const
{
    for (const auto& [field, value] : headers)
        if (strcasecmp(field.c_str(), name) == 0)
            return &value;
    return nullptr;
}

bool LoopbackHttpServer::Connection::Respond(int status, const std::vector<std::pair<std::string, std::string>>& fields, const std::string& body)
{
    std::string head = "HTTP/1.1 " + std::to_string(status) + " Status\r\n";
    for (const auto& [name, value] : fields)
        head += name + ": " + value + "\r\n";
    // The length tells the client where the body ends, as the connection may stay open for another
    // request.
    head += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    return Send(head) && Send(body);
}

LoopbackHttpServer::LoopbackHttpServer(bool tls)
{
    if (tls)
    {
        m_Tls = std::make_unique<TlsContext>();
        m_Tls->context = SSL_CTX_new(TLS_server_method());
        MakeSelfSigned(m_Tls->context);
    }
    m_Listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int reuse = 1;
    setsockopt(m_Listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname reads the choice back after the bind, before the
    // acceptor starts.
    address.sin_port = 0;
    ::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(m_Listener, 64);
    socklen_t size = sizeof(address);
    getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &size);
    m_Port = ntohs(address.sin_port);
    m_Acceptor = std::thread([this] { Accept(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The flag goes first, so that a connection accepted during shutdown is closed unserved.
    // Joining the acceptor before the client list is taken means no thread can be added
    // afterwards, and the listener is closed only when nothing can still be accepting on it.
    m_Stopping = true;
    ::shutdown(m_Listener, SHUT_RDWR);
    m_Acceptor.join();
    ::close(m_Listener);
    std::vector<std::thread> clients;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (int socket : m_OpenSockets)
            ::shutdown(socket, SHUT_RDWR);
        // The threads are moved out so that they are joined without the mutex: Serve takes it on
        // its way out, and joining under it would deadlock.
        clients.swap(m_Clients);
    }
    for (std::thread& client : clients)
        client.join();
}

void LoopbackHttpServer::Route(const std::string& path, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Routes[path] = std::move(handler);
}

std::string LoopbackHttpServer::URL(const std::string& pathAndQuery) const
{
    return std::string(m_Tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_Port) + pathAndQuery;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Received() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Received;
}

void LoopbackHttpServer::Accept()
{
    for (;;)
    {
        const int client = ::accept(m_Listener, nullptr, nullptr);
        if (client < 0)
            return;
        if (m_Stopping)
        {
            ::close(client);
            return;
        }
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The socket is listed before its thread starts, so the erase at the end of Serve finds
        // it.
        m_OpenSockets.push_back(client);
        m_Clients.emplace_back([this, client] { Serve(client); });
    }
}

void LoopbackHttpServer::Serve(int socket)
{
    std::unique_ptr<PlainConnection> connection;
    if (m_Tls)
    {
        SSL* ssl = SSL_new(m_Tls->context);
        SSL_set_fd(ssl, socket);
        connection = std::make_unique<TlsConnection>(socket, ssl);
        // A failed handshake drops the connection, which skips the request loop but still reaches
        // the cleanup below.
        if (SSL_accept(ssl) != 1)
            connection.reset();
    }
    else
    {
        connection = std::make_unique<PlainConnection>(socket);
    }
    std::string buffer;
    Request request;
    while (connection && !m_Stopping && ReadRequest(*connection, buffer, request))
    {
        // The handler is copied out and called without the mutex, so it may itself call Route or
        // Received, and other clients are not held up by it.
        Handler route;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Received.push_back(request);
            // "/a?b=1" is looked up as "/a"; with no '?' the find gives npos and the whole target
            // is kept.
            const std::string path = request.target.substr(0, request.target.find('?'));
            if (auto found = m_Routes.find(path); found != m_Routes.end())
                route = found->second;
        }
        if (route)
            route(request, *connection);
        else
            connection->Respond(404, {{"Content-Type", "text/plain"}}, "no route");
        if (connection->closeAfter)
            break;
        // ReadRequest appends to the header list, so a reused request would carry the previous
        // one's fields.
        request = Request();
    }
    // The SSL object goes before its socket. Unlisting and closing happen under one lock, so the
    // destructor cannot shut down a descriptor number that has since been given to something else.
    connection.reset();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_OpenSockets.erase(std::remove(m_OpenSockets.begin(), m_OpenSockets.end(), socket), m_OpenSockets.end());
    ::close(socket);
}
