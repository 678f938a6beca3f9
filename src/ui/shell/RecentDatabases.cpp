/*
 * Keeps the recent-database list in the Lists table of the settings database. Any earlier rows for
 * the given path are deleted and the path is added as a new row. Every database row is then
 * renumbered through Tag, newest first, and the first three paths are returned.
 */
#include "ui/shell/RecentDatabases.h"

#include "core/data/engine/DBEngine.h"
#include "core/data/sqlmodule/SqlText.h"

namespace tabulon::ui {

std::vector<std::string> recordRecentDatabase(const std::string& settingsDatabase,
                                              const std::string& dbNameVar) {
    auto db = engine::DBEngine::OpenDatabase(settingsDatabase);
    auto rows = db->OpenRecordset("Select * from Lists where lType Like'*database*' ;");
    if (!dbNameVar.empty()) {
        // An existing Temp01 is dropped first, so CreateQueryDef never meets a name that is
        // already in use.
        if (db->QueryDefs().find("Temp01")) db->DeleteQueryDef("Temp01");
        // The same path in any letter case leaves the list; apostrophes are doubled.
        db->CreateQueryDef("Temp01", recentListDeleteSql(dbNameVar));
        db->ExecuteQueryDef("Temp01");
        rows->AddNew();
        rows->SetCollect("Item", Value::text(dbNameVar));
        rows->SetCollect("lType", Value::text("database"));
        rows->SetCollect("Tag", Value::integer(1));
        rows->Update();
    }
    std::vector<std::string> newest;
    // Sorted by ID, descending, so the row just added comes first and gets Tag 1.
    auto ranked =
        db->OpenRecordset("Select * from Lists where lType Like'*database*' ORDER BY ID DESC;");
    std::int16_t rank = 1;
    while (!ranked->EOF_()) {
        ranked->Edit();
        ranked->SetCollect("Tag", Value::integer(rank));
        ranked->Update();
        if (rank <= 3) newest.push_back(ranked->Collect("Item").toText());
        ranked->MoveNext();
        // The rank stops at 32767 so the 16-bit counter cannot overflow on a very long list; any
        // rows after that share Tag 32767.
        if (rank < INT16_MAX) ++rank;
    }
    return newest;
}

} // namespace tabulon::ui
