/*
 * Serves HTTP from one background thread that takes connections one after the other, so a delayed
 * reply also holds up the requests behind it. The constructor has the port ready before the thread
 * starts; the test thread then adds routes and reads the recorded paths under the same mutex the
 * server thread uses. The atomic stop flag ends both the accept loop and a running delay.
 */
#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace pagepeek::testing {

LoopbackServer::LoopbackServer(std::string page) : m_page(std::move(page)) {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0) throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, so tests running side by side do not collide;
    // getsockname below reads back which it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_listener, 16) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor does not run when the constructor throws, so the socket is closed here.
        close(m_listener);
        throw std::runtime_error("bind");
    }
    m_port = ntohs(address.sin_port);
    // Started last, because Serve uses the listener at once.
    m_thread = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
    m_stop = true;
    // The thread must be finished before the listener is closed, as Serve still polls it. Joining
    // can take a moment, while a poll or a read of a request runs out.
    m_thread.join();
    close(m_listener);
}

std::string LoopbackServer::Address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LoopbackServer::Route(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces an earlier reply for the path and applies to requests looked up from now on.
    m_routes[path] = std::move(reply);
}

std::vector<std::string> LoopbackServer::RequestedPaths() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paths;
}

void LoopbackServer::Serve() {
    while (!m_stop) {
        pollfd listener{m_listener, POLLIN, 0};
        // The 50 ms limit is what lets the loop notice m_stop when no one connects.
        if (poll(&listener, 1, 50) <= 0) continue;
        // Close-on-exec keeps programs started by the test process from inheriting the connection
        // and holding it open.
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        Answer(connection);
        close(connection);
    }
}

// Returns without a reply when the request is late, broken off or malformed; Serve closes the
// connection in each case.
void LoopbackServer::Answer(int connection) {
    std::string request;
    char buffer[4096];
    // Reads the request head, waiting at most a second for it.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd in{connection, POLLIN, 0};
        if (poll(&in, 1, 1000) <= 0) return;
        const ssize_t got = read(connection, buffer, sizeof buffer);
        if (got <= 0) return;
        request.append(buffer, static_cast<size_t>(got));
    }
    // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from 4,
    // "/a". A query string stays part of it, for routes and for the record.
    const size_t pathStart = request.find(' ');
    const size_t pathEnd = pathStart == std::string::npos ? pathStart : request.find(' ', pathStart + 1);
    if (pathEnd == std::string::npos) return;
    const std::string path = request.substr(pathStart + 1, pathEnd - pathStart - 1);
    Reply reply{m_page, {}, std::chrono::milliseconds(0)};
    bool routed = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paths.push_back(path);
        // The reply is copied so that the lock is free again before the delay; otherwise Route and
        // RequestedPaths would block for that long.
        if (auto it = m_routes.find(path); it != m_routes.end()) reply = it->second, routed = true;
    }
    const auto due = std::chrono::steady_clock::now() + reply.delay;
    while (!m_stop && std::chrono::steady_clock::now() < due) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Browsers ask for an icon on their own; unless a test routes that path, it gets an empty 404
    // instead of the page. The request is recorded all the same.
    const bool isPage = routed || path.find("favicon") == std::string::npos;
    const std::string body = isPage ? reply.body : std::string();
    const char* status = !isPage ? "404 Not Found" : reply.location.empty() ? "200 OK" : "302 Found";
    const std::string location = reply.location.empty() ? "" : "Location: " + reply.location + "\r\n";
    const std::string response = std::string("HTTP/1.0 ") + status + "\r\n" + location +
                                 "Content-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\n\r\n" + body;
    size_t sent = 0;
    while (sent < response.size()) {
        // send may take only part of the response, hence the loop. MSG_NOSIGNAL turns a client
        // that has hung up into an error return instead of a SIGPIPE that would end the test
        // process.
        const ssize_t wrote = send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) return;
        sent += static_cast<size_t>(wrote);
    }
}

}  // namespace pagepeek::testing
