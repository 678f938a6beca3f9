// Sorted answers read a slice at a time: SQLite's sorter keeps only
// OFFSET + LIMIT rows, so a screen near either end of a million-row answer
// costs one pass over the rows instead of a full sort. For a table, a sample
// of its rows also bounds the key of the rows wanted, so that most rows are
// turned away by one comparison before they reach the sorter.
#include "core/data/engine/Database.h"
#include "core/data/engine/DatabaseImpl.h"
#include "core/data/engine/RecordsetImpl.h"
#include "core/data/engine/StatementRunner.h"
#include "core/data/engine/ValueConvert.h"

#include <limits>
#include <optional>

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

// The table's sample: kSampleChunks runs of kSampleChunkRows rowids spread
// from its first rowid to its last, so that a key that grows with the rowid
// is sampled at both ends. A bound is worth its sample (some milliseconds)
// only for the first few pages of an order and from some 300,000 rows up.
constexpr std::uint64_t kSampleChunks = 16;
constexpr std::uint64_t kSampleChunkRows = 512;
constexpr std::uint64_t kSampleRows = kSampleChunks * kSampleChunkRows;
constexpr std::int64_t kMostRowsBounded = kSampleRows / 8;
constexpr std::uint64_t kFewestRowidsSampled = kSampleRows * 32;
constexpr const char* kAnswer = "tabulon_answer";

// Names the answer's columns c1, c2... for the statements below. Not
// materialized: it is read more than once and must stay a plain scan.
std::string answerWith(const std::string& sql, int columns) {
    std::string names;
    for (int c = 1; c <= columns; ++c)
        names += (c > 1 ? ", c" : "c") + std::to_string(c);
    return std::string("WITH ") + kAnswer + "(" + names + ") AS NOT MATERIALIZED (" + sql + ") ";
}

// "SELECT key FROM answer WHERE rowid BETWEEN a AND b UNION ALL ..." over
// the table's sample, or empty when the table is too small for a sample to
// pay (sql reads in rowid order from "rowid > ?1"; its last column is the
// rowid).
std::string sampleKeys(sqlite3* db, const std::string& sql, int columns, int key) {
    const std::string rowid = "c" + std::to_string(columns);
    Statement ends(db,
                   answerWith(sql, columns) + "SELECT (SELECT " + rowid + " FROM " + kAnswer +
                       " LIMIT 1), (SELECT " + rowid + " FROM " + kAnswer + " ORDER BY " + rowid +
                       " DESC LIMIT 1)",
                   "Database");
    ends.bindInt(1, std::numeric_limits<std::int64_t>::min());
    if (!ends.step() || ends.columnIsNull(0)) return {};
    const std::int64_t low = ends.columnInt(0);
    const std::int64_t high = ends.columnInt(1);
    // Unsigned, so that rowids at the ends of their range cannot overflow.
    const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
    if (span < kFewestRowidsSampled) return {};
    // Runs start at least a run apart: a row sampled twice would make the
    // bound too tight.
    static_assert(kFewestRowidsSampled >= kSampleRows);
    const std::uint64_t step = (span - kSampleChunkRows + 1) / (kSampleChunks - 1);
    const auto last = static_cast<std::int64_t>(kSampleChunkRows - 1); // from a run's first rowid
    std::string select;
    for (std::uint64_t i = 0; i < kSampleChunks; ++i) {
        const std::int64_t from =
            i + 1 < kSampleChunks
                ? static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + i * step)
                : high - last;
        select += std::string(i ? " UNION ALL " : "") + "SELECT c" + std::to_string(key) +
                  " FROM " + kAnswer + " WHERE " + rowid + " BETWEEN " + std::to_string(from) +
                  " AND " + std::to_string(from + last);
    }
    return answerWith(sql, columns) + select;
}

