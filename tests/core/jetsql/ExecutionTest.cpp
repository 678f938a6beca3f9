// Runs translated statements on SQLite with the Jet runtime registered, on a
// small copy of the fake schema, and checks the answers Jet would give.
#include "FakeSchema.h"

#include "core/data/sqlfunctions/JetSqlFunctions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tabulon::jetsql {
namespace {

// Each test starts from a fresh in-memory database holding People and Orders, so the changes made
// by the action tests never reach another test.
class Execution : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        // The translated SQL calls jet_ functions and the JETNOCASE collation, which must exist on
        // this connection before any statement using them is prepared.
        registerJetSqlFunctions(m_db);
        // The rows carry the edge cases. Person 3 has no Born date and person 4 has no Name. bob
        // is lower case and the only minor, Ann owns two orders, and 'pen' and 'Pen' differ only
        // in case.
        exec(R"(CREATE TABLE People (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(50),
                    Age LONG, Born DATETIME);
                CREATE TABLE Orders (ID LONG, PersonID LONG, Name TEXT(50), Amount CURRENCY,
                    Date DATETIME);
                INSERT INTO People VALUES (1, 'Ann', 33, '1990-01-02 00:00:00'),
                    (2, 'bob', 17, '2008-05-06 00:00:00'), (3, 'O''Brien', 70, NULL),
                    (4, NULL, 40, '1984-03-04 00:00:00');
                INSERT INTO Orders VALUES (10, 1, 'pen', 2.5, '2020-01-01 10:00:00'),
                    (11, 1, 'ink', 7.25, '2020-02-01 00:00:00'),
                    (12, 3, 'Pen', 1, '2021-01-01 00:00:00');)");
    }
    void TearDown() override { sqlite3_close(m_db); }

    // Runs statements that return no rows; a fatal assertion here ends only this helper, not the
    // calling test.
    void exec(const std::string& sql) {
        char* error = nullptr;
        int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error);
        // The message is copied before sqlite3_free releases it.
        std::string message = error ? error : "";
        sqlite3_free(error);
        ASSERT_EQ(rc, SQLITE_OK) << message << "\n" << sql;
    }

    // The first column of every row, as text ("NULL" for Null), parameters bound in order.
    std::vector<std::string> column(const std::string& jet,
                                    const std::vector<std::string>& params = {}) {
        // A JetError thrown by translation escapes the test, which gtest reports as a failure.
        Translation t = translate(jet, m_schema);
        sqlite3_stmt* st = nullptr;
        std::vector<std::string> out;
        // A failed prepare records SQLite's message with the SQL and yields no rows, so the
        // caller's comparison fails as well.
        if (sqlite3_prepare_v2(m_db, t.sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(m_db) << "\n" << t.sql;
            return out;
        }
        // SQLite numbers parameters from 1; SQLITE_TRANSIENT makes SQLite keep its own copy of
        // each bound string.
        for (std::size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(st, static_cast<int>(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* v = sqlite3_column_text(st, 0);
            // sqlite3_column_text returns a null pointer for a Null value, which is shown as the
            // text NULL.
            out.push_back(v ? reinterpret_cast<const char*>(v) : "NULL");
        }
        sqlite3_finalize(st);
        return out;
    }

    sqlite3* m_db = nullptr;
    testing::FakeSchema m_schema;
};

using Rows = std::vector<std::string>;

TEST_F(Execution, GeneratedCriteriaFindTheRightRows) {
    // *ANN* matches Ann because Like ignores case, and = 'BOB' finds bob for the same reason.
    EXPECT_EQ(column("Select * From People Where  ([People].[Name] like '*ANN*') ;"), Rows{"1"});
    EXPECT_EQ(column("Select * From People Where  ([People].[Name] = 'BOB')  and "
                     "([People].[Age] > 10) ;"),
              Rows{"2"});
    EXPECT_EQ(column("Select  *  From [People]  Where  ([People].[Name] = 'O''Brien') ;"),
              Rows{"3"});
    EXPECT_EQ(column("Select  *  From [People]  Where  ([People].[Born] = #1/2/1990#) ;"),
              Rows{"1"});
    EXPECT_EQ(column("Select * From People Where  IsNull([People].[Name] ) ;"), Rows{"4"});
    // 3, not 4, because person 4's Null Name is not counted.
    EXPECT_EQ(column("Select  Count([People].Name)   From People ;"), Rows{"3"});
}

TEST_F(Execution, ValuesComeOutAsJetShowsThem) {
    // Comparisons and Like read -1/0 in a select list; & skips Null.
    EXPECT_EQ(column("SELECT Age > 30 FROM People ORDER BY ID"), (Rows{"-1", "0", "-1", "-1"}));
    EXPECT_EQ(column("SELECT Name Like 'b*' FROM People WHERE ID = 2"), Rows{"-1"});
    // Person 4's Null Name joined with '!' gives just "!" instead of Null.
    EXPECT_EQ(column("SELECT Name & '!' FROM People ORDER BY ID"),
              (Rows{"Ann!", "bob!", "O'Brien!", "!"}));
    EXPECT_EQ(column("SELECT IIf(Age >= 18, 'adult', 'minor') FROM People WHERE ID <= 2 "
                     "ORDER BY ID"),
              (Rows{"adult", "minor"}));
    EXPECT_EQ(column("SELECT Nz(Name, '?') FROM People WHERE ID = 4"), Rows{"?"});
    EXPECT_EQ(column("SELECT 7 \\ 2 FROM People WHERE ID = 1"), Rows{"3"});
    EXPECT_EQ(column("SELECT 7 / 2 FROM People WHERE ID = 1"), Rows{"3.5"});
    // Negation binds looser than ^, so this is -(2^2), and it comes back as a real.
    EXPECT_EQ(column("SELECT -2 ^ 2 FROM People WHERE ID = 1"), Rows{"-4.0"});
    EXPECT_EQ(column("SELECT 7 Mod 3 FROM People WHERE ID = 1"), Rows{"1"});
    // 5.5 is rounded to 6 before the remainder is taken, so 6 Mod 2 gives 0.
    EXPECT_EQ(column("SELECT 5.5 Mod 2 FROM People WHERE ID = 1"), Rows{"0"});
    // Adding a number moves a date by that many days. Subtracting 2 below crosses into the
    // previous year, and the difference of two dates is a count of days as a real.
    EXPECT_EQ(column("SELECT Born + 1 FROM People WHERE ID = 1"), Rows{"1990-01-03 00:00:00"});
    EXPECT_EQ(column("SELECT #1/3/1990# - Born FROM People WHERE ID = 1"), Rows{"1.0"});
    EXPECT_EQ(column("SELECT Born - 2 FROM People WHERE ID = 1"), Rows{"1989-12-31 00:00:00"});
}

TEST_F(Execution, TextComparesWithoutCaseAndNumbersKeepTheirOrder) {
    // pen and Pen collapse into one row, leaving two names with ink before pen.
    EXPECT_EQ(column("SELECT DISTINCT Name FROM Orders ORDER BY Name"), (Rows{"ink", "pen"}));
    // 'pen' falls after 'J', so only ink lies in the range.
    EXPECT_EQ(column("SELECT Name FROM Orders WHERE Name Between 'A' And 'J'"), Rows{"ink"});
    // 'PEN' matches both pen (order 10) and Pen (order 12).
    EXPECT_EQ(column("SELECT ID FROM Orders WHERE Name In ('PEN') ORDER BY ID"),
              (Rows{"10", "12"}));
    // Ages sort as numbers, so 70 comes before 40 when descending.
    EXPECT_EQ(column("SELECT Age FROM People ORDER BY Age DESC"), (Rows{"70", "40", "33", "17"}));
}

// Min and Max order text as ORDER BY does, not by the column's own collation.
TEST_F(Execution, AccentedTextSortsWithItsLetterInOrderMinAndMax) {
    exec("INSERT INTO People (ID, Name, Age) VALUES (5, 'Émile', 20), (6, 'emile', 21), "
         "(7, 'Zoë', 22)");
    // emile sorts before Émile even though Émile has the lower ID, so the ID tie-break is never
    // reached and the unaccented spelling goes first.
    EXPECT_EQ(column("SELECT Name FROM People WHERE Name Is Not Null ORDER BY Name, ID"),
              (Rows{"Ann", "bob", "emile", "Émile", "O'Brien", "Zoë"}));
    // Compared by bytes, Émile would be the largest, since its first UTF-8 byte is above every
    // ASCII letter; ordered by letter, O'Brien is the maximum.
    EXPECT_EQ(column("SELECT Max(Name) FROM People WHERE ID <> 7"), Rows{"O'Brien"});
    // By bytes, the minimum of Émile, emile and Zoë would be Zoë, since 'Z' is below 'e'.
    EXPECT_EQ(column("SELECT Min(Name) FROM People WHERE ID > 4"), Rows{"emile"});
    EXPECT_EQ(column("SELECT Max(Name) FROM People WHERE ID > 4"), Rows{"Zoë"});
    // Equality ignores case but not accents, so only emile matches.
    EXPECT_EQ(column("SELECT Count(*) FROM People WHERE Name = 'EMILE'"), Rows{"1"});
    EXPECT_EQ(column("SELECT Max(Age) FROM People"), Rows{"70"});
}

TEST_F(Execution, JoinsGroupsTopAndUnionsRun) {
    // Ann's orders sum to 9.75 and O'Brien's to 1, so Ann comes first when descending.
    EXPECT_EQ(column("SELECT p.Name, Sum(o.Amount) AS Total FROM People AS p INNER JOIN "
                     "Orders AS o ON p.ID = o.PersonID GROUP BY p.Name ORDER BY Sum(o.Amount) "
                     "DESC"),
              (Rows{"Ann", "O'Brien"}));
    // The two lowest ages are bob's 17 and Ann's 33.
    EXPECT_EQ(column("SELECT TOP 2 Name FROM People ORDER BY Age"), (Rows{"bob", "Ann"}));
    // pen and ink both have PersonID 1 and tie for first, so TOP 1 returns both; their order is
    // not fixed, so they are sorted before comparing.
    Rows tied = column("SELECT TOP 1 Name FROM Orders ORDER BY PersonID");
    std::sort(tied.begin(), tied.end());
    EXPECT_EQ(tied, (Rows{"ink", "pen"}));
    // Ann has two orders but is one row of People.
    EXPECT_EQ(column("SELECT DISTINCTROW People.Name FROM People INNER JOIN Orders ON "
                     "People.ID = Orders.PersonID ORDER BY People.Name"),
              (Rows{"Ann", "O'Brien"}));
    // Here each order is its own row, so all three names remain, in order ID sequence.
    EXPECT_EQ(column("SELECT DISTINCTROW Orders.Name FROM People INNER JOIN Orders ON "
                     "People.ID = Orders.PersonID ORDER BY Orders.ID"),
              (Rows{"pen", "ink", "Pen"}));
    // Half of four people is two rows.
    EXPECT_EQ(column("SELECT TOP 50 PERCENT Name FROM People ORDER BY Age"), (Rows{"bob", "Ann"}));
    // "pen" and "Pen" are one row to Jet; which spelling survives is not defined.
    Rows names = column("SELECT Name FROM Orders UNION SELECT Name FROM People WHERE ID < 3 "
                        "ORDER BY Name");
    // Folding case removes the spelling that is not defined before comparing.
    for (auto& n : names)
        n = foldCase(n);
    EXPECT_EQ(names, (Rows{"ann", "bob", "ink", "pen"}));
    EXPECT_EQ(column("SELECT Name FROM People AS p WHERE Exists (SELECT * FROM Orders o WHERE "
                     "o.PersonID = p.ID) ORDER BY Name"),
              (Rows{"Ann", "O'Brien"}));
    // The bound text "35" fills [Min age]. People aged 70 and 40 pass, and person 4's Null Name
    // sorts first.
    EXPECT_EQ(column("SELECT * FROM AskAge ORDER BY Name", {"35"}), (Rows{"NULL", "O'Brien"}));
}

// A stored query read twice is written once and named where it is used, in
// selects, subqueries and the actions that read it.
TEST_F(Execution, StoredQueriesReadTwiceRunFromOneDefinition) {
    // Adults holds people 1, 3 and 4 (ages 33, 70, 40). Joining it to itself on ID keeps one row
    // for each, and Null sorts first.
    EXPECT_EQ(column("SELECT a.Name FROM Adults AS a INNER JOIN Adults AS b ON a.ID = b.ID "
                     "WHERE a.ID IN (SELECT ID FROM Adults) ORDER BY a.Name"),
              (Rows{"NULL", "Ann", "O'Brien"}));
    // AdultOrders has three rows, Ann's two orders and O'Brien's one, and crossing them with three
    // Adults gives 9.
    EXPECT_EQ(column("SELECT Count(*) FROM AdultOrders AS x, Adults"), Rows{"9"});
    exec(translate("SELECT Name INTO Grown FROM Adults WHERE ID IN (SELECT ID FROM Adults)",
                   m_schema)
             .sql);
    // Only bob is not an adult, so three people remain.
    exec(translate("DELETE FROM People WHERE ID NOT IN (SELECT ID FROM Adults)", m_schema).sql);
    EXPECT_EQ(column("SELECT Count(*) FROM People"), Rows{"3"});
}

TEST_F(Execution, TopPercentKeepsItsShareInEveryForm) {
    // Each case pairs the Jet text with the rows expected. 10 percent of four ages is 0.4 rows,
    // which still yields one row. The distinct names ink and pen give one row at 50 percent. The
    // nested case keeps 17 and 33, then the larger of those, 33.
    struct Case {
        const char* jet;
        Rows rows;
    } cases[] = {
        {"SELECT TOP 50 PERCENT Age FROM People ORDER BY Age DESC", {"70", "40"}},
        {"SELECT TOP 10 PERCENT Age FROM People ORDER BY Age", {"17"}},
        {"SELECT DISTINCT TOP 50 PERCENT Name FROM Orders ORDER BY Name", {"ink"}},
        {"SELECT TOP 50 PERCENT Age FROM (SELECT TOP 50 PERCENT Age FROM People ORDER BY Age) "
         "ORDER BY Age DESC",
         {"33"}},
        {"SELECT Count(*) FROM (SELECT TOP 100 PERCENT * FROM Orders)", {"3"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(column(c.jet), c.rows) << c.jet;
}

TEST_F(Execution, RowSqlReadsOneRowBack) {
    Translation t = translate("SELECT Name, Age FROM People WHERE Age > 30", m_schema);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(m_db, t.rowSql.c_str(), -1, &st, nullptr), SQLITE_OK) << t.rowSql;
    // Binds O'Brien's rowid, 3, to the only placeholder.
    sqlite3_bind_int(st, 1, 3);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "O'Brien");
    EXPECT_EQ(sqlite3_column_int(st, 2), 3); // the rowid, last
    sqlite3_finalize(st);
}

TEST_F(Execution, ActionStatementsAndMakeTableRun) {
    // 'ann' matches Ann without regard to case, so her age goes from 33 to 34.
    exec(translate("UPDATE People SET Age = Age + 1 WHERE Name = 'ann'", m_schema).sql);
    EXPECT_EQ(column("SELECT Age FROM People WHERE ID = 1"), Rows{"34"});
    exec(translate("INSERT INTO People (Name, Age, Born) VALUES ('Cy', 5, '2/3/2020')", m_schema)
             .sql);
    // The date text 2/3/2020 is read month first and stored as February 3.
    EXPECT_EQ(column("SELECT Born FROM People WHERE Name = 'cy'"), Rows{"2020-02-03 00:00:00"});
    exec(translate("DELETE * FROM People WHERE Age < 18", m_schema).sql);
    // Before the delete there are five people. bob (17) and Cy (5) are under 18, leaving three.
    EXPECT_EQ(column("SELECT Count(*) FROM People"), Rows{"3"});
    // The make-table and create-table statements only need to run without error.
    exec(translate("SELECT Name, Amount INTO Archive FROM Orders WHERE Amount > 2", m_schema).sql);
    exec(translate("CREATE TABLE Tags (TagID COUNTER PRIMARY KEY, Tag TEXT(20) NOT NULL)", m_schema)
             .sql);
}

} // namespace
} // namespace tabulon::jetsql
