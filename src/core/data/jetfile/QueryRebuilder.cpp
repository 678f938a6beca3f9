/*
 * Turns the MSysQueries rows of one stored query into Jet SQL text. rebuildQuerySql hands the rows
 * to a Builder, whose build picks a writer from the type row's Flag. Each writer selects rows by
 * Attribute through all and first, and assembles clauses with the shared helpers from, clause,
 * list, selectPredicate and selectColumns. Any construct a writer cannot express throws
 * Unsupported, and rebuildQuerySql turns that into the UNSUPPORTED statement instead of letting it
 * escape. The Builder keeps only a reference to the rows, so the vector must outlive it.
 */
#include "core/data/jetfile/QueryRebuilder.h"

#include "core/base/AsciiText.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace tabulon::jetfile {

namespace {

// MSysQueries.Attribute
enum Attribute {
    TypeRow = 1,
    ParameterRow = 2,
    FlagRow = 3,
    RemoteDatabaseRow = 4,
    TableRow = 5,
    ColumnRow = 6,
    JoinRow = 7,
    WhereRow = 8,
    GroupByRow = 9,
    HavingRow = 10,
    OrderByRow = 11,
};

// The Flag of the type row.
enum QueryType {
    SelectQuery = 1,
    MakeTableQuery = 2,
    AppendQuery = 3,
    UpdateQuery = 4,
    DeleteQuery = 5,
    CrosstabQuery = 6,
    DataDefinitionQuery = 7,
    PassThroughQuery = 8,
    UnionQuery = 9,
};

// Bits of the Flag of the flag row.
constexpr int SelectStar = 0x01;
constexpr int Distinct = 0x02;
constexpr int OwnerAccess = 0x04;
constexpr int DistinctRow = 0x08;
constexpr int Top = 0x10;
constexpr int Percent = 0x20;
// UnionAll is the same bit as Distinct. Only unionQuery reads it as UnionAll, and it never calls
// selectPredicate, so the two meanings never mix.
constexpr int UnionAll = 0x02; // same bit, in a union query

// Column and group-by flags of a crosstab query.
constexpr int CrosstabPivot = 0x01;
// crosstab and its helpers compare a column or group-by row's Flag against these values. A missing
// Flag counts as 0, which marks the crosstab value column.
constexpr int CrosstabRowHeading = 0x02;

// Thrown inside the builder when the rows describe something Jet SQL text
// cannot say the way we write it; caught at the top.
struct Unsupported : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string bracket(const std::string& name) {
    // A ] inside the name would close the bracket early, so such a name is reported as unsupported
    // rather than written. For example, Order Details becomes [Order Details].
    if (name.find(']') != std::string::npos) throw Unsupported("a name containing ]");
    return "[" + name + "]";
}

// An empty list gives an empty string. The separator goes only between items.
std::string joinList(const std::vector<std::string>& items, const char* separator = ", ") {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += separator;
        out += item;
    }
    return out;
}

// A table, or a join of two table sources, in the FROM clause.
struct TableSource {
    std::string name, alias;
    std::unique_ptr<TableSource> left, right;
    int joinType = 0;
    std::vector<std::string> conditions;

    bool isJoin() const { return left != nullptr; }
    // Matches against the alias when there is one, otherwise the table name, ignoring ASCII case,
    // anywhere in the subtree. So an aliased table cannot be found by its real name.
    bool contains(const std::string& n) const {
        if (isJoin()) return left->contains(n) || right->contains(n);
        return equalsAsciiNoCase(alias.empty() ? name : alias, n);
    }
    // True only when the two names fall on opposite sides of this join node, not both on one side.
    bool joins(const std::string& a, const std::string& b) const {
        return isJoin() && ((left->contains(a) && right->contains(b)) ||
                            (left->contains(b) && right->contains(a)));
    }
    // Inner joins print in parentheses, so A-B joined to C reads ([A] INNER JOIN [B] ON c1) LEFT
    // JOIN [C] ON c2. Several conditions are ANDed inside one pair of parentheses.
    std::string sql(bool nested) const {
        if (!isJoin()) return bracket(name) + (alias.empty() ? "" : " AS " + bracket(alias));
        const char* kind = joinType == 2   ? " LEFT JOIN "
                           : joinType == 3 ? " RIGHT JOIN "
                                           : " INNER JOIN ";
        std::string on =
            conditions.size() == 1 ? conditions[0] : "(" + joinList(conditions, " AND ") + ")";
        std::string text = left->sql(true) + kind + right->sql(true) + " ON " + on;
        return nested ? "(" + text + ")" : text;
    }
};

