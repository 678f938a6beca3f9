// Writes the statements other than a plain SELECT: make-table, INSERT,
// UPDATE, DELETE and DDL.
#pragma once

#include "core/data/jetsql/Ast.h"
#include "core/data/jetsql/EmitContext.h"

namespace tabulon::jetsql {

Translation emitStatement(EmitContext& ctx, std::string_view sql, const Statement& st);

} // namespace tabulon::jetsql
