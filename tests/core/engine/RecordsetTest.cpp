/*
 * Checks the recordset against Jet's behaviour: moves and counts, field lookup, editing through
 * AddNew, Edit and Delete, which sources can be updated, constraint failures on Update,
 * forward-only limits, and Requery and Close. Most tests start from the five People rows that
 * makePeople creates. Each failure is checked by the Jet error number that errorNumberOf takes
 * from the thrown error, so a change to a message keeps these tests passing but a change to a
 * number does not.
 */
#include "EngineFixture.h"

#include "core/data/engine/Database.h"

namespace tabulon::engine::test {

namespace {

// Reads through the Fields collection rather than Collect, and shows a Null as "<null>" so one
// string comparison can check it.
std::string nameAt(Recordset& rs) {
    Value v = rs.GetFields()("Name").GetValue();
    return v.isNull() ? "<null>" : v.asText();
}

} // namespace

TEST_F(EngineTest, MovesAndCountsAsJetDoes) {
    makePeople();
    auto rs = db->OpenRecordset("People");
    EXPECT_FALSE(rs->BOF_());
    EXPECT_FALSE(rs->EOF_());
    // RecordCount counts only rows reached; CountAll counts every row without moving, so
    // RecordCount is still 1 after it.
    EXPECT_EQ(rs->RecordCount(), 1); // rows reached so far
    EXPECT_EQ(rs->CountAll(), 5);
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(nameAt(*rs), "Ann");
    rs->MoveNext();
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(rs->RecordCount(), 2);
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 5);
    // The fifth row's Name is Null.
    EXPECT_EQ(nameAt(*rs), "<null>");
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF_());
    // Past the end the position is -1, and both a further move and a field read fail with 3021.
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    EXPECT_EQ(errorNumberOf([&] { rs->MoveNext(); }), 3021);
    EXPECT_EQ(errorNumberOf([&] { rs->GetFields()[0].GetValue(); }), 3021);
    rs->MovePrevious();
    // MovePrevious from EOF lands on the last row, position 4 of 0 to 4.
    EXPECT_EQ(rs->AbsolutePosition(), 4);
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_TRUE(rs->BOF_());
    EXPECT_EQ(errorNumberOf([&] { rs->MovePrevious(); }), 3021);
    rs->SetAbsolutePosition(3);
    EXPECT_EQ(nameAt(*rs), "Émile");
    // Position 5 is one past the last of five rows, so it is rejected with 3001.
    EXPECT_EQ(errorNumberOf([&] { rs->SetAbsolutePosition(5); }), 3001);

    // With no rows, BOF and EOF are both true at once and MoveFirst and MoveLast fail.
    auto empty = db->OpenRecordset("SELECT * FROM People WHERE Age > 1000");
    EXPECT_TRUE(empty->BOF_());
    EXPECT_TRUE(empty->EOF_());
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_EQ(errorNumberOf([&] { empty->MoveFirst(); }), 3021);
    EXPECT_EQ(errorNumberOf([&] { empty->MoveLast(); }), 3021);
}

TEST_F(EngineTest, FieldsComeInColumnOrderByIndexAndByNameInAnyCase) {
    makePeople();
    auto rs = db->OpenRecordset("SELECT Age, Name FROM People ORDER BY Age DESC");
    auto& f = rs->GetFields();
    ASSERT_EQ(f.Count(), 2);
    EXPECT_EQ(f[0].Name(), "Age");
    EXPECT_EQ(f[1].Name(), "Name");
    // Name lookup ignores case and gives back the very Field that index 1 does.
    EXPECT_EQ(&f("NAME"), &f[1]);
    EXPECT_EQ(f("age").Type(), DaoType::Integer);
    EXPECT_EQ(f[0].GetValue().asInteger(), 52);
    // An unknown name and an index equal to Count both fail with 3265.
    EXPECT_EQ(errorNumberOf([&] { f("Nope"); }), 3265);
    EXPECT_EQ(errorNumberOf([&] { f[2]; }), 3265);
    EXPECT_EQ(rs->Collect("name").asText(), "Émile");
}

