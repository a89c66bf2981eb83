#pragma once
// A small HTTP server on 127.0.0.1 for the browser tests: answers every GET
// with the page it was given, or with the reply routed to its path, and
// records the paths asked for. It runs on a thread of its own until destroyed.
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pagepeek::testing {

// A reply of its own for one path: a page, or a redirect when location is
// given; sent after the delay (a slow server), which the server's end cuts short.
struct Reply {
    std::string body;
    std::string location;
    std::chrono::milliseconds delay{0};
};

class LoopbackServer {
public:
    explicit LoopbackServer(std::string page);
    void Route(const std::string& path, Reply reply);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return m_port; }
    std::string Address(const std::string& path) const;
    std::vector<std::string> RequestedPaths() const;

private:
    void Serve();
    void Answer(int connection);

    std::string m_page;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_paths;
    std::map<std::string, Reply> m_routes;
    std::thread m_thread;
};

}  // namespace pagepeek::testing
