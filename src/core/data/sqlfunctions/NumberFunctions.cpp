// VBA's arithmetic functions. Whole numbers stay whole where VBA keeps the
// argument's type (Int, Fix, Abs, Round), so Int(7) is 7, not 7.0.
#include "core/data/sqlfunctions/SqlCall.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <random>

namespace tabulon::sqlfn {

namespace {

// Int and Fix: a whole number is already its own answer.
template <double (*op)(double)>
void wholePart(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    if (c.isInteger(0)) return c.setValue(c.raw(0));
    c.setDouble(op(c.number(0)));
}

void absolute(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    if (c.isInteger(0)) {
        const std::int64_t v = sqlite3_value_int64(c.raw(0));
        if (v != std::numeric_limits<std::int64_t>::min()) return c.setInt(v < 0 ? -v : v);
    }
    c.setDouble(std::fabs(c.number(0)));
}

void sgn(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    const double v = c.number(0);
    c.setInt(v > 0 ? 1 : v < 0 ? -1 : 0);
}

// The functions VBA refuses for some arguments: domain says which are fine.
template <double (*op)(double), bool (*domain)(double)>
void checked(const Call& c) {
    if (c.isNull(0)) return c.setNull();
    const double v = c.number(0);
    if (!domain(v)) mismatch(doubleText(v) + " is outside the function's range");
    c.setDouble(op(v));
}

bool anyNumber(double) {
    return true;
}
bool notNegative(double v) {
    return v >= 0;
}
bool positive(double v) {
    return v > 0;
}
bool expFits(double v) {
    return v <= 709.782712893384;
}

double sqrtOf(double v) {
    return std::sqrt(v);
}
double expOf(double v) {
    return std::exp(v);
}
double logOf(double v) {
    return std::log(v);
}
double sinOf(double v) {
    return std::sin(v);
}
double cosOf(double v) {
    return std::cos(v);
}
double tanOf(double v) {
    return std::tan(v);
}
double atnOf(double v) {
    return std::atan(v);
}
double floorOf(double v) {
    return std::floor(v);
}
double truncOf(double v) {
    return std::trunc(v);
}

// Round(x[, places]): half to even, as VBA rounds.
void round(const Call& c) {
    const std::int64_t places = c.wholeOr(1, 0);
    if (places < 0 || places > 22) mismatch("decimal places must be 0 to 22");
    if (c.isNull(0)) return c.setNull();
    if (c.isInteger(0)) return c.setValue(c.raw(0));
    const double v = c.number(0);
    const double scale = std::pow(10.0, static_cast<double>(places));
    const double scaled = v * scale;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4.5e15) return c.setDouble(v);
    c.setDouble(std::nearbyint(scaled) / scale);
}

// Rnd: a new number, Rnd(0) the last one again, Rnd(negative) the same
// number for the same argument.
void rnd(const Call& c) {
    static std::mutex guard;
    static std::mt19937_64 engine{std::random_device{}()};
    static double last = 0.0;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double n = c.has(0) && !c.isNull(0) ? c.number(0) : 1.0;
    std::lock_guard lock(guard);
    if (n < 0) {
        std::mt19937_64 seeded(static_cast<std::uint64_t>(std::llround(n * 1000.0)));
        last = unit(seeded);
    } else if (n > 0) {
        last = unit(engine);
    }
    c.setDouble(last);
}

// Partition(number, start, stop, interval): "lower:upper" of the range that
// holds number, both sides padded with leading spaces to the width of
// stop + 1 so that the texts sort as the ranges do.
void partition(const Call& c) {
    if (c.anyNull()) return c.setNull();
    auto whole = [&](int i) { return static_cast<long long>(std::nearbyint(c.number(i))); };
    const long long n = whole(0), start = whole(1), stop = whole(2), interval = whole(3);
    if (start < 0 || stop <= start || interval < 1)
        mismatch("Partition needs start of 0 or more, stop greater than start and an interval "
                 "of 1 or more");
    const std::size_t width = std::to_string(stop + 1).size();
    auto padded = [&](std::string s) {
        return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
    };
    std::string lower, upper;
    if (n < start) {
        upper = std::to_string(start - 1);
    } else if (n > stop) {
        lower = std::to_string(stop + 1);
    } else if (interval == 1) {
        lower = upper = std::to_string(n);
    } else {
        const long long low = start + (n - start) / interval * interval;
        lower = std::to_string(low);
        upper = std::to_string(std::min(low + interval - 1, stop));
    }
    c.setText(padded(lower) + ":" + padded(upper));
}

constexpr ScalarFunction kNumberFunctions[] = {
    {"jet_partition", 4, 4, partition},
    {"jet_int", 1, 1, wholePart<floorOf>},
    {"jet_fix", 1, 1, wholePart<truncOf>},
    {"jet_abs", 1, 1, absolute},
    {"jet_sgn", 1, 1, sgn},
    {"jet_sqr", 1, 1, checked<sqrtOf, notNegative>},
    {"jet_round", 1, 2, round},
    {"jet_exp", 1, 1, checked<expOf, expFits>},
    {"jet_log", 1, 1, checked<logOf, positive>},
    {"jet_sin", 1, 1, checked<sinOf, anyNumber>},
    {"jet_cos", 1, 1, checked<cosOf, anyNumber>},
    {"jet_tan", 1, 1, checked<tanOf, anyNumber>},
    {"jet_atn", 1, 1, checked<atnOf, anyNumber>},
    {"jet_rnd", 0, 1, rnd, false},
};

} // namespace

std::span<const ScalarFunction> numberFunctions() {
    return kNumberFunctions;
}

} // namespace tabulon::sqlfn