TEST_F(EngineTest, AddNewEditDeleteWriteThroughTheRowid) {
    makePeople();
    auto rs = db->OpenRecordset("People");
    // Without Edit or AddNew, both Update and setting a field fail with 3020.
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), 3020);
    EXPECT_EQ(errorNumberOf([&] { rs->GetFields()("Name").SetValue(Value::text("x")); }), 3020);

    rs->Edit();
    rs->SetCollect("Name", Value::text("Anne"));
    EXPECT_EQ(rs->GetEditMode(), EditMode::Edit);
    // Before Update, reads return the edit buffer.
    EXPECT_EQ(nameAt(*rs), "Anne"); // the edit buffer
    rs->Update();
    EXPECT_EQ(nameAt(*rs), "Anne");
    // A second recordset confirms the row itself was written.
    EXPECT_EQ(db->OpenRecordset("SELECT Name FROM People WHERE ID = 1")->Collect("Name").asText(),
              "Anne");

    rs->Edit();
    rs->SetCollect("Name", Value::text("Nobody"));
    rs->CancelUpdate();
    EXPECT_EQ(nameAt(*rs), "Anne");

    // An added record appears at the end; the current record stays.
    rs->MoveNext();
    rs->AddNew();
    rs->SetCollect("Name", Value::text("Zoë"));
    rs->SetCollect("Age", Value::longInt(9));
    rs->Update();
    // After Update of an added record, the current record is still the one before AddNew.
    EXPECT_EQ(nameAt(*rs), "Joanne");
    rs->MoveLast();
    EXPECT_EQ(nameAt(*rs), "Zoë");
    // The AutoNumber follows the five existing rows.
    EXPECT_EQ(rs->GetFields()("ID").GetValue().asInteger(), 6);
    EXPECT_EQ(rs->RecordCount(), 6);

    // Delete leaves no current record until the next move.
    rs->SetAbsolutePosition(2);
    EXPECT_EQ(nameAt(*rs), "O'Brien");
    rs->Delete();
    // After Delete, reading or deleting again fails with 3167 until a move.
    EXPECT_EQ(errorNumberOf([&] { rs->GetFields()("Name").GetValue(); }), 3167);
    EXPECT_EQ(errorNumberOf([&] { rs->Delete(); }), 3167);
    rs->MoveNext();
    // Position 2 was deleted, so MoveNext reaches the row that was at 3, and MovePrevious skips
    // the deleted row.
    EXPECT_EQ(nameAt(*rs), "Émile");
    rs->MovePrevious();
    EXPECT_EQ(nameAt(*rs), "Joanne");
    // Six rows after the add, less one deleted, gives 5.
    EXPECT_EQ(rs->CountAll(), 5);

    // The last record deleted: past the end until the user moves.
    rs->MoveLast();
    rs->Delete();
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF_());
}

TEST_F(EngineTest, AddedRecordBeforeTheEndIsReachedAppearsOnceAtTheEnd) {
    db->Execute("CREATE TABLE N (ID COUNTER PRIMARY KEY, V LONG)");
    for (int i = 0; i < 1000; ++i)
        db->Execute("INSERT INTO N (V) VALUES (" + std::to_string(i) + ")");
    auto rs = db->OpenRecordset("N");
    rs->AddNew();
    rs->SetCollect("V", Value::longInt(-1));
    rs->Update();
    int seen = 0, added = 0;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
        ++seen;
        added += rs->Collect("V").asInteger() == -1;
    }
    // 1000 rows plus the added one: it is counted once, not again when the walk reaches the end.
    EXPECT_EQ(seen, 1001);
    EXPECT_EQ(added, 1);
    // MovePrevious from EOF shows the added row is last.
    rs->MovePrevious();
    EXPECT_EQ(rs->Collect("V").asInteger(), -1);
}

