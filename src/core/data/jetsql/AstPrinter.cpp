// Prints the tree back as Jet SQL: names always bracketed, every operation
// parenthesised, dates in ISO form. Parsing the output gives the same tree,
// which is what the round-trip test checks.
#include "core/data/jetsql/Ast.h"

namespace tabulon::jetsql {
namespace {

// Every table, column, alias and parameter name goes through here, so the printed text does not
// depend on whether a name is a reserved word or holds spaces.
std::string bracket(const std::string& name) {
    return "[" + name + "]";
}

// Doubles each single quote inside the text and wraps the whole in single quotes: it's becomes
// 'it''s', which the parser reads back as the original text.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// Joins the printed items from index from onward with ", ". An In list passes 1 because args[0] is
// the tested value, so args x, 1, 2 print as "1, 2". When nothing lies at or past from, the result
// is an empty string.
std::string list(const std::vector<ExprPtr>& items, std::size_t from = 0) {
    std::string out;
    for (std::size_t i = from; i < items.size(); ++i) {
        if (i > from) out += ", ";
        out += toJet(*items[i]);
    }
    return out;
}

// Bracketed, comma-separated column names, as used by INSERT column lists and by table
// constraints.
std::string names(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? ", " : "") + bracket(items[i]);
    return out;
}

// The leading space lets the word sit between an operand and its keyword, giving "x Not Like y"
// or, after " Is", "Is Not Null". Unnegated, it adds nothing.
std::string notWord(bool negated) {
    return negated ? " Not" : "";
}

// A join returns before the alias step, so only named tables and subqueries can carry AS. Joins
// are wrapped in parentheses so that a chain of joins reads back with the same nesting.
std::string toJet(const TableRef& t) {
    std::string out;
    switch (t.kind) {
    case TableRef::Kind::Named:
        out = bracket(t.name);
        break;
    case TableRef::Kind::Subquery:
        out = "(" + toJet(*t.subquery) + ")";
        break;
    case TableRef::Kind::Join: {
        // Indexed by the numeric value of the join enum, so the entries must follow the enum's
        // declaration order.
        static constexpr const char* kJoin[] = {" INNER JOIN ", " LEFT JOIN ", " RIGHT JOIN "};
        out = "(" + toJet(*t.left) + kJoin[static_cast<int>(t.join)] + toJet(*t.right) + " ON " +
              toJet(*t.on) + ")";
        return out;
    }
    }
    if (!t.alias.empty()) out += " AS " + bracket(t.alias);
    return out;
}

// Prints one SELECT of a possible UNION chain in Jet's clause order. ORDER BY is left to the
// statement printer, since it belongs to the whole chain.
std::string toJet(const SelectCore& c) {
    std::string out = "SELECT ";
    if (c.distinct) out += "DISTINCT ";
    if (c.distinctRow) out += "DISTINCTROW ";
    // top holds the count as text. With topPercent, a top of 10 gives "TOP 10 PERCENT ", and the
    // trailing space in both forms keeps it apart from the first select item.
    if (c.top) out += "TOP " + *c.top + (c.topPercent ? " PERCENT " : " ");
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        if (i) out += ", ";
        out += toJet(*c.items[i].expr);
        if (!c.items[i].alias.empty()) out += " AS " + bracket(c.items[i].alias);
    }
    if (!c.into.empty()) out += " INTO " + bracket(c.into);
    if (!c.from.empty()) {
        out += " FROM ";
        for (std::size_t i = 0; i < c.from.size(); ++i)
            out += (i ? ", " : "") + toJet(*c.from[i]);
    }
    if (c.where) out += " WHERE " + toJet(*c.where);
    if (!c.groupBy.empty()) out += " GROUP BY " + list(c.groupBy);
    if (c.having) out += " HAVING " + toJet(*c.having);
    return out;
}

