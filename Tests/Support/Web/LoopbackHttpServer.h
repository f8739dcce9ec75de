#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// An HTTP/1.1 server on 127.0.0.1 for the web tests, on a port the system
// picks: scripted routes answer by path, every request received is logged.
// With TLS it serves a self-signed certificate made when it starts, which
// no client trusts. Nothing leaves the machine.
class LoopbackHttpServer
{
public:
    struct Request
    {
        std::string method;
        std::string target;  // path and query, as sent
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        const std::string* Header(const char* name) const;
    };

    // One client connection, for a route to answer on.
    class Connection
    {
    public:
        virtual ~Connection() = default;
        // False once the client has gone.
        virtual bool Send(const void* bytes, size_t length) = 0;
        bool Send(const std::string& text) { return Send(text.data(), text.size()); }
        // Status line, the fields, "Content-Length" for the body, the body.
        bool Respond(int status, const std::vector<std::pair<std::string, std::string>>& fields, const std::string& body);
        // Ends the connection after this answer.
        void Close() { closeAfter = true; }
        bool closeAfter = false;
    };

    using Handler = std::function<void(const Request& request, Connection& connection)>;

    explicit LoopbackHttpServer(bool tls = false);
    ~LoopbackHttpServer();

    // The route for a path (query not included); unrouted paths get 404.
    void Route(const std::string& path, Handler handler);
    // "http://127.0.0.1:<port>" (or https) followed by the path.
    std::string URL(const std::string& pathAndQuery) const;
    uint16_t Port() const { return m_Port; }
    std::vector<Request> Received() const;

private:
    void Accept();
    void Serve(int socket);

    struct TlsContext;
    std::unique_ptr<TlsContext> m_Tls;
    int m_Listener = -1;
    uint16_t m_Port = 0;
    std::atomic<bool> m_Stopping{false};
    mutable std::mutex m_Mutex;
    std::map<std::string, Handler> m_Routes;
    std::vector<Request> m_Received;
    std::vector<std::thread> m_Clients;
    std::vector<int> m_OpenSockets;
    std::thread m_Acceptor;
};
