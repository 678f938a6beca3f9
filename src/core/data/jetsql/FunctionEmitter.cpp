// Calls: the JetFunctions table decides the SQLite name and arity; the
// functions Jet evaluates itself (IIf, Nz, IsNull, Switch, Choose) become
// SQLite expressions here.
#include "core/base/AsciiText.h"
#include "core/data/jetsql/ExprEmitter.h"
#include "core/data/jetsql/JetFunctions.h"
#include "core/data/jetsql/Keywords.h"
#include "core/data/jetsql/SqlText.h"
#include "core/data/jetsql/SyntaxError.h"

namespace tabulon::jetsql {
namespace {

// Day 0, 1899-12-30, is Julian day 2415018.5.
std::string daysOf(const std::string& isoDate) {
    return "(julianday(" + isoDate + ") - 2415018.5)";
}

} // namespace

Emitted ExprEmitter::call(const Expr& e) {
    const JetFunction* f = findJetFunction(e.op);
    if (!f)
        throwAt(JetErrorCode::UndefinedFunction, m_sql, e.pos,
                "Undefined function '" + e.op + "' in expression");
    int count = static_cast<int>(e.args.size());
    bool starOk = e.star && equalsAsciiNoCase(f->jetName, "Count");
    if (e.star && !starOk) fail(e, "'*' is only allowed in Count(*)");
    if (!starOk && (count < f->minArgs || count > f->maxArgs))
        fail(e, "Wrong number of arguments used with function '" + std::string(f->jetName) + "'");
    if (f->form == CallForm::Special) return specialCall(e, f->jetName);

    Emitted out;
    std::vector<Emitted> args;
    for (const auto& a : e.args) {
        args.push_back(emit(*a));
        if (f->form == CallForm::Aggregate && args.back().aggregate)
            fail(e, "Cannot have aggregate function in expression (" + std::string(f->jetName) +
                        " of an aggregate)");
        out.aggregate = out.aggregate || args.back().aggregate;
    }
    std::string name(f->sqliteName);
    // CStr of a date gives the general date text, not the stored ISO form.
    if (equalsAsciiNoCase(f->jetName, "CStr") && isDate(args[0].type)) name = "jet_cstr_date";
    out.sql = name + "(";
    if (starOk) out.sql += "*";
    // SQLite's min and max order text by the argument's collation, which
    // for a plain column is its stored one (NOCASE), not Jet's order.
    const bool ordersText =
        (equalsAsciiNoCase(f->jetName, "Min") || equalsAsciiNoCase(f->jetName, "Max")) &&
        !isKnownNonText(args[0].type);
    // Sums and averages of dates add day counts, not the stored text.
    const bool countsDays =
        f->form == CallForm::Aggregate &&
        (f->result == ResultKind::Arithmetic || f->result == ResultKind::Double) && !args.empty() &&
        isDate(args[0].type);
    for (std::size_t i = 0; i < args.size(); ++i)
        out.sql += (i ? ", " : "") + (ordersText   ? collated(args[i])
                                      : countsDays ? daysOf(asValue(args[i]))
                                                   : asValue(args[i]));
    out.sql += ")";
    out.type = typeOfResult(f->result, args.empty() ? MaybeType() : args[0].type);
    if (f->form == CallForm::Aggregate) out.aggregate = true;
    return out;
}

Emitted ExprEmitter::specialCall(const Expr& e, std::string_view name) {
    std::vector<Emitted> args;
    Emitted out;
    for (const auto& a : e.args) {
        args.push_back(emit(*a));
        out.aggregate = out.aggregate || args.back().aggregate;
    }
    if (equalsAsciiNoCase(name, "IsNull") || equalsAsciiNoCase(name, "IsEmpty")) {
        out.sql = operand(asValue(args[0])) + " IS NULL";
        out.condition = true;
        out.type = typeOf(DaoType::Boolean);
    } else if (equalsAsciiNoCase(name, "Nz")) {
        out.sql = "coalesce(" + asValue(args[0]) + ", " +
                  (args.size() > 1 ? asValue(args[1]) : std::string("''")) + ")";
        out.type = args.size() > 1 && args[1].type && args[0].type &&
                           args[1].type->type == args[0].type->type
                       ? args[0].type
                       : std::nullopt;
    } else if (equalsAsciiNoCase(name, "IIf")) {
        out.sql = "CASE WHEN " + args[0].sql + " THEN " + asValue(args[1]) + " ELSE " +
                  asValue(args[2]) + " END";
        if (args[1].type && args[2].type && args[1].type->type == args[2].type->type)
            out.type = args[1].type;
    } else if (equalsAsciiNoCase(name, "Switch")) {
        if (args.size() % 2 != 0) fail(e, "Switch needs pairs of conditions and values");
        out.sql = "CASE";
        for (std::size_t i = 0; i < args.size(); i += 2)
            out.sql += " WHEN " + args[i].sql + " THEN " + asValue(args[i + 1]);
        out.sql += " END";
    } else { // Choose(index, a, b, ...): the index is truncated as Fix does
        out.sql = "CASE CAST(" + asValue(args[0]) + " AS INTEGER)";
        for (std::size_t i = 1; i < args.size(); ++i)
            out.sql += " WHEN " + std::to_string(i) + " THEN " + asValue(args[i]);
        out.sql += " END";
    }
    return out;
}

} // namespace tabulon::jetsql
