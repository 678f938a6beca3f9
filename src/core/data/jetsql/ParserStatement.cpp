// Statements other than SELECT: PARAMETERS, INSERT, UPDATE, DELETE and the
// DDL that Jet understands (CREATE/DROP TABLE and INDEX, ALTER TABLE).
#include "core/data/jetsql/Keywords.h"
#include "core/data/jetsql/Parser.h"

#include <charconv>

namespace tabulon::jetsql {

// Reads the one statement of the input: an optional PARAMETERS prefix, then a dispatch on the
// first word. Each branch reads its whole statement; after it, one optional ';' and then the end
// of input must follow.
Statement Parser::statement() {
    Statement st;
    // The prefix consumes its own closing ';', so `PARAMETERS p Long; SELECT ...` goes on to the
    // SELECT.
    if (atWord("Parameters")) parametersPrefix(st);
    if (atWord("Select")) {
        st.type = StatementType::Select;
        st.select = select();
    } else if (atWord("Insert")) {
        insertStatement(st);
    } else if (atWord("Update")) {
        updateStatement(st);
    } else if (atWord("Delete")) {
        deleteStatement(st);
    } else if (atWord("Create")) {
        createStatement(st);
    } else if (atWord("Drop")) {
        dropStatement(st);
    } else if (atWord("Alter")) {
        alterStatement(st);
    } else if (atWord("Transform")) {
        fail(JetErrorCode::InvalidSqlStatement,
             "Crosstab queries (TRANSFORM ... PIVOT) are not supported");
    } else if (peek().kind == TokenKind::End) {
        fail(JetErrorCode::InvalidSqlStatement, "The statement is empty");
    } else {
        fail(JetErrorCode::InvalidSqlStatement, "not a statement Tabulon knows");
    }
    acceptSymbol(";");
    // Any token left over, such as a second statement after ';', is refused.
    if (peek().kind != TokenKind::End)
        fail(JetErrorCode::ReservedWordOrPunctuation,
             "Characters found after end of SQL statement");
    return st;
}

void Parser::parametersPrefix(Statement& st) {
    next();
    do {
        ParameterDecl p;
        p.name = name(JetErrorCode::ReservedWordOrPunctuation, "a parameter name");
        // A parameter may itself be written [Forms]![f]![c].
        while (atSymbol("!") || atSymbol(".")) {
            std::string sep = next().text;
            p.name += sep + name(JetErrorCode::ReservedWordOrPunctuation, "a parameter name");
        }
        // The type is any word, taken as text and not checked here; an optional size may follow in
        // parentheses, as in Text (50).
        if (peek().kind != TokenKind::Word)
            fail(JetErrorCode::ReservedWordOrPunctuation, "Expected the parameter's data type");
        p.typeName = next().text;
        if (acceptSymbol("(")) {
            p.size = sizeNumber(JetErrorCode::ReservedWordOrPunctuation);
            expectSymbol(")", JetErrorCode::ReservedWordOrPunctuation);
        }
        st.parameters.push_back(std::move(p));
    } while (acceptSymbol(","));
    expectSymbol(";", JetErrorCode::ReservedWordOrPunctuation);
}

// Reads a non-negative int from a Number token. from_chars must use the whole text, so 3.5 stops
// at 3 and fails, and a value past the range of int fails with out_of_range. The token is consumed
// only on success.
int Parser::sizeNumber(JetErrorCode code) {
    const Token& t = peek();
    int value = 0;
    auto [end, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), value);
    if (t.kind != TokenKind::Number || ec != std::errc() || end != t.text.data() + t.text.size() ||
        value < 0)
        fail(code, "Expected a whole number");
    next();
    return value;
}

std::vector<std::string> Parser::nameList(JetErrorCode code) {
    expectSymbol("(", code);
    std::vector<std::string> names;
    do {
        names.push_back(name(code, "a column name"));
    } while (acceptSymbol(","));
    expectSymbol(")", code);
    return names;
}

void Parser::insertStatement(Statement& st) {
    constexpr auto code = JetErrorCode::SyntaxErrorInInsert;
    st.type = StatementType::Insert;
    next();
    expectWord("Into", code);
    st.tablePos = peek().pos;
    st.table = name(code, "a table name");
    if (atSymbol("(")) st.columns = nameList(code);
    // VALUES takes exactly one row, stored as the only entry of st.values.
    if (acceptWord("Values")) {
        expectSymbol("(", code);
        std::vector<ExprPtr> row;
        do {
            row.push_back(expression());
        } while (acceptSymbol(","));
        expectSymbol(")", code);
        st.values.push_back(std::move(row));
    } else if (atWord("Select")) {
        // The SELECT word is left for select(), which expects to read it itself.
        st.select = select();
    } else {
        fail(code, "expected VALUES or SELECT");
    }
}

