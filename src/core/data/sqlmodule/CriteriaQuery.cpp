// The criteria builder. Every literal below, blanks included, is part of the
// statement the engine receives; the window layer and saved queries compare
// statements as text, so the shapes must stay exactly as they are.
#include "core/data/sqlmodule/SQLmodule.h"

#include "core/base/AsciiText.h"
#include "core/base/JetDate.h"
#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/sqlmodule/Globals.h"
#include "core/data/sqlmodule/SearchValueCheck.h"
#include "core/data/sqlmodule/SqlText.h"

#include <algorithm>
#include <cctype>

namespace tabulon {

namespace {

// Each family picks one fragment shape per value type in buildFragment; Skip makes buildStatement
// drop the row without touching the remembered join.
enum class OperatorFamily { Skip, Equal, NotEqual, Compare, Contains, NotContains, IsNull };

// op is upper-cased and already turned from "GREATER THAN" / "LESS THAN".
OperatorFamily familyOf(const std::string& op) {
    // "ALL" or "*" mean the row adds no condition at all.
    if (op == "ALL" || op == "*") return OperatorFamily::Skip;
    if (op == "NOT" || op == "NOT EQUAL") return OperatorFamily::NotEqual;
    if (op == ">" || op == "<") return OperatorFamily::Compare;
    if (op == "LIKE" || op == "L" || op == "CONTAINS") return OperatorFamily::Contains;
    if (op == "NOT LIKE" || op == "NOT CONTAINING" || op == "NOT CONTAINS")
        return OperatorFamily::NotContains;
    if (op == "ISNULL" || op == "ISEMPTY") return OperatorFamily::IsNull;
    return OperatorFamily::Equal; // "=", ">=", "<=", "<>" and any other word
}

// A join word stands bare between two fragments, so it may only be a word.
const std::string& checkedJoinWord(const std::string& word) {
    // The char goes through unsigned char so isalpha stays defined for bytes above 127; an empty
    // word fails the test, so "and" passes while "" or "a-b" throws.
    bool letters = !word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) {
        return std::isalpha(c) != 0;
    });
    if (!letters)
        throw JetError::make(JetErrorCode::InvalidArgument,
                             "the join word '" + word +
                                 "' is not one of AND, OR or NOT; pick one from the join list.",
                             "CriteriaQuery");
    return word;
}

std::string buildFragment(const ParameterRow& row, const std::string& table, OperatorFamily family,
                          const std::string& op) {
    const std::string column = bracketName(table) + "." + bracketName(row.field);
    // IsNull ignores the row's value and type entirely; only the column goes into the fragment.
    if (family == OperatorFamily::IsNull) return " IsNull(" + column + " )";

    const std::string text = row.valueText();
    const bool isString = row.typeName == "vbString";
    const bool isDate = row.typeName == "vbDate";

    // Text values go in apostrophes after escapeApostrophes; Contains and NotContains wrap the
    // value in the '*' wildcard, so a value ab gives like '*ab*'.
    if (isString) {
        const std::string v = escapeApostrophes(text);
        switch (family) {
        case OperatorFamily::NotEqual:
            return " (" + column + " <> '" + v + "') ";
        case OperatorFamily::Compare:
            return " (" + column + " " + op + " '" + v + "') ";
        case OperatorFamily::Contains:
            return " (" + column + " like '*" + v + "*') ";
        case OperatorFamily::NotContains:
            return " (" + column + " not like '*" + v + "*') ";
        default:
            return " (" + column + " = '" + v + "') ";
        }
    }
    if (isDate) {
        // Wrapping the column in DateValue makes every date comparison work on the day alone, so a
        // stored time of day cannot stop an equal day from matching.
        const std::string dayOf = "DateValue(" + column + ")";
        // A date cannot be searched by pattern, so the day is turned to text with cstr and matched
        // against the short-date text of the search value.
        if (family == OperatorFamily::Contains || family == OperatorFamily::NotContains) {
            const std::string d = escapeApostrophes(shortDateOfSearchValue(row, text));
            const std::string like = family == OperatorFamily::Contains ? " like" : " not like";
            return " (cstr(" + dayOf + ")" + like + " '*" + d + "*') ";
        }
        const std::string v = checkedDateSearchValue(row, text);
        switch (family) {
        case OperatorFamily::NotEqual:
            return " (" + dayOf + " <> DateValue(#" + v + "#)) ";
        case OperatorFamily::Compare:
            return " (" + dayOf + " " + op + " DateValue(#" + v + "#)) ";
        default:
            return " (" + dayOf + " = DateValue(#" + v + "#)) ";
        }
    }
    // Any other type: the value is pasted as a number, so it must be one.
    const std::string v = checkedNumberSearchValue(row, text);
    switch (family) {
    case OperatorFamily::NotEqual:
    // For numbers, "not containing" becomes plain inequality, since containing a number is read as
    // equality.
    case OperatorFamily::NotContains: // the negation of the equality that contains gives
        return " (" + column + " <> " + v + ") ";
    case OperatorFamily::Compare:
        // Unlike the other shapes, there is no blank between the operator and the number, so >
        // with 5 gives ">5".
        return " (" + column + " " + op + v + ") ";
    default:
        return " (" + column + " = " + v + ") ";
    }
}

