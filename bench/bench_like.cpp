// jet_like against SQLite's own LIKE over a million generated names in an
// in-memory table: the query window's CONTAINS search, '*ann*' and '%ann%'.
// Prints each query's time and the match counts, which must agree.
#include "core/data/sqlfunctions/JetSqlFunctions.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <random>
#include <string>

namespace {

// Number of generated rows; countMatches also uses it for SetItemsProcessed, so the
// items-per-second figure counts rows scanned by one query.
constexpr int kRows = 1'000'000;

// Builds the table once, on the first call, through a function-local static, and every benchmark
// shares it. countMatches calls this before its timed loop, so building the million rows is never
// timed.
sqlite3* namesDatabase() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        // jet_like has to be registered on this connection before any benchmark statement that
        // calls it is prepared.
        tabulon::registerJetSqlFunctions(d);
        sqlite3_exec(d, "CREATE TABLE people(name TEXT)", nullptr, nullptr, nullptr);
        const char* first[] = {"Ann",   "Joanne", "Bob", "Maria",  "Émile", "Zoë",
                               "Peter", "Hannah", "Li",  "Ólafur", "Sven",  "Catherine"};
        const char* last[] = {"Smith",  "Jansen",   "Müller", "Brannigan", "Novak",
                              "Garcia", "Kowalski", "Tanner", "Dubois",    "Okafor"};
        // A fixed seed gives the same names, and so the same match counts, on every run.
        std::mt19937 random(42);
        // Without one explicit transaction, SQLite would commit each of the million inserts on its
        // own.
        sqlite3_exec(d, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(d, "INSERT INTO people VALUES (?)", -1, &insert, nullptr);
        for (int i = 0; i < kRows; ++i) {
            // First name, last name and a number from 0 to 9999, joined by spaces.
            const std::string name = std::string(first[random() % std::size(first)]) + " " +
                                     last[random() % std::size(last)] + " " +
                                     std::to_string(random() % 10000);
            // SQLITE_TRANSIENT makes SQLite copy the text, because name is destroyed at the end of
            // each pass.
            sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(d, "COMMIT", nullptr, nullptr, nullptr);
        return d;
    }();
    return db;
}

// Prepared once, outside the timed loop. Each iteration steps to the single count row, reads it
// and resets. matches keeps the last iteration's count for the counter, so jet_like and LIKE can
// be compared.
void countMatches(benchmark::State& state, const char* sql) {
    sqlite3* db = namesDatabase();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::int64_t matches = 0;
    for (auto _ : state) {
        sqlite3_step(stmt);
        matches = sqlite3_column_int64(stmt, 0);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    state.counters["matches"] = static_cast<double>(matches);
    // For example, 5 iterations give 5,000,000 rows processed.
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_JetLikeContains(benchmark::State& state) {
    countMatches(state, "SELECT count(*) FROM people WHERE jet_like(name, '*ann*')");
}
void BM_SqliteLikeContains(benchmark::State& state) {
    countMatches(state, "SELECT count(*) FROM people WHERE name LIKE '%ann%'");
}
void BM_JetLikePrefix(benchmark::State& state) {
    countMatches(state, "SELECT count(*) FROM people WHERE jet_like(name, 'jo*')");
}
void BM_SqliteLikePrefix(benchmark::State& state) {
    countMatches(state, "SELECT count(*) FROM people WHERE name LIKE 'jo%'");
}
void BM_JetLikeGeneral(benchmark::State& state) {
    countMatches(state, "SELECT count(*) FROM people WHERE jet_like(name, '*[st]?n*#')");
}
void BM_JetLikeUnicode(benchmark::State& state) {
    // The pattern is in upper case with an accented letter. SQLite's built-in LIKE folds case only
    // for ASCII letters, so this one has no LIKE pair.
    countMatches(state, "SELECT count(*) FROM people WHERE jet_like(name, '*ÉMILE*')");
}

BENCHMARK(BM_JetLikeContains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteLikeContains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JetLikePrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteLikePrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JetLikeGeneral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JetLikeUnicode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
