/*
 * Keeps one process-wide clock pointer that callers reach through GetClock, falling back to a
 * real-time SystemClock while none is installed.
 */
#include "runtime/clock.h"

#include <chrono>
#include <thread>

namespace host {

namespace {

Clock*& Installed() {
    static Clock* clock = nullptr;
    return clock;
}

}  // namespace

std::int64_t SystemClock::NowMs() {
    using namespace std::chrono;
    auto sinceStart = steady_clock::now().time_since_epoch();
    // Divides by the scale that SleepMs multiplies by, so elapsed time matches what was asked: at
    // 0.1, SleepMs(1000) blocks about 100 ms and NowMs moves about 1000.
    return static_cast<std::int64_t>(static_cast<double>(duration_cast<milliseconds>(sinceStart).count()) /
                                     (m_scale > 0 ? m_scale : 1.0));
}

void SystemClock::SleepMs(std::int64_t ms) {
    if (ms <= 0) return;
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<std::int64_t>(static_cast<double>(ms) * 1000.0 * m_scale)));
}

Clock& GetClock() {
    static SystemClock system;
    Clock* clock = Installed();
    return clock ? *clock : system;
}

void SetClock(Clock* clock) { Installed() = clock; }

}  // namespace host
