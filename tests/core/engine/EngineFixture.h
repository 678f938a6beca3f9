// A fresh native database in a temporary folder, with helpers to fill it.
#pragma once

#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace tabulon::engine::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { db = DBEngine::CreateDatabase(path()); }
    std::string path() const { return dir.file("test.db"); }

    // People: ID, Name, Age, Born; five rows whose names test case and accents.
    void makePeople() {
        db->Execute("CREATE TABLE People (ID COUNTER PRIMARY KEY, Name TEXT(50), Age SHORT, "
                    "Born DATETIME, Notes MEMO)");
        const char* rows[] = {
            "INSERT INTO People (Name, Age, Born) VALUES ('Ann', 30, #1/2/1990#)",
            "INSERT INTO People (Name, Age, Born) VALUES ('Joanne', 41, #3/15/1983#)",
            "INSERT INTO People (Name, Age, Born) VALUES ('O''Brien', 25, #12/31/1999#)",
            "INSERT INTO People (Name, Age, Born) VALUES ('Émile', 52, #7/4/1972#)",
            "INSERT INTO People (Name, Age, Born, Notes) VALUES (Null, 3, Null, 'no name')",
        };
        for (const char* sql : rows)
            db->Execute(sql);
    }

    ::tabulon::test::TempDir dir;
    std::shared_ptr<Database> db;
};

// The Jet number an action raises, or 0 when it raises nothing.
inline int errorNumberOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const JetError& e) {
        return e.number();
    }
    return 0;
}

} // namespace tabulon::engine::test