class Builder {
public:
    explicit Builder(const std::vector<QueryRow>& rows) : m_rows(rows) {}

    // A missing type row or Flag means a select query. Update, delete and crosstab skip tail, so
    // they get no owner-access suffix. Data-definition and union queries also get no PARAMETERS
    // header.
    std::string build() {
        if (has(RemoteDatabaseRow)) throw Unsupported("table in another database (IN clause)");
        const QueryRow* type = first(TypeRow);
        int kind = type && type->flag ? *type->flag : SelectQuery;
        switch (kind) {
        case SelectQuery:
            return parameters() + select(false) + tail(true);
        case MakeTableQuery:
            return parameters() + select(true) + tail(true);
        case AppendQuery:
            return parameters() + append() + tail(true);
        case UpdateQuery:
            return parameters() + update();
        case DeleteQuery:
            return parameters() + remove();
        case CrosstabQuery:
            return parameters() + crosstab();
        case DataDefinitionQuery:
            if (!type || type->expression.empty()) throw Unsupported("empty data-definition query");
            return type->expression;
        case PassThroughQuery:
            throw Unsupported("pass-through query (SQL for another server)");
        case UnionQuery:
            return unionQuery();
        default:
            throw Unsupported("query of unknown type " + std::to_string(kind));
        }
    }

private:
    const std::vector<QueryRow>& m_rows;

    // Returns pointers into m_rows in table order. They stay valid only while that vector is
    // unchanged.
    std::vector<const QueryRow*> all(int attribute) const {
        std::vector<const QueryRow*> out;
        for (const auto& r : m_rows)
            if (r.attribute == attribute) out.push_back(&r);
        return out;
    }
    const QueryRow* first(int attribute) const {
        auto rows = all(attribute);
        return rows.empty() ? nullptr : rows.front();
    }
    bool has(int attribute) const { return first(attribute) != nullptr; }
    // Gives 0 when there is no flag row or its Flag is null, so every bit then reads as clear.
    int flags() const {
        const QueryRow* r = first(FlagRow);
        return r && r->flag ? *r->flag : 0;
    }

    // Maps a DAO type number to its Jet type name. An unknown number gives nullptr, which
    // parameters reports as unsupported.
    static const char* parameterType(int dao) {
        switch (dao) {
        case 1:
            return "YesNo";
        case 2:
            return "Byte";
        case 3:
            return "Short";
        case 4:
            return "Long";
        case 5:
            return "Currency";
        case 6:
            return "Single";
        case 7:
            return "Double";
        case 8:
            return "DateTime";
        case 9:
            return "Binary";
        case 10:
            return "Text";
        case 11:
            return "LongBinary";
        case 12:
            return "Memo";
        case 15:
            return "Guid";
        case 20:
            return "Decimal";
        default:
            return nullptr;
        }
    }

    std::string parameters() const {
        std::vector<std::string> items;
        for (const QueryRow* r : all(ParameterRow)) {
            // A parameter row with a null Flag is treated as 10, which is Text.
            const char* type = parameterType(r->flag.value_or(10));
            if (!type) throw Unsupported("parameter of unknown type");
            items.push_back(bracket(r->name1) + " " + type);
        }
        // For two parameters this gives "PARAMETERS [a] Long, [b] Text;" followed by a newline,
        // which goes before the statement.
        return items.empty() ? "" : "PARAMETERS " + joinList(items) + ";\n";
    }

    // Builds a forest of table sources. Each table row becomes a leaf, and each join row merges
    // the two trees that hold its names into one join node. With tables A, B, C and joins A-B then
    // B-C, the list goes from [A, B, C] to [AB, C] to [(AB)C]. Trees still separate at the end are
    // written comma-separated.
    std::string from() const {
        std::vector<std::unique_ptr<TableSource>> sources;
        for (const QueryRow* r : all(TableRow)) {
            // A table row with an expression names another database, which this writer does not
            // express.
            if (!r->expression.empty()) throw Unsupported("table in another database (IN clause)");
            auto t = std::make_unique<TableSource>();
            t->name = r->name1;
            t->alias = r->name2;
            sources.push_back(std::move(t));
        }
        for (const QueryRow* j : all(JoinRow)) {
            auto find = [&](const std::string& n) {
                return std::find_if(sources.begin(), sources.end(),
                                    [&](const auto& s) { return s->contains(n); });
            };
            auto a = find(j->name1);
            auto b = find(j->name2);
            if (a == sources.end() || b == sources.end())
                throw Unsupported("join of a table that is not in the query");
            // Both names are already in one tree. A second condition is accepted only if the two
            // tables sit on opposite sides of its top join and the join type matches.
            if (a == b) {
                // Another condition between two tables already joined: Jet
                // keeps one row per condition of a multi-column join.
                if (!(*a)->joins(j->name1, j->name2) || (*a)->joinType != j->flag.value_or(1))
                    throw Unsupported("join that does not nest");
                (*a)->conditions.push_back(j->expression);
                continue;
            }
            auto joined = std::make_unique<TableSource>();
            joined->joinType = j->flag.value_or(1);
            joined->conditions.push_back(j->expression);
            joined->left = std::move(*a);
            joined->right = std::move(*b);
            // lo comes before hi, so erasing hi leaves lo valid. The merged tree takes the earlier
            // slot, which keeps the first table's position.
            auto lo = std::min(a, b), hi = std::max(a, b);
            sources.erase(hi);
            *lo = std::move(joined);
        }
        std::vector<std::string> parts;
        for (const auto& s : sources)
            parts.push_back(s->sql(false));
        // Empty when there are no table rows. update and remove rely on that emptiness to detect a
        // query with no table.
        return parts.empty() ? "" : "\nFROM " + joinList(parts);
    }

