#include "core/base/Clock.h"

#include <algorithm>
#include <atomic>
#include <ctime>

namespace tabulon {

namespace {

class SystemClock final : public Clock {
public:
    LocalTime now() const override { return localTimeOf(std::chrono::system_clock::now()); }
};

const SystemClock g_systemClock;
std::atomic<const Clock*> g_clock{&g_systemClock};

} // namespace

// C++20's time zone database is not in every standard library yet, so the
// local time comes from the C library.
LocalTime localTimeOf(std::chrono::system_clock::time_point moment) {
    using namespace std::chrono;
    const auto utc = floor<milliseconds>(moment);
    const std::time_t whole = system_clock::to_time_t(floor<seconds>(utc));
    std::tm local{};
    localtime_r(&whole, &local);
    const local_days day{year(local.tm_year + 1900) / (local.tm_mon + 1) / local.tm_mday};
    // A leap second (tm_sec 60) is shown as the second before it.
    return LocalTime{day + hours(local.tm_hour) + minutes(local.tm_min) +
                     seconds(std::min(local.tm_sec, 59)) + (utc - floor<seconds>(utc))};
}

const Clock& wallClock() {
    return *g_clock.load(std::memory_order_acquire);
}

ClockOverride::ClockOverride(const Clock& clock)
    : m_previous(g_clock.exchange(&clock, std::memory_order_acq_rel)) {}

ClockOverride::~ClockOverride() {
    g_clock.store(m_previous, std::memory_order_release);
}

} // namespace tabulon
