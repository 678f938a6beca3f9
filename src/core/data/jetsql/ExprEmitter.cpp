/*
 * Turns Jet expression trees into SQLite expression text. Each call returns an Emitted holding the
 * SQL, its inferred type, whether it is a 0/1 condition and whether it contains an aggregate; emit
 * dispatches on the node kind and counts depth through a NestingGuard. Names resolve against the
 * current scope or else become parameters. Comparisons, Between and In pick a comparison type from
 * the Coercion rules, bring both sides to it, and mark text comparisons with COLLATE JETNOCASE.
 * Subqueries are written by emitSelect with this scope as their outer scope.
 */
#include "core/data/jetsql/ExprEmitter.h"

#include "core/base/JetDate.h"
#include "core/data/jetsql/SelectEmitter.h"
#include "core/data/jetsql/SqlText.h"
#include "core/data/jetsql/SyntaxError.h"

#include <cstdlib>
#include <vector>

namespace tabulon::jetsql {
namespace {

constexpr std::string_view kCollate = " COLLATE JETNOCASE";

// Every operand placed next to an operator goes through operand().
std::string atomic(const std::string& sql) {
    return operand(sql);
}

} // namespace

// A condition is 1/0 in SQLite, and negating it gives Jet's -1/0 for True/False. Anything that is
// not a condition is already a value and passes unchanged.
std::string ExprEmitter::asValue(const Emitted& e) {
    if (!e.condition) return e.sql;
    std::string v = atomic(e.sql);
    return v.front() == '-' ? "-(" + v + ")" : "-" + v; // "--" would open an SQL comment
}

// Throws, so a case that calls it does not fall through to the next.
void ExprEmitter::fail(const Expr& e, std::string_view what) const {
    throwAt(JetErrorCode::SyntaxErrorInExpression, m_sql, e.pos, what);
}

// The guard counts every nested node against the shared depth limit and releases it on any exit,
// throws included.
Emitted ExprEmitter::emit(const Expr& e) {
    NestingGuard guard(m_ctx, m_sql, e.pos);
    switch (e.kind) {
    case ExprKind::Number:
    case ExprKind::Text:
    case ExprKind::Date:
    case ExprKind::Boolean:
    case ExprKind::Null:
        return literal(e);
    case ExprKind::Name:
        return name(e);
    case ExprKind::Star:
        fail(e, "'*' is only allowed in the select list and in Count(*)");
    case ExprKind::Unary:
        return unary(e);
    case ExprKind::Binary:
        return binary(e);
    case ExprKind::Like:
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::InSelect:
    case ExprKind::IsNull:
        return predicate(e);
    case ExprKind::Exists:
    case ExprKind::Subquery:
        return subquery(e);
    case ExprKind::Call:
        return call(e);
    }
    fail(e, "Unknown expression");
}

// Number text is mended for SQLite: 3. becomes 3.0 and .5 becomes 0.5. Text and dates become
// quoted SQL text. True becomes -1 and any other boolean text 0. Null gets NULL with no type.
Emitted ExprEmitter::literal(const Expr& e) {
    Emitted out;
    switch (e.kind) {
    case ExprKind::Number:
        out.sql = e.text;
        if (out.sql.back() == '.') out.sql += '0'; // VBA's "3."
        if (out.sql.front() == '.') out.sql.insert(0, "0");
        out.type = typeOfNumberLiteral(e.text);
        break;
    case ExprKind::Text:
        out.sql = quoteText(e.text);
        out.type = typeOf(DaoType::Text);
        break;
    case ExprKind::Date:
        out.sql = quoteText(e.text);
        out.type = typeOf(DaoType::Date);
        break;
    case ExprKind::Boolean:
        out.sql = e.text == "True" ? "-1" : "0";
        out.type = typeOf(DaoType::Boolean);
        break;
    default:
        out.sql = "NULL";
        break;
    }
    return out;
}

Emitted ExprEmitter::name(const Expr& e) {
    Emitted out;
    // A column from a source keeps its column and source for callers. A result with no source is
    // an alias whose text is copied here, so its length is charged to the alias budget.
    if (auto r = resolveName(m_scope, e.parts, m_sql, e.pos)) {
        out.sql = r->sql;
        out.type = r->type;
        out.aggregate = r->aggregate;
        if (r->source) {
            out.plainColumn = r->column;
            out.plainSource = r->source;
        } else {
            m_ctx.noteAliasCopy(r->sql.size(), m_sql, e.pos);
        }
        return out;
    }
    // As in Jet, a name that is no column is a parameter: [Forms]![f]![c] too.
    std::string written = e.parts[0];
    // The parameter name is the written form without brackets: parts Forms, f, c with ! separators
    // become Forms!f!c.
    for (std::size_t i = 1; i < e.parts.size(); ++i)
        written += e.separators[i - 1] + e.parts[i];
    out.sql = m_ctx.parameter(written);
    out.type = m_ctx.parameterType(written);
    return out;
}

Emitted ExprEmitter::unary(const Expr& e) {
    Emitted arg = emit(*e.args[0]);
    Emitted out;
    out.aggregate = arg.aggregate;
    if (e.op == "Not") {
        // NOT takes the raw text, so Jet values -1 and 0 give 0 and 1 just as conditions 1 and 0
        // do.
        out.sql = "NOT " + atomic(arg.sql);
        out.condition = true;
        out.type = typeOf(DaoType::Boolean);
    } else if (e.op == "-") {
        // "--" would start an SQL comment: "- -1" keeps its parentheses.
        std::string v = asValue(arg);
        out.sql = "-" + (v.front() == '-' ? "(" + v + ")" : atomic(v));
        // The type carries over only for a number; negating anything else leaves it unknown.
        out.type = isNumber(arg.type) ? arg.type : std::nullopt;
    } else {
        // Any other unary operator passes the value through unchanged.
        out.sql = asValue(arg);
        out.type = arg.type;
    }
    return out;
}

// The value as one operand, with the case-ignoring collation attached.
std::string ExprEmitter::collated(const Emitted& e) const {
    return atomic(asValue(e)) + std::string(kCollate);
}

namespace {

bool isTextLiteral(const Expr& e) {
    return e.kind == ExprKind::Text;
}

} // namespace

// Brings one side of a comparison to the type the rules chose: a text literal
// or a number becomes a date where the other side is one.
Emitted ExprEmitter::coerced(const Expr& e, Emitted v, CompareAs as) {
    // Only a Date rule changes anything, and a side already typed as a date stays as it is.
    if (as != CompareAs::Date || isDate(v.type)) return v;
    Emitted out;
    out.aggregate = v.aggregate;
    out.type = typeOf(DaoType::Date);
    if (isTextLiteral(e)) {
        // A text literal is parsed now, so text that is no date fails the statement with a type
        // mismatch rather than at run time.
        auto d = parseDateText(e.text);
        if (!d)
            throwAt(JetErrorCode::DataTypeMismatch, m_sql, e.pos,
                    "in criteria expression: '" + e.text +
                        "' is compared with a date but is no date");
        out.sql = quoteText(toIsoText(*d));
        return out;
    }
    // A number literal converts now if the whole text parses and lies strictly between the two
    // bounds. For example, 2 becomes the ISO text of 1900-01-01, since day 0 is 1899-12-30.
    if (e.kind == ExprKind::Number) {
        char* end = nullptr;
        const double days = std::strtod(v.sql.c_str(), &end);
        const bool whole = end && *end == '\0';
        if (whole && days > -657435.0 && days < 2958466.0) {
            out.sql = quoteText(toIsoText(DateValue{days}));
            return out;
        }
    }
    // Anything else, including columns and out-of-range numbers, is converted at run time by
    // jet_cdate.
    out.sql = "jet_cdate(" + asValue(v) + ")";
    return out;
}

CompareAs ExprEmitter::rule(const Expr& a, const Emitted& av, const Expr& b, const Emitted& bv) {
    // The class of each side comes from its type and from whether it is written as a text literal.
    // A Number column against 'abc' is a Mismatch and fails at the literal's position.
    CompareAs as =
        compareAs(classOf(av.type, isTextLiteral(a)), classOf(bv.type, isTextLiteral(b)));
    if (as == CompareAs::Mismatch) {
        const Expr& text = isTextLiteral(a) ? a : b;
        throwAt(JetErrorCode::DataTypeMismatch, m_sql, text.pos,
                "in criteria expression: a number is compared with the text '" + text.text + "'");
    }
    return as;
}

// The right side of a comparison, in the form the rule asks for.
std::string ExprEmitter::rightSide(const Emitted& r, CompareAs as) const {
    // SQLite applies an explicit COLLATE from either operand, so marking the right side covers the
    // comparison.
    return as == CompareAs::Text ? collated(r) : atomic(asValue(r));
}

// x op Any (SELECT c ...) holds when x op c holds for some row; All, for
// every row (and so for none). A Null c makes All fail, as it leaves the
// comparison unknown.
Emitted ExprEmitter::quantified(const std::string& op, const Expr& left, const Expr& right) {
    // The tested value and the subquery's single column go through the same rule and coercion as a
    // plain comparison. The column is reached through an alias built from the quantifier word.
    Emitted l = emit(left);
    SelectResult sub = emitSelect(m_ctx, m_sql, *right.subquery, &m_scope, false);
    if (sub.columns.size() != 1)
        fail(right, "A subquery used with " + right.op + " must return exactly one field");
    const std::string alias = quoteIdentifier("Tabulon " + right.op);
    Emitted item;
    item.sql = alias + "." + quoteIdentifier(sub.columns[0].name);
    item.type = sub.columns[0].type;
    CompareAs as = rule(left, l, right, item);
    l = coerced(left, std::move(l), as);
    item = coerced(right, std::move(item), as);
    std::string test = atomic(asValue(l)) + " " + op + " " + rightSide(item, as);
    Emitted out;
    out.condition = true;
    out.type = typeOf(DaoType::Boolean);
    out.aggregate = l.aggregate;
    std::string from = "SELECT 1 FROM (" + sub.sql + ") AS " + alias + " WHERE ";
    // For All, 5 > All over the rows 3 and Null tests 5 > Null; coalesce turns the unknown into 0,
    // so that row is found and the result is false. An empty subquery makes All true and Any
    // false.
    out.sql = right.op == "All" ? "NOT EXISTS (" + from + "NOT coalesce(" + test + ", 0))"
                                : "EXISTS (" + from + test + ")";
    return out;
}

Emitted ExprEmitter::compare(const std::string& op, const Expr& left, const Expr& right) {
    // A quantified subquery on the right is handled separately; an unquantified one is emitted as
    // a scalar value.
    if (right.kind == ExprKind::Subquery && !right.op.empty()) return quantified(op, left, right);
    Emitted l = emit(left);
    Emitted r = emit(right);
    CompareAs as = rule(left, l, right, r);
    l = coerced(left, std::move(l), as);
    r = coerced(right, std::move(r), as);
    Emitted out;
    out.condition = true;
    out.type = typeOf(DaoType::Boolean);
    out.aggregate = l.aggregate || r.aggregate;
    // The left side is only made a value; the collation, when the rule asks for it, goes on the
    // right.
    out.sql = atomic(asValue(l)) + " " + op + " " + rightSide(r, as);
    return out;
}

Emitted ExprEmitter::binary(const Expr& e) {
    const std::string& op = e.op;
    if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=")
        return compare(op, *e.args[0], *e.args[1]);
    Emitted l = emit(*e.args[0]);
    Emitted r = emit(*e.args[1]);
    Emitted out;
    out.aggregate = l.aggregate || r.aggregate;
    std::string a = asValue(l), b = asValue(r);
    // And and Or combine the raw text, since both a condition's 1/0 and a value's -1/0 read as
    // true or false in SQLite.
    if (op == "And" || op == "Or") {
        out.sql = atomic(l.sql) + (op == "And" ? " AND " : " OR ") + atomic(r.sql);
        out.condition = true;
        out.type = typeOf(DaoType::Boolean);
    } else if (op == "Xor" || op == "Eqv" || op == "Imp") {
        // Each side first becomes a truth test against 0, so Xor of -1 and 5 is (1) <> (1), which
        // is false.
        std::string ta = atomic(a) + " <> 0", tb = atomic(b) + " <> 0";
        if (op == "Xor") out.sql = "(" + ta + ") <> (" + tb + ")";
        if (op == "Eqv") out.sql = "(" + ta + ") = (" + tb + ")";
        if (op == "Imp") out.sql = "NOT (" + ta + ") OR (" + tb + ")";
        out.condition = true;
        out.type = typeOf(DaoType::Boolean);
    } else if (op == "&") {
        out.sql = "jet_concat(" + a + ", " + b + ")";
        out.type = typeOf(DaoType::Memo);
    } else if (op == "+") {
        // Only two number types add in SQL; otherwise jet_add decides at run time. The result is
        // typed as a date only for a date plus a number.
        if (isNumber(l.type) && isNumber(r.type)) {
            out.sql = atomic(a) + " + " + atomic(b);
            out.type = numericResult(l.type, r.type);
        } else {
            // Text + text concatenates in Jet, a date plus days is a date.
            out.sql = "jet_add(" + a + ", " + b + ")";
            if ((isDate(l.type) && isNumber(r.type)) || (isNumber(l.type) && isDate(r.type)))
                out.type = typeOf(DaoType::Date);
        }
    } else if (op == "-") {
        // Dates are ISO text here; Jet subtracts day counts. Day 0, 1899-12-30,
        // is Julian day 2415018.5.
        if (isDate(l.type) && isDate(r.type)) {
            // Two dates give the day difference as a Double: dates one day apart give 1.0.
            out.sql = "julianday(" + a + ") - julianday(" + b + ")";
            out.type = typeOf(DaoType::Double);
        } else if (isDate(l.type)) {
            // A date minus a number is the date plus the negated number.
            out.sql = "jet_add(" + a + ", -(" + b + "))";
            out.type = typeOf(DaoType::Date);
        } else if (isDate(r.type)) {
            // julianday minus 2415018.5 is the Jet day count of the date. 1900-01-01 gives 2, so
            // 10 minus that date is 8.
            out.sql = atomic(a) + " - (julianday(" + b + ") - 2415018.5)";
            out.type = typeOf(DaoType::Double);
        } else {
            out.sql = atomic(a) + " - " + atomic(b);
            out.type = numericResult(l.type, r.type);
        }
    } else if (op == "*") {
        out.sql = atomic(a) + " * " + atomic(b);
        out.type = numericResult(l.type, r.type);
    } else if (op == "/") {
        // The cast keeps division real: 7 / 2 gives 3.5, not SQLite's integer 3.
        out.sql = "CAST(" + a + " AS REAL) / " + atomic(b);
        out.type = typeOf(DaoType::Double);
    } else if (op == "\\") {
        out.sql = "jet_intdiv(" + a + ", " + b + ")";
        out.type = typeOf(DaoType::Long);
    } else if (op == "Mod") {
        out.sql = "jet_mod(" + a + ", " + b + ")";
        out.type = typeOf(DaoType::Long);
    } else if (op == "^") {
        out.sql = "pow(" + a + ", " + b + ")";
        out.type = typeOf(DaoType::Double);
    } else {
        fail(e, "Unknown operator " + op);
    }
    return out;
}

Emitted ExprEmitter::predicate(const Expr& e) {
    Emitted v = emit(*e.args[0]);
    Emitted out;
    out.condition = true;
    out.type = typeOf(DaoType::Boolean);
    out.aggregate = v.aggregate;
    std::string no = e.negated ? "NOT " : "";
    switch (e.kind) {
    case ExprKind::IsNull:
        out.sql = atomic(asValue(v)) + (e.negated ? " IS NOT NULL" : " IS NULL");
        return out;
    case ExprKind::Like: {
        Emitted p = emit(*e.args[1]);
        out.aggregate = out.aggregate || p.aggregate;
        // jet_like gives 1/0 as SQLite's own LIKE does.
        out.sql = no + "jet_like(" + asValue(v) + ", " + asValue(p) + ")";
        return out;
    }
    case ExprKind::Between: {
        const Expr& loExpr = *e.args[1];
        const Expr& hiExpr = *e.args[2];
        Emitted lo = emit(loExpr);
        Emitted hi = emit(hiExpr);
        CompareAs asLo = rule(*e.args[0], v, loExpr, lo);
        CompareAs asHi = rule(*e.args[0], v, hiExpr, hi);
        // Date wins over Text, and Text over the rest, so a date field Between '2020-01-01' And 5
        // compares as dates. When neither applies, asLo is Number, since Mismatch has already
        // thrown.
        CompareAs as = asLo == CompareAs::Date || asHi == CompareAs::Date   ? CompareAs::Date
                       : asLo == CompareAs::Text || asHi == CompareAs::Text ? CompareAs::Text
                                                                            : asLo;
        Emitted value = coerced(*e.args[0], v, as);
        lo = coerced(loExpr, std::move(lo), as);
        hi = coerced(hiExpr, std::move(hi), as);
        out.aggregate = out.aggregate || lo.aggregate || hi.aggregate;
        // Only the tested value takes the collation; the bounds stay plain operands.
        out.sql = (as == CompareAs::Text ? collated(value) : atomic(asValue(value))) + " " + no +
                  "BETWEEN " + atomic(asValue(lo)) + " AND " + atomic(asValue(hi));
        return out;
    }
    case ExprKind::InList: {
        std::vector<Emitted> items;
        // Starts at Number and only moves up. Any Text item makes the whole list Text, and a Date
        // item makes it Date unless Text was already chosen.
        CompareAs as = CompareAs::Number;
        for (std::size_t i = 1; i < e.args.size(); ++i) {
            items.push_back(emit(*e.args[i]));
            CompareAs one = rule(*e.args[0], v, *e.args[i], items.back());
            if (one == CompareAs::Text || (one == CompareAs::Date && as != CompareAs::Text))
                as = one;
        }
        std::string list;
        for (std::size_t i = 1; i < e.args.size(); ++i) {
            // Items are coerced after the loop, once the list's type is final, so all of them are
            // brought to the same type.
            Emitted item = coerced(*e.args[i], std::move(items[i - 1]), as);
            out.aggregate = out.aggregate || item.aggregate;
            list += (i > 1 ? ", " : "") + asValue(item);
        }
        Emitted value = coerced(*e.args[0], v, as);
        out.sql = (as == CompareAs::Text ? collated(value) : atomic(asValue(value))) + " " + no +
                  "IN (" + list + ")";
        return out;
    }
    case ExprKind::InSelect: {
        SelectResult sub = emitSelect(m_ctx, m_sql, *e.subquery, &m_scope, false);
        if (sub.columns.size() != 1)
            fail(e, "A subquery used with In must return exactly one field");
        Emitted item;
        item.type = sub.columns[0].type;
        // The In node itself stands as the right side, so it never counts as a text literal.
        const CompareAs as = rule(*e.args[0], v, e, item);
        std::string list = sub.sql;
        // Only a date value tested against a non-date column wraps the column in jet_cdate. A date
        // value itself is left untouched below.
        if (as == CompareAs::Date && !isDate(item.type) && isDate(v.type)) {
            // Numbers from the subquery are day counts.
            const std::string alias = quoteIdentifier("Tabulon in");
            list = "SELECT jet_cdate(" + alias + "." + quoteIdentifier(sub.columns[0].name) +
                   ") FROM (" + sub.sql + ") AS " + alias;
        }
        Emitted value = isDate(v.type) ? v : coerced(*e.args[0], v, as);
        out.sql = (as == CompareAs::Text ? collated(value) : atomic(asValue(value))) + " " + no +
                  "IN (" + list + ")";
        return out;
    }
    default:
        break;
    }
    fail(e, "Unknown predicate");
}

Emitted ExprEmitter::subquery(const Expr& e) {
    // A quantifier that reaches here had no comparison operator before it.
    if (!e.op.empty()) fail(e, e.op + " (SELECT ...) must follow a comparison operator");
    SelectResult sub = emitSelect(m_ctx, m_sql, *e.subquery, &m_scope, false);
    Emitted out;
    if (e.kind == ExprKind::Exists) {
        // negated turns EXISTS into NOT EXISTS. The result is a condition whatever the subquery's
        // columns.
        out.sql = std::string(e.negated ? "NOT " : "") + "EXISTS (" + sub.sql + ")";
        out.condition = true;
        out.type = typeOf(DaoType::Boolean);
        return out;
    }
    // Used as a value, the subquery must give one column, and that column's type becomes the
    // expression's type.
    if (sub.columns.size() != 1)
        fail(e, "A subquery used as a value must return exactly one field");
    out.sql = "(" + sub.sql + ")";
    out.type = sub.columns[0].type;
    return out;
}

} // namespace tabulon::jetsql