// Prints a field definition: name Price, type DECIMAL, size 10 and scale 2 give "[Price]
// DECIMAL(10, 2)".
std::string columnDef(const ColumnDef& c) {
    std::string out = bracket(c.name) + " " + c.typeName;
    if (c.hasSize) out += "(" + std::to_string(c.size);
    if (c.hasScale) out += ", " + std::to_string(c.scale);
    if (c.hasSize) out += ")";
    if (c.notNull) out += " NOT NULL";
    if (!c.constraintName.empty()) out += " CONSTRAINT " + bracket(c.constraintName);
    if (c.primaryKey) out += " PRIMARY KEY";
    if (c.unique) out += " UNIQUE";
    return out;
}

} // namespace

// Literals are printed from their stored text: numbers and booleans unchanged, text re-quoted,
// dates between # marks.
std::string toJet(const Expr& e) {
    switch (e.kind) {
    case ExprKind::Number:
        return e.text;
    case ExprKind::Text:
        return quoted(e.text);
    case ExprKind::Date:
        return "#" + e.text + "#";
    case ExprKind::Boolean:
        return e.text;
    case ExprKind::Null:
        return "Null";
    case ExprKind::Name: {
        // parts[0] must exist. Later parts are joined with the separator recorded before them, so
        // parts Forms, f, c with separators ! and ! print as [Forms]![f]![c].
        std::string out = bracket(e.parts[0]);
        for (std::size_t i = 1; i < e.parts.size(); ++i)
            out += std::string(1, e.separators[i - 1]) + bracket(e.parts[i]);
        return out;
    }
    case ExprKind::Star:
        // An empty parts list is a bare *; otherwise it is the single qualifier, as in [T].*.
        return e.parts.empty() ? "*" : bracket(e.parts[0]) + ".*";
    case ExprKind::Unary:
        // A word operator needs a space before its operand and a symbol does not: "(Not [a])" but
        // "(-[a])".
        return "(" + e.op + (e.op == "Not" ? " " : "") + toJet(*e.args[0]) + ")";
    case ExprKind::Binary:
        return "(" + toJet(*e.args[0]) + " " + e.op + " " + toJet(*e.args[1]) + ")";
    case ExprKind::Like:
        return "(" + toJet(*e.args[0]) + notWord(e.negated) + " Like " + toJet(*e.args[1]) + ")";
    case ExprKind::Between:
        return "(" + toJet(*e.args[0]) + notWord(e.negated) + " Between " + toJet(*e.args[1]) +
               " And " + toJet(*e.args[2]) + ")";
    case ExprKind::InList:
        return "(" + toJet(*e.args[0]) + notWord(e.negated) + " In (" + list(e.args, 1) + "))";
    case ExprKind::InSelect:
        return "(" + toJet(*e.args[0]) + notWord(e.negated) + " In (" + toJet(*e.subquery) + "))";
    case ExprKind::IsNull:
        return "(" + toJet(*e.args[0]) + " Is" + notWord(e.negated) + " Null)";
    case ExprKind::Exists:
        return "(Exists (" + toJet(*e.subquery) + "))";
    case ExprKind::Subquery:
        // op holds a quantifier word such as All, printed before the parenthesised subquery. An
        // empty op prints the subquery alone.
        return (e.op.empty() ? "" : e.op + " ") + "(" + toJet(*e.subquery) + ")";
    case ExprKind::Call:
        // star marks a call such as Count(*), which prints * in place of the argument list.
        return e.op + "(" + (e.star ? std::string("*") : list(e.args)) + ")";
    }
    return {};
}

std::string toJet(const SelectStatement& s) {
    std::string out;
    for (std::size_t i = 0; i < s.cores.size(); ++i) {
        // unionAll[i - 1] chooses the operator between core i - 1 and core i, so it has one entry
        // fewer than cores.
        if (i) out += s.unionAll[i - 1] ? " UNION ALL " : " UNION ";
        out += toJet(s.cores[i]);
    }
    // ORDER BY comes once after the last core and sorts the whole union. The first key opens the
    // clause and later ones are joined by commas.
    for (std::size_t i = 0; i < s.orderBy.size(); ++i) {
        out += i ? ", " : " ORDER BY ";
        out += toJet(*s.orderBy[i].expr) + (s.orderBy[i].descending ? " DESC" : "");
    }
    return out;
}

