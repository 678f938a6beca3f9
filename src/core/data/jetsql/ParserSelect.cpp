// SELECT: the select list, FROM with Access's nested joins
//   FROM (A INNER JOIN B ON A.k = B.k) INNER JOIN C ON B.j = C.j
// WHERE, GROUP BY, HAVING, UNION and ORDER BY.
#include "core/data/jetsql/Keywords.h"
#include "core/data/jetsql/Parser.h"

#include <array>
#include <string>
#include <utility>

namespace tabulon::jetsql {
namespace {

// Words that may follow a finished clause of a SELECT.
constexpr std::array<std::string_view, 8> kClauseWords = {"From",   "Into",  "Where", "Group",
                                                          "Having", "Order", "Union", "Select"};

} // namespace

// Reads one or more cores joined by UNION and pushes one flag per UNION, so A UNION ALL B UNION C
// gives three cores and unionAll {true, false}; unionAll[i-1] describes the join before core i.
// ORDER BY is read once, after the last core, because selectCore stops before it, and it applies
// to the whole statement.
std::unique_ptr<SelectStatement> Parser::select() {
    auto s = std::make_unique<SelectStatement>();
    s->cores.push_back(selectCore());
    while (acceptWord("Union")) {
        s->unionAll.push_back(acceptWord("All"));
        if (!atWord("Select"))
            fail(JetErrorCode::ReservedWordOrPunctuation, "Expected SELECT after UNION");
        s->cores.push_back(selectCore());
    }
    if (atWord("Order")) s->orderBy = orderBy();
    return s;
}

// Reads the clauses of one SELECT in a fixed order: quantifier, TOP, select list, INTO, FROM,
// WHERE, GROUP BY, HAVING. Every clause after the list is optional, and a word out of this order
// is left unread for the caller.
SelectCore Parser::selectCore() {
    SelectCore core;
    core.pos = peek().pos;
    expectWord("Select", JetErrorCode::InvalidSqlStatement);
    if (acceptWord("DistinctRow")) {
        core.distinctRow = true;
    } else if (acceptWord("Distinct")) {
        core.distinct = true;
    } else {
        acceptWord("All");
    }
    if (acceptWord("Top")) {
        // TOP needs a Number token, but its text is kept as written; whether it is a whole number
        // above zero is checked only when the statement is emitted.
        if (peek().kind != TokenKind::Number)
            fail(JetErrorCode::ReservedWordOrPunctuation, "Expected a number after TOP");
        core.top = next().text;
        core.topPercent = acceptWord("Percent");
    }
    selectList(core);
    if (acceptWord("Into"))
        core.into = name(JetErrorCode::SyntaxErrorInFrom, "a table name after INTO");
    if (acceptWord("From")) {
        // Each FROM counts its own tables from zero, so a subquery inside an outer FROM gets its
        // own limit of kMaxFromTables; the outer count is put back once the list is read.
        const int outerTables = std::exchange(m_fromTables, 0);
        do {
            // Comma-separated sources become separate entries of core.from, and each may be a tree
            // of joins.
            core.from.push_back(joinedSource(0));
        } while (acceptSymbol(","));
        // After the list only the end, a ')' closing a subquery or a later clause may follow, so a
        // stray word after the last table is reported here as a FROM error.
        bool clauseFollows = atStatementEnd() || atSymbol(")") || atWord("Where") ||
                             atWord("Group") || atWord("Having") || atWord("Order") ||
                             atWord("Union");
        if (!clauseFollows)
            fail(JetErrorCode::SyntaxErrorInFrom, "unexpected text after the table list");
        m_fromTables = outerTables;
    }
    if (acceptWord("Where")) core.where = clauseExpression();
    if (acceptWord("Group")) {
        expectWord("By", JetErrorCode::ReservedWordOrPunctuation);
        do {
            core.groupBy.push_back(clauseExpression());
        } while (acceptSymbol(","));
    }
    if (acceptWord("Having")) core.having = clauseExpression();
    return core;
}

// An expression that ends a clause: anything but the next clause, a closing
// parenthesis or the end is a missing operator, e.g. the "NOT" in
// `Where IsNull([Name]) NOT ([Age] = 3)`.
ExprPtr Parser::clauseExpression() {
    ExprPtr e = expression();
    bool ends = atStatementEnd() || atSymbol(")") || atSymbol(",");
    for (auto w : kClauseWords)
        ends = ends || atWord(w);
    if (!ends) fail(JetErrorCode::SyntaxErrorInExpression, "missing operator");
    return e;
}

void Parser::selectList(SelectCore& core) {
    do {
        SelectItem item;
        if (atSymbol("*")) {
            auto star = std::make_unique<Expr>();
            star->kind = ExprKind::Star;
            star->pos = next().pos;
            item.expr = std::move(star);
        } else {
            item.expr = expression();
            item.alias = alias();
        }
        core.items.push_back(std::move(item));
        bool ends = atStatementEnd() || atSymbol(",") || atSymbol(")");
        for (auto w : kClauseWords)
            ends = ends || atWord(w);
        // Each item must be followed by a separator or a clause word: in `Select A B C From T`, B
        // is read as A's alias and C then fails here.
        if (!ends) fail(JetErrorCode::ReservedWordOrPunctuation, "in the select list");
    } while (acceptSymbol(","));
}

// An alias is AS name or a name right after the expression, as in `Price P`; an empty string means
// no alias.
std::string Parser::alias() {
    if (acceptWord("As")) return name(JetErrorCode::ReservedWordOrPunctuation, "an alias after AS");
    if (atName()) return next().text;
    return {};
}

// Builds a left-deep tree: A INNER JOIN B ON x LEFT JOIN C ON y becomes Join(Join(A, B), C). The
// right side of each join is one tableSource, so a join there must be parenthesised. The loop
// returns as soon as no join word follows.
TableRefPtr Parser::joinedSource(int depth) {
    TableRefPtr left = tableSource(depth);
    for (;;) {
        JoinKind kind;
        // The position is taken before the join word is consumed, so errors on this join point at
        // INNER, LEFT or RIGHT.
        std::size_t pos = peek().pos;
        if (acceptWord("Inner")) {
            kind = JoinKind::Inner;
        } else if (acceptWord("Left")) {
            kind = JoinKind::Left;
            acceptWord("Outer");
        } else if (acceptWord("Right")) {
            kind = JoinKind::Right;
            acceptWord("Outer");
        } else if (atWord("Join") || atWord("Full") || atWord("Outer")) {
            fail(JetErrorCode::SyntaxErrorInJoin, "use INNER, LEFT or RIGHT JOIN");
        } else {
            return left;
        }
        expectWord("Join", JetErrorCode::SyntaxErrorInJoin);
        auto join = std::make_unique<TableRef>();
        join->kind = TableRef::Kind::Join;
        join->join = kind;
        join->pos = pos;
        join->left = std::move(left);
        join->right = tableSource(depth);
        if (!atWord("On")) fail(JetErrorCode::SyntaxErrorInJoin, "expected ON");
        next();
        join->on = expression();
        left = std::move(join);
    }
}

TableRefPtr Parser::tableSource(int depth) {
    // depth grows by one per parenthesised join group; subqueries are bounded through DepthGuard
    // instead, since select() takes no depth.
    if (depth > kMaxNesting) fail(JetErrorCode::SyntaxErrorInFrom, "FROM clause nested too deeply");
    auto ref = std::make_unique<TableRef>();
    ref->pos = peek().pos;
    // Counted as read, so that a long chain of joins is refused before it is built.
    if (!atSymbol("(") || atWord("Select", 1)) {
        // A '(' that opens a join group is not itself a table, while a '(' followed by SELECT
        // counts as one source.
        if (++m_fromTables > kMaxFromTables)
            fail(JetErrorCode::QueryTooComplex,
                 "A query can read at most " + std::to_string(kMaxFromTables) + " tables");
    }
    if (acceptSymbol("(")) {
        if (atWord("Select")) {
            ref->kind = TableRef::Kind::Subquery;
            DepthGuard guard(*this);
            ref->subquery = select();
            expectSymbol(")", JetErrorCode::SyntaxErrorInFrom);
            ref->alias = alias();
            return ref;
        }
        TableRefPtr inner = joinedSource(depth + 1);
        expectSymbol(")", JetErrorCode::SyntaxErrorInFrom);
        inner->parenthesised = true;
        return inner;
    }
    ref->name = name(JetErrorCode::SyntaxErrorInFrom, "a table or query name");
    if (atWord("In"))
        fail(JetErrorCode::SyntaxErrorInFrom,
             "Tables in another database (IN ...) are not supported");
    ref->alias = alias();
    return ref;
}

std::vector<OrderItem> Parser::orderBy() {
    next(); // Order
    expectWord("By", JetErrorCode::SyntaxErrorInOrderBy);
    std::vector<OrderItem> items;
    do {
        // An empty sort item, as in `ORDER BY ,`, gets its own message instead of an expression
        // error.
        if (atStatementEnd() || atSymbol(")") || atSymbol(","))
            fail(JetErrorCode::SyntaxErrorInOrderBy, "expected a field or expression to sort by");
        OrderItem item;
        item.expr = expression();
        if (acceptWord("Desc")) {
            item.descending = true;
        } else {
            acceptWord("Asc");
        }
        items.push_back(std::move(item));
    } while (acceptSymbol(","));
    // ORDER BY is the last clause, so only the end or a ')' closing a subquery may follow it.
    if (!atStatementEnd() && !atSymbol(")"))
        fail(JetErrorCode::SyntaxErrorInOrderBy, "unexpected text after the sort list");
    return items;
}

} // namespace tabulon::jetsql
