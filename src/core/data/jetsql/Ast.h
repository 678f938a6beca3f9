// The syntax tree of one Jet statement. Nodes own their children through
// unique_ptr and print themselves back to Jet SQL (AstPrinter.cpp) in a form
// that parses to the same tree.
#pragma once

#include "core/base/DaoType.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tabulon::jetsql {

struct SelectStatement;

enum class ExprKind {
    Number,  // text: as written
    Text,    // text: the value
    Date,    // text: ISO form
    Boolean, // text: "True" or "False"
    Null,
    Name,     // parts/separators: [Forms]![f]![c] is {Forms,f,c} with {'!','!'}
    Star,     // parts: optional qualifier ("T.*")
    Unary,    // op: "-", "+", "Not"; args[0]
    Binary,   // op: "+", "&", "Mod", "=", "And", ...; args[0], args[1]
    Like,     // args: value, pattern; negated
    Between,  // args: value, low, high; negated
    InList,   // args: value, items...; negated
    InSelect, // args[0]: value; subquery; negated
    IsNull,   // args[0]; negated for Is Not Null
    Exists,   // subquery; negated
    Subquery, // subquery as a value
    Call,     // op: function name as written; args (empty with star for Count(*))
};

struct Expr {
    ExprKind kind = ExprKind::Null;
    std::string text;
    std::string op;
    std::vector<std::string> parts;
    std::string separators;
    std::vector<std::unique_ptr<Expr>> args;
    std::unique_ptr<SelectStatement> subquery;
    bool negated = false;
    bool star = false;   // Count(*)
    std::size_t pos = 0; // where it starts in the statement
    int height = 1;      // levels below and including this node; bounded by the parser
};
using ExprPtr = std::unique_ptr<Expr>;

struct SelectItem {
    ExprPtr expr;
    std::string alias; // empty when none
};

enum class JoinKind { Inner, Left, Right };

struct TableRef {
    enum class Kind { Named, Subquery, Join } kind = Kind::Named;
    std::string name; // Named
    std::unique_ptr<SelectStatement> subquery;
    std::string alias;
    JoinKind join = JoinKind::Inner; // Join
    std::unique_ptr<TableRef> left, right;
    ExprPtr on;
    bool parenthesised = false;
    std::size_t pos = 0;
};
using TableRefPtr = std::unique_ptr<TableRef>;

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
};

struct SelectCore {
    bool distinct = false;
    bool distinctRow = false;
    std::optional<std::string> top; // the number as written
    bool topPercent = false;
    std::vector<SelectItem> items;
    std::string into;              // make-table target
    std::vector<TableRefPtr> from; // comma-separated sources
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    std::size_t pos = 0;
};

struct SelectStatement {
    std::vector<SelectCore> cores; // more than one for UNION
    std::vector<bool> unionAll;    // cores.size() - 1 entries
    std::vector<OrderItem> orderBy;
};

struct ParameterDecl {
    std::string name;
    std::string typeName;
    int size = 0;
};

struct ColumnDef {
    std::string name;
    std::string typeName;
    int size = 0, scale = 0;
    bool hasSize = false, hasScale = false;
    bool notNull = false;
    bool primaryKey = false;
    bool unique = false;
    std::string constraintName;
    std::size_t pos = 0;
};

struct TableConstraint {
    std::string name;
    bool primaryKey = false; // else UNIQUE
    std::vector<std::string> columns;
};

struct Assignment {
    std::vector<std::string> target; // column, or table and column
    ExprPtr value;
};

struct IndexColumn {
    std::string name;
    bool descending = false;
};

enum class StatementType {
    Select,
    Insert,
    Update,
    Delete,
    CreateTable,
    DropTable,
    AlterAdd,
    AlterDrop,
    CreateIndex,
    DropIndex
};

struct Statement {
    StatementType type = StatementType::Select;
    std::vector<ParameterDecl> parameters;
    std::unique_ptr<SelectStatement> select; // Select, Insert ... SELECT
    std::string table;                       // target of actions and DDL
    std::size_t tablePos = 0;
    std::vector<std::string> columns;         // Insert column list, DropColumn, DropIndex
    std::vector<std::vector<ExprPtr>> values; // Insert VALUES (one row)
    std::vector<Assignment> assignments;      // Update
    ExprPtr where;                            // Update, Delete
    std::string deleteQualifier;              // "T" in DELETE T.* FROM T
    std::unique_ptr<SelectCore> joined;       // Update, Delete over a join: its one source
    bool deleteStar = false;
    std::vector<ColumnDef> columnDefs;        // CreateTable, AlterAdd
    std::vector<TableConstraint> constraints; // CreateTable
    std::string indexName;                    // CreateIndex, DropIndex
    bool uniqueIndex = false;
    bool primaryIndex = false; // WITH PRIMARY
    std::vector<IndexColumn> indexColumns;
};

// Jet SQL text of a node, in a canonical form that parses back to the same tree.
std::string toJet(const Expr& e);
std::string toJet(const SelectStatement& s);
std::string toJet(const Statement& s);

} // namespace tabulon::jetsql
