// Engine errors carry Jet's numbers, because windows and stored habits test for
// them (3021, 3022 and 3112 have their own messages), with descriptions in
// Tabulon's own words. One enum, one table of texts, as SQLite does it.
#pragma once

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
    DiskError = 3043,
    InvalidPath = 3044,
    FileInUse = 3045,
    CannotOpenDatabase = 3049, // damaged, or not a database Tabulon can read
    CannotOpenFile = 3051,
    TooFewParameters = 3061,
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
    Cancelled = 3426,
    SyntaxErrorInDropStatement = 3295,
    QueryTooComplex = 3360,
    InternalError = 3000,
};

// The engine's own description of a code, without details.
std::string_view describe(JetErrorCode code);

class JetError : public std::runtime_error {
public:
    // description: the full text for the user, naming the object or place;
    // source: the engine object that raised it ("Database", "Recordset", ...).
    JetError(JetErrorCode code, std::string description, std::string source);

    // Builds the description from the code's table text, with detail appended
    // when the table text does not already take it.
    static JetError make(JetErrorCode code, std::string_view detail, std::string source);

    JetErrorCode code() const { return m_code; }
    int number() const { return static_cast<int>(m_code); }
    const std::string& description() const { return m_description; }
    const std::string& source() const { return m_source; }

private:
    JetErrorCode m_code;
    std::string m_description;
    std::string m_source;
};

} // namespace tabulon