TEST_F(EngineTest, UpdatableAndReadOnlyRecordsets) {
    makePeople();
    db->Execute("CREATE TABLE Pets (ID COUNTER PRIMARY KEY, Owner LONG, Pet TEXT(20))");
    db->Execute("INSERT INTO Pets (Owner, Pet) VALUES (1, 'Cat')");
    struct Case {
        std::string source;
        RecordsetType type;
        bool updatable;
    };
    // Snapshots, joins, grouping and DISTINCT give read-only recordsets; a filtered single table
    // stays updatable.
    const Case cases[] = {
        {"People", RecordsetType::Dynaset, true},
        {"People", RecordsetType::Snapshot, false},
        {"SELECT Name, Age FROM People WHERE Age > 20", RecordsetType::Dynaset, true},
        {"SELECT People.Name, Pets.Pet FROM People INNER JOIN Pets ON People.ID = Pets.Owner",
         RecordsetType::Dynaset, false},
        {"SELECT Age, Count(*) AS N FROM People GROUP BY Age", RecordsetType::Dynaset, false},
        {"SELECT DISTINCT Age FROM People", RecordsetType::Dynaset, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        auto rs = db->OpenRecordset(c.source, c.type);
        EXPECT_EQ(rs->Updatable(), c.updatable);
        if (c.updatable) {
            rs->Edit();
            rs->SetCollect("Name", Value::text("Changed"));
            rs->Update();
        } else {
            try {
                rs->Edit();
                ADD_FAILURE() << "edited a read-only recordset";
            } catch (const JetError& e) {
                // Edit, AddNew and Delete all fail with 3027 on a read-only recordset.
                EXPECT_EQ(e.number(), 3027);
                EXPECT_NE(e.description().find("cannot be updated"), std::string::npos);
            }
            EXPECT_EQ(errorNumberOf([&] { rs->AddNew(); }), 3027);
            EXPECT_EQ(errorNumberOf([&] { rs->Delete(); }), 3027);
        }
    }
    // A calculated field of an updatable answer cannot be set.
    auto rs = db->OpenRecordset("SELECT Name, Age + 1 AS Older FROM People");
    rs->Edit();
    // The calculated Older column rejects a value with 3164 though the recordset is updatable.
    EXPECT_EQ(errorNumberOf([&] { rs->SetCollect("Older", Value::longInt(3)); }), 3164);
}

TEST_F(EngineTest, DuplicateKeyAndRequiredFieldFailOnUpdate) {
    db->Execute("CREATE TABLE K (Code TEXT(5) NOT NULL, CONSTRAINT pk PRIMARY KEY (Code))");
    db->Execute("INSERT INTO K (Code) VALUES ('a')");
    auto rs = db->OpenRecordset("K");
    rs->AddNew();
    rs->SetCollect("Code", Value::text("a"));
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), 3022);
    // CancelUpdate leaves add mode before the next AddNew.
    rs->CancelUpdate();
    rs->AddNew();
    // Code is NOT NULL and was never set, so Update fails with 3314.
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), 3314);
    // 'A' counts as a duplicate of 'a', so key comparison ignores case.
    EXPECT_EQ(errorNumberOf([&] { db->Execute("INSERT INTO K (Code) VALUES ('A')"); }), 3022);
}

TEST_F(EngineTest, ForwardOnlyMovesForwardOnly) {
    makePeople();
    auto rs = db->OpenRecordset("SELECT Name FROM People", RecordsetType::ForwardOnly);
    int n = 0;
    for (; !rs->EOF_(); rs->MoveNext())
        ++n;
    EXPECT_EQ(n, 5);
    // After reading forward, any backward move or MoveFirst fails with 3219.
    EXPECT_EQ(errorNumberOf([&] { rs->MovePrevious(); }), 3219);
    EXPECT_EQ(errorNumberOf([&] { rs->MoveFirst(); }), 3219);
}

TEST_F(EngineTest, RequeryShowsChangesAndCloseEndsUse) {
    makePeople();
    auto rs = db->OpenRecordset("SELECT * FROM People WHERE Age > 20");
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 4);
    db->Execute("DELETE * FROM People WHERE Age = 30");
    // Requery reruns the query, so the deleted row drops out and the count goes from 4 to 3.
    rs->Requery();
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 3);
    rs->Close();
    EXPECT_FALSE(rs->IsOpen());
    EXPECT_NE(errorNumberOf([&] { rs->MoveFirst(); }), 0);
    auto other = db->OpenRecordset("People");
    // Closing the database also closes recordsets opened from it.
    db->Close();
    EXPECT_FALSE(other->IsOpen());
    EXPECT_NE(errorNumberOf([&] { other->MoveNext(); }), 0);
}

} // namespace tabulon::engine::test