std::string toJet(const Statement& s) {
    std::string out;
    // A PARAMETERS clause ends with "; " before the statement. A size of 0 prints no size, while a
    // size of 50 appends "(50)" to the type name.
    if (!s.parameters.empty()) {
        out = "PARAMETERS ";
        for (std::size_t i = 0; i < s.parameters.size(); ++i) {
            const auto& p = s.parameters[i];
            out += (i ? ", " : "") + bracket(p.name) + " " + p.typeName;
            if (p.size) out += "(" + std::to_string(p.size) + ")";
        }
        out += "; ";
    }
    switch (s.type) {
    case StatementType::Select:
        return out + toJet(*s.select);
    case StatementType::Insert:
        out += "INSERT INTO " + bracket(s.table);
        if (!s.columns.empty()) out += " (" + names(s.columns) + ")";
        if (s.select) return out + " " + toJet(*s.select);
        // Only the first row of values is printed.
        return out + " VALUES (" + list(s.values[0]) + ")";
    case StatementType::Update:
        // A joined update prints the first FROM item of joined, which can be a whole join, in
        // place of the table name.
        out += "UPDATE " + (s.joined ? toJet(*s.joined->from[0]) : bracket(s.table)) + " SET ";
        for (std::size_t i = 0; i < s.assignments.size(); ++i) {
            const auto& a = s.assignments[i];
            out += (i ? ", " : "") + bracket(a.target[0]);
            // A target has either one part, the field, or two parts, giving [T].[f].
            if (a.target.size() > 1) out += "." + bracket(a.target[1]);
            out += " = " + toJet(*a.value);
        }
        if (s.where) out += " WHERE " + toJet(*s.where);
        return out;
    case StatementType::Delete:
        out += "DELETE ";
        // DELETE keeps whichever form was written: a bare * or a qualified [T].*.
        if (s.deleteStar) out += "* ";
        if (!s.deleteQualifier.empty()) out += bracket(s.deleteQualifier) + ".* ";
        out += "FROM " + (s.joined ? toJet(*s.joined->from[0]) : bracket(s.table));
        if (s.where) out += " WHERE " + toJet(*s.where);
        return out;
    case StatementType::CreateTable: {
        out += "CREATE TABLE " + bracket(s.table) + " (";
        // first spans both loops, so whether a comma comes before the first constraint depends on
        // whether any field came before it.
        bool first = true;
        for (const auto& c : s.columnDefs) {
            out += (first ? "" : ", ") + columnDef(c);
            first = false;
        }
        for (const auto& c : s.constraints) {
            out += first ? "" : ", ";
            first = false;
            if (!c.name.empty()) out += "CONSTRAINT " + bracket(c.name) + " ";
            out += (c.primaryKey ? "PRIMARY KEY (" : "UNIQUE (") + names(c.columns) + ")";
        }
        return out + ")";
    }
    case StatementType::DropTable:
        return out + "DROP TABLE " + bracket(s.table);
    case StatementType::AlterAdd:
        return out + "ALTER TABLE " + bracket(s.table) + " ADD COLUMN " +
               columnDef(s.columnDefs[0]);
    case StatementType::AlterDrop:
        return out + "ALTER TABLE " + bracket(s.table) + " DROP COLUMN " + bracket(s.columns[0]);
    case StatementType::CreateIndex: {
        out += std::string("CREATE ") + (s.uniqueIndex ? "UNIQUE " : "") + "INDEX " +
               bracket(s.indexName) + " ON " + bracket(s.table) + " (";
        for (std::size_t i = 0; i < s.indexColumns.size(); ++i)
            out += (i ? ", " : "") + bracket(s.indexColumns[i].name) +
                   (s.indexColumns[i].descending ? " DESC" : "");
        out += ")";
        // WITH PRIMARY follows the column list, as Jet writes it.
        if (s.primaryIndex) out += " WITH PRIMARY";
        return out;
    }
    case StatementType::DropIndex:
        return out + "DROP INDEX " + bracket(s.indexName) + " ON " + bracket(s.table);
    }
    return out;
}

} // namespace tabulon::jetsql