    // Uses only the first row of the attribute. A missing row or an empty expression adds nothing.
    std::string clause(const char* keyword, int attribute) const {
        const QueryRow* r = first(attribute);
        return r && !r->expression.empty() ? std::string("\n") + keyword + " " + r->expression : "";
    }

    // onlyFlag -1 keeps every row, and a null Flag compares as 0. An ORDER BY row whose name1 is
    // D, in any case, gets DESC.
    std::string list(const char* keyword, int attribute, int onlyFlag = -1) const {
        std::vector<std::string> items;
        for (const QueryRow* r : all(attribute)) {
            if (onlyFlag >= 0 && r->flag.value_or(0) != onlyFlag) continue;
            std::string item = r->expression;
            if (attribute == OrderByRow && equalsAsciiNoCase(r->name1, "D")) item += " DESC";
            items.push_back(item);
        }
        return items.empty() ? "" : std::string("\n") + keyword + " " + joinList(items);
    }

    // Distinct wins when both distinct bits are set. The flag row always exists here, because
    // flags is nonzero only when it does. Flags 0x32 with name1 10 give "DISTINCT TOP 10 PERCENT
    // ".
    std::string selectPredicate() const {
        int f = flags();
        std::string out;
        if (f & Distinct)
            out += "DISTINCT ";
        else if (f & DistinctRow)
            out += "DISTINCTROW ";
        if (f & Top) {
            const QueryRow* r = first(FlagRow);
            if (r->name1.empty()) throw Unsupported("TOP without a count");
            out += "TOP " + r->name1 + ((f & Percent) ? " PERCENT " : " ");
        }
        return out;
    }

    // name1 holds the output alias. The * from the SelectStar bit is added only when no flag
    // filter is applied. Throwing on an empty result means every caller gets at least one column.
    std::vector<std::string> selectColumns(int onlyFlag = -1) const {
        std::vector<std::string> cols;
        for (const QueryRow* r : all(ColumnRow)) {
            if (onlyFlag >= 0 && r->flag.value_or(0) != onlyFlag) continue;
            cols.push_back(r->name1.empty() ? r->expression
                                            : r->expression + " AS " + bracket(r->name1));
        }
        if (onlyFlag < 0 && (flags() & SelectStar)) cols.push_back("*");
        if (cols.empty()) throw Unsupported("query without columns");
        return cols;
    }

    // A type row with name2 or an expression points at another database, so only a bare name1 is
    // written.
    std::string target() const {
        const QueryRow* type = first(TypeRow);
        if (!type || type->name1.empty()) throw Unsupported("action query without a target table");
        if (!type->name2.empty() || !type->expression.empty())
            throw Unsupported("target table in another database (IN clause)");
        return bracket(type->name1);
    }

    // INTO sits between the columns and FROM, as Jet's make-table syntax requires. ORDER BY and
    // the owner-access option come later from tail.
    std::string select(bool into) const {
        return "SELECT " + selectPredicate() + joinList(selectColumns()) +
               (into ? "\nINTO " + target() : "") + from() + clause("WHERE", WhereRow) +
               list("GROUP BY", GroupByRow) + clause("HAVING", HavingRow);
    }

    std::string tail(bool orderBy) const {
        std::string out = orderBy ? list("ORDER BY", OrderByRow) : "";
        if (flags() & OwnerAccess) out += "\nWITH OWNERACCESS OPTION";
        return out;
    }

