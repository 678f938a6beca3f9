/*
 * Writes a saved query as one new record between AddNew and Update, with the database path stored
 * split across two fields, and joins a saved folder and file name back into a path.
 */
#include "ui/views/SavedQueryStore.h"

#include "core/base/Value.h"
#include "core/data/engine/Recordset.h"
#include "core/util/StringFunctions.h"
#include "ui/shell/ErrorReport.h"

namespace tabulon::ui {

namespace {

Value textValue(const QString& text) {
    return Value::text(text.toStdString());
}

} // namespace

void appendSavedQuery(engine::Recordset& sqlTable, const SavedQuery& query) {
    const std::string database = query.databaseName.toStdString();
    sqlTable.AddNew();
    try {
        engine::Fields& fields = sqlTable.GetFields();
        fields("dbfileName").SetValue(Value::text(FileNameOf(database)));
        fields("pathLocation").SetValue(Value::text(FolderOf(database)));
        fields("tableName").SetValue(textValue(query.tableName));
        fields("SQL").SetValue(textValue(query.sql));
        fields("date0").SetValue(Value::date(DateValue{localNowInDays()}));
        sqlTable.Update();
    } catch (...) {
        // A half-filled record must not be written by the next save.
        try {
            // The record is cancelled only while an edit is pending; an error from CancelUpdate
            // itself is swallowed so that the first exception is the one rethrown.
            if (sqlTable.GetEditMode() != engine::EditMode::None) sqlTable.CancelUpdate();
        } catch (const std::exception&) {
        }
        throw;
    }
}

QString savedDatabasePath(const QString& pathLocation, const QString& dbfileName) {
    // Example: "/srv/db" and "a.db" give "/srv/db/a.db".
    return pathLocation + '/' + dbfileName;
}

} // namespace tabulon::ui
