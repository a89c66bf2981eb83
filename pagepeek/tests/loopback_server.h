#pragma once
// A small HTTP server on 127.0.0.1 for the browser tests: answers every GET
// with the page it was given and records the paths asked for. It runs on a
// thread of its own until destroyed.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pagepeek::testing {

class LoopbackServer {
public:
    explicit LoopbackServer(std::string page);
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
    std::thread m_thread;
};

}  // namespace pagepeek::testing
