/*
 * Exercises the Database catalog through the EngineTest fixture: stored queries, containers and
 * documents, parameters, denied reads and the Jet numbers raised for bad sources. Each test starts
 * by building the five-row People table with makePeople.
 */
#include "EngineFixture.h"

#include "core/data/engine/Database.h"

namespace tabulon::engine::test {

TEST_F(EngineTest, StoredQueriesAreCreatedListedRunAndDeleted) {
    makePeople();
    db->CreateQueryDef("Young", "SELECT Name FROM People WHERE Age < 35 ORDER BY Name");
    db->CreateQueryDef("adults", "SELECT * FROM People WHERE Age >= 18");
    auto queries = db->QueryDefs();
    ASSERT_EQ(queries.Count(), 2);
    // QueryDefs are ordered by name with letter case ignored, so "adults" sorts before "Young",
    // and lookup by name ignores case too.
    EXPECT_EQ(queries[0].name, "adults"); // by name, letter case ignored
    EXPECT_EQ(queries[1].name, "Young");
    EXPECT_EQ(queries("YOUNG").sql, "SELECT Name FROM People WHERE Age < 35 ORDER BY Name");

    // A stored query can be opened by name in any letter case. Ages below 35 are Ann 30, O'Brien
    // 25 and the nameless row of 3, so the count after MoveLast is 3.
    auto rs = db->OpenRecordset("young");
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_TRUE(db->OpenRecordset("[Young]")->Updatable());

    // A name already used by a query (in any case) or by a table raises 3012, and SQL that does
    // not parse is refused when the query is created.
    EXPECT_EQ(errorNumberOf([&] { db->CreateQueryDef("young", "SELECT 1"); }), 3012);
    EXPECT_EQ(errorNumberOf([&] { db->CreateQueryDef("People", "SELECT 1"); }), 3012);
    EXPECT_NE(errorNumberOf([&] { db->CreateQueryDef("Bad", "SELECT FROM WHERE"); }), 0);

    // A query can be created without SQL and given it later. The doubled quote matches O'Brien
    // regardless of case, so exactly one row is deleted.
    db->CreateQueryDef("Temp01");
    db->SetQueryDefSQL("Temp01", "DELETE * From People Where Name = 'o''brien' ;");
    EXPECT_EQ(db->ExecuteQueryDef("Temp01"), 1);
    EXPECT_EQ(db->RecordsAffected(), 1);
    db->DeleteQueryDef("temp01");
    // Once deleted, the query's name raises 3265 for delete, execute and set-SQL alike, and the
    // count returns to the two earlier queries.
    EXPECT_EQ(errorNumberOf([&] { db->DeleteQueryDef("Temp01"); }), 3265);
    EXPECT_EQ(errorNumberOf([&] { db->ExecuteQueryDef("Temp01"); }), 3265);
    EXPECT_EQ(errorNumberOf([&] { db->SetQueryDefSQL("Temp01", "SELECT 1"); }), 3265);
    EXPECT_EQ(db->QueryDefs().Count(), 2);
}

TEST_F(EngineTest, ContainersListTablesQueriesAndDocuments) {
    makePeople();
    db->CreateQueryDef("Young", "SELECT Name FROM People WHERE Age < 35");
    db->AddDocument("Forms", "Customers");
    db->AddDocument("Modules", "Utilities");
    db->AddDocument("Forms", "Orders");
    auto containers = db->Containers();
    // All eight containers exist even when empty. Documents are listed per container in the order
    // they were added, and "Tables" holds the stored query Young as well as the table People.
    for (const char* name : {"Tables", "Forms", "Modules", "Reports", "Scripts", "Relationships",
                             "Databases", "SysRel"})
        EXPECT_NE(containers.find(name), nullptr) << name;
    const auto& forms = containers("Forms").documents;
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0].name, "Customers");
    EXPECT_EQ(forms[1].container, "Forms");
    EXPECT_EQ(containers("Modules").documents.size(), 1u);
    EXPECT_TRUE(containers("Reports").documents.empty());
    std::vector<std::string> tables;
    for (const auto& d : containers("Tables").documents)
        tables.push_back(d.name);
    EXPECT_NE(std::find(tables.begin(), tables.end(), "People"), tables.end());
    EXPECT_NE(std::find(tables.begin(), tables.end(), "Young"), tables.end());
}

