/*
 * Translates one statement in a fixed order: parse, declare the PARAMETERS list in a fresh
 * EmitContext over the schema, then emit. Afterwards the context's shared WITH clause goes in
 * front of the text. Finally the parameters and the tables read and written are moved out of the
 * context, so each context serves exactly one translation.
 */
#include "core/data/jetsql/Translator.h"

#include "core/data/jetsql/EmitContext.h"
#include "core/data/jetsql/Parser.h"
#include "core/data/jetsql/StatementEmitter.h"

namespace tabulon::jetsql {

Translation translate(std::string_view jetSql, const SchemaProvider& schema) {
    Statement st = parseStatement(jetSql);
    EmitContext ctx(schema);
    ctx.declareParameters(st.parameters, jetSql);
    Translation t = emitStatement(ctx, jetSql, st);
    // A make-table query puts the stored queries it reads before its INSERT.
    const std::string with = ctx.withClause();
    if (!with.empty() && t.kind != StatementKind::SelectInto) {
        t.sql = with + t.sql;
        // rowSql repeats the same select list, so it reads the same common table expressions and
        // needs the same WITH in front.
        if (!t.rowSql.empty()) t.rowSql = with + t.rowSql;
    }
    t.parameters = ctx.takeParameters();
    t.tablesRead = ctx.takeRead();
    t.tablesWritten = ctx.takeWritten();
    return t;
}

} // namespace tabulon::jetsql
