// An in-memory connection with the Jet functions registered, and a way to
// read one expression's result as SQLite's quote() writes it: 'text', 12,
// 1.5, NULL, or "error: <message>" when the statement fails.
#pragma once

#include "core/data/sqlfunctions/JetSqlFunctions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <initializer_list>
#include <string>

namespace tabulon::test {

class SqlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        registerJetSqlFunctions(m_db);
    }
    void TearDown() override { sqlite3_close(m_db); }

    std::string eval(const std::string& expression) {
        return query("SELECT quote(" + expression + ")");
    }

    // The first column of every row, quoted, joined by "|".
    std::string query(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            return std::string("error: ") + sqlite3_errmsg(m_db);
        std::string out;
        int rc = 0;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (!out.empty()) out += "|";
            const auto* text = sqlite3_column_text(stmt, 0);
            out += text ? reinterpret_cast<const char*>(text) : "NULL";
        }
        if (rc != SQLITE_DONE) out = std::string("error: ") + sqlite3_errmsg(m_db);
        sqlite3_finalize(stmt);
        return out;
    }

    void expectAll(std::initializer_list<struct EvalCase> cases);

    void exec(const std::string& sql) {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
    }

    sqlite3* m_db = nullptr;
};

struct EvalCase {
    const char* expression;
    const char* expected;
};

inline void SqlFixture::expectAll(std::initializer_list<EvalCase> cases) {
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
}

} // namespace tabulon::test
