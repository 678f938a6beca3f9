// Recursive-descent parser for the Jet dialect. Expressions, SELECT and the
// other statements live in ParserExpr.cpp, ParserSelect.cpp and
// ParserStatement.cpp. Nesting is limited so that a hostile statement cannot
// exhaust the stack.
#pragma once

#include "core/base/JetError.h"
#include "core/data/jetsql/Ast.h"
#include "core/data/jetsql/Token.h"

#include <string_view>
#include <vector>

namespace tabulon::jetsql {

inline constexpr int kMaxNesting = 200;    // parser recursion
inline constexpr int kMaxTreeHeight = 500; // nodes, for a+b+c+... chains
inline constexpr int kMaxFromTables = 32;  // Jet's limit of tables in one query

// Parses one statement (a PARAMETERS prefix and one trailing ";" allowed).
Statement parseStatement(std::string_view sql);

class Parser {
public:
    explicit Parser(std::string_view sql);

    Statement statement();
    ExprPtr expression();
    std::unique_ptr<SelectStatement> select();

private:
    friend class DepthGuard;

    // tokens
    const Token& peek(std::size_t ahead = 0) const;
    const Token& next();
    bool atWord(std::string_view keyword, std::size_t ahead = 0) const;
    bool atSymbol(std::string_view s, std::size_t ahead = 0) const;
    bool acceptWord(std::string_view keyword);
    bool acceptSymbol(std::string_view s);
    void expectWord(std::string_view keyword, JetErrorCode code);
    void expectSymbol(std::string_view s, JetErrorCode code);
    bool atName() const; // bracketed or a non-reserved word
    std::string name(JetErrorCode code, std::string_view what);
    bool atStatementEnd() const;
    [[noreturn]] void fail(JetErrorCode code, std::string_view what) const;
    [[noreturn]] void failAt(JetErrorCode code, std::size_t pos, std::string_view what) const;

    // expressions (precedence climbing, lowest first)
    ExprPtr binaryLevel(int level);
    ExprPtr notLevel();
    ExprPtr comparison();
    ExprPtr concatenation();
    ExprPtr additive();
    ExprPtr modulo();
    ExprPtr integerDivision();
    ExprPtr multiplicative();
    ExprPtr unary();
    ExprPtr power();
    ExprPtr primary();
    ExprPtr nameOrCall();
    ExprPtr predicateTail(ExprPtr left);
    ExprPtr quantifiedOrConcatenation();
    bool atJoinedTarget() const;
    void joinedTarget(Statement& st);
    std::vector<ExprPtr> callArguments(Expr& call);

    // select
    SelectCore selectCore();
    void selectList(SelectCore& core);
    std::string alias();
    TableRefPtr tableSource(int depth);
    TableRefPtr joinedSource(int depth);
    std::vector<OrderItem> orderBy();
    ExprPtr clauseExpression();

    // other statements
    void parametersPrefix(Statement& st);
    void insertStatement(Statement& st);
    void updateStatement(Statement& st);
    void deleteStatement(Statement& st);
    void createStatement(Statement& st);
    void dropStatement(Statement& st);
    void alterStatement(Statement& st);
    ColumnDef columnDefinition(JetErrorCode code);
    std::vector<std::string> nameList(JetErrorCode code);
    int sizeNumber(JetErrorCode code);

    std::string_view m_sql;
    std::vector<Token> m_tokens;
    std::size_t m_i = 0;
    int m_depth = 0;
    int m_fromTables = 0; // in the FROM clause being read
};

// Counts recursion in the parser; past kMaxNesting the statement is refused.
class DepthGuard {
public:
    explicit DepthGuard(Parser& p) : m_p(p) {
        if (++m_p.m_depth > kMaxNesting)
            m_p.fail(JetErrorCode::SyntaxErrorInExpression,
                     "Expression too deeply nested (more than 200 levels)");
    }
    ~DepthGuard() { --m_p.m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    Parser& m_p;
};

} // namespace tabulon::jetsql
