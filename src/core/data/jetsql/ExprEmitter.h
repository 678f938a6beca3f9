// Writes one Jet expression as SQLite text, resolving its names in a scope.
// Comparisons, And, Or and Not come out as SQLite conditions (1/0); where Jet
// would show the value (a select list, an argument) they become -1/0.
#pragma once

#include "core/data/jetsql/Ast.h"
#include "core/data/jetsql/Coercion.h"
#include "core/data/jetsql/EmitContext.h"
#include "core/data/jetsql/Scope.h"
#include "core/data/jetsql/TypeInference.h"

#include <string>
#include <string_view>

namespace tabulon::jetsql {

struct Emitted {
    std::string sql;
    MaybeType type;
    bool condition = false; // SQLite truth value 1/0 rather than Jet's -1/0
    bool aggregate = false;
    std::string plainColumn; // stored name when the expression is one column
    const ScopeSource* plainSource = nullptr;
};

class ExprEmitter {
public:
    ExprEmitter(EmitContext& ctx, std::string_view sql, const Scope& scope)
        : m_ctx(ctx), m_sql(sql), m_scope(scope) {}

    Emitted emit(const Expr& e);
    std::string value(const Expr& e) { return asValue(emit(e)); }
    std::string condition(const Expr& e) { return emit(e).sql; }
    static std::string asValue(const Emitted& e);

private:
    Emitted literal(const Expr& e);
    Emitted name(const Expr& e);
    Emitted unary(const Expr& e);
    Emitted binary(const Expr& e);
    Emitted compare(const std::string& op, const Expr& left, const Expr& right);
    Emitted quantified(const std::string& op, const Expr& left, const Expr& right);
    Emitted predicate(const Expr& e);
    Emitted subquery(const Expr& e);
    Emitted call(const Expr& e);
    Emitted specialCall(const Expr& e, std::string_view name);
    std::string collated(const Emitted& e) const;
    CompareAs rule(const Expr& a, const Emitted& av, const Expr& b, const Emitted& bv);
    Emitted coerced(const Expr& e, Emitted v, CompareAs as);
    std::string rightSide(const Emitted& r, CompareAs as) const;
    [[noreturn]] void fail(const Expr& e, std::string_view what) const;

    EmitContext& m_ctx;
    std::string_view m_sql;
    const Scope& m_scope;
};

} // namespace tabulon::jetsql
