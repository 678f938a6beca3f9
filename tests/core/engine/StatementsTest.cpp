// The statements Tabulon itself generates, exactly as written (blanks
// included), run against a small fixture; and Unicode case-blind text.
#include "EngineFixture.h"

#include "core/data/engine/Database.h"

namespace tabulon::engine::test {

namespace {

// Adds, beside People from makePeople, small tables that the generated statements name: Orders,
// [Order Details] (a name with a space), CTL, Lists and Operators.
class StatementsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        makePeople();
        db->Execute("CREATE TABLE Orders (OrderID COUNTER PRIMARY KEY, PersonID LONG)");
        db->Execute("INSERT INTO Orders (PersonID) VALUES (1)");
        db->Execute("CREATE TABLE [Order Details] (ID COUNTER PRIMARY KEY, Product TEXT(20))");
        db->Execute("INSERT INTO [Order Details] (Product) VALUES ('Chai')");
        db->Execute("CREATE TABLE CTL (id LONG, StartDb TEXT(255))");
        db->Execute("INSERT INTO CTL (id, StartDb) VALUES (1, 'x')");
        db->Execute("CREATE TABLE Lists (ID COUNTER PRIMARY KEY, lType TEXT(20), item TEXT(255))");
        // Both lType values contain "database", so Like '*database*' counts 2. The items differ in
        // letter case, and only the exact first path is deleted later.
        db->Execute("INSERT INTO Lists (lType, item) VALUES ('database', 'C:\\data\\a.mdb')");
        db->Execute(
            "INSERT INTO Lists (lType, item) VALUES ('recent database', 'c:\\DATA\\b.mdb')");
        db->Execute(
            "CREATE TABLE Operators (ID COUNTER PRIMARY KEY, type TEXT(20), word TEXT(20))");
        db->Execute("INSERT INTO Operators (type, word) VALUES ('compare', '=')");
        db->Execute("INSERT INTO Operators (type, word) VALUES ('join', 'AND')");
    }

    // Returns 0 on an empty result; otherwise it moves to the last row before reading RecordCount,
    // so the count covers the whole result.
    std::int64_t rows(const std::string& sql) {
        auto rs = db->OpenRecordset(sql);
        if (rs->EOF_()) return 0;
        rs->MoveLast();
        return rs->RecordCount();
    }
};

} // namespace

TEST_F(StatementsTest, GeneratedSelectsRunUnchanged) {
    struct Case {
        const char* sql;
        std::int64_t rows;
    };
    // Statements are kept byte for byte, double blanks, trailing blanks and missing spaces before
    // quotes included, since they must run unchanged.
    const Case cases[] = {
        {"Select * From People Where  ([People].[Name] like '*ann*') ;", 2},
        {"Select * From People Where  ([People].[Name] = 'ann')  and ([People].[Age] > 30) ;", 0},
        {"Select * From People Where  ([People].[Age] >30) ;", 2},
        {"Select * From People Where  ([People].[Name] <> 'x')  OR ([People].[Name] not like "
         "'*y*') ;",
         4},
        {"Select * From People Where  (DateValue([People].[Born]) = DateValue(#1/2/1990#)) ;", 1},
        {"Select * From People Where  (DateValue([People].[Born]) > DateValue(#1/2/1990#)) ;", 1},
        {"Select * From People Where  (cstr(DateValue([People].[Born])) like '*1990*') ;", 1},
        {"Select * From People Where  IsNull([People].[Name] ) ;", 1},
        {"Select * From People, Orders Where  ([People].[Name] = 'a') ;", 0},
        {"Select * From People;", 5},
        {"Select * From [Order Details];", 1},
        {"Select * From People ; ", 5},
        {"Select  *  From [CTL]  Where  ([CTL].[id] = 1) ;", 1},
        {"Select  *  From [People] ", 5},
        {"Select  *  From [People]  Where  ([People].[Name] = 'O''Brien') ;", 1},
        {"Select  *  From [People]  Where  ([People].[Born] = #1/2/1990#) ;", 1},
        {"Select  Count([People].Name)   From People Where  ([People].[Name] = 'ann') ;", 1},
        {"Select * From CTL Where ID = 1;", 1},
        {"Select * from Lists where lType Like'*database*' ;", 2},
        {"Select * from Lists where lType Like'*database*' ORDER BY ID DESC;", 2},
        {"Select * From Operators Where type not like'*join*';", 1},
    };
    for (const auto& c : cases) {
        // Catching per case lets a failing statement report its number and description while the
        // other cases still run.
        try {
            EXPECT_EQ(rows(c.sql), c.rows) << c.sql;
        } catch (const JetError& e) {
            ADD_FAILURE() << c.sql << " -> " << e.number() << " " << e.description();
        }
    }
    // 'ANN' still counts the single Ann, so = ignores case; Count must come back typed as Long.
    auto count = db->OpenRecordset(
        "Select  Count([People].Name)   From People Where  ([People].[Name] = 'ANN') ;");
    EXPECT_EQ(count->GetFields()[0].GetValue().asInteger(), 1);
    EXPECT_EQ(count->GetFields()[0].Type(), DaoType::Long);
}

