/*
 * Resolves the names a query uses against a Scope: first its sources, which are FROM entries with
 * columns, then its select-list aliases, and then the enclosing scopes through outer. resolveName
 * returns the SQL the translator writes for a name, along with its type and origin, or nullopt
 * when nothing matches. All matching ignores case.
 */
#include "core/base/CaseFold.h"
#include "core/data/jetsql/Scope.h"
#include "core/data/jetsql/SqlText.h"
#include "core/data/jetsql/SyntaxError.h"

namespace tabulon::jetsql {
namespace {

// The first column whose name matches without regard to case is returned.
const ScopeColumn* findColumn(const ScopeSource& s, std::string_view name) {
    for (const auto& c : s.columns)
        if (equalsNoCase(c.name, name)) return &c;
    return nullptr;
}

// A source with an empty sqlName gives a bare quoted column; otherwise the column is qualified, as
// "sqlName"."column".
ResolvedColumn columnOf(const ScopeSource& s, const ScopeColumn& c) {
    ResolvedColumn r;
    r.sql = s.sqlName.empty() ? quoteIdentifier(c.name)
                              : quoteIdentifier(s.sqlName) + "." + quoteIdentifier(c.name);
    r.type = c.type;
    r.column = c.name;
    r.source = &s;
    return r;
}

} // namespace

// Sources without a name are skipped, so their columns can be reached only by bare names.
const ScopeSource* findSource(const Scope& scope, std::string_view name) {
    for (const auto& s : scope.sources)
        if (!s.name.empty() && equalsNoCase(s.name, name)) return &s;
    return nullptr;
}

std::optional<ResolvedColumn> resolveName(const Scope& scope, const std::vector<std::string>& parts,
                                          std::string_view sql, std::size_t pos) {
    // The search goes from the innermost scope outward, so a subquery sees an outer query's column
    // only when its own scope has no match.
    for (const Scope* sc = &scope; sc; sc = sc->outer) {
        // When a qualifier matches a source in this scope, the search stops here even if the
        // column is missing. An unknown qualifier moves on to the outer scope.
        if (parts.size() == 2) {
            if (const ScopeSource* s = findSource(*sc, parts[0])) {
                if (const ScopeColumn* c = findColumn(*s, parts[1])) return columnOf(*s, *c);
                return std::nullopt; // Jet asks for "T.X" as a parameter
            }
            continue;
        }
        // A name of three or more parts never resolves.
        if (parts.size() != 1) return std::nullopt;
        std::optional<ResolvedColumn> found;
        for (const auto& s : sc->sources) {
            if (const ScopeColumn* c = findColumn(s, parts[0])) {
                // Ambiguity is checked only within one level, so an inner match hides an outer one
                // without error.
                if (found)
                    throwAt(JetErrorCode::AmbiguousField, sql, pos,
                            "The field '" + parts[0] +
                                "' could refer to more than one table in the FROM clause; "
                                "write it as Table.Field");
                found = columnOf(s, *c);
            }
        }
        if (found) return found;
        // At the same level, columns win over select-list aliases. An alias stands for its
        // expression in parentheses: if Total is "a+b", then "Total * 2" becomes "(a+b) * 2". The
        // source stays unset.
        for (const auto& a : sc->aliases) {
            if (equalsNoCase(a.name, parts[0])) {
                ResolvedColumn r;
                r.sql = "(" + a.sql + ")";
                r.type = a.type;
                r.column = a.name;
                r.aggregate = a.aggregate;
                return r;
            }
        }
    }
    return std::nullopt;
}

} // namespace tabulon::jetsql
