#include "core/data/jetsql/ExprEmitter.h"

#include "core/base/JetDate.h"
#include "core/data/jetsql/SelectEmitter.h"
#include "core/data/jetsql/SqlText.h"
#include "core/data/jetsql/SyntaxError.h"

namespace tabulon::jetsql {
namespace {

constexpr std::string_view kCollate = " COLLATE JETNOCASE";

std::string atomic(const std::string& sql) {
    return operand(sql);
}

} // namespace

std::string ExprEmitter::asValue(const Emitted& e) {
    if (!e.condition) return e.sql;
    std::string v = atomic(e.sql);
    return v.front() == '-' ? "-(" + v + ")" : "-" + v; // "--" would open an SQL comment
}

void ExprEmitter::fail(const Expr& e, std::string_view what) const {
    throwAt(JetErrorCode::SyntaxErrorInExpression, m_sql, e.pos, what);
}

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
        out.sql = "NOT " + atomic(arg.sql);
        out.condition = true;
        out.type = typeOf(DaoType::Boolean);
    } else if (e.op == "-") {
        // "--" would start an SQL comment: "- -1" keeps its parentheses.
        std::string v = asValue(arg);
        out.sql = "-" + (v.front() == '-' ? "(" + v + ")" : atomic(v));
        out.type = isNumber(arg.type) ? arg.type : std::nullopt;
    } else {
        out.sql = asValue(arg);
        out.type = arg.type;
    }
    return out;
}

std::string ExprEmitter::collated(const Emitted& e) const {
    return atomic(asValue(e)) + std::string(kCollate);
}

// A text literal compared with a date is read as a date, as Jet does.
Emitted ExprEmitter::operandFor(const Expr& e, const MaybeType& other) {
    if (e.kind == ExprKind::Text && isDate(other)) {
        if (auto d = parseDateText(e.text)) {
            Emitted out;
            out.sql = quoteText(toIsoText(*d));
            out.type = typeOf(DaoType::Date);
            return out;
        }
    }
    return emit(e);
}

Emitted ExprEmitter::compare(const std::string& op, const Expr& left, const Expr& right) {
    Emitted l = emit(left);
    Emitted r = operandFor(right, l.type);
    if (left.kind == ExprKind::Text && isDate(r.type)) l = operandFor(left, r.type);
    Emitted out;
    out.condition = true;
    out.type = typeOf(DaoType::Boolean);
    out.aggregate = l.aggregate || r.aggregate;
    std::string rhs =
        (isKnownNonText(l.type) && isKnownNonText(r.type)) ? atomic(asValue(r)) : collated(r);
    out.sql = atomic(asValue(l)) + " " + op + " " + rhs;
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
    if (op == "And" || op == "Or") {
        out.sql = atomic(l.sql) + (op == "And" ? " AND " : " OR ") + atomic(r.sql);
        out.condition = true;
        out.type = typeOf(DaoType::Boolean);
    } else if (op == "Xor" || op == "Eqv" || op == "Imp") {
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
            out.sql = "julianday(" + a + ") - julianday(" + b + ")";
            out.type = typeOf(DaoType::Double);
        } else if (isDate(l.type)) {
            out.sql = "jet_add(" + a + ", -(" + b + "))";
            out.type = typeOf(DaoType::Date);
        } else if (isDate(r.type)) {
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
        Emitted lo = operandFor(*e.args[1], v.type);
        Emitted hi = operandFor(*e.args[2], v.type);
        out.aggregate = out.aggregate || lo.aggregate || hi.aggregate;
        bool plain = isKnownNonText(v.type) && isKnownNonText(lo.type) && isKnownNonText(hi.type);
        out.sql = (plain ? atomic(asValue(v)) : collated(v)) + " " + no + "BETWEEN " +
                  atomic(asValue(lo)) + " AND " + atomic(asValue(hi));
        return out;
    }
    case ExprKind::InList: {
        bool plain = isKnownNonText(v.type);
        std::string items;
        for (std::size_t i = 1; i < e.args.size(); ++i) {
            Emitted item = operandFor(*e.args[i], v.type);
            plain = plain && isKnownNonText(item.type);
            out.aggregate = out.aggregate || item.aggregate;
            items += (i > 1 ? ", " : "") + asValue(item);
        }
        out.sql = (plain ? atomic(asValue(v)) : collated(v)) + " " + no + "IN (" + items + ")";
        return out;
    }
    case ExprKind::InSelect: {
        SelectResult sub = emitSelect(m_ctx, m_sql, *e.subquery, &m_scope, false);
        if (sub.columns.size() != 1)
            fail(e, "A subquery used with In must return exactly one field");
        bool plain = isKnownNonText(v.type) && isKnownNonText(sub.columns[0].type);
        out.sql = (plain ? atomic(asValue(v)) : collated(v)) + " " + no + "IN (" + sub.sql + ")";
        return out;
    }
    default:
        break;
    }
    fail(e, "Unknown predicate");
}

Emitted ExprEmitter::subquery(const Expr& e) {
    SelectResult sub = emitSelect(m_ctx, m_sql, *e.subquery, &m_scope, false);
    Emitted out;
    if (e.kind == ExprKind::Exists) {
        out.sql = std::string(e.negated ? "NOT " : "") + "EXISTS (" + sub.sql + ")";
        out.condition = true;
        out.type = typeOf(DaoType::Boolean);
        return out;
    }
    if (sub.columns.size() != 1)
        fail(e, "A subquery used as a value must return exactly one field");
    out.sql = "(" + sub.sql + ")";
    out.type = sub.columns[0].type;
    return out;
}

} // namespace tabulon::jetsql