TEST_F(EngineTest, ParametersNeedValues) {
    makePeople();
    // Neither [Minimum age] nor Pat is a column, so both count as parameters and opening without
    // values reports "Expected 2."
    const std::string sql = "SELECT Name FROM People WHERE Age > [Minimum age] AND Name Like Pat";
    try {
        db->OpenRecordset(sql);
        FAIL() << "opened without parameter values";
    } catch (const JetError& e) {
        EXPECT_EQ(e.number(), 3061);
        EXPECT_EQ(e.description(), "Too few parameters. Expected 2.");
    }
    EXPECT_EQ(
        errorNumberOf([&] {
            // Parameter names match regardless of case, yet supplying only one of the two still
            // raises 3061.
            db->OpenRecordset(sql, RecordsetType::Dynaset, {{"minimum AGE", Value::longInt(20)}});
        }),
        3061);
    auto rs = db->OpenRecordset(sql, RecordsetType::Dynaset,
                                {{"Minimum age", Value::longInt(20)}, {"pat", Value::text("*o*")}});
    // Age above 20 and a name containing "o" in either case leaves Joanne and O'Brien. Ann lacks
    // an "o", Émile lacks one too, and the nameless row has a Null name.
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 2); // Joanne, O'Brien

    db->CreateQueryDef("Older", "PARAMETERS [Age limit] Short; SELECT * FROM People WHERE Age > "
                                "[Age limit]");
    EXPECT_EQ(errorNumberOf([&] { db->OpenRecordset("Older"); }), 3061);
    // The PARAMETERS clause declares [Age limit] as Short, so the text "50" is accepted, and only
    // Émile at 52 is older.
    EXPECT_EQ(db->OpenRecordset("Older", RecordsetType::Dynaset, {{"Age limit", Value::text("50")}})
                  ->Collect("Name")
                  .asText(),
              "Émile");
    // Execute takes parameters too. Ages below 26 are O'Brien 25 and the nameless row of 3, so two
    // rows are deleted.
    EXPECT_EQ(db->Execute("DELETE * FROM People WHERE Age < Lim", {{"Lim", Value::longInt(26)}}),
              2);
    EXPECT_EQ(errorNumberOf([&] { db->Execute("DELETE * FROM People WHERE Age < Lim"); }), 3061);
}

TEST_F(EngineTest, UnreadableTablesRaise3112EveryWayTheyAreRead) {
    makePeople();
    db->Execute("CREATE TABLE Secrets (ID COUNTER PRIMARY KEY, Owner LONG, Secret TEXT(50))");
    db->Execute("INSERT INTO Secrets (Owner, Secret) VALUES (1, 'x')");
    db->CreateQueryDef("Leak", "SELECT * FROM Secrets");
    // Read denial is set by name regardless of case. Every route that reads the table, whether
    // directly, through a join or subquery, or through the stored query Leak, must raise 3112
    // naming the table, and MSysACEs is refused as well.
    db->SetReadDenied("secrets", true);
    const std::string reads[] = {
        "Secrets",
        "[Secrets]",
        "SELECT * FROM Secrets",
        "SELECT People.Name, S.Secret FROM People INNER JOIN Secrets AS S ON People.ID = S.Owner",
        "SELECT * FROM People WHERE ID IN (SELECT Owner FROM Secrets)",
        "Leak",
        "SELECT * FROM Leak",
        "MSysACEs",
        "SELECT * FROM msysaces",
    };
    for (const auto& source : reads) {
        try {
            db->OpenRecordset(source);
            ADD_FAILURE() << source << " was read";
        } catch (const JetError& e) {
            EXPECT_EQ(e.number(), 3112) << source << ": " << e.description();
            EXPECT_TRUE(e.description().find("Secrets") != std::string::npos ||
                        e.description().find("MSysACEs") != std::string::npos)
                << e.description();
        }
    }
    EXPECT_EQ(errorNumberOf([&] {
                  db->Execute("INSERT INTO People (Name) SELECT Secret FROM "
                              "Secrets");
              }),
              3112);
    // Lifting the denial lets Leak read again, but MSysACEs still raises 3112.
    db->SetReadDenied("Secrets", false);
    EXPECT_EQ(db->OpenRecordset("Leak")->Collect("Secret").asText(), "x");
    EXPECT_EQ(errorNumberOf([&] { db->OpenRecordset("MSysACEs"); }), 3112);
}

TEST_F(EngineTest, ErrorNumbersForBadSources) {
    makePeople();
    struct Case {
        std::string source;
        int number;
    };
    const Case cases[] = {
        {"Nobody", 3078},
        {"SELECT * FROM Nobody", 3078},
        {"Select * From Order Details;", 3131},
        {"SELECT Name FROM People WHERE (Age > 3", 3075},
        {"DELETE * FROM People", 3219},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorNumberOf([&] { db->OpenRecordset(c.source); }), c.number) << c.source;
    EXPECT_EQ(errorNumberOf([&] { db->Execute("SELECT * FROM People"); }), 3065);
    try {
        db->OpenRecordset("Nobody");
    } catch (const JetError& e) {
        // The error names the missing object and gives "Database" as its source.
        EXPECT_NE(e.description().find("Nobody"), std::string::npos);
        EXPECT_EQ(e.source(), "Database");
    }
}

} // namespace tabulon::engine::test
