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
    t.parameters = ctx.takeParameters();
    t.tablesRead = ctx.takeRead();
    t.tablesWritten = ctx.takeWritten();
    return t;
}

} // namespace tabulon::jetsql
