// Engine errors carry Jet's numbers, because windows and stored habits test for
// them (3021, 3022 and 3112 have their own messages), with descriptions in
// Tabulon's own words. One enum, one table of texts, as SQLite does it.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tabulon {

enum class JetErrorCode : int {
    InvalidArgument = 3001,
    FileLocked = 3006, // table exclusively locked by another user
    TableExists = 3010,
    ObjectExists = 3012,
    UpdateWithoutEdit = 3020,
    NoCurrentRecord = 3021,
    DuplicateKey = 3022,
    FileNotFound = 3024,
    ReadOnly = 3027,
    NotValidPassword = 3031,
    NoPermission = 3033, // no permission to change the object
    DiskError = 3043,
    InvalidPath = 3044,
    FileInUse = 3045,
    CannotOpenDatabase = 3049, // damaged, or not a database Tabulon can read
    CannotOpenFile = 3051,
    TooFewParameters = 3061,
    CannotExecuteSelect = 3065,
    DuplicateOutputAlias = 3063,
    SyntaxErrorInExpression = 3075, // "missing operator in query expression"
    InputTableNotFound = 3078,
    AmbiguousField = 3079, // an unqualified name that two sources of a join have
    UndefinedFunction = 3085,
    SyntaxErrorInFrom = 3131,
    InvalidSqlStatement = 3129,
    SyntaxErrorInJoin = 3135,
    NotPartOfAggregate = 3122, // a field neither grouped nor inside an aggregate
    SyntaxErrorInInsert = 3134,
    SyntaxErrorInOrderBy = 3138,
    SyntaxErrorInUpdate = 3144,
    ReservedWordOrPunctuation = 3141,
    NoReadPermission = 3112,
    FieldTooSmall = 3163,
    FieldCannotBeUpdated = 3164,
    RecordDeleted = 3167,
    CurrentlyLocked = 3218,
    InvalidOperation = 3219,
    NotSupportedForObject = 3251,
    FieldNotFound = 3265, // item not found in this collection
    SyntaxErrorInCreateTable = 3290,
    SyntaxErrorInFieldDefinition = 3292,
    SyntaxErrorInAlterTable = 3293,
    FieldRequired = 3314,
    RelatedRecordsExist = 3200,   // a parent row with children, under a relationship
    RelatedRecordRequired = 3201, // a child row whose parent is missing
    ValidationRuleViolated = 3317,
    PartOfRelationship = 3303,
    DatabaseExists = 3204,
    UnrecognizedFormat = 3343,
    UnionColumnCountMismatch = 3307,
    NotUpdatable = 3073,
    DataTypeMismatch = 3464,
    WriteConflict = 3197,      // the record changed since it was read for editing
    DataTypeConversion = 3421, // a typed value that the field's type cannot take
    Cancelled = 3426,
    SyntaxErrorInDropStatement = 3295,
    QueryTooComplex = 3360,
    ObjectInvalid = 3420, // object invalid or no longer set (closed)
    InternalError = 3000,
};

// The engine's own description of a code, without details.
std::string_view describe(JetErrorCode code);

// The code for a Jet number, when the engine knows that number.
std::optional<JetErrorCode> jetErrorCodeOf(int number);

// An engine error: the Jet number, the table's wording for it (summary), the
// detail of this case, where it applies the place in a statement (counted in
// characters from 1, not bytes) and the object it arose in (context, such as
// "query 'Adults'" for a stored query read by the statement).
class JetError : public std::runtime_error {
public:
    // description: the full text for the user, naming the object or place;
    // source: the engine object that raised it ("Database", "Recordset", ...).
    JetError(JetErrorCode code, std::string description, std::string source);

    // Builds the description from the code's table text, with detail appended
    // when the table text does not already take it.
    static JetError make(JetErrorCode code, std::string_view detail, std::string source);
    // The same, with the place in the statement the error points at.
    static JetError makeAt(JetErrorCode code, std::string_view detail, std::size_t character,
                           std::string source);

    // This error, said to arise inside context; an error that already has a
    // context keeps the innermost one.
    JetError within(std::string_view context) const;

    JetErrorCode code() const { return m_code; }
    int number() const { return static_cast<int>(m_code); }
    const std::string& description() const { return m_description; }
    std::string_view summary() const { return describe(m_code); }
    const std::string& detail() const { return m_detail; }
    std::optional<std::size_t> position() const { return m_position; }
    const std::string& context() const { return m_context; }
    const std::string& source() const { return m_source; }

private:
    JetErrorCode m_code;
    std::string m_description;
    std::string m_source;
    std::string m_detail;
    std::optional<std::size_t> m_position;
    std::string m_context;
};

} // namespace tabulon