// Rows 1 to the upper bound minus 2, as the query form hands them over.
std::size_t lastRowRead(const std::vector<ParameterRow>& rows) {
    // Row 0 is never read, and the last three rows are left out: 6 rows give 3, so rows 1 to 3 are
    // read; fewer than 4 rows give 0, nothing is read, and the statement is just ";".
    return rows.size() >= 4 ? rows.size() - 3 : 0;
}

struct BuiltStatement {
    std::string sql;
    std::string lastField; // field of the last row read, for the value kinds
};

BuiltStatement buildStatement(const std::vector<ParameterRow>& rows) {
    BuiltStatement built;
    const std::size_t last = lastRowRead(rows);
    std::string where;
    std::string rememberedJoin;
    bool anyCounted = false;

    for (std::size_t i = 1; i <= last; ++i) {
        const ParameterRow& row = rows[i];
        // This is set before the skip tests, so lastField can come from a row that adds no
        // condition.
        built.lastField = row.field;
        // A row with no table uses row 1's table, both here and in the From list.
        const std::string& table = row.table.empty() ? rows[1].table : row.table;

        std::string op = upperAscii(row.operatorWord);
        if (op.empty()) op = "=";
        OperatorFamily family = familyOf(op);
        if (family == OperatorFamily::Skip) continue;
        // A row with neither field nor value is dropped like a Skip row.
        if (row.field.empty() && row.valueText().empty()) continue;

        std::string join = row.joinWord;
        // An empty join repeats the join of the previous counted row, or "and" for the first; the
        // first counted row's join never reaches the statement, because where is still empty then.
        if (join.empty()) join = anyCounted ? rememberedJoin : "and";
        rememberedJoin = join;
        anyCounted = true;

        if (op == "GREATER THAN") op = ">";
        if (op == "LESS THAN") op = "<";
        // familyOf saw the word before it was turned into > or <, which put it in Equal, so the
        // family is set again here.
        if (op == ">" || op == "<") family = OperatorFamily::Compare;

        const std::string fragment = buildFragment(row, table, family, op);
        where = where.empty() ? fragment : where + checkedJoinWord(join) + fragment;
    }

    std::string from;
    for (std::size_t i = 1; i <= last; ++i) {
        const std::string& table = rows[i].table.empty() ? rows[1].table : rows[i].table;
        // Row 1 always opens the From list; a later table is added only when it differs from row
        // 1's table, so it is not compared with the other tables already added.
        if (i == 1)
            from = "Select * From " + fromListName(table);
        else if (table != rows[1].table)
            from += ", " + fromListName(table);
    }

    built.sql = from + (where.empty() ? "" : " Where " + where) + ";";
    return built;
}

} // namespace

std::string criteriaStatement(const std::vector<ParameterRow>& rows) {
    return buildStatement(rows).sql;
}

Value CriteriaQuery(const Value& databaseFile, const std::vector<ParameterRow>& rows,
                    const std::string& kind) {
    const std::string word = kind.empty() ? "rec" : kind;
    const BuiltStatement built = buildStatement(rows);
    // The database is opened before the kind is looked at, so even the text-only kinds replace
    // g_database.
    g_database = engine::DBEngine::OpenDatabase(databaseFile.toText());

    // These kinds hand back the statement text and run nothing.
    if (word == "sql" || word == "source" || word == "filter" || word == "fltr")
        return Value::text(built.sql);

    if (word == "recordset" || word == "rec") {
        Value result;
        try {
            // The result is set before the moves, so a failed move still returns the recordset,
            // while a failed open returns an empty Value.
            auto rs = g_database->OpenRecordset(built.sql);
            result = Value::object(rs);
            rs->MoveLast();
            rs->MoveFirst();
        } catch (const JetError&) {
            // The recordset is the answer even when the moves fail on no rows.
        }
        return result;
    }

    if (word == "count" || word == "ct") {
        Value result;
        try {
            // The recordset stays in g_criteriaRecordset; a failed open gives an empty Value, and
            // a failed count read also gives an empty Value and skips Close.
            g_criteriaRecordset = g_database->OpenRecordset(built.sql);
        } catch (const JetError&) {
            return result;
        }
        try {
            g_criteriaRecordset->MoveLast();
            g_criteriaRecordset->MoveFirst();
        } catch (const JetError&) {
            // An empty answer cannot move; its count is still read.
        }
        try {
            result = Value::longInt(static_cast<std::int32_t>(g_criteriaRecordset->RecordCount()));
            g_criteriaRecordset->Close();
        } catch (const JetError&) {
        }
        return result;
    }

    if (word == "get" || word == "one") {
        try {
            g_criteriaRecordset = g_database->OpenRecordset(built.sql);
            g_criteriaRecordset->MoveLast();
            g_criteriaRecordset->MoveFirst();
            // The answer is the lastField column of the first record; any JetError, including no
            // record to move to, gives an empty Value.
            return g_criteriaRecordset->GetFields()(built.lastField).GetValue();
        } catch (const JetError&) {
            return Value();
        }
    }

    // "dbp" keeps the database just opened in g_database and returns nothing.
    if (word == "dbp") return Value();

    // Any other kind releases the database and returns a null object.
    g_database.reset();
    return Value::object(nullptr);
}

} // namespace tabulon
