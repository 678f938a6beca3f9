// Writes a native database with a People table of many made-up rows, for the
// engine benchmarks: bench_make_people FILE [ROWS] (default one million).
#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/engine/DatabaseImpl.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    // An argument starting with '-' (such as --help) gets the usage text instead of becoming a
    // database file with that name.
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: bench_make_people FILE [ROWS]\n");
        return 2;
    }
    // atol gives 0 for text that is not a number, so ROWS of "abc" or a negative count leave
    // People empty.
    const long rows = argc > 2 ? std::atol(argv[2]) : 1000000;
    const auto start = std::chrono::steady_clock::now();
    try {
        auto database = tabulon::engine::DBEngine::CreateDatabase(argv[1]);
        // Rows go straight through the raw SQLite handle, not through the engine's recordsets.
        sqlite3* db = database->impl().db;
        sqlite3_exec(db,
                     "CREATE TABLE People (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(50) "
                     "COLLATE NOCASE, Born DATETIME, Age SHORT, Salary CURRENCY, Active YESNO, "
                     "Notes LONGTEXT COLLATE NOCASE)",
                     nullptr, nullptr, nullptr);
        static constexpr std::array<const char*, 16> first = {
            "Ann",   "Joanne", "Peter", "Émile", "Maria", "John",   "Hannah", "Oscar",
            "Grace", "Zoë",    "Seán",  "Björn", "Chloé", "Ingrid", "Dmitri", "Marianne"};
        static constexpr std::array<const char*, 12> last = {
            "O'Brien", "Smith", "Müller", "García", "Nguyen", "Brown",
            "Dupont",  "Rossi", "Murphy", "López",  "Novák",  "Wright"};
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO People (Name, Born, Age, Salary, Active, Notes) VALUES "
                           "(?1, ?2, ?3, ?4, ?5, ?6)",
                           -1, &insert, nullptr);
        // A 64-bit linear congruential generator with a fixed seed, so each run writes the same
        // rows. It returns the top 31 bits, because the low bits of a power-of-two-modulus LCG
        // repeat with short periods.
        std::uint64_t state = 42;
        auto next = [&] {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            return static_cast<unsigned>(state >> 33);
        };
        char born[32];
        for (long i = 0; i < rows; ++i) {
            const std::string name =
                std::string(first[next() % first.size()]) + " " + last[next() % last.size()];
            // Years run 1940–2004, months 1–12 and days 1–28, so every date exists in every month.
            // The 19 characters fit the 32-byte buffer.
            std::snprintf(born, sizeof born, "%04u-%02u-%02u 00:00:00", 1940 + next() % 65,
                          1 + next() % 12, 1 + next() % 28);
            sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, born, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, static_cast<int>(next() % 90));
            // A whole number of cents from 0 to 19,999,999 becomes 0.00 to 199,999.99.
            sqlite3_bind_double(insert, 4, (next() % 20000000) / 100.0);
            // Active is stored as -1 for yes and 0 for no.
            sqlite3_bind_int(insert, 5, next() % 2 ? -1 : 0);
            // Rows 0, 3, 6 … get the note, so a third of the rows have one and the rest are NULL.
            // SQLITE_STATIC is enough because the literal lives for the whole program.
            if (i % 3)
                sqlite3_bind_null(insert, 6);
            else
                sqlite3_bind_text(insert, 6, "A short note about this person.", -1, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // Runs after COMMIT, so the rows are in the file before it closes.
        database->Close();
    } catch (const tabulon::JetError& e) {
        std::fprintf(stderr, "Error %d: %s\n", e.number(), e.description().c_str());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("wrote %ld rows in %.2f s\n", rows, seconds);
    return 0;
}
