// Expressions, with VBA's operator precedence, lowest first:
// Imp, Eqv, Xor, Or, And, Not, comparisons (= <> < > <= >= Like Between In
// Is), &, + -, Mod, \, * /, unary minus, ^.
#include "core/base/AsciiText.h"
#include "core/data/jetsql/Keywords.h"
#include "core/data/jetsql/Lexer.h"
#include "core/data/jetsql/Parser.h"

#include "core/base/CaseFold.h"
#include "core/data/jetsql/SyntaxError.h"

#include <algorithm>
#include <array>

namespace tabulon::jetsql {

namespace {

// Callers pass either the first token's position or the left operand's, so an error points at the
// start of the whole subexpression.
ExprPtr makeNode(ExprKind kind, std::size_t pos) {
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->pos = pos;
    return e;
}

// Long chains like a+b+c+... build a deep tree without deep recursion in the
// parser; the height check keeps the emitter and destructors safe too.
void adopt(Expr& parent, ExprPtr child, std::string_view sql) {
    // The parent ends up one above its tallest child. In a left-leaning chain a+b+c+..., each new
    // operator node is one taller than the one before, so a long chain is refused here even though
    // the operator loops never recurse.
    parent.height = std::max(parent.height, child->height + 1);
    if (parent.height > kMaxTreeHeight)
        throwAt(JetErrorCode::SyntaxErrorInExpression, sql, parent.pos,
                "Expression too complex (too many operators in a row)");
    parent.args.push_back(std::move(child));
}

} // namespace

// The whole statement is tokenized up front, so a lexer error is thrown from the constructor
// before any parsing starts.
Parser::Parser(std::string_view sql) : m_sql(sql), m_tokens(tokenize(sql)) {}

// Lookahead past the end lands on the last token, the end token the lexer always appends, so any
// distance is allowed.
const Token& Parser::peek(std::size_t ahead) const {
    std::size_t i = std::min(m_i + ahead, m_tokens.size() - 1);
    return m_tokens[i];
}

// next() never moves past the last token; at the end it keeps returning the end token, which is
// what lets the loops stop.
const Token& Parser::next() {
    const Token& t = m_tokens[m_i];
    if (m_i + 1 < m_tokens.size()) ++m_i;
    return t;
}

bool Parser::atWord(std::string_view keyword, std::size_t ahead) const {
    const Token& t = peek(ahead);
    // Keywords match only Word tokens and ignore ASCII case, so a bracketed [Select] is never
    // taken as a keyword.
    return t.kind == TokenKind::Word && equalsAsciiNoCase(t.text, keyword);
}

bool Parser::atSymbol(std::string_view s, std::size_t ahead) const {
    return peek(ahead).isSymbol(s);
}

bool Parser::acceptWord(std::string_view keyword) {
    if (!atWord(keyword)) return false;
    next();
    return true;
}

bool Parser::acceptSymbol(std::string_view s) {
    if (!atSymbol(s)) return false;
    next();
    return true;
}

void Parser::expectWord(std::string_view keyword, JetErrorCode code) {
    if (!acceptWord(keyword)) fail(code, "Expected " + std::string(keyword));
}

void Parser::expectSymbol(std::string_view s, JetErrorCode code) {
    if (!acceptSymbol(s)) fail(code, "Expected '" + std::string(s) + "'");
}

// A bracketed token is a name even when its text is reserved, which is how [Order] is written.
bool Parser::atName() const {
    const Token& t = peek();
    return t.kind == TokenKind::Bracketed || (t.kind == TokenKind::Word && !isReservedWord(t.text));
}

std::string Parser::name(JetErrorCode code, std::string_view what) {
    if (!atName()) fail(code, "Expected " + std::string(what));
    return next().text;
}

// A ";" also ends a statement; parseStatement accepts one trailing ";".
bool Parser::atStatementEnd() const {
    return peek().kind == TokenKind::End || atSymbol(";");
}

// The message quotes the offending token's source text, including quotes for text literals. At the
// end of the statement there is nothing to quote, so only what was expected is reported.
void Parser::fail(JetErrorCode code, std::string_view what) const {
    const Token& t = peek();
    std::string found = t.kind == TokenKind::End
                            ? std::string(what)
                            : std::string(what) + ", found '" +
                                  std::string(m_sql.substr(t.pos, t.end - t.pos)) + "'";
    failAt(code, t.pos, found);
}

void Parser::failAt(JetErrorCode code, std::size_t pos, std::string_view what) const {
    throwAt(code, m_sql, pos, what);
}

// This is the entry point used inside parentheses, argument lists and IN lists, so each nesting is
// counted here. The guard's destructor gives the level back on return or on a throw.
ExprPtr Parser::expression() {
    DepthGuard guard(*this);
    return binaryLevel(0);
}

// There is one recursion level per entry of kOps, and later entries bind tighter. Each operator is
// left-associative: "a Or b Or c" becomes (a Or b) Or c. The recursion here is at most five deep,
// so it needs no guard.
ExprPtr Parser::binaryLevel(int level) {
    static constexpr std::array<std::string_view, 5> kOps = {"Imp", "Eqv", "Xor", "Or", "And"};
    // Below And comes Not.
    if (level == static_cast<int>(kOps.size())) return notLevel();
    ExprPtr left = binaryLevel(level + 1);
    while (atWord(kOps[level])) {
        auto node = makeNode(ExprKind::Binary, left->pos);
        node->op = kOps[level];
        next();
        adopt(*node, std::move(left), m_sql);
        adopt(*node, binaryLevel(level + 1), m_sql);
        left = std::move(node);
    }
    return left;
}

// The operand of Not is read at Not's own level, so "Not a = b" negates the whole comparison. "Not
// Not x" nests two Unary nodes, and each one is counted by the guard.
ExprPtr Parser::notLevel() {
    if (!atWord("Not")) return comparison();
    DepthGuard guard(*this);
    auto node = makeNode(ExprKind::Unary, peek().pos);
    node->op = "Not";
    next();
    adopt(*node, notLevel(), m_sql);
    return node;
}

// Comparisons chain from left to right: "a = b = c" compares (a = b) with c.
ExprPtr Parser::comparison() {
    ExprPtr left = concatenation();
    static constexpr std::array<std::string_view, 6> kOps = {"=", "<>", "<", ">", "<=", ">="};
    for (;;) {
        const Token& t = peek();
        bool isComparison = t.kind == TokenKind::Symbol &&
                            std::find(kOps.begin(), kOps.end(), t.text) != kOps.end();
        if (isComparison) {
            auto node = makeNode(ExprKind::Binary, left->pos);
            node->op = next().text;
            adopt(*node, std::move(left), m_sql);
            adopt(*node, quantifiedOrConcatenation(), m_sql);
            left = std::move(node);
            continue;
        }
        // "Not" is taken here only when Like, Between or In follows it; otherwise it is left for
        // the caller, and the comparison ends.
        bool negatedPredicate =
            atWord("Not") && (atWord("Like", 1) || atWord("Between", 1) || atWord("In", 1));
        if (negatedPredicate || atWord("Like") || atWord("Between") || atWord("In") ||
            atWord("Is")) {
            left = predicateTail(std::move(left));
            continue;
        }
        return left;
    }
}

// x > All (SELECT ...): the subquery node carries the quantifier in op.
ExprPtr Parser::quantifiedOrConcatenation() {
    // Any, Some and All act as quantifiers only directly before "(Select". In every other position
    // they are ordinary names, so Any(x) is still a call.
    bool quantified = (atWord("Any") || atWord("Some") || atWord("All")) && atSymbol("(", 1) &&
                      atWord("Select", 2);
    if (!quantified) return concatenation();
    DepthGuard guard(*this);
    const Token& word = next();
    auto node = makeNode(ExprKind::Subquery, word.pos);
    // op gets a fixed spelling whatever the letter case in the source.
    node->op = equalsNoCase(word.text, "All")    ? "All"
               : equalsNoCase(word.text, "Some") ? "Some"
                                                 : "Any";
    expectSymbol("(", JetErrorCode::SyntaxErrorInExpression);
    node->subquery = select();
    expectSymbol(")", JetErrorCode::SyntaxErrorInExpression);
    return node;
}

ExprPtr Parser::predicateTail(ExprPtr left) {
    std::size_t pos = left->pos;
    // After Is only "[Not] Null" may follow; anything else fails with "Expected Null".
    if (acceptWord("Is")) {
        auto node = makeNode(ExprKind::IsNull, pos);
        node->negated = acceptWord("Not");
        expectWord("Null", JetErrorCode::SyntaxErrorInExpression);
        adopt(*node, std::move(left), m_sql);
        return node;
    }
    // comparison has already checked that Like, Between or In follows a Not, so one of the three
    // must come next.
    bool negated = acceptWord("Not");
    if (acceptWord("Like")) {
        auto node = makeNode(ExprKind::Like, pos);
        node->negated = negated;
        adopt(*node, std::move(left), m_sql);
        // The pattern is read at concatenation level, below the comparisons, so "x Like 'a*' =
        // True" compares the Like result with True.
        adopt(*node, concatenation(), m_sql);
        return node;
    }
    if (acceptWord("Between")) {
        auto node = makeNode(ExprKind::Between, pos);
        node->negated = negated;
        adopt(*node, std::move(left), m_sql);
        // The bounds are also read at concatenation level, so the And between them is never taken
        // by binaryLevel as a logical And.
        adopt(*node, concatenation(), m_sql);
        // x Between a And b: this And belongs to Between, not to the logic.
        expectWord("And", JetErrorCode::SyntaxErrorInExpression);
        adopt(*node, concatenation(), m_sql);
        return node;
    }
    // Only In is left at this point, because comparison calls predicateTail just for Like,
    // Between, In and Is.
    expectWord("In", JetErrorCode::SyntaxErrorInExpression);
    expectSymbol("(", JetErrorCode::SyntaxErrorInExpression);
    if (atWord("Select")) {
        DepthGuard guard(*this);
        auto node = makeNode(ExprKind::InSelect, pos);
        node->negated = negated;
        adopt(*node, std::move(left), m_sql);
        node->subquery = select();
        expectSymbol(")", JetErrorCode::SyntaxErrorInExpression);
        return node;
    }
    auto node = makeNode(ExprKind::InList, pos);
    node->negated = negated;
    adopt(*node, std::move(left), m_sql);
    // Each item is a full expression and at least one is required; "In ()" fails as a missing
    // operand.
    do {
        adopt(*node, expression(), m_sql);
    } while (acceptSymbol(","));
    expectSymbol(")", JetErrorCode::SyntaxErrorInExpression);
    return node;
}

// & binds looser than + and -, so "a & b + c" is a & (b + c).
ExprPtr Parser::concatenation() {
    ExprPtr left = additive();
    while (atSymbol("&")) {
        auto node = makeNode(ExprKind::Binary, left->pos);
        node->op = next().text;
        adopt(*node, std::move(left), m_sql);
        adopt(*node, additive(), m_sql);
        left = std::move(node);
    }
    return left;
}

ExprPtr Parser::additive() {
    ExprPtr left = modulo();
    while (atSymbol("+") || atSymbol("-")) {
        auto node = makeNode(ExprKind::Binary, left->pos);
        node->op = next().text;
        adopt(*node, std::move(left), m_sql);
        adopt(*node, modulo(), m_sql);
        left = std::move(node);
    }
    return left;
}

ExprPtr Parser::modulo() {
    ExprPtr left = integerDivision();
    while (atWord("Mod")) {
        auto node = makeNode(ExprKind::Binary, left->pos);
        next();
        node->op = "Mod";
        adopt(*node, std::move(left), m_sql);
        adopt(*node, integerDivision(), m_sql);
        left = std::move(node);
    }
    return left;
}

ExprPtr Parser::integerDivision() {
    ExprPtr left = multiplicative();
    while (atSymbol("\\")) {
        auto node = makeNode(ExprKind::Binary, left->pos);
        node->op = next().text;
        adopt(*node, std::move(left), m_sql);
        adopt(*node, multiplicative(), m_sql);
        left = std::move(node);
    }
    return left;
}

ExprPtr Parser::multiplicative() {
    ExprPtr left = unary();
    while (atSymbol("*") || atSymbol("/")) {
        auto node = makeNode(ExprKind::Binary, left->pos);
        node->op = next().text;
        adopt(*node, std::move(left), m_sql);
        adopt(*node, unary(), m_sql);
        left = std::move(node);
    }
    return left;
}

// Signs sit below * and /, so "-a * b" is (-a) * b. Repeated signs such as "--x" recurse, and each
// one is guarded.
ExprPtr Parser::unary() {
    if (!atSymbol("-") && !atSymbol("+")) return power();
    DepthGuard guard(*this);
    auto node = makeNode(ExprKind::Unary, peek().pos);
    node->op = next().text;
    adopt(*node, unary(), m_sql);
    return node;
}

// VBA's ^ binds tighter than unary minus: -2^2 is -4.
ExprPtr Parser::power() {
    // ^ is left-associative, so 2^3^2 is (2^3)^2, which is 64. A signed right operand is read
    // through unary, which takes in any ^ chain that follows: 2^-1^2 is 2^(-(1^2)).
    ExprPtr left = primary();
    while (atSymbol("^")) {
        auto node = makeNode(ExprKind::Binary, left->pos);
        node->op = next().text;
        adopt(*node, std::move(left), m_sql);
        ExprPtr right;
        if (atSymbol("-") || atSymbol("+")) {
            right = unary(); // 2^-1
        } else {
            right = primary();
        }
        adopt(*node, std::move(right), m_sql);
        left = std::move(node);
    }
    return left;
}

// Literal text comes from the lexer already decoded: text without its quotes, dates in ISO form.
ExprPtr Parser::primary() {
    const Token& t = peek();
    switch (t.kind) {
    case TokenKind::Number:
    case TokenKind::Text:
    case TokenKind::Date: {
        auto node = makeNode(t.kind == TokenKind::Number ? ExprKind::Number
                             : t.kind == TokenKind::Text ? ExprKind::Text
                                                         : ExprKind::Date,
                             t.pos);
        node->text = next().text;
        return node;
    }
    case TokenKind::Bracketed:
        return nameOrCall();
    case TokenKind::Word:
        break;
    case TokenKind::Symbol:
        // Parentheses make no node of their own; "(a)" returns a's node, so grouping survives only
        // in the shape of the tree.
        if (atSymbol("(")) {
            DepthGuard guard(*this);
            std::size_t pos = next().pos;
            if (atWord("Select")) {
                auto node = makeNode(ExprKind::Subquery, pos);
                node->subquery = select();
                expectSymbol(")", JetErrorCode::SyntaxErrorInExpression);
                return node;
            }
            ExprPtr inner = expression();
            expectSymbol(")", JetErrorCode::SyntaxErrorInExpression);
            return inner;
        }
        // fail never returns, so this case does not fall through.
        fail(JetErrorCode::SyntaxErrorInExpression, "missing operand");
    case TokenKind::End:
        fail(JetErrorCode::SyntaxErrorInExpression, "missing operand");
    }
    // True, Yes and On all read -1; False, No and Off read 0.
    for (std::string_view w : {"True", "Yes", "On", "False", "No", "Off"}) {
        // These words become literals only when "(" does not follow them. A field called Yes must
        // therefore be written [Yes], since bracketed tokens go straight to nameOrCall.
        if (atWord(w) && !atSymbol("(", 1)) {
            auto node = makeNode(ExprKind::Boolean, t.pos);
            node->text = (w == "True" || w == "Yes" || w == "On") ? "True" : "False";
            next();
            return node;
        }
    }
    if (atWord("Null")) {
        auto node = makeNode(ExprKind::Null, t.pos);
        next();
        return node;
    }
    if (atWord("Exists")) {
        DepthGuard guard(*this);
        auto node = makeNode(ExprKind::Exists, next().pos);
        expectSymbol("(", JetErrorCode::SyntaxErrorInExpression);
        if (!atWord("Select")) fail(JetErrorCode::SyntaxErrorInExpression, "Expected SELECT");
        node->subquery = select();
        expectSymbol(")", JetErrorCode::SyntaxErrorInExpression);
        return node;
    }
    // Left and Right are reserved but may be called; a bare Left fails as a missing operand.
    bool reservedCall = (atWord("Left") || atWord("Right")) && atSymbol("(", 1);
    if (isReservedWord(t.text) && !reservedCall)
        fail(JetErrorCode::SyntaxErrorInExpression, "missing operand");
    return nameOrCall();
}

ExprPtr Parser::nameOrCall() {
    const Token& first = peek();
    std::size_t pos = first.pos;
    // Only a Word directly followed by "(" becomes a call, so [Left](x) is not read as a call.
    if (first.kind == TokenKind::Word && atSymbol("(", 1)) {
        DepthGuard guard(*this);
        auto node = makeNode(ExprKind::Call, pos);
        node->op = next().text;
        next(); // (
        for (auto& a : callArguments(*node))
            adopt(*node, std::move(a), m_sql);
        return node;
    }
    auto node = makeNode(ExprKind::Name, pos);
    node->parts.push_back(next().text);
    // Table!Field is Jet's older spelling of Table.Field.
    while (atSymbol(".") || atSymbol("!")) {
        char sep = peek().text[0];
        const Token& after = peek(1);
        // "T.*" becomes a Star node only with a single part before it and "." as the separator.
        // "a.b.*" is refused here, and "T!*" fails at the check below.
        if (after.isSymbol("*") && sep == '.') {
            next();
            next();
            node->kind = ExprKind::Star;
            if (node->parts.size() != 1)
                failAt(JetErrorCode::SyntaxErrorInExpression, pos, "Invalid use of '.*'");
            return node;
        }
        // After a separator, reserved words are accepted as names, so "T.Order" resolves Order as
        // a field.
        if (after.kind != TokenKind::Word && after.kind != TokenKind::Bracketed)
            fail(JetErrorCode::SyntaxErrorInExpression, "Invalid use of '.', '!', or '()'");
        next();
        node->separators += sep;
        node->parts.push_back(next().text);
    }
    return node;
}

// "(*)", as in Count(*), sets star and gives no arguments, and "()" also gives none. A "*"
// followed by anything else goes to expression, where it fails as a missing operand.
std::vector<ExprPtr> Parser::callArguments(Expr& call) {
    std::vector<ExprPtr> args;
    if (acceptSymbol(")")) return args;
    if (atSymbol("*") && atSymbol(")", 1)) {
        next();
        next();
        call.star = true;
        return args;
    }
    do {
        args.push_back(expression());
    } while (acceptSymbol(","));
    expectSymbol(")", JetErrorCode::SyntaxErrorInExpression);
    return args;
}

// Each call builds its own Parser, so no tokens or depth counts carry over between statements.
Statement parseStatement(std::string_view sql) {
    return Parser(sql).statement();
}

} // namespace tabulon::jetsql
