// Statements an Access user writes, run on a converted copy of a real Access
// file. The answers were worked out by hand from mdb-export's listing of the
// file, never from this engine. Table1 of testV2000.mdb holds two rows:
//   A        C  D    G (date, day count)   I (Yes/No)
//   abcdefg  2  222  1974-09-21 (27293)    Yes
//   a        0  0    1981-12-12 (29932)    No
#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/engine/Recordset.h"
#include "core/data/jetfile/HelperProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using namespace tabulon;

namespace {

struct Case {
    const char* jet;
    const char* answer; // rows joined by ';', fields by '|'; unused when error is set
    int error = 0;
};

class JetRules : public ::testing::Test {
protected:
    void SetUp() override {
        if (test::testDataDir().empty()) GTEST_SKIP() << "test data folder absent";
        // The helper's output is a native database: opened directly it is writable.
        const std::string copy = m_dir.file("testV2000.db");
        jetfile::runHelper((test::binaryDir() / "tabulon-jetread").string(),
                           (test::testDataDir() / "testV2000.mdb").string(), copy, nullptr);
        m_db = engine::DBEngine::OpenDatabase(copy);
    }

    std::string answer(const std::string& jet) {
        auto rs = m_db->OpenRecordset(jet, engine::RecordsetType::Snapshot);
        std::string out;
        for (; !rs->EOF_(); rs->MoveNext()) {
            if (!out.empty()) out += ';';
            auto& fields = rs->GetFields();
            for (int i = 0; i < fields.Count(); ++i)
                out += (i ? "|" : "") + fields[i].GetValue().toText();
        }
        return out;
    }

    void expectAll(std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.jet);
            if (!c.error) {
                EXPECT_EQ(answer(c.jet), c.answer);
                continue;
            }
            try {
                answer(c.jet);
                ADD_FAILURE() << "ran without error " << c.error;
            } catch (const JetError& e) {
                EXPECT_EQ(e.number(), c.error) << e.description();
            }
        }
    }

    test::TempDir m_dir;
    std::shared_ptr<engine::Database> m_db;
};

TEST_F(JetRules, ComparisonsAndSumsUseJetsTypes) {
    expectAll({
        // Dates against numbers compare day counts.
        {"SELECT Count(*) FROM Table1 WHERE G >= 28000", "1"},
        {"SELECT A FROM Table1 WHERE G < 29932.5 ORDER BY A", "a;abcdefg"},
        {"SELECT A FROM Table1 WHERE G Between 27000 And 28000", "abcdefg"},
        {"SELECT A FROM Table1 WHERE G In (29932, 1)", "a"},
        {"SELECT A FROM Table1 WHERE G + 1 > 29932", "a"},
        {"SELECT A FROM Table1 WHERE G > '1/1/1980'", "a"},
        {"SELECT A FROM Table1 WHERE G In (SELECT 29932 FROM Table1)", "a"},
        // A number against a text literal, or a date against a text that is
        // no date, is a type mismatch, not an empty answer.
        {"SELECT A FROM Table1 WHERE D = '222'", "", 3464},
        {"SELECT A FROM Table1 WHERE D In (1, '2')", "", 3464},
        {"SELECT A FROM Table1 WHERE G = 'soon'", "", 3464},
        // Yes/No is -1 and 0 in arithmetic and sums.
        {"SELECT Sum(I), Count(*) + Sum(I) FROM Table1", "-1|1"},
        {"SELECT A FROM Table1 WHERE I + 1 = 0", "abcdefg"},
        {"SELECT A FROM Table1 WHERE I = -1", "abcdefg"},
        {"SELECT Sum(G) FROM Table1", "57225"},
    });
}

TEST_F(JetRules, StatementsAccessUsersWrite) {
    expectAll({
        {"SELECT A, Count(*) FROM Table1", "", 3122},
        {"SELECT I, Count(*) FROM Table1 GROUP BY I HAVING A <> ''", "", 3122},
        {"SELECT I, Count(*) FROM Table1 GROUP BY I ORDER BY I", "True|1;False|1"},
        {"SELECT I, Count(*) FROM Table1 GROUP BY I ORDER BY A", "", 3122},
        {"SELECT Year(G), Count(*) FROM Table1 GROUP BY Year(G) ORDER BY Year(G)", "1974|1;1981|1"},
        {"SELECT X.A FROM Table1 AS X INNER JOIN Table1 AS Y ON X.C = Y.C WHERE A = 'a'", "", 3079},
        {"SELECT A FROM Table1 WHERE D > All (SELECT D FROM Table1 WHERE C = 0)", "abcdefg"},
        {"SELECT A FROM Table1 WHERE D >= ALL (SELECT D FROM Table1)", "abcdefg"},
        {"SELECT A FROM Table1 WHERE D < Any (SELECT D FROM Table1)", "a"},
        {"SELECT A FROM Table1 WHERE D = Some (SELECT D FROM Table1 WHERE C > 5)", ""},
        {"SELECT A FROM Table1 WHERE G > All (SELECT 27293 FROM Table1)", "a"},
        {"SELECT Partition(D, 0, 500, 100) FROM Table1 ORDER BY A", "  0: 99;200:299"},
    });
}

TEST_F(JetRules, ActionsOverAJoinChangeOnlyTheTarget) {
    // Row abcdefg (C = 2) meets row a (C = 0) once; row a meets nothing.
    EXPECT_EQ(m_db->Execute("UPDATE Table1 AS X INNER JOIN Table1 AS Y ON X.C = Y.C + 2 "
                            "SET X.D = Y.D + 1"),
              1);
    expectAll({{"SELECT A, D FROM Table1 ORDER BY A", "a|0;abcdefg|1"}});
    EXPECT_EQ(m_db->Execute("DELETE X.* FROM Table1 AS X INNER JOIN Table1 AS Y ON X.C = Y.C "
                            "WHERE Y.I = False"),
              1);
    expectAll({{"SELECT A FROM Table1", "abcdefg"}});
}

TEST_F(JetRules, AnAutoNumberThatIsNotTheKeyNumbersNewRows) {
    m_db->Execute("CREATE TABLE Notes (Code TEXT(5) PRIMARY KEY, N COUNTER)");
    m_db->Execute("INSERT INTO Notes (Code) VALUES ('x')");
    m_db->Execute("INSERT INTO Notes (Code) SELECT A FROM Table1 ORDER BY A DESC");
    m_db->Execute("ALTER TABLE Table1 ADD COLUMN Seq COUNTER");
    expectAll({
        {"SELECT Code, N FROM Notes ORDER BY N", "x|1;abcdefg|2;a|3"},
        {"SELECT Count(*) FROM Table1 WHERE Seq Is Null", "0"},
    });
}

} // namespace
