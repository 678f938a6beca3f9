// The record request: one table, one optional "field = value" criterion, and a
// kind word choosing what comes back. The statements keep their double blanks
// ("Select  *  From [") because stored habits compare them as text.
#include "core/data/sqlmodule/SQLmodule.h"

#include "core/base/JetDate.h"
#include "core/base/JetError.h"
#include "core/data/engine/DBEngine.h"
#include "core/data/sqlmodule/Globals.h"
#include "core/data/sqlmodule/SearchValueCheck.h"
#include "core/data/sqlmodule/SqlText.h"

#include <cmath>
#include <initializer_list>

namespace tabulon {

namespace {

bool isOneOf(const std::string& word, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (word == w) return true;
    return false;
}

// Empty, Null and empty text all mean "no criterion".
bool hasCriterion(const Value& value) {
    if (value.isEmpty() || value.isNull()) return false;
    return !(value.isText() && value.asText().empty());
}

// A date as Jet reads it between #...#: month first, whatever the user's
// short date form is, so the literal means the same day everywhere.
std::string dateLiteralText(DateValue d) {
    std::string text = formatDate(d, "M/d/yyyy");
    if (d.days != std::floor(d.days)) text += " " + formatDate(d, "H:mm:ss");
    return text;
}

std::string whereText(const std::string& table, const std::string& field, const Value& value) {
    if (!hasCriterion(value)) return {};
    const std::string column =
        " Where  (" + bracketName(table) + "." + bracketName(field.empty() ? "*" : field);
    if (value.isText()) return column + " = '" + escapeApostrophes(value.asText()) + "') ;";
    if (value.isDate()) return column + " = #" + dateLiteralText(value.asDate()) + "#) ;";
    const std::string text = value.toText();
    if (!(value.isNumeric() || value.type() == VarType::Boolean) || !isNumberLiteral(text))
        throw JetError::make(JetErrorCode::DataTypeMismatch,
                             "a " + std::string(varTypeLabel(value.type())) +
                                 " value cannot be looked up in the field [" + field + "].",
                             "DataRequest");
    return column + " = " + text + ") ;";
}

std::string withSemicolon(std::string sql) {
    if (sql.empty() || sql.back() != ';') sql += ";";
    return sql;
}

std::string countStatement(const std::string& table, const std::string& field, const Value& value) {
    const std::string where = whereText(table, field, value);
    if (field.empty() || field == "*")
        return withSemicolon("Select  *  From " + bracketName(table) + "  " + where);
    return withSemicolon("Select  Count(" + bracketName(table) + "." + fromListName(field) +
                         ")   From " + fromListName(table) + where);
}

Value columnOfCurrentRecord(engine::Recordset& rs, const Value& resultField) {
    engine::Fields& fields = rs.GetFields();
    if (resultField.isNumeric())
        return fields[static_cast<int>(resultField.asInteger())].GetValue();
    return fields(resultField.toText()).GetValue();
}

// Count kinds: every error is ignored. With "*" the answer is the number of
// matching records; with a named field the statement counts by itself and its
// single row holds the number, which is returned.
Value countRequest(const std::string& sql, bool namedField) {
    std::shared_ptr<engine::Recordset> rs;
    try {
        rs = g_database->OpenRecordset(sql);
    } catch (const JetError&) {
        return Value();
    }
    try {
        rs->MoveLast();
        rs->MoveFirst();
    } catch (const JetError&) {
    }
    try {
        if (namedField) {
            Value counted = rs->GetFields()[0].GetValue();
            return Value::longInt(static_cast<std::int32_t>(counted.asInteger()));
        }
        return Value::longInt(static_cast<std::int32_t>(rs->RecordCount()));
    } catch (const std::exception&) {
        return Value();
    }
}

} // namespace

std::string dataRequestStatement(const std::string& table, const std::string& field,
                                 const Value& value) {
    return "Select  *  From " + bracketName(table) + " " + whereText(table, field, value);
}

Value DataRequest(const Value& databaseFile, const std::string& table, const std::string& field,
                  const Value& value, const Value& resultField, const std::string& kind) {
    g_database = engine::DBEngine::OpenDatabase(databaseFile.toText());

    if (isOneOf(kind, {"count", "ct"}))
        return countRequest(countStatement(table, field, value), !(field.empty() || field == "*"));

    if (isOneOf(kind, {"get", "return", "value", "val"})) {
        const std::string sql = dataRequestStatement(table, field, value);
        try {
            g_recordset = g_database->OpenRecordset(sql);
            g_recordset->MoveLast();
            g_recordset->MoveFirst();
            return columnOfCurrentRecord(*g_recordset, resultField);
        } catch (const JetError&) {
            return Value();
        }
    }

    if (isOneOf(kind, {"sql", "string", "source", "filter", "fltr"}))
        return Value::text(dataRequestStatement(table, field, value));

    if (isOneOf(kind, {"recordset", "rec"})) {
        const std::string sql = dataRequestStatement(table, field, value);
        try {
            auto rs = g_database->OpenRecordset(sql);
            if (rs->RecordCount() != 0) {
                rs->MoveLast();
                rs->MoveFirst();
            }
            return Value::object(rs);
        } catch (const JetError&) {
            return Value();
        }
    }

    if (isOneOf(kind, {"first", "ctl", "one", "control"})) {
        Value result;
        try {
            auto rs = g_database->OpenRecordset("Select * From CTL Where ID = 1;");
            result = Value::object(rs);
            rs->MoveLast();
            rs->MoveFirst();
        } catch (const JetError&) {
            // The defaults recordset is returned even when it has no record.
        }
        return result;
    }

    if (isOneOf(kind, {"delete", "del"})) {
        // "field = Null" matches no record; without this the missing criterion
        // would empty the whole table.
        if (value.isNull()) return Value();
        const std::string sql =
            "Delete  *  From " + bracketName(table) + " " + whereText(table, field, value);
        try {
            g_database->Execute(sql);
        } catch (const JetError&) {
        }
        return Value();
    }

    if (kind == "dbp") return Value();

    g_database.reset();
    return Value();
}

} // namespace tabulon
