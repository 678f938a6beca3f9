// Writing through a recordset: every write goes to the base table by rowid,
// with values checked against the column type first and always bound.
#include "core/data/engine/DatabaseImpl.h"
#include "core/data/engine/RecordsetImpl.h"
#include "core/data/engine/ValueConvert.h"

#include <algorithm>

namespace tabulon::engine {

namespace {

constexpr auto kFieldNotUpdatable = JetErrorCode::FieldCannotBeUpdated;

JetError noEdit() {
    return JetError::make(JetErrorCode::UpdateWithoutEdit,
                          "Call Edit (or AddNew) before changing a field.", "Recordset");
}

} // namespace

// Checks run in order: the recordset is open, the database is not an Access copy, it was not
// opened read-only, and the plan allows writes. The first check that fails names the reason.
void Recordset::Impl::requireWritable() const {
    requireOpen();
    const auto& dbi = database->impl();
    if (dbi.accessCopy)
        throw JetError::make(JetErrorCode::ReadOnly,
                             "The database '" + dbi.name +
                                 "' is an Access file opened read-only; its records cannot be "
                                 "changed.",
                             "Recordset");
    if (dbi.openedReadOnly)
        throw JetError::make(JetErrorCode::ReadOnly,
                             "The database '" + dbi.name + "' was opened read-only.", "Recordset");
    if (!updatable)
        throw JetError::make(JetErrorCode::ReadOnly,
                             "The recordset cannot be updated: " + plan.readOnlyReason + ".",
                             "Recordset");
}

void Recordset::AddNew() {
    m->requireWritable();
    m->editMode = EditMode::AddNew;
    // The buffer starts as all Null with nothing dirty. No current record is needed, so AddNew
    // works on an empty recordset or at EOF.
    m->editValues.assign(m->types.size(), Value::null());
    m->dirty.assign(m->types.size(), false);
}

void Recordset::Edit() {
    m->requireWritable();
    m->requireCurrent();
    const auto& row = m->row(m->index);
    if (row.deleted)
        throw JetError::make(JetErrorCode::RecordDeleted, "Another user or window deleted it.",
                             "Recordset");
    m->editValues = row.values;
    // A copy of the row as read is kept, so Update can tell whether another writer changed it in
    // the meantime.
    m->editOriginal = row.values;
    m->dirty.assign(m->types.size(), false);
    // The rowid is taken now because later moves or reloads may shift indexes; Update writes by
    // this rowid.
    m->editRowid = m->rowidAt(m->index);
    m->editMode = EditMode::Edit;
}

void Recordset::CancelUpdate() {
    m->requireOpen();
    if (m->editMode == EditMode::None) throw noEdit();
    m->editMode = EditMode::None;
}

void Field::SetValue(const Value& v) {
    auto& impl = *m_owner->m;
    impl.requireWritable();
    if (impl.editMode == EditMode::None) throw noEdit();
    const ColumnPlan& column = impl.plan.columns[static_cast<std::size_t>(m_index)];
    // A column with no base column is an expression and has nowhere to be written.
    if (column.baseColumn.empty())
        throw JetError::make(kFieldNotUpdatable,
                             "the field '" + m_name + "' is calculated and cannot be changed.",
                             "Field");
    if (m_type.autoNumber)
        throw JetError::make(kFieldNotUpdatable,
                             "the field '" + m_name + "' is an AutoNumber; the engine numbers it.",
                             "Field");
    // The value is converted, or rejected, before it reaches the buffer, so Update binds only
    // values that fit the column.
    impl.editValues[static_cast<std::size_t>(m_index)] =
        convertForColumn(v, m_type, m_name, "Field");
    impl.dirty[static_cast<std::size_t>(m_index)] = true;
}

void Recordset::Update() {
    m->requireWritable();
    if (m->editMode == EditMode::None) throw noEdit();
    auto& dbi = m->database->impl();
    sqlite3* db = m->connection();
    const std::string table = quoteIdentifier(*m->plan.baseTable);
    // Only columns set since Edit or AddNew are written. The others keep their stored values, or
    // take their defaults on insert.
    std::vector<std::size_t> changed;
    for (std::size_t c = 0; c < m->dirty.size(); ++c)
        if (m->dirty[c]) changed.push_back(c);

    dbi.releaseCursors();
    ++dbi.localWrites;
    if (m->editMode == EditMode::AddNew) {
        std::string sql = "INSERT INTO " + table;
        if (changed.empty()) {
            // With nothing set, every column takes its default, including an AutoNumber.
            sql += " DEFAULT VALUES";
        } else {
            std::string names, marks;
            for (std::size_t i = 0; i < changed.size(); ++i) {
                names += (i ? ", " : "") + quoteIdentifier(m->plan.columns[changed[i]].baseColumn);
                // For two set columns a and b this builds "(a, b) VALUES (?1, ?2)".
                marks += (i ? ", ?" : "?") + std::to_string(i + 1);
            }
            sql += " (" + names + ") VALUES (" + marks + ")";
        }
        Statement stmt(db, sql, "Recordset");
        for (std::size_t i = 0; i < changed.size(); ++i)
            stmt.bindValue(static_cast<int>(i + 1), m->editValues[changed[i]]);
        stmt.step();
        // The new row's rowid is appended to the reached rows so that the recordset can move to
        // it.
        const std::int64_t rowid = sqlite3_last_insert_rowid(db);
        m->appendAdded(rowid);
        // When the recordset stood at EOF with the end known, its index moves one further, so it
        // stays past the row just appended.
        if (m->at == Impl::At::Eof && m->endKnown()) m->index = m->known();
        m->counted += 1;
    } else {
        // An Edit that set no field writes nothing and skips the conflict check.
        if (!changed.empty()) {
            std::string sql = "UPDATE " + table + " SET ";
            for (std::size_t i = 0; i < changed.size(); ++i)
                sql += (i ? ", " : "") + quoteIdentifier(m->plan.columns[changed[i]].baseColumn) +
                       " = ?" + std::to_string(i + 1);
            // With a and b set, the statement ends "SET a = ?1, b = ?2 WHERE rowid = ?3".
            sql += " WHERE rowid = ?" + std::to_string(changed.size() + 1);
            // The check and the write are one transaction, so no other writer
            // can slip in between and have its change overwritten unreported.
            const bool ownTransaction = sqlite3_get_autocommit(db) != 0;
            if (ownTransaction) execSql(db, "BEGIN IMMEDIATE", "Recordset");
            try {
                m->requireUnchangedSinceEdit();
                Statement stmt(db, sql, "Recordset");
                for (std::size_t i = 0; i < changed.size(); ++i)
                    stmt.bindValue(static_cast<int>(i + 1), m->editValues[changed[i]]);
                stmt.bindInt(static_cast<int>(changed.size() + 1), m->editRowid);
                stmt.step();
                if (ownTransaction) execSql(db, "COMMIT", "Recordset");
            } catch (...) {
                // Rollback is attempted only if the transaction is still open, since SQLite may
                // already have ended it on some errors.
                if (ownTransaction && sqlite3_get_autocommit(db) == 0)
                    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                // The record is read again as stored; the edit stays open so
                // the caller can cancel it or read the newer values.
                m->forgetPages();
                throw;
            }
        }
    }
    // The edit ends only after a write that did not throw.
    m->editMode = EditMode::None;
    m->forgetPages(); // the record is read back as stored
}

void Recordset::Impl::requireUnchangedSinceEdit() {
    Statement stmt(connection(), plan.rowSql, "Recordset");
    stmt.bindAll(plan.parameters);
    // rowSql takes the rowid as its last parameter, and the parameter count is the highest index,
    // so the rowid binds after the plan's own parameters.
    stmt.bindInt(sqlite3_bind_parameter_count(stmt.get()), editRowid);
    // A row that no longer matches rowSql counts as deleted.
    if (!stmt.step())
        throw JetError::make(JetErrorCode::RecordDeleted,
                             "Another user or program deleted it; it cannot be updated.",
                             "Recordset");
    const Row stored = readRow(stmt.get());
    for (std::size_t c = 0; c < plan.columns.size(); ++c) {
        // Calculated columns may change on every reading; only stored ones count.
        if (plan.columns[c].baseColumn.empty()) continue;
        if (!(stored.values[c] == editOriginal[c]))
            throw JetError::make(JetErrorCode::WriteConflict, {}, "Recordset");
    }
}

void Recordset::Delete() {
    m->requireWritable();
    m->requireCurrent();
    auto& dbi = m->database->impl();
    sqlite3* db = m->connection();
    // The rowid is read before the write, while the current index still names the row.
    const std::int64_t rowid = m->rowidAt(m->index);
    dbi.releaseCursors();
    ++dbi.localWrites;
    Statement stmt(db, "DELETE FROM " + quoteIdentifier(*m->plan.baseTable) + " WHERE rowid = ?1",
                   "Recordset");
    stmt.bindInt(1, rowid);
    stmt.step();
    // No row changed means it was already gone. The local state is updated all the same before
    // throwing, so the recordset matches the table.
    const bool gone = sqlite3_changes(db) == 0;
    // The rows after it move down one index. currentDeleted makes the next MoveNext stay on this
    // index.
    m->eraseRowAt(m->index);
    // counted never falls below zero.
    m->counted = std::max<std::int64_t>(0, m->counted - 1);
    m->currentDeleted = true;
    m->editMode = EditMode::None;
    m->forgetPages();
    if (gone)
        throw JetError::make(JetErrorCode::RecordDeleted,
                             "Another user or window had already deleted it.", "Recordset");
}

} // namespace tabulon::engine
