// Registration of everything translated Jet SQL calls, plus jet_like and the
// JETNOCASE collation, which are registered by hand for speed.
#include "core/data/sqlfunctions/JetSqlFunctions.h"

#include "core/base/CaseFold.h"
#include "core/data/sqlfunctions/Aggregates.h"
#include "core/data/sqlfunctions/FunctionError.h"
#include "core/data/sqlfunctions/LikePattern.h"
#include "core/data/sqlfunctions/SqlCall.h"

#include <sqlite3.h>

namespace tabulon {

namespace {

int compareNoCaseCollation(void*, int lengthA, const void* a, int lengthB, const void* b) {
    return compareFolded(
        std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(lengthA)),
        std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(lengthB)));
}

void deletePattern(void* p) {
    delete static_cast<sqlfn::LikePattern*>(p);
}

std::string_view valueText(sqlite3_value* v, std::string& buffer) {
    if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        buffer = sqlfn::doubleText(sqlite3_value_double(v));
        return buffer;
    }
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_value_bytes(v)))
             : std::string_view();
}

// jet_like(value, pattern): 1 or 0, Null when either is Null. The compiled
// pattern is kept with the statement while the pattern argument is constant.
void jetLike(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string subjectBuffer;
    const std::string_view subject = valueText(argv[0], subjectBuffer);
    if (auto* pattern = static_cast<sqlfn::LikePattern*>(sqlite3_get_auxdata(ctx, 1))) {
        sqlite3_result_int(ctx, pattern->matches(subject) ? 1 : 0);
        return;
    }
    std::string patternBuffer;
    const std::string_view text = valueText(argv[1], patternBuffer);
    std::string whyInvalid;
    auto compiled = sqlfn::LikePattern::compile(text, &whyInvalid);
    if (!compiled) {
        sqlfn::raiseJetError(ctx, JetErrorCode::DataTypeMismatch,
                             "jet_like: invalid pattern '" + std::string(text) +
                                 "': " + whyInvalid);
        return;
    }
    sqlite3_result_int(ctx, compiled->matches(subject) ? 1 : 0);
    // Kept for the next row; SQLite frees it when the statement ends or the
    // pattern changes (at once, if the copy cannot be made).
    if (auto* kept = new (std::nothrow) sqlfn::LikePattern(std::move(*compiled)))
        sqlite3_set_auxdata(ctx, 1, kept, deletePattern);
}

void registerScalars(sqlite3* db, std::span<const sqlfn::ScalarFunction> functions) {
    for (const auto& f : functions) {
        // Only Rnd is not deterministic, and only Rnd has a side effect (it
        // moves the generator): the others are safe in a foreign file's views.
        const int flags =
            SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS : 0);
        for (int n = f.minArgs; n <= f.maxArgs; ++n)
            sqlite3_create_function_v2(db, f.name, n, flags, const_cast<sqlfn::ScalarFunction*>(&f),
                                       sqlfn::runScalar, nullptr, nullptr, nullptr);
    }
}

} // namespace

void registerJetSqlFunctions(sqlite3* db) {
    sqlite3_create_collation_v2(db, "JETNOCASE", SQLITE_UTF8, nullptr, compareNoCaseCollation,
                                nullptr);
    sqlite3_create_function_v2(db, "jet_like", 2,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               jetLike, nullptr, nullptr, nullptr);
    registerScalars(db, sqlfn::textFunctions());
    registerScalars(db, sqlfn::conversionFunctions());
    registerScalars(db, sqlfn::numberFunctions());
    registerScalars(db, sqlfn::dateFunctions());
    registerScalars(db, sqlfn::formatFunctions());
    registerScalars(db, sqlfn::operatorFunctions());
    sqlfn::registerAggregates(db);
}

} // namespace tabulon
