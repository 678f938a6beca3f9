// Sorted answers read a slice at a time: SQLite's sorter keeps only
// OFFSET + LIMIT rows, so a screen near either end of a million-row answer
// costs one pass over the rows instead of a full sort.
#include "core/data/engine/Database.h"
#include "core/data/engine/DatabaseImpl.h"
#include "core/data/engine/RecordsetImpl.h"
#include "core/data/engine/StatementRunner.h"

#include <limits>

namespace tabulon::engine {

namespace {

// Positional terms: the key (in Jet's text order when it may be text), then
// the tie-breakers in plain binary order, all one way or the other, so that
// the reversed order is exactly the order read backwards.
std::string orderTerms(int key, bool keyIsText, const std::vector<int>& ties, bool descending) {
    const char* direction = descending ? " DESC" : " ASC";
    std::string terms = std::to_string(key) + (keyIsText ? " COLLATE JETNOCASE" : "") + direction;
    for (int tie : ties)
        terms += ", " + std::to_string(tie) + direction;
    return terms;
}

bool mayBeText(const ColumnPlan& column) {
    if (!column.type) return true;
    switch (column.type->type) {
    case DaoType::Text:
    case DaoType::Memo:
    case DaoType::Unknown:
        return true;
    default:
        return false;
    }
}

} // namespace

std::shared_ptr<Recordset> Database::OpenSortedSlice(const std::string& source, int field,
                                                     bool descending, std::int64_t first,
                                                     std::int64_t count, std::int64_t total,
                                                     RecordsetType type) {
    m->requireOpen("Database");
    if (type != RecordsetType::ForwardOnly) type = RecordsetType::Snapshot;
    RecordsetPlan plan = planRecordset(*m, source, type, {});
    const int columns = static_cast<int>(plan.columns.size());
    if (field < 0 || field >= columns)
        throw JetError(JetErrorCode::FieldNotFound,
                       "There is no field " + std::to_string(field) +
                           " to sort on (the answer has " + std::to_string(columns) +
                           " fields, counted from 0)",
                       "Database");
    const bool keyIsText = mayBeText(plan.columns[static_cast<std::size_t>(field)]);
    std::vector<int> ties;
    // Texts equal but for letter case are told apart by their bytes.
    if (keyIsText) ties.push_back(field + 1);
    if (plan.keysetByRowid) {
        // A table read in rowid order: its rowid (last) is the tie-breaker and
        // its "rowid > ?1" starts at the beginning.
        ties.push_back(columns + 1);
        plan.parameters.insert(
            plan.parameters.begin(),
            Value::dbl(static_cast<double>(std::numeric_limits<std::int64_t>::min())));
        plan.keysetByRowid = false;
    } else {
        for (int c = 1; c <= columns; ++c)
            if (c != field + 1) ties.push_back(c);
    }
    plan.baseTable.reset();
    plan.rowSql.clear();
    plan.readOnlyReason = "it is a sorted view of an answer";
    first = std::max<std::int64_t>(first, 0);
    const std::string all = "SELECT * FROM (" + plan.sql + ")";
    plan.countSql = "SELECT count(*) FROM (" + plan.sql + ")";
    const std::string forward = orderTerms(field + 1, keyIsText, ties, descending);
    if (count < 0) {
        plan.sql = all + " ORDER BY " + forward + " LIMIT -1 OFFSET " + std::to_string(first);
    } else if (total >= 0 && first > total / 2) {
        // From the end: the rows wanted are the first ones of the reversed order.
        const std::int64_t end = std::min(first + count, total);
        const std::int64_t fromEnd = std::max<std::int64_t>(total - end, 0);
        const std::int64_t wanted = std::max<std::int64_t>(end - first, 0);
        plan.sql = "SELECT * FROM (" + all + " ORDER BY " +
                   orderTerms(field + 1, keyIsText, ties, !descending) + " LIMIT " +
                   std::to_string(wanted) + " OFFSET " + std::to_string(fromEnd) + ") ORDER BY " +
                   forward;
    } else {
        plan.sql = all + " ORDER BY " + forward + " LIMIT " + std::to_string(count) + " OFFSET " +
                   std::to_string(first);
    }
    auto impl = std::make_unique<Recordset::Impl>(shared_from_this(), std::move(plan));
    impl->start();
    return std::shared_ptr<Recordset>(new Recordset(std::move(impl)));
}

} // namespace tabulon::engine
