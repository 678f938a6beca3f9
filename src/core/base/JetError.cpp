/*
 * Maps Jet error numbers to the engine's wording and builds JetError exceptions from them. kTexts
 * is the single table: describe looks a code up to get its text, jetErrorCodeOf checks whether a
 * raw number has a row, and make joins the text with the detail of a case. makeAt adds a position
 * in the statement, and within wraps an existing error with the object it arose in, copying the
 * other fields across. Each factory returns a new JetError by value and leaves its input as it
 * was.
 */
#include "core/base/JetError.h"

#include <array>
#include <utility>

namespace tabulon {
namespace {

// One row of the table: a code and the text describe returns for it.
struct Entry {
    JetErrorCode code;
    std::string_view text;
};

// Descriptions in Tabulon's words. A text ending in ':' takes a detail.
constexpr std::array kTexts = {
    Entry{JetErrorCode::InternalError, "Internal engine error:"},
    Entry{JetErrorCode::InvalidArgument, "Invalid argument:"},
    Entry{JetErrorCode::FileLocked, "The table is locked by another user:"},
    Entry{JetErrorCode::TableExists, "A table with this name already exists:"},
    Entry{JetErrorCode::ObjectExists, "An object with this name already exists:"},
    Entry{JetErrorCode::DatabaseExists, "Database already exists:"},
    Entry{JetErrorCode::UpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit."},
    Entry{JetErrorCode::NoCurrentRecord, "No current record."},
    Entry{JetErrorCode::DuplicateKey,
          "The changes were not saved because they would create duplicate values in a key or "
          "unique index. Change the data so that the values are unique:"},
    Entry{JetErrorCode::FileNotFound, "File not found:"},
    Entry{JetErrorCode::ReadOnly, "Cannot update: the database or object is read-only."},
    Entry{JetErrorCode::NotValidPassword,
          "The file is encrypted or protected by a password, which Tabulon cannot read:"},
    Entry{JetErrorCode::NoPermission,
          "You do not have the necessary permissions to change this object:"},
    Entry{JetErrorCode::DiskError, "Disk or file system error:"},
    Entry{JetErrorCode::InvalidPath, "Not a valid path:"},
    Entry{JetErrorCode::FileInUse, "The file is in use by another program:"},
    Entry{JetErrorCode::CannotOpenDatabase,
          "The file looks damaged or is not a database Tabulon can read:"},
    Entry{JetErrorCode::CannotOpenFile, "The file cannot be opened (check its permissions):"},
    Entry{JetErrorCode::CannotExecuteSelect, "Cannot execute a select query:"},
    Entry{JetErrorCode::TooFewParameters, "Too few parameters. Expected"},
    Entry{JetErrorCode::DuplicateOutputAlias, "Duplicate output name:"},
    Entry{JetErrorCode::SyntaxErrorInExpression, "Syntax error in query expression:"},
    Entry{JetErrorCode::InputTableNotFound, "No table or query has this name:"},
    Entry{JetErrorCode::AmbiguousField,
          "A field name could refer to more than one table in the FROM clause:"},
    Entry{JetErrorCode::NotPartOfAggregate,
          "The query does not include this expression as part of an aggregate function or "
          "GROUP BY:"},
    Entry{JetErrorCode::UndefinedFunction, "Undefined function in expression:"},
    Entry{JetErrorCode::SyntaxErrorInFrom, "Syntax error in FROM clause:"},
    Entry{JetErrorCode::InvalidSqlStatement,
          "Invalid SQL statement; expected DELETE, INSERT, PROCEDURE, SELECT or UPDATE:"},
    Entry{JetErrorCode::SyntaxErrorInJoin, "Syntax error in JOIN operation:"},
    Entry{JetErrorCode::SyntaxErrorInInsert, "Syntax error in INSERT INTO statement:"},
    Entry{JetErrorCode::SyntaxErrorInOrderBy, "Syntax error in ORDER BY clause:"},
    Entry{JetErrorCode::SyntaxErrorInUpdate, "Syntax error in UPDATE statement:"},
    Entry{JetErrorCode::ReservedWordOrPunctuation,
          "The statement holds a misspelled or missing reserved word or argument, or wrong "
          "punctuation:"},
    Entry{JetErrorCode::NoReadPermission, "You have no permission to read this table:"},
    Entry{JetErrorCode::FieldTooSmall, "The field is too small for the data:"},
    Entry{JetErrorCode::FieldCannotBeUpdated, "Field cannot be updated:"},
    Entry{JetErrorCode::RecordDeleted, "The record has been deleted."},
    Entry{JetErrorCode::CurrentlyLocked,
          "Could not update: the database is locked by another user or program. Try again later."},
    Entry{JetErrorCode::InvalidOperation, "Invalid operation:"},
    Entry{JetErrorCode::NotSupportedForObject, "This operation is not supported for this object:"},
    Entry{JetErrorCode::FieldNotFound, "Item not found in this collection:"},
    Entry{JetErrorCode::SyntaxErrorInCreateTable, "Syntax error in CREATE TABLE statement:"},
    Entry{JetErrorCode::SyntaxErrorInFieldDefinition, "Syntax error in field definition:"},
    Entry{JetErrorCode::SyntaxErrorInAlterTable, "Syntax error in ALTER TABLE statement:"},
    Entry{JetErrorCode::SyntaxErrorInDropStatement, "Syntax error in DROP statement:"},
    Entry{JetErrorCode::FieldRequired, "The field cannot hold a Null value:"},
    Entry{JetErrorCode::RelatedRecordsExist,
          "The record cannot be deleted or changed because another table has related records:"},
    Entry{JetErrorCode::RelatedRecordRequired,
          "The record cannot be added or changed because a related record is required in "
          "another table:"},
    Entry{JetErrorCode::PartOfRelationship,
          "The table cannot be deleted: it is part of one or more relationships:"},
    Entry{JetErrorCode::ValidationRuleViolated,
          "One or more values are prohibited by the validation rule of the field:"},
    Entry{JetErrorCode::UnrecognizedFormat, "Unrecognized database format:"},
    Entry{JetErrorCode::UnionColumnCountMismatch,
          "The queries of a UNION do not have the same number of columns."},
    Entry{JetErrorCode::NotUpdatable, "The operation must use an updatable query:"},
    Entry{JetErrorCode::DataTypeMismatch, "Data type mismatch:"},
    Entry{JetErrorCode::QueryTooComplex, "Query is too complex:"},
    Entry{JetErrorCode::ObjectInvalid, "Object invalid or no longer set:"},
    Entry{JetErrorCode::WriteConflict,
          "The record was changed by another user or program since it was read; nothing was "
          "written."},
    Entry{JetErrorCode::DataTypeConversion, "Data type conversion error:"},
    Entry{JetErrorCode::Cancelled, "The action was cancelled."},
};

} // namespace

// A linear scan of the table; a code with no row falls back to a generic text that still ends in
// ':', so make can attach a detail or turn the colon into a period.
std::string_view describe(JetErrorCode code) {
    for (const auto& e : kTexts)
        if (e.code == code) return e.text;
    return "Engine error:";
}

// Only numbers with a row in kTexts map to a code: 3022 gives DuplicateKey, and a number absent
// from the table gives nullopt.
std::optional<JetErrorCode> jetErrorCodeOf(int number) {
    for (const auto& e : kTexts)
        if (static_cast<int>(e.code) == number) return e.code;
    return std::nullopt;
}

// what() reports the description given here and stays fixed after construction, which is why
// within builds a new error rather than editing this one's text.
JetError::JetError(JetErrorCode code, std::string description, std::string source)
    : std::runtime_error(description), m_code(code), m_description(std::move(description)),
      m_source(std::move(source)) {
    // Without make, the detail is the whole description.
    m_detail = m_description;
}

JetError JetError::make(JetErrorCode code, std::string_view detail, std::string source) {
    std::string text(describe(code));
    // A non-empty detail is always joined with one space, so "Too few parameters. Expected" with
    // detail "2" gives "Too few parameters. Expected 2". With an empty detail "Invalid operation:"
    // becomes "Invalid operation.", while "No current record." stays as written.
    if (!detail.empty()) {
        text += " ";
        text += detail;
    } else if (!text.empty() && text.back() == ':') {
        text.back() = '.';
    }
    JetError error(code, std::move(text), std::move(source));
    // The detail keeps only the part for this case, without the table text, so callers can show
    // summary and detail apart.
    error.m_detail = std::string(detail);
    return error;
}

JetError JetError::makeAt(JetErrorCode code, std::string_view detail, std::size_t character,
                          std::string source) {
    JetError error = make(code, detail, std::move(source));
    // The position is stored as passed; make itself never sets one.
    error.m_position = character;
    return error;
}

JetError JetError::within(std::string_view context) const {
    // Once a context is set, later calls return the error unchanged, so as an error passes outward
    // through nested objects the innermost name is the one kept.
    if (!m_context.empty()) return *this;
    // The prefix goes into the description and so into what(): context "query 'Adults'" gives "In
    // query 'Adults': " followed by the earlier description. Code, source, detail and position are
    // copied, so only the text and the context differ.
    JetError error(m_code, "In " + std::string(context) + ": " + m_description, m_source);
    error.m_detail = m_detail;
    error.m_position = m_position;
    error.m_context = std::string(context);
    return error;
}

} // namespace tabulon
