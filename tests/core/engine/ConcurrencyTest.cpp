// Two connections on one file: what one writes the other reads, and a write
// to a busy file waits, then fails with 3218 rather than corrupting anything.
#include "EngineFixture.h"

#include "core/data/engine/Database.h"

#include <sqlite3.h>

namespace tabulon::engine::test {

TEST_F(EngineTest, TwoConnectionsOnOneFileSeeEachOthersWrites) {
    makePeople();
    auto other = DBEngine::OpenDatabase(path());
    auto reader = other->OpenRecordset("People");
    reader->MoveNext(); // a scan is under way on the second connection

    auto writer = db->OpenRecordset("People");
    writer->Edit();
    writer->SetCollect("Name", Value::text("Changed by one"));
    writer->Update();
    db->Execute("INSERT INTO People (Name) VALUES ('Added by one')");

    // The second connection writes while its own scan is open.
    reader->Edit();
    reader->SetCollect("Age", Value::longInt(99));
    reader->Update();

    // Moving back re-reads rows by rowid: the first connection's edit shows.
    reader->MoveFirst();
    EXPECT_EQ(reader->Collect("Name").asText(), "Changed by one");
    // Records added elsewhere join a dynaset when it is requeried, as in Jet.
    reader->MoveLast();
    EXPECT_EQ(reader->RecordCount(), 5);
    reader->Requery();
    reader->MoveLast();
    EXPECT_EQ(reader->RecordCount(), 6);
    EXPECT_EQ(reader->Collect("Name").asText(), "Added by one");
    EXPECT_EQ(db->OpenRecordset("SELECT Age FROM People WHERE ID = 2")->Collect("Age").asInteger(),
              99);

    // A row deleted elsewhere reads as deleted.
    reader->MoveFirst();
    db->Execute("DELETE * FROM People WHERE ID = 1");
    reader->MoveLast();
    reader->MoveFirst();
    EXPECT_EQ(errorNumberOf([&] { reader->Collect("Name"); }), 3167);
    EXPECT_EQ(errorNumberOf([&] { reader->Edit(); }), 3167);
}

TEST_F(EngineTest, BusyFileWaitsThenFailsWith3218) {
    makePeople();
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE; UPDATE People SET Age = 1 WHERE ID = 1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    DBEngine::setBusyTimeout(100);
    auto other = DBEngine::OpenDatabase(path());
    DBEngine::setBusyTimeout(5000);
    // Reading goes on while another connection writes (WAL).
    EXPECT_EQ(other->OpenRecordset("People")->Collect("Age").asInteger(), 30);
    try {
        other->Execute("UPDATE People SET Age = 2 WHERE ID = 2");
        ADD_FAILURE() << "wrote to a locked file";
    } catch (const JetError& e) {
        EXPECT_EQ(e.number(), 3218);
        EXPECT_NE(e.description().find("locked"), std::string::npos);
    }
    auto rs = other->OpenRecordset("People");
    rs->Edit();
    rs->SetCollect("Age", Value::longInt(5));
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), 3218);

    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // Once the lock is gone: the holder had changed that very record, so the
    // pending write is refused rather than put over it; read again, it goes
    // through, and nothing was lost.
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), 3197);
    rs->CancelUpdate();
    rs->Edit();
    EXPECT_EQ(rs->Collect("Age").asInteger(), 1);
    rs->SetCollect("Age", Value::longInt(5));
    rs->Update();
    EXPECT_EQ(other->Execute("UPDATE People SET Age = 2 WHERE ID = 2"), 1);
    auto check = db->OpenRecordset("SELECT Age FROM People ORDER BY ID");
    EXPECT_EQ(check->Collect("Age").asInteger(), 5);
    check->MoveNext();
    EXPECT_EQ(check->Collect("Age").asInteger(), 2);
}

} // namespace tabulon::engine::test

namespace tabulon::engine::test {

// An edit made on a record that another connection changed after it was read
// fails with 3197 and writes nothing; read again, the same edit goes through.
TEST_F(EngineTest, EditOfARecordChangedElsewhereIsRefusedNotLost) {
    makePeople();
    auto mine = db->OpenRecordset("People");
    EXPECT_EQ(mine->Collect("Name").asText(), "Ann"); // the record as shown

    auto other = DBEngine::OpenDatabase(path());
    other->Execute("UPDATE People SET Name = 'Changed elsewhere' WHERE ID = 1");

    mine->Edit();
    mine->SetCollect("Name", Value::text("Mine"));
    EXPECT_EQ(errorNumberOf([&] { mine->Update(); }), 3197);
    mine->CancelUpdate();
    EXPECT_EQ(mine->Collect("Name").asText(), "Changed elsewhere"); // read again as stored
    auto check = [&] {
        return other->OpenRecordset("SELECT Name FROM People WHERE ID = 1")->Collect("Name");
    };
    EXPECT_EQ(check().asText(), "Changed elsewhere");

    mine->Edit(); // reads the record as stored now
    EXPECT_EQ(mine->Collect("Name").asText(), "Changed elsewhere");
    mine->SetCollect("Name", Value::text("Mine"));
    mine->Update();
    EXPECT_EQ(check().asText(), "Mine");

    // A record deleted elsewhere is reported as deleted.
    mine->Edit();
    other->Execute("DELETE * FROM People WHERE ID = 1");
    mine->SetCollect("Name", Value::text("Lost?"));
    EXPECT_EQ(errorNumberOf([&] { mine->Update(); }), 3167);
}

} // namespace tabulon::engine::test
