// Every function the translator may write must exist on a connection, with
// exactly the argument counts the function table allows.
#include "SqlFixture.h"

#include "core/data/jetsql/JetFunctions.h"

namespace tabulon::test {
namespace {

using RegistrationTest = SqlFixture;

// Builds "SELECT name(NULL, …)" with the given number of NULLs. Preparing succeeds only if a
// function of that name accepts that many arguments. sqlite3_finalize on a null statement does
// nothing, so a failed prepare needs no special case.
bool prepares(sqlite3* db, std::string_view name, int arguments) {
    std::string sql = "SELECT " + std::string(name) + "(";
    for (int i = 0; i < arguments; ++i)
        sql += i ? ", NULL" : "NULL";
    sql += ")";
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

// Every argument count from minArgs to maxArgs must prepare. Entries of the Function form must
// also refuse one argument fewer and one more. Special entries are skipped. The final check that
// more than 80 entries were seen stops an empty table from passing.
TEST_F(RegistrationTest, EveryTableFunctionHasItsArgumentCounts) {
    int checked = 0;
    for (const auto& f : jetsql::jetFunctions()) {
        if (f.form == jetsql::CallForm::Special) continue;
        SCOPED_TRACE(std::string(f.jetName));
        for (int n = f.minArgs; n <= f.maxArgs; ++n)
            EXPECT_TRUE(prepares(m_db, f.sqliteName, n)) << f.sqliteName << " with " << n;
        if (f.form == jetsql::CallForm::Function) {
            if (f.minArgs > 0) {
                EXPECT_FALSE(prepares(m_db, f.sqliteName, f.minArgs - 1));
            }
            EXPECT_FALSE(prepares(m_db, f.sqliteName, f.maxArgs + 1));
        }
        ++checked;
    }
    EXPECT_GT(checked, 80);
}

TEST_F(RegistrationTest, OperatorHelpersAndLike) {
    for (const char* name : {"jet_concat", "jet_add", "jet_intdiv", "jet_like"})
        EXPECT_TRUE(prepares(m_db, name, 2)) << name;
    EXPECT_TRUE(prepares(m_db, "jet_cstr_date", 1));
}

// The full message is the 3464 prefix, the function name, then the reason.
TEST_F(RegistrationTest, ErrorsCarryTheMismatchNumber) {
    EXPECT_EQ(eval("jet_year('not a date')"), "error: 3464: jet_year: 'not a date' is not a date");
    EXPECT_EQ(eval("jet_left('abc', -1)"), "error: 3464: jet_left: length is negative");
}

} // namespace
} // namespace tabulon::test