TEST_F(StatementsTest, GeneratedStatementsThatMustFail) {
    // The table name with a space, left unbracketed, must be refused with this number.
    EXPECT_EQ(errorNumberOf([&] { db->OpenRecordset("Select * From Order Details;"); }), 3131);
    // No operator between IsNull(...) and NOT, so any nonzero error is enough.
    EXPECT_NE(errorNumberOf([&] {
                  db->OpenRecordset("Select * From People Where  IsNull([People].[Name] )NOT "
                                    "([People].[Age] = 3) ;");
              }),
              0);
}

TEST_F(StatementsTest, GeneratedDeletesRunUnchanged) {
    EXPECT_EQ(db->Execute("DELETE * From Lists Where item = 'C:\\data\\a.mdb' ;"), 1);
    // After ID 3 goes, four of the five People rows remain, and the unconditioned delete reports
    // 4.
    EXPECT_EQ(db->Execute("Delete  *  From [People]  Where  ([People].[ID] = 3) ;"), 1);
    EXPECT_EQ(db->Execute("Delete  *  From [People] "), 4);
    EXPECT_EQ(rows("People"), 0);
}

TEST_F(StatementsTest, TextComparisonLikeAndSortIgnoreCaseAcrossUnicode) {
    // With the fixture's Émile, there are now three spellings of one name, which is why each
    // comparison below expects 3.
    db->Execute("INSERT INTO People (Name, Age) VALUES ('émile', 1)");
    db->Execute("INSERT INTO People (Name, Age) VALUES ('ÉMILE', 2)");
    db->Execute("INSERT INTO People (Name, Age) VALUES ('Zoë', 3)");
    EXPECT_EQ(rows("SELECT * FROM People WHERE Name = 'ÉmIlE'"), 3);
    EXPECT_EQ(rows("SELECT * FROM People WHERE Name Like 'é*'"), 3);
    EXPECT_EQ(rows("SELECT * FROM People WHERE Name Like '*ZOË*'"), 1);
    EXPECT_EQ(rows("SELECT * FROM People WHERE Name >= 'ÉMILE' AND Name <= 'émile'"), 3);

    // People has one Null name. Excluding it leaves 4 fixture names plus the 3 inserted, which
    // gives 7.
    auto rs = db->OpenRecordset("SELECT Name FROM People WHERE Name Is Not Null ORDER BY Name");
    std::vector<std::string> names;
    for (; !rs->EOF_(); rs->MoveNext())
        names.push_back(rs->Collect("Name").asText());
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names[0], "Ann");
    EXPECT_EQ(names[4], "Joanne");
    EXPECT_EQ(names[5], "O'Brien");
    EXPECT_EQ(names[6], "Zoë");
    // The three spellings of Émile sort together, with the letter e.
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(names[static_cast<std::size_t>(i)] == "Émile" ||
                    names[static_cast<std::size_t>(i)] == "émile" ||
                    names[static_cast<std::size_t>(i)] == "ÉMILE")
            << names[static_cast<std::size_t>(i)];
    // A table name is found in any letter case, accents included.
    db->Execute("CREATE TABLE Événements (ID COUNTER PRIMARY KEY)");
    // Created as Événements, the table is found in upper case and in lower case, as a statement
    // and as a bare name.
    EXPECT_EQ(rows("SELECT * FROM ÉVÉNEMENTS"), 0);
    EXPECT_NO_THROW(db->OpenRecordset("événements"));
}

TEST_F(StatementsTest, UserStatementsRunAndStoredQueriesAreUsable) {
    EXPECT_EQ(rows("SELECT TOP 2 Name FROM People ORDER BY Age DESC"), 2);
    // UNION drops duplicates. The five People names, the Null included, plus Chai give 6.
    EXPECT_EQ(rows("SELECT Name FROM People UNION SELECT Product FROM [Order Details]"), 6);
    // Like is case-blind, so both Joanne and O'Brien match '*o*'.
    EXPECT_EQ(db->Execute("UPDATE People SET Age = Age + 1 WHERE Name Like '*o*'"), 2);
    auto rs = db->OpenRecordset("SELECT IIf(Age > 40, 'old', 'young') AS Kind, Nz(Name, '?') AS "
                                "N FROM People ORDER BY ID");
    EXPECT_EQ(rs->Collect("Kind").asText(), "young");
    // The row with the highest ID has a Null Name, which Nz turns into '?'.
    rs->MoveLast();
    EXPECT_EQ(rs->Collect("N").asText(), "?");
    // SELECT INTO reports the rows copied, and DROP TABLE reports 0; afterwards the name no longer
    // opens.
    EXPECT_EQ(db->Execute("SELECT Name INTO Names FROM People WHERE Age > 30"), 2);
    EXPECT_EQ(rows("Names"), 2);
    EXPECT_EQ(db->Execute("DROP TABLE Names"), 0);
    EXPECT_EQ(errorNumberOf([&] { db->OpenRecordset("Names"); }), 3078);
}

} // namespace tabulon::engine::test