// The key that the first `rows` rows of an order on it sort no later than:
// the sample's key at that place, since a sample can only hold fewer rows
// before it. None when there is no sample or it is too short, and when that
// key is Null (every row passes then) or an integer that a parameter cannot
// carry exactly.
std::optional<Value> sampledBound(sqlite3* db, const std::string& sql, int columns, int key,
                                  bool keyIsText, bool descending, std::int64_t rows) {
    const std::string sample = sampleKeys(db, sql, columns, key);
    if (sample.empty()) return std::nullopt;
    Statement place(db,
                    sample + " ORDER BY 1" + (keyIsText ? " COLLATE JETNOCASE" : "") +
                        (descending ? " DESC" : " ASC") + " LIMIT 1 OFFSET " +
                        std::to_string(rows - 1),
                    "Database");
    place.bindInt(1, std::numeric_limits<std::int64_t>::min());
    if (!place.step() || place.columnIsNull(0)) return std::nullopt;
    if (sqlite3_column_type(place.get(), 0) == SQLITE_INTEGER) {
        constexpr std::int64_t exact = std::int64_t{1} << 53; // a double's integers
        const std::int64_t n = place.columnInt(0);
        if (n < -exact || n > exact) return std::nullopt;
    }
    return readColumnValue(place.get(), 0, DaoType::Unknown);
}

// Keeps the rows whose key sorts no later than the bound, parameter
// ?parameter: with Nulls first, ascending keeps them too.
std::string boundedKey(int key, bool keyIsText, bool descending, int parameter) {
    const std::string test = "+c" + std::to_string(key) + (keyIsText ? " COLLATE JETNOCASE" : "") +
                             (descending ? " >= ?" : " <= ?") + std::to_string(parameter);
    return descending ? " WHERE " + test : " WHERE (" + test + ") IS NOT FALSE";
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
    const bool byRowid = plan.keysetByRowid;
    // Texts equal but for letter case are told apart by their bytes.
    if (keyIsText) ties.push_back(field + 1);
    if (byRowid) {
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
    const bool fromEnd = count >= 0 && total >= 0 && first > total / 2;
    const std::int64_t end = fromEnd ? std::min(first + count, total) : first + count;
    // Rows the sorter keeps: the slice and all that sort before it, in the
    // order the slice is read (reversed when it is read from the end).
    const std::int64_t kept = count < 0 ? -1
                              : fromEnd ? std::max<std::int64_t>(total - first, 0)
                                        : end;
    // Read before the bound's parameter joins the plan's.
    const std::string rows = plan.sql;
    auto rowsFrom = [&](bool termsDescending) {
        std::optional<Value> bound;
        if (kept > 0 && kept <= kMostRowsBounded && byRowid)
            bound =
                sampledBound(m->db, rows, columns + 1, field + 1, keyIsText, termsDescending, kept);
        if (!bound) return all;
        plan.parameters.push_back(*bound);
        return answerWith(rows, columns + 1) + "SELECT * FROM " + kAnswer +
               boundedKey(field + 1, keyIsText, termsDescending,
                          static_cast<int>(plan.parameters.size()));
    };
    if (count < 0) {
        plan.sql = all + " ORDER BY " + forward + " LIMIT -1 OFFSET " + std::to_string(first);
    } else if (fromEnd) {
        // From the end: the rows wanted are the first ones of the reversed order.
        const std::int64_t back = std::max<std::int64_t>(total - end, 0);
        const std::int64_t wanted = std::max<std::int64_t>(end - first, 0);
        const std::string reversed = orderTerms(field + 1, keyIsText, ties, !descending);
        plan.sql = "SELECT * FROM (" + rowsFrom(!descending) + " ORDER BY " + reversed + " LIMIT " +
                   std::to_string(wanted) + " OFFSET " + std::to_string(back) + ") ORDER BY " +
                   forward;
    } else {
        plan.sql = rowsFrom(descending) + " ORDER BY " + forward + " LIMIT " +
                   std::to_string(count) + " OFFSET " + std::to_string(first);
    }
    auto impl = std::make_unique<Recordset::Impl>(shared_from_this(), std::move(plan));
    impl->start();
    return std::shared_ptr<Recordset>(new Recordset(std::move(impl)));
}

} // namespace tabulon::engine
