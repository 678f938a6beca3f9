// First and Last keep a copy of a row's value, Null included, as Jet does.
// The spread aggregates skip Nulls and use Welford's running mean, which
// stays accurate where summing squares would cancel.
#include "core/data/sqlfunctions/Aggregates.h"

#include "core/data/sqlfunctions/FunctionError.h"
#include "core/data/sqlfunctions/SqlCall.h"

#include <sqlite3.h>

#include <cmath>

namespace tabulon::sqlfn {

namespace {

// Per-group state for jet_first and jet_last. sqlite3_aggregate_context zero-fills it on the first
// request, so value starts null and seen starts false.
struct Picked {
    sqlite3_value* value;
    bool seen;
};

// With keepLatest false the first row's value is kept and later rows return early; with true every
// row overwrites it, so the last row wins. The old copy is freed only after the new copy succeeds,
// so there is one owned copy at a time and a failed copy leaves the old value in place.
void pickStep(sqlite3_context* ctx, sqlite3_value* v, bool keepLatest) {
    auto* p = static_cast<Picked*>(sqlite3_aggregate_context(ctx, sizeof(Picked)));
    if (p == nullptr) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (p->seen && !keepLatest) return;
    sqlite3_value* copy = sqlite3_value_dup(v);
    if (copy == nullptr) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    sqlite3_value_free(p->value);
    p->value = copy;
    p->seen = true;
}

void firstStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    pickStep(ctx, argv[0], false);
}
void lastStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    pickStep(ctx, argv[0], true);
}

// A group with no rows gets Null. Otherwise sqlite3_result_value copies the stored value into the
// result, and the stored copy is then freed and its pointer cleared.
void pickFinal(sqlite3_context* ctx) {
    auto* p = static_cast<Picked*>(sqlite3_aggregate_context(ctx, 0));
    if (p == nullptr || !p->seen) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_value(ctx, p->value);
    sqlite3_value_free(p->value);
    p->value = nullptr;
}

// count, mean and m2 all start at zero from the zero-filled aggregate context.
struct Spread {
    long long count;
    double mean;
    double m2; // sum of squared distances from the mean
};

// Null rows return before the context is allocated, so a group of only Nulls reaches spreadFinal
// with no state. Worked example for 2, 4, 6: the mean goes 2, 3, 4 and m2 goes 0, then
// 0+2*(4-3)=2, then 2+3*(6-4)=8.
void spreadStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, sizeof(Spread)));
    if (s == nullptr) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    double x = 0;
    try {
        // A value that Call cannot read as a number raises Jet's data type mismatch error rather
        // than being skipped.
        x = Call(ctx, argc, argv).number(0);
    } catch (const ArgumentError& e) {
        raiseJetError(ctx, JetErrorCode::DataTypeMismatch, e.what());
        return;
    }
    ++s->count;
    const double delta = x - s->mean;
    s->mean += delta / static_cast<double>(s->count);
    s->m2 += delta * (x - s->mean);
}

enum class SpreadKind { SampleVariance, PopulationVariance, SampleDeviation, PopulationDeviation };

template <SpreadKind kind>
void spreadFinal(sqlite3_context* ctx) {
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, 0));
    const bool sample = kind == SpreadKind::SampleVariance || kind == SpreadKind::SampleDeviation;
    const long long needed = sample ? 2 : 1;
    if (s == nullptr || s->count < needed) {
        sqlite3_result_null(ctx); // Jet gives Null for too few values
        return;
    }
    // Sample kinds divide by count - 1 and population kinds by count. With m2 8 over 3 values, Var
    // is 4, VarP is 8/3 and StDev is 2.
    const double variance = s->m2 / static_cast<double>(sample ? s->count - 1 : s->count);
    const bool deviation =
        kind == SpreadKind::SampleDeviation || kind == SpreadKind::PopulationDeviation;
    sqlite3_result_double(ctx, deviation ? std::sqrt(variance) : variance);
}

} // namespace

// Every aggregate takes one argument. The four spread aggregates share spreadStep and differ only
// in their final function.
void registerAggregates(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "jet_first", 1, flags, nullptr, nullptr, firstStep, pickFinal,
                               nullptr);
    sqlite3_create_function_v2(db, "jet_last", 1, flags, nullptr, nullptr, lastStep, pickFinal,
                               nullptr);
    sqlite3_create_function_v2(db, "jet_var", 1, flags, nullptr, nullptr, spreadStep,
                               spreadFinal<SpreadKind::SampleVariance>, nullptr);
    sqlite3_create_function_v2(db, "jet_varp", 1, flags, nullptr, nullptr, spreadStep,
                               spreadFinal<SpreadKind::PopulationVariance>, nullptr);
    sqlite3_create_function_v2(db, "jet_stdev", 1, flags, nullptr, nullptr, spreadStep,
                               spreadFinal<SpreadKind::SampleDeviation>, nullptr);
    sqlite3_create_function_v2(db, "jet_stdevp", 1, flags, nullptr, nullptr, spreadStep,
                               spreadFinal<SpreadKind::PopulationDeviation>, nullptr);
}

} // namespace tabulon::sqlfn
