// The one place the program reads the wall clock (Now(), Date(), Time(), the
// catalog's creation dates, the error log), so tests can fix the time
// instead of depending on when they run.
#pragma once

#include <chrono>

namespace tabulon {

// Local wall time to the millisecond, as Jet's Now() reads it.
using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

// A moment in the local time of the system's time zone.
LocalTime localTimeOf(std::chrono::system_clock::time_point moment);

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime now() const = 0;
};

// The clock in use: the system's local time unless a ClockOverride is alive.
const Clock& wallClock();

// A clock that shows the time it is given.
class FixedClock final : public Clock {
public:
    explicit FixedClock(LocalTime time) : m_time(time) {}
    LocalTime now() const override { return m_time; }
    void set(LocalTime time) { m_time = time; }

private:
    LocalTime m_time;
};

// Puts another clock in use for this object's life (tests); overrides nest.
class ClockOverride {
public:
    explicit ClockOverride(const Clock& clock);
    ~ClockOverride();
    ClockOverride(const ClockOverride&) = delete;
    ClockOverride& operator=(const ClockOverride&) = delete;

private:
    const Clock* m_previous;
};

} // namespace tabulon