// UPDATE A INNER JOIN B ON ... SET, DELETE A.* FROM A INNER JOIN B ON ...:
// a join word within the next few tokens (after a name and its alias).
bool Parser::atJoinedTarget() const {
    // A '(' right after UPDATE or FROM always starts a join group.
    if (atSymbol("(")) return true;
    // The join word is looked for one to three tokens ahead, covering `T INNER`, `T X INNER` and
    // `T AS X INNER`.
    for (std::size_t ahead = 1; ahead <= 3; ++ahead)
        if (atWord("Inner", ahead) || atWord("Left", ahead) || atWord("Right", ahead)) return true;
    return false;
}

void Parser::joinedTarget(Statement& st) {
    // The join is kept as the only FROM entry of a SelectCore in st.joined, and st.table stays
    // empty.
    st.joined = std::make_unique<SelectCore>();
    st.joined->pos = peek().pos;
    st.joined->from.push_back(joinedSource(0));
}

void Parser::updateStatement(Statement& st) {
    constexpr auto code = JetErrorCode::SyntaxErrorInUpdate;
    st.type = StatementType::Update;
    next();
    // tablePos is taken before either form is read, so it points at the table or at the start of
    // the join.
    st.tablePos = peek().pos;
    if (atJoinedTarget()) {
        joinedTarget(st);
    } else {
        st.table = name(code, "a table name");
    }
    // A comma gets its own message here instead of being reported as a missing SET.
    if (atSymbol(",")) fail(code, "UPDATE takes one table or one join, not a list");
    expectWord("Set", code);
    do {
        Assignment a;
        // A target is one name or two joined by '.' or '!', such as T.Price, so A.B.C fails at the
        // expected '='.
        a.target.push_back(name(code, "a column name"));
        if (acceptSymbol(".") || acceptSymbol("!")) a.target.push_back(name(code, "a column name"));
        expectSymbol("=", code);
        a.value = expression();
        st.assignments.push_back(std::move(a));
    } while (acceptSymbol(","));
    if (acceptWord("Where")) st.where = clauseExpression();
    // UPDATE ends after WHERE; nothing such as ORDER BY may follow.
    if (!atStatementEnd()) fail(code, "unexpected text after the assignments");
}

// DELETE [*] FROM t, DELETE t.* FROM t, DELETE FROM t.
void Parser::deleteStatement(Statement& st) {
    st.type = StatementType::Delete;
    next();
    if (acceptSymbol("*")) {
        st.deleteStar = true;
    } else if (atName() && (atSymbol(".", 1) || atSymbol("!", 1)) && atSymbol("*", 2)) {
        st.deleteQualifier = next().text;
        next();
        next();
    }
    expectWord("From", JetErrorCode::SyntaxErrorInFrom);
    st.tablePos = peek().pos;
    if (atJoinedTarget()) {
        joinedTarget(st);
        // Over a join the table to delete from must be named, so `DELETE * FROM A INNER JOIN B ON
        // ...` fails here.
        if (st.deleteQualifier.empty())
            fail(JetErrorCode::SyntaxErrorInFrom,
                 "DELETE over a join must name the table to delete from, as DELETE T.* FROM ...");
    } else {
        st.table = name(JetErrorCode::SyntaxErrorInFrom, "a table name");
    }
    if (atSymbol(","))
        fail(JetErrorCode::SyntaxErrorInFrom, "DELETE takes one table or one join, not a list");
    if (acceptWord("Where")) st.where = clauseExpression();
    if (!atStatementEnd())
        fail(JetErrorCode::SyntaxErrorInFrom, "unexpected text after the table name");
}

void Parser::createStatement(Statement& st) {
    // After CREATE comes TABLE; any other word is read as the index form, so `CREATE VIEW` fails
    // where INDEX is expected.
    next();
    if (acceptWord("Table")) {
        constexpr auto code = JetErrorCode::SyntaxErrorInCreateTable;
        st.type = StatementType::CreateTable;
        st.tablePos = peek().pos;
        st.table = name(code, "a table name");
        expectSymbol("(", code);
        do {
            // Table-level constraints are told apart from columns by their first word, and each
            // names its columns in parentheses.
            if (atWord("Constraint") || atWord("Primary") || atWord("Unique")) {
                TableConstraint c;
                if (acceptWord("Constraint")) c.name = name(code, "a constraint name");
                if (acceptWord("Primary")) {
                    expectWord("Key", code);
                    c.primaryKey = true;
                } else if (!acceptWord("Unique")) {
                    fail(code, "Only PRIMARY KEY and UNIQUE constraints are supported");
                }
                c.columns = nameList(code);
                st.constraints.push_back(std::move(c));
            } else {
                // Column definitions report a field-definition error, not the CREATE TABLE code
                // used for the table itself.
                st.columnDefs.push_back(
                    columnDefinition(JetErrorCode::SyntaxErrorInFieldDefinition));
            }
        } while (acceptSymbol(","));
        expectSymbol(")", code);
        return;
    }
    st.type = StatementType::CreateIndex;
    // UNIQUE is optional before INDEX, and each column may be ASC or DESC, with ASC the default.
    st.uniqueIndex = acceptWord("Unique");
    expectWord("Index", JetErrorCode::InvalidSqlStatement);
    constexpr auto code = JetErrorCode::InvalidSqlStatement;
    st.indexName = name(code, "an index name");
    expectWord("On", code);
    st.tablePos = peek().pos;
    st.table = name(code, "a table name");
    expectSymbol("(", code);
    do {
        IndexColumn c;
        c.name = name(code, "a column name");
        if (acceptWord("Desc")) {
            c.descending = true;
        } else {
            acceptWord("Asc");
        }
        st.indexColumns.push_back(std::move(c));
    } while (acceptSymbol(","));
    expectSymbol(")", code);
    // Only WITH PRIMARY is read; any other option after WITH fails.
    if (acceptWord("With")) {
        if (!acceptWord("Primary"))
            fail(code, "Only WITH PRIMARY is supported; DISALLOW NULL and IGNORE NULL are not");
        st.primaryIndex = true;
    }
}

