// The saved queries of the settings database's SQL table: one row per save,
// never changed afterwards. The Load SQL window reads the columns by
// position: 2 tableName, 3 SQL, 4 dbfileName, 5 pathLocation.
#pragma once

#include <QString>

namespace tabulon::engine {
class Recordset;
}

namespace tabulon::ui {

struct SavedQuery {
    QString tableName; // the record source the answer was opened as
    QString sql;       // the statement shown
    QString databaseName;
};

// Appends one row to the open SQL table. When any step fails the new record
// is dropped, so nothing is written, and the error is thrown.
void appendSavedQuery(engine::Recordset& sqlTable, const SavedQuery& query);

// The database path a saved row stands for: its folder, "/", its file name.
// A path split by the saving step rebuilds to itself.
QString savedDatabasePath(const QString& pathLocation, const QString& dbfileName);

} // namespace tabulon::ui
