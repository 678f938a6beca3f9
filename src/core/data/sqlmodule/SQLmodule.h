// The two statement generators: DataRequest answers one question about one
// table; CriteriaQuery turns the query form's rows into one statement. Both
// return a Value: statement text, a recordset (Value::object), a count or one
// column value, chosen by a request-kind word.
#pragma once

#include "core/base/Value.h"

#include <string>
#include <variant>
#include <vector>

namespace tabulon {

// The current text of a search box; the window layer implements it over its
// line edit, so the builder reads the box as it is when the query runs.
class SearchValueSource {
public:
    virtual ~SearchValueSource();
    virtual std::string currentText() const = 0;
};

// One row of the query form.
struct ParameterRow {
    std::string table; // empty: the table of row 1
    std::string field;
    std::string typeName;     // "vbString", "vbDate" or any other VarTypeName
    std::string operatorWord; // empty acts as "="
    std::string joinWord;     // empty: inherited from the previous counted row
    // A fixed value or the search box it is read from (not owned; may be null,
    // which reads as empty text).
    std::variant<Value, const SearchValueSource*> value;

    // The value's text: the box's current text, or the Value's text form.
    std::string valueText() const;
};

// Kind words (lower case, matched exactly):
//   "count","ct"                 the record count (errors ignored: Empty); with
//                                a named field, the Count([T].F) it computes
//   "get","return","value","val" column resultField of the first record;
//                                the recordset stays in g_recordset
//   "sql","string","source","filter","fltr"  the statement text
//   "recordset","rec"            the recordset
//   "first","ctl","one","control"  the defaults record (CTL, ID 1)
//   "delete","del"               deletes the matching records
//   "dbp"                        only opens databaseFile into g_database
//   anything else                releases g_database
// The database is always opened into g_database first; failing to open it
// throws. Other engine errors end the request silently with what was set.
Value DataRequest(const Value& databaseFile, const std::string& table,
                  const std::string& field = {}, const Value& value = {},
                  const Value& resultField = {}, const std::string& kind = {});

// The statement DataRequest builds for the value kinds: "Select  *  From [T] "
// and, when a value is given, " Where  ([T].[F] = v) ;".
std::string dataRequestStatement(const std::string& table, const std::string& field,
                                 const Value& value);

// Kind words (matched exactly; empty means "rec"):
//   "sql","source","filter","fltr"  the statement text
//   "recordset","rec"               the recordset
//   "count","ct"                    the record count as a 32-bit number
//   "get","one"                     the first record's value of the field of
//                                   the last row read
//   "dbp"                           only opens databaseFile into g_database
//   anything else                   releases g_database; a null object
// Rows 1 to rows.size() - 3 are read. Throws JetError 3464 for a search value
// that must be a number or a date and is not one, before any SQL runs.
Value CriteriaQuery(const Value& databaseFile, const std::vector<ParameterRow>& rows,
                    const std::string& kind = {});

// The statement CriteriaQuery builds from the rows, without opening anything.
std::string criteriaStatement(const std::vector<ParameterRow>& rows);

} // namespace tabulon