    // name2 is the target column and name1 the alias of the value. Target columns must be named
    // for all rows or for none. With no table rows the statement becomes INSERT ... VALUES,
    // otherwise INSERT ... SELECT.
    std::string append() const {
        std::vector<std::string> targets, values;
        for (const QueryRow* r : all(ColumnRow)) {
            if (!r->name2.empty()) targets.push_back(r->name2);
            values.push_back(r->name1.empty() ? r->expression
                                              : r->expression + " AS " + bracket(r->name1));
        }
        if (values.empty()) throw Unsupported("append query without values");
        if (!targets.empty() && targets.size() != values.size())
            throw Unsupported("append query with unnamed target columns");
        std::string out = "INSERT INTO " + target();
        if (!targets.empty()) out += " (" + joinList(targets) + ")";
        if (!has(TableRow)) return out + "\nVALUES (" + joinList(values) + ")";
        return out + "\nSELECT " + selectPredicate() + joinList(values) + from() +
               clause("WHERE", WhereRow) + list("GROUP BY", GroupByRow) +
               clause("HAVING", HavingRow);
    }

    // Every column row needs a target in name2. The FROM text is reused without its prefix, so a
    // newline plus "FROM [T]" becomes "[T]" after UPDATE.
    std::string update() const {
        std::vector<std::string> sets;
        for (const QueryRow* r : all(ColumnRow)) {
            if (r->name2.empty()) throw Unsupported("update of an unnamed column");
            sets.push_back(r->name2 + " = " + r->expression);
        }
        if (sets.empty()) throw Unsupported("update query without columns");
        std::string tables = from();
        if (tables.empty()) throw Unsupported("update query without a table");
        return "UPDATE " + tables.substr(std::string("\nFROM ").size()) + "\nSET " +
               joinList(sets) + clause("WHERE", WhereRow);
    }

    // substr(1) drops only the leading newline and keeps FROM, giving for example DELETE * FROM
    // [T] followed by the WHERE clause.
    std::string remove() const {
        std::vector<std::string> cols;
        for (const QueryRow* r : all(ColumnRow))
            cols.push_back(r->expression);
        if (flags() & SelectStar) cols.push_back("*");
        std::string tables = from();
        if (tables.empty()) throw Unsupported("delete query without a table");
        return "DELETE " + (cols.empty() ? std::string() : joinList(cols) + " ") +
               tables.substr(1) + clause("WHERE", WhereRow);
    }

    // The value is the one column row with Flag 0, and the pivot is the one group-by row with the
    // pivot flag. Columns and group-by rows flagged as row headings form the SELECT list and the
    // GROUP BY.
    std::string crosstab() const {
        std::vector<std::string> value;
        for (const QueryRow* r : all(ColumnRow))
            if (r->flag.value_or(0) == 0)
                value.push_back(r->name1.empty() ? r->expression
                                                 : r->expression + " AS " + bracket(r->name1));
        std::vector<std::string> pivot;
        for (const QueryRow* r : all(GroupByRow))
            if (r->flag.value_or(0) == CrosstabPivot) pivot.push_back(r->expression);
        if (value.size() != 1 || pivot.size() != 1)
            throw Unsupported("crosstab query without one value and one pivot");
        return "TRANSFORM " + value[0] + "\nSELECT " + selectPredicate() +
               joinList(selectColumns(CrosstabRowHeading)) + from() + clause("WHERE", WhereRow) +
               list("GROUP BY", GroupByRow, CrosstabRowHeading) + clause("HAVING", HavingRow) +
               list("ORDER BY", OrderByRow) + "\nPIVOT " + pivot[0];
    }

    // Both halves are complete SQL held in the expression of table rows marked by name2. Other
    // table rows are ignored, and if a marker repeats, the last one wins. ORDER BY follows the
    // second half.
    std::string unionQuery() const {
        std::string first, second;
        for (const QueryRow* r : all(TableRow)) {
            if (r->name2 == "X7YZ_____1")
                first = r->expression;
            else if (r->name2 == "X7YZ_____2")
                second = r->expression;
        }
        if (first.empty() || second.empty()) throw Unsupported("union query without two parts");
        return first + "\nUNION " + ((flags() & UnionAll) ? "ALL " : "") + "\n" + second +
               list("ORDER BY", OrderByRow);
    }
};

} // namespace

std::string unsupportedQuerySql(const std::string& construct) {
    return "UNSUPPORTED " + construct + ": Tabulon cannot rebuild this stored query";
}

// Only Unsupported is caught here; any other exception from the builder propagates to the caller.
std::string rebuildQuerySql(const std::vector<QueryRow>& rows) {
    try {
        return Builder(rows).build();
    } catch (const Unsupported& e) {
        return unsupportedQuerySql(e.what());
    }
}

} // namespace tabulon::jetfile