// Reads the name, the type word and an optional (size[, scale]), then modifiers in any order and
// number until a word that is none of them. For example `Amount Decimal (10, 2) NOT NULL` sets
// size 10, scale 2, hasSize, hasScale and notNull.
ColumnDef Parser::columnDefinition(JetErrorCode code) {
    ColumnDef c;
    c.pos = peek().pos;
    c.name = name(code, "a field name");
    if (peek().kind != TokenKind::Word) fail(code, "Expected the field's data type");
    c.typeName = next().text;
    if (acceptSymbol("(")) {
        c.hasSize = true;
        c.size = sizeNumber(code);
        if (acceptSymbol(",")) {
            c.hasScale = true;
            c.scale = sizeNumber(code);
        }
        expectSymbol(")", code);
    }
    for (;;) {
        // NOT NULL sets notNull; a bare NULL is accepted and changes nothing, so `NOT NULL NULL`
        // still leaves notNull set.
        if (acceptWord("Not")) {
            expectWord("Null", code);
            c.notNull = true;
        } else if (acceptWord("Null")) {
        } else if (acceptWord("Primary")) {
            expectWord("Key", code);
            c.primaryKey = true;
        } else if (acceptWord("Unique")) {
            c.unique = true;
        } else if (acceptWord("Constraint")) {
            // A named constraint on a column must be PRIMARY KEY or UNIQUE, and its name is kept
            // in constraintName.
            c.constraintName = name(code, "a constraint name");
            if (acceptWord("Primary")) {
                expectWord("Key", code);
                c.primaryKey = true;
            } else if (acceptWord("Unique")) {
                c.unique = true;
            } else {
                fail(code, "Only PRIMARY KEY and UNIQUE constraints are supported");
            }
        } else {
            return c;
        }
    }
}

// Reads DROP TABLE t or DROP INDEX i ON t; any other word after DROP fails where INDEX is
// expected. The end of the statement is checked by statement().
void Parser::dropStatement(Statement& st) {
    constexpr auto code = JetErrorCode::SyntaxErrorInDropStatement;
    next();
    if (acceptWord("Table")) {
        st.type = StatementType::DropTable;
        st.tablePos = peek().pos;
        st.table = name(code, "a table name");
        return;
    }
    expectWord("Index", code);
    st.type = StatementType::DropIndex;
    st.indexName = name(code, "an index name");
    expectWord("On", code);
    st.tablePos = peek().pos;
    st.table = name(code, "a table name");
}

// Reads ALTER TABLE t, then ADD [COLUMN] definition or DROP [COLUMN] name, one column per
// statement. An added column goes to st.columnDefs and a dropped name to st.columns.
void Parser::alterStatement(Statement& st) {
    constexpr auto code = JetErrorCode::SyntaxErrorInAlterTable;
    next();
    expectWord("Table", code);
    st.tablePos = peek().pos;
    st.table = name(code, "a table name");
    if (acceptWord("Add")) {
        if (atWord("Constraint")) fail(code, "ALTER TABLE ... ADD CONSTRAINT is not supported");
        acceptWord("Column");
        st.type = StatementType::AlterAdd;
        st.columnDefs.push_back(columnDefinition(code));
        return;
    }
    if (acceptWord("Drop")) {
        if (atWord("Constraint")) fail(code, "ALTER TABLE ... DROP CONSTRAINT is not supported");
        acceptWord("Column");
        st.type = StatementType::AlterDrop;
        st.columns.push_back(name(code, "a column name"));
        return;
    }
    fail(code, "expected ADD or DROP");
}

} // namespace tabulon::jetsql
