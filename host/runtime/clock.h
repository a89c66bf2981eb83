#pragma once
// The one clock behind every wait of the headless host (sleeps, timers,
// polling of outside programs). Tests install a manual clock so that runs
// which wait seconds in the real host finish at once.
#include <cstdint>

namespace host {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary fixed start.
    virtual std::int64_t NowMs() = 0;
    virtual void SleepMs(std::int64_t ms) = 0;
};

// Real time; waits are multiplied by the scale (1.0 = as asked).
class SystemClock : public Clock {
public:
    explicit SystemClock(double scale = 1.0) : m_scale(scale) {}
    std::int64_t NowMs() override;
    void SleepMs(std::int64_t ms) override;

private:
    double m_scale;
};

// Time that moves only when someone sleeps or calls Advance.
class ManualClock : public Clock {
public:
    std::int64_t NowMs() override { return m_now; }
    void SleepMs(std::int64_t ms) override { if (ms > 0) m_now += ms; }
    void Advance(std::int64_t ms) { m_now += ms; }

private:
    std::int64_t m_now = 0;
};

Clock& GetClock();
// Installs a clock (not owned); null restores the system clock.
void SetClock(Clock* clock);

// Installs a clock for the lifetime of the object.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) { SetClock(&clock); }
    ~ScopedClock() { SetClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace host
